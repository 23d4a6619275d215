#pragma once
// The discount rules of the business: one list sorted by priority (the source of truth for
// every consumer) and three lookup maps derived from it, by variation, category and brand.
// The list screen switches rules on and off, deletes them and opens the rule form.
#include "app/core/class/change_notice.h"
#include "app/core/class/change_guard.h"
#include "app/core/class/status_request.h"
#include "app/core/class/saves.h"
#include "app/data/models/pos/pos_discount_model.h"
#include "app/data/repositories/pos/pos_discount_repository.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

Q_DECLARE_METATYPE(PosDiscountModel)

class PosDiscountListModel : public kit::RecordListModel<PosDiscountModel>
{
public:
    explicit PosDiscountListModel(QObject *parent = nullptr);
};

class PosDiscountController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the POS bindings")
    Q_PROPERTY(StatusRequestNs::StatusRequest statusRequest READ statusRequest NOTIFY statusRequestChanged)
    Q_PROPERTY(kit::ListModelBase *discounts READ discountsModel CONSTANT)
    // A change of this screen in doubt and what became of the last one, until the user acts.
    Q_PROPERTY(ChangeNotice *changeNotice READ changeNotice CONSTANT)
public:
    ChangeNotice *changeNotice() { return &m_notice; }
    explicit PosDiscountController(kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);

    // Loads the rules.
    void onInit() override;

    StatusRequest statusRequest() const { return m_status; }
    kit::ListModelBase *discountsModel() { return &m_discounts; }
    const QList<PosDiscountModel> &discounts() const { return m_discounts.items(); }
    const QHash<qint64, PosDiscountModel> &variationDiscounts() const { return m_variationDiscounts; }
    const QHash<qint64, PosDiscountModel> &categoryDiscounts() const { return m_categoryDiscounts; }
    const QHash<qint64, PosDiscountModel> &brandDiscounts() const { return m_brandDiscounts; }

    QCoro::Task<void> getDiscounts();
    void updateMapping();
    // Creates the rule (no id) or updates the rule `id`; on success closes the form. A change
    // whose answer was lost reloads the rules, and the next attempt at it first looks there
    // (a new rule of the name, named for the user to say whether it is theirs; the rule holding
    // what the update sets; the rule gone; the rule's new state), sending nothing when found.
    QCoro::Task<GuardedChange<Result<PosDiscountModel>>> saveDiscount(kit::Json body, std::optional<qint64> id);
    // The area of the rule form's change: a new rule, or the update of rule `id`.
    static QString formArea(std::optional<qint64> id);
    ChangeGuard &changes() { return m_changes; }
    QCoro::Task<bool> deleteDiscount(qint64 id);
    QCoro::Task<void> toggleStatus(PosDiscountModel rule);

    // The list screen's gestures.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleStatusAt(int row);
    Q_INVOKABLE void deleteDiscountById(qint64 id);
    // Opens the rule form: for a new rule, or (with a row) for editing that rule.
    Q_INVOKABLE void openNewForm();
    Q_INVOKABLE void openEditForm(int row);

    // "10.0", "12.5": the amount in its shortest decimal form with at least one decimal place.
    static QString amountText(double amount);

Q_SIGNALS:
    void statusRequestChanged();

private:
    void setStatus(StatusRequest status);

    ChangeGuard m_changes{saves::guard::posDiscounts};
    ChangeNotice m_notice{m_changes};
    PosDiscountRepository m_repository;
    StatusRequest m_status = StatusRequest::none;
    PosDiscountListModel m_discounts;
    QHash<qint64, PosDiscountModel> m_variationDiscounts;
    QHash<qint64, PosDiscountModel> m_categoryDiscounts;
    QHash<qint64, PosDiscountModel> m_brandDiscounts;
};
