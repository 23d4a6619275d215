#pragma once
// The customers of the point of sale: the first page of the server's list, a local search
// over it, the server's default customer (the sale's customer when none is chosen) and
// customer creation.
#include "app/core/class/change_notice.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/core/class/change_guard.h"
#include "app/core/class/status_request.h"
#include "app/core/class/saves.h"
#include "app/data/models/pos/pos_customer_model.h"
#include "app/data/repositories/pos/pos_customer_repository.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class PosController;

class PosCustomerListModel : public kit::RecordListModel<PosCustomerModel>
{
public:
    explicit PosCustomerListModel(QObject *parent = nullptr);
};

class PosCustomerController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the POS bindings")
    Q_PROPERTY(kit::ListModelBase *customers READ customersModel CONSTANT)
    Q_PROPERTY(kit::ListModelBase *filteredCustomers READ filteredCustomersModel CONSTANT)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest statusRequest READ statusRequest NOTIFY statusRequestChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest createStatus READ createStatus NOTIFY createStatusChanged)
    Q_PROPERTY(QVariant defaultCustomer READ defaultCustomerVariant NOTIFY defaultCustomerChanged)
    // The sale whose customer the list screens pick.
    Q_PROPERTY(PosSaleController *saleController READ saleController CONSTANT)
    // A change of this screen in doubt and what became of the last one, until the user acts.
    Q_PROPERTY(ChangeNotice *changeNotice READ changeNotice CONSTANT)
    // The add dialog's fields of a new customer in doubt as they were sent ({name, mobile, email,
    // creditLimit}), empty when none is: the dialog opens holding them.
    Q_PROPERTY(QVariantMap customerInDoubt READ customerInDoubt NOTIFY customerInDoubtChanged)
public:
    ChangeNotice *changeNotice() { return &m_notice; }
    static constexpr int kPerPage = 20;

    explicit PosCustomerController(kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);

    // Installs the workers on the POS context (readiness, the register found open, location);
    // started when the register is already known open, reads what an open register brings at
    // once.
    void onInit() override;

    kit::ListModelBase *customersModel() { return &m_customers; }
    kit::ListModelBase *filteredCustomersModel() { return &m_filteredCustomers; }
    const QList<PosCustomerModel> &customers() const { return m_customers.items(); }
    const QList<PosCustomerModel> &filteredCustomers() const { return m_filteredCustomers.items(); }
    QString searchQuery() const { return m_searchQuery; }
    int currentPage() const { return m_currentPage; }
    bool hasMore() const { return m_hasMore; }
    StatusRequest statusRequest() const { return m_statusRequest; }
    StatusRequest createStatus() const { return m_createStatus; }
    const std::optional<PosCustomerModel> &defaultCustomer() const { return m_defaultCustomer; }
    QVariant defaultCustomerVariant() const;

    // Reloads the list from page 1 (filtered on the server by the search text); skipped while
    // a load runs.
    QCoro::Task<void> loadCustomers();
    Q_INVOKABLE void searchCustomers(const QString &text);
    QCoro::Task<void> loadDefaultCustomer();
    // `form`: the add dialog's fields as typed, kept while the customer is in doubt.
    QCoro::Task<std::optional<PosCustomerModel>> createCustomer(kit::Json body, kit::Json form = {});
    Q_INVOKABLE void reload() { loadCustomers(); }
    PosSaleController *saleController() const;

    // The customer list screens: the create body of the add dialog (credit limit 0 when not a
    // number, mobile and email null when empty), picking the sale's customer from the shown
    // list, clearing the search, and adding a customer, who then becomes the sale's customer.
    static kit::Json createBody(const QString &name, const QString &mobile, const QString &email, const QString &creditLimit);
    Q_INVOKABLE void selectForSale(int row);
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void addCustomer(const QString &name, const QString &mobile, const QString &email, const QString &creditLimit);
    // Adds the customer of `body` and makes them the sale's customer; kept to be pressed again
    // from the notice while it is in doubt.
    QCoro::Task<void> addCustomerAsync(kit::Json body, kit::Json form = {});
    QVariantMap customerInDoubt() const;

Q_SIGNALS:
    void searchQueryChanged();
    void currentPageChanged();
    void hasMoreChanged();
    void statusRequestChanged();
    void createStatusChanged();
    void defaultCustomerChanged();
    // The loaded list changed (a load or a create).
    void customersChanged();
    void customerAdded();
    void customerInDoubtChanged();

private:
    // The register's status has been read and the register is open.
    bool tillReady() const;
    // The default customer, and the list when nobody has asked for it yet.
    void readWhatTheOpenRegisterBrings();
    void applyFilters();
    void setStatusRequest(StatusRequest status);

    kit::Container &m_container;
    ChangeGuard m_changes{saves::guard::posCustomers};
    ChangeNotice m_notice{m_changes};
    PosCustomerRepository m_repository;
    QPointer<PosController> m_posController;
    PosCustomerListModel m_customers;
    PosCustomerListModel m_filteredCustomers;
    QString m_searchQuery;
    int m_currentPage = 1;
    bool m_hasMore = true;
    StatusRequest m_statusRequest = StatusRequest::none;
    StatusRequest m_createStatus = StatusRequest::none;
    std::optional<PosCustomerModel> m_defaultCustomer;
    // The customer the add dialog last sent, until added (the one in doubt after a restart).
    std::optional<kit::Json> m_pressed;
    kit::Json m_pressedForm;
};
