#pragma once
// The budget of one year: the years offered, the loaded rows and the grid of monthly inputs.
#include "app/core/class/change_notice.h"
#include "app/core/class/change_guard.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/status_request.h"
#include "app/core/class/saves.h"
#include "app/data/models/accounting/budget/budget_models.h"
#include "app/modules/budget/controllers/budget_grid_model.h"
#include "kit/container.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class BudgetRepository;

class BudgetControllerImp : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the budget route")
    Q_PROPERTY(StatusRequestNs::StatusRequest status READ status NOTIFY updated)
    Q_PROPERTY(QString selectedYear READ selectedYear NOTIFY updated)
    Q_PROPERTY(QStringList years READ years NOTIFY updated)
    Q_PROPERTY(bool hasRows READ hasRows NOTIFY updated)
    Q_PROPERTY(BudgetGridModel *grid READ grid CONSTANT)
    // The grid shown is the one just saved: its Save is closed until a month is edited or another
    // year is shown.
    Q_PROPERTY(bool saved READ saved NOTIFY updated)
    // A change of this screen in doubt and what became of the last one, until the user acts.
    Q_PROPERTY(ChangeNotice *changeNotice READ changeNotice CONSTANT)
public:
    ChangeNotice *changeNotice() { return &m_notice; }
    explicit BudgetControllerImp(BudgetRepository *repository, QObject *parent = nullptr);

    void onInit() override;

    StatusRequest status() const { return m_status; }
    QString selectedYear() const { return m_selectedYear; }
    QStringList years() const { return m_years; }
    const std::optional<BudgetResponseModel> &budgetData() const { return m_budgetData; }
    bool hasRows() const { return m_budgetData && !m_budgetData->rows.isEmpty(); }
    bool saved() const { return m_saved; }
    BudgetGridModel *grid() { return &m_grid; }

    Q_INVOKABLE void onYearChanged(const QString &year);
    Q_INVOKABLE void saveBudget() { saveBudgetAsync(); }

    QCoro::Task<void> getBudgetData();
    QCoro::Task<void> saveBudgetAsync();

Q_SIGNALS:
    void updated();

private:
    void initializeYears();
    void setStatus(StatusRequest status);
    void setSaved(bool saved);
    // What the server holds of the year's accounts, each with its months; none when unread.
    static QCoro::Task<std::optional<ListedRecords>> listedYear(QPointer<BudgetControllerImp> self, QString year);

    BudgetRepository *m_repository;
    StatusRequest m_status = StatusRequest::none;
    QString m_selectedYear;
    QStringList m_years;
    std::optional<BudgetResponseModel> m_budgetData;
    BudgetGridModel m_grid;
    bool m_saved = false;
    // A month was entered since the grid was read from the server.
    bool m_entered = false;
    // A save whose answer was lost, until the server shows whether it was made.
    ChangeGuard m_guard{saves::guard::budget};
    ChangeNotice m_notice{m_guard};
};
