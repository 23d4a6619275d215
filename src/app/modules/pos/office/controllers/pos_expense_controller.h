#pragma once
// The shop's expenses at the point of sale: the expenses of the current location, 10 a page up
// to the server's last page; the expense of the details screen; the option lists of the
// add-expense form (branches and customers copied once at start from the point of sale, the
// branches read from the server when it holds none; categories with their sub-categories,
// users, payment methods with their accounts, tax rates, cost centers); and creating an expense.
#include "app/core/class/change_notice.h"
#include "app/core/class/change_guard.h"
#include "app/core/class/status_request.h"
#include "app/core/class/saves.h"
#include "app/data/models/pos/business_location_model.h"
#include "app/data/models/pos/pos_customer_model.h"
#include "app/data/models/pos/pos_expense_model.h"
#include "app/data/models/pos/pos_restaurant_models.h"
#include "app/data/repositories/pos/pos_expense_repository.h"
#include "app/data/repositories/pos/pos_location_repository.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class PosController;

class PosExpenseListModel : public kit::RecordListModel<PosExpenseModel>
{
public:
    explicit PosExpenseListModel(QObject *parent = nullptr);
};

// What creating an expense takes from the form.
struct PosExpenseInput {
    std::optional<qint64> accountId;
    std::optional<QString> note;
    std::optional<qint64> categoryId;
    std::optional<qint64> contactId;
    std::optional<qint64> costCenterId;
    double amount = 0;
    std::optional<qint64> expenseFor;
    std::optional<qint64> locationId;
    QString method = QStringLiteral("cash");
    std::optional<QString> refNo;
    std::optional<qint64> subCategoryId;
    std::optional<qint64> taxId;
    QString transactionDate;
    // What the form showed, as its user entered it: kept with the expense while it is in doubt.
    kit::Json form;
};

class PosExpenseController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the POS bindings")
    Q_PROPERTY(kit::ListModelBase *expenses READ expensesModel CONSTANT)
    Q_PROPERTY(StatusRequestNs::StatusRequest expensesStatus READ expensesStatus NOTIFY expensesStatusChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY pagingChanged)
    Q_PROPERTY(int lastPage READ lastPage NOTIFY pagingChanged)
    Q_PROPERTY(bool hasMorePages READ hasMorePages NOTIFY pagingChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY pagingChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest expenseDetailsStatus READ expenseDetailsStatus NOTIFY selectedExpenseChanged)
    Q_PROPERTY(bool hasSelectedExpense READ hasSelectedExpense NOTIFY selectedExpenseChanged)
    Q_PROPERTY(QVariantMap selectedExpense READ selectedExpenseView NOTIFY selectedExpenseChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest createExpenseStatus READ createExpenseStatus NOTIFY createExpenseStatusChanged)
    // A new expense in doubt and what became of the last one, until the user acts.
    Q_PROPERTY(ChangeNotice *createNotice READ createNotice CONSTANT)
    // Drop-down items {value, text}.
    Q_PROPERTY(QVariantList locationItems READ locationItems NOTIFY optionsChanged)
    Q_PROPERTY(QVariantList categoryItems READ categoryItems NOTIFY optionsChanged)
    Q_PROPERTY(QVariantList subCategoryItems READ subCategoryItems NOTIFY optionsChanged)
    Q_PROPERTY(QVariantList costCenterItems READ costCenterItems NOTIFY optionsChanged)
    Q_PROPERTY(QVariantList userItems READ userItems NOTIFY optionsChanged)
    Q_PROPERTY(QVariantList customerItems READ customerItems NOTIFY optionsChanged)
public:
    static constexpr int kPerPage = 10;

    explicit PosExpenseController(kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);

    void onInit() override;

    kit::ListModelBase *expensesModel() { return &m_expenses; }
    const QList<PosExpenseModel> &expenses() const { return m_expenses.items(); }
    StatusRequest expensesStatus() const { return m_expensesStatus; }
    int currentPage() const { return m_currentPage; }
    int lastPage() const { return m_lastPage; }
    bool hasMorePages() const { return m_currentPage <= m_lastPage; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    const std::optional<PosExpenseModel> &selectedExpense() const { return m_selectedExpense; }
    bool hasSelectedExpense() const { return m_selectedExpense.has_value(); }
    QVariantMap selectedExpenseView() const;
    StatusRequest expenseDetailsStatus() const { return m_expenseDetailsStatus; }
    StatusRequest createExpenseStatus() const { return m_createExpenseStatus; }

    const QList<BusinessLocation> &locations() const { return m_locations; }
    const QList<ExpenseCategoryModel> &expenseCategories() const { return m_expenseCategories; }
    const QList<ExpenseCategoryModel> &subCategories() const { return m_subCategories; }
    const QList<PosCustomerModel> &customers() const { return m_customers; }
    const QList<PosWaiterModel> &users() const { return m_users; }
    const QList<PosPaymentMethodAccount> &paymentMethodsAccounts() const { return m_paymentMethodsAccounts; }
    const QList<TaxRateModel> &taxRates() const { return m_taxRates; }
    const QList<PosCostCenterModel> &costCenters() const { return m_costCenters; }
    QVariantList locationItems() const;
    QVariantList categoryItems() const;
    QVariantList subCategoryItems() const;
    QVariantList costCenterItems() const;
    QVariantList userItems() const;
    QVariantList customerItems() const;
    // The current location of the POS context (1 without one).
    qint64 currentLocationId() const;

    // The next page, or page 1 again with `refresh` (the list emptied first). Only the newest
    // fetch counts: a reply that arrives after a later fetch started is dropped.
    QCoro::Task<void> fetchExpenses(bool refresh = false);
    Q_INVOKABLE void refresh() { fetchExpenses(true); }
    ChangeNotice *createNotice() { return &m_createNotice; }
    // What the form of a new expense in doubt showed when it was sent (null when none is, or its
    // form kept nothing): a form opened for a new expense meanwhile holds it.
    kit::Json keptNewExpense() const;
    Q_INVOKABLE void loadMore() { fetchExpenses(false); }
    QCoro::Task<void> loadExpenseDetails(int expenseId);
    Q_INVOKABLE void openExpense(int expenseId);
    Q_INVOKABLE void retryDetails(const QVariant &argument);
    // An expense whose answer was lost stays in doubt: the list is read again, and the next
    // save of the same amount first looks for it there (found, nothing is sent again).
    QCoro::Task<bool> createExpense(PosExpenseInput input);
    // A category id, or none: the sub-categories of that category, or none at all.
    void onCategoryChanged(std::optional<qint64> categoryId);

    void fetchInitialData();
    // The branches, read from the server when the point of sale holds none.
    QCoro::Task<void> fetchLocations();
    QCoro::Task<void> fetchExpenseCategories();
    QCoro::Task<void> fetchPaymentMethodsAccounts();
    QCoro::Task<void> fetchUsers();
    QCoro::Task<void> fetchCostCenters();
    QCoro::Task<void> fetchTaxRates();

    // "2025-03-01 14:05:00" -> "01/03/2025 14:05"; text that cannot be read, unchanged.
    static QString formatDate(const QString &transactionDate);
    // The icon of a payment method ("cash", "card", "bank_transfer", "cheque"; any other:
    // the money icon).
    Q_INVOKABLE static QString paymentMethodIcon(const QString &method);
    // The details screen's name of a method: the known keys as their translation keys, else
    // the offered method's name (" - " and its account's name), else the method itself.
    Q_INVOKABLE QString paymentMethodName(const QString &method) const;
    // paid green, partial orange, due red, overdue dark red, else grey (tones of the view).
    Q_INVOKABLE static QString paymentStatusTone(const QString &status);

Q_SIGNALS:
    void expensesStatusChanged();
    void pagingChanged();
    void selectedExpenseChanged();
    void createExpenseStatusChanged();
    void optionsChanged();

private:
    void setExpensesStatus(StatusRequest status);
    void setLoadingMore(bool value);
    void setCreateExpenseStatus(StatusRequest status);
    void setSelected(std::optional<PosExpenseModel> expense, StatusRequest status);

    kit::Container &m_container;
    ChangeGuard m_changes{saves::guard::posExpenses};
    ChangeNotice m_createNotice{m_changes};
    PosExpenseRepository m_repository;
    PosLocationRepository m_locationRepository;
    QPointer<PosController> m_posController;

    PosExpenseListModel m_expenses;
    StatusRequest m_expensesStatus = StatusRequest::none;
    int m_currentPage = 1;
    int m_lastPage = 1;
    bool m_isLoadingMore = false;
    quint64 m_generation = 0;
    std::optional<PosExpenseModel> m_selectedExpense;
    StatusRequest m_expenseDetailsStatus = StatusRequest::none;
    StatusRequest m_createExpenseStatus = StatusRequest::none;

    QList<BusinessLocation> m_locations;
    QList<ExpenseCategoryModel> m_expenseCategories;
    QList<ExpenseCategoryModel> m_subCategories;
    QList<PosCustomerModel> m_customers;
    QList<PosWaiterModel> m_users;
    QList<PosPaymentMethodAccount> m_paymentMethodsAccounts;
    QList<TaxRateModel> m_taxRates;
    QList<PosCostCenterModel> m_costCenters;
};
