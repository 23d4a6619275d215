/*
 * Loads, pages, shows and creates the expenses of one point-of-sale location, and turns them into
 * values and drop-down items for the screens. onInit looks up the till first, since the location
 * and the copied branches and customers come from it, then starts the server reads without waiting
 * for them. These reads are coroutines that check a QPointer to the controller after waiting, then
 * store their reply and signal it. List fetches share m_currentPage, m_lastPage and m_generation,
 * which decide the page to ask for and the reply that counts. createExpense sends through
 * m_changes, which pairs the request with a look at the latest expenses, and then reads the list
 * again when something was or may have been recorded.
 */
#include "app/modules/pos/office/controllers/pos_expense_controller.h"

#include "app/core/class/change_probes.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "app/modules/pos/sale/controllers/payments/pos_money.h"
#include "kit/log.h"
#include "kit/property.h"

#include <QDateTime>

namespace {
Q_LOGGING_CATEGORY(lcExpense, "qalvorin.pos.expense")

void say(const QString &message) { KIT_LOG(lcExpense, message); }

// The value/text pair is the shape that the drop-down properties of the controller share.
QVariantMap item(qint64 value, const QString &text) { return {{QStringLiteral("value"), value}, {QStringLiteral("text"), text}}; }

// Works for a record type with an `id`; the caller's `text` function picks the label, because the
// models name it differently (`name`, or `fullName` for users).
template <class T, class Text>
QVariantList items(const QList<T> &list, Text text)
{
    QVariantList out;
    for (const T &entry : list)
        out << item(entry.id, text(entry));
    return out;
}

// What tells an expense apart on the list: its amount as shown.
QString expensePrint(double amount) { return PosMoney::shown(amount).toFixed(2); }

// The location's latest expenses as listed records; none when they cannot be read.
QCoro::Task<std::optional<ListedRecords>> latestExpenses(PosExpenseRepository repository, std::optional<int> locationId)
{
    // Only page 1 is read, so the look covers just the expenses the server puts first.
    const std::optional<PosExpenseListResponse> page = co_await valueOrNone(repository.getExpenses(locationId, 1));
    // A failed read stays apart from an empty list: an empty list would say that the expense is
    // not there, which nobody has checked.
    if (!page)
        co_return std::nullopt;
    ListedRecords records;
    for (const PosExpenseModel &e : page->expenses) {
        // An expense without a reference is named by its id, so id 42 becomes "#42" and the user
        // can still tell it from others.
        const QString ref = e.refNo.isEmpty() ? QStringLiteral("#%1").arg(e.id) : e.refNo;
        // The print made here must come from the same function as the one createExpense looks for,
        // or equal amounts would not match.
        records << ListedRecord{e.id, expensePrint(e.finalTotal), recordNamed(ref, kit::formatFixed(e.finalTotal), e.transactionDate)};
    }
    co_return records;
}

// The constructor registers the reader under this name and createExpense puts the same name in its
// probe; the two have to agree for the look to find its reader.
const QString kExpensesReader = QStringLiteral("posExpenses");
} // namespace

// Pairs a name with the function that works out its value from an expense. The date is already
// formatted for display while finalTotal stays a number, and an expense without a payment method
// gives an empty text.
PosExpenseListModel::PosExpenseListModel(QObject *parent)
    : kit::RecordListModel<PosExpenseModel>(
          {
              {"expenseId", [](const PosExpenseModel &e) { return QVariant(e.id); }},
              {"categoryName", [](const PosExpenseModel &e) { return QVariant(e.expenseCategoryName()); }},
              {"subCategoryName", [](const PosExpenseModel &e) { return QVariant(e.expenseSubCategoryName()); }},
              {"dateText", [](const PosExpenseModel &e) { return QVariant(PosExpenseController::formatDate(e.transactionDate)); }},
              {"finalTotal", [](const PosExpenseModel &e) { return QVariant(e.finalTotal); }},
              {"paymentMethod", [](const PosExpenseModel &e) { return QVariant(e.primaryPaymentMethod().value_or(QString())); }},
              {"refNo", [](const PosExpenseModel &e) { return QVariant(e.refNo); }},
              {"contactName", [](const PosExpenseModel &e) { return QVariant(e.contactName()); }},
              {"expenseForName", [](const PosExpenseModel &e) { return QVariant(e.expenseForName()); }},
          },
          parent)
{
}

// Sets up without loading anything; the reads wait for onInit. m_createNotice is built over
// m_changes, so the header has to keep m_changes declared before it.
PosExpenseController::PosExpenseController(kit::Container &container, QObject *parent)
    : QObject(parent), m_container(container), m_repository(registeredOrDefault<PosExpenseRepository>(container)),
      m_locationRepository(registeredOrDefault<PosLocationRepository>(container))
{
    // A look at an expense in doubt after a restart reads the location's expenses through this reader.
    listed_readers::add(kExpensesReader, [](const kit::Json &params) -> ListedRecordsRead {
        // Parameters without a location leave this empty, and the expenses are then asked for
        // without a location.
        std::optional<int> location;
        if (params.contains("location"))
            location = params["location"].get<int>();
        // The function captures its own repository and location, not this controller, so it can
        // run when no expense screen is open. The repository comes from the global container for
        // the same reason.
        return [repository = registeredOrDefault<PosExpenseRepository>(kit::Container::instance()), location]() { return latestExpenses(repository, location); };
    });
    // A doubt settled by the user may change what the list should hold, so it is read again from
    // page 1.
    connect(&m_createNotice, &ChangeNotice::settledByHand, this, [this] { fetchExpenses(true); });
}

void PosExpenseController::onInit()
{
    // Has to come before the calls below: fetchInitialData copies the branches from it and
    // fetchExpenses takes its location from it. It may be null, which both handle.
    m_posController = m_container.find<PosController>();
    fetchInitialData();
    fetchExpenseCategories();
    fetchPaymentMethodsAccounts();
    fetchUsers();
    fetchCostCenters();
    fetchTaxRates();
    fetchExpenses();
}

// The QPointer turns null when the till's controller is destroyed, so a till that has closed since
// onInit also counts as none.
qint64 PosExpenseController::currentLocationId() const { return m_posController ? m_posController->locationId() : 1; }

// ---- option lists ----------------------------------------------------------------------------

void PosExpenseController::fetchInitialData()
{
    try {
        // These are copies: branches or customers the point of sale loads later do not reach this
        // form.
        if (m_posController)
            m_locations = m_posController->locations();
        if (PosCustomerController *customers = m_container.find<PosCustomerController>())
            m_customers = customers->customers();
        Q_EMIT optionsChanged();
    } catch (...) {
        say(QStringLiteral("Error fetching initial data: ") + kit::describeException(std::current_exception()));
    }
    // Reached without the till (from the notice of an expense in doubt after a start): the
    // point of sale has loaded no branches yet, so the form reads them itself.
    if (m_locations.isEmpty())
        fetchLocations();
}

namespace {
// Replaces `list` with a successful reply; keeps it otherwise. Logs either way.
template <class T>
bool take(const Result<T> &result, T &list, const QString &what)
{
    // On a failure the old list stays, so the form keeps the options it had. The returned bool
    // tells the caller whether there is something new to signal.
    if (result.isFailure()) {
        KIT_LOG(lcExpense, QStringLiteral("Failed to fetch ") + what + QStringLiteral(": ") + statusText(result.failure()));
        return false;
    }
    list = result.value();
    KIT_LOG(lcExpense, QStringLiteral("Fetched ") + QString::number(list.size()) + QLatin1Char(' ') + what);
    return true;
}
} // namespace

QCoro::Task<void> PosExpenseController::fetchLocations()
{
    QPointer<PosExpenseController> self(this);
    // Held by this call: the screen, and its controller, may close while the branches load.
    const PosLocationRepository repository = m_locationRepository;
    const Result<QList<BusinessLocation>> result = co_await repository.getLocations();
    // `self` is tested first because m_locations belongs to the controller. The list is tested for
    // emptiness again after the wait, so that branches stored meanwhile are not overwritten.
    if (self && m_locations.isEmpty() && take(result, m_locations, QStringLiteral("locations")))
        Q_EMIT optionsChanged();
}

QCoro::Task<void> PosExpenseController::fetchExpenseCategories()
{
    QPointer<PosExpenseController> self(this);
    const Result<ExpenseCategoryListResponse> result = co_await m_repository.getExpenseCategories();
    if (!self)
        co_return;
    // The reply wraps its list in a response object; the list is taken out first because take()
    // stores the bare list.
    const Result<QList<ExpenseCategoryModel>> list = result.map([](const ExpenseCategoryListResponse &r) { return r.data; });
    if (take(list, m_expenseCategories, QStringLiteral("expense categories")))
        Q_EMIT optionsChanged();
}

QCoro::Task<void> PosExpenseController::fetchPaymentMethodsAccounts()
{
    QPointer<PosExpenseController> self(this);
    const auto result = co_await m_repository.getPaymentMethodsAccounts();
    if (self && take(result, m_paymentMethodsAccounts, QStringLiteral("payment methods")))
        Q_EMIT optionsChanged();
}

QCoro::Task<void> PosExpenseController::fetchUsers()
{
    QPointer<PosExpenseController> self(this);
    const auto result = co_await m_repository.getUsers();
    if (self && take(result, m_users, QStringLiteral("users")))
        Q_EMIT optionsChanged();
}

QCoro::Task<void> PosExpenseController::fetchCostCenters()
{
    QPointer<PosExpenseController> self(this);
    const auto result = co_await m_repository.getCostCenters();
    if (self && take(result, m_costCenters, QStringLiteral("cost centers")))
        Q_EMIT optionsChanged();
}

QCoro::Task<void> PosExpenseController::fetchTaxRates()
{
    QPointer<PosExpenseController> self(this);
    const auto result = co_await m_repository.getTaxRates();
    if (self && take(result, m_taxRates, QStringLiteral("tax rates")))
        Q_EMIT optionsChanged();
}

void PosExpenseController::onCategoryChanged(std::optional<qint64> categoryId)
{
    // Cleared before the search, so no category, or an id that is not in the list, leaves no
    // sub-categories from the previous choice.
    m_subCategories.clear();
    if (categoryId) {
        for (const ExpenseCategoryModel &category : m_expenseCategories) {
            if (category.id == *categoryId) {
                // A copy, so a later reload of the categories leaves the sub-categories on offer
                // as they are until the category is chosen again.
                m_subCategories = category.subCategories;
                break;
            }
        }
    }
    Q_EMIT optionsChanged();
}

// The items are built anew at each read, so a change to the list behind them reaches the screen
// through optionsChanged.
QVariantList PosExpenseController::locationItems() const { return items(m_locations, [](const BusinessLocation &l) { return l.name; }); }
QVariantList PosExpenseController::categoryItems() const
{
    return items(m_expenseCategories, [](const ExpenseCategoryModel &c) { return c.name; });
}
QVariantList PosExpenseController::subCategoryItems() const
{
    return items(m_subCategories, [](const ExpenseCategoryModel &c) { return c.name; });
}
QVariantList PosExpenseController::costCenterItems() const
{
    return items(m_costCenters, [](const PosCostCenterModel &c) { return c.name; });
}
QVariantList PosExpenseController::userItems() const { return items(m_users, [](const PosWaiterModel &u) { return u.fullName; }); }
QVariantList PosExpenseController::customerItems() const
{
    return items(m_customers, [](const PosCustomerModel &c) { return c.name; });
}

// ---- the list --------------------------------------------------------------------------------

void PosExpenseController::setExpensesStatus(StatusRequest status)
{
    kit::assign(this, m_expensesStatus, status, &PosExpenseController::expensesStatusChanged);
}

void PosExpenseController::setLoadingMore(bool value) { kit::assign(this, m_isLoadingMore, value, &PosExpenseController::pagingChanged); }

QCoro::Task<void> PosExpenseController::fetchExpenses(bool refresh)
{
    QPointer<PosExpenseController> self(this);
    // A refresh skips the hasMorePages test, so it also works once the last page has been read.
    if (refresh) {
        m_currentPage = 1;
        m_expenses.clear();
        Q_EMIT pagingChanged();
    } else if (!hasMorePages()) {
        co_return;
    }
    // Marks this fetch as the newest. Two quick loadMore calls both ask for page 2, as
    // m_currentPage moves only on success; the first reply is then dropped and page 2 is added
    // once. A dropped fetch may leave the status and the loading flag alone, because the newer one
    // sets them when it ends.
    const quint64 generation = ++m_generation;
    const int page = m_currentPage;
    if (page == 1)
        setExpensesStatus(StatusRequest::loading);
    else
        setLoadingMore(true);
    const qint64 location = currentLocationId();
    // A location of 0 or below means no filter, not a location with that id.
    const std::optional<int> filter = location > 0 ? std::optional<int>(int(location)) : std::nullopt;
    Result<PosExpenseListResponse> result;
    // An exception becomes an ordinary failure, so it ends in the failure branch below and the
    // screen does not stay on loading.
    try {
        result = co_await m_repository.getExpenses(filter, page);
    } catch (...) {
        result = fail(StatusRequest::serverException);
    }
    // A later fetch owns the list now.
    if (!self || generation != m_generation)
        co_return;
    // m_currentPage is left as it was, so the next loadMore asks for the same page again.
    if (result.isFailure()) {
        setExpensesStatus(result.failure());
        setLoadingMore(false);
        say(QStringLiteral("Failed to fetch expenses: ") + statusText(result.failure()));
        co_return;
    }
    PosExpenseListResponse response = std::move(result).value();
    const int fetched = int(response.expenses.size());
    // Page 1 starts the list afresh; later pages go on its end.
    if (page == 1)
        m_expenses.replace(std::move(response.expenses));
    else
        for (PosExpenseModel &expense : response.expenses)
            m_expenses.append(std::move(expense));
    // A reply that gives no last page counts as the only one: m_lastPage is 1, m_currentPage
    // becomes 2, and hasMorePages turns false.
    m_lastPage = int(response.lastPage.value_or(1));
    // Holds the next page to ask for, not the one shown. With 3 pages it is 4 after the last one,
    // and 4 <= 3 ends the paging.
    m_currentPage = page + 1;
    // Set directly rather than through setLoadingMore, so that one pagingChanged covers the flag
    // and both page numbers.
    m_isLoadingMore = false;
    Q_EMIT pagingChanged();
    setExpensesStatus(StatusRequest::success);
    say(QStringLiteral("Fetched ") + QString::number(fetched) + QStringLiteral(" expenses, ") + QString::number(m_expenses.size())
        + QStringLiteral(" in the list"));
}

// ---- details -----------------------------------------------------------------------------------

void PosExpenseController::setSelected(std::optional<PosExpenseModel> expense, StatusRequest status)
{
    // Expense and status are both set before the one signal they share, so a screen never reads a
    // new status beside an old expense.
    m_selectedExpense = std::move(expense);
    m_expenseDetailsStatus = status;
    Q_EMIT selectedExpenseChanged();
}

QCoro::Task<void> PosExpenseController::loadExpenseDetails(int expenseId)
{
    QPointer<PosExpenseController> self(this);
    // Empties the selection at once, so the details screen does not show the previous expense
    // while the new one loads.
    setSelected(std::nullopt, StatusRequest::loading);
    Result<PosExpenseModel> result;
    try {
        result = co_await m_repository.getExpense(expenseId);
    } catch (...) {
        result = fail(StatusRequest::serverException);
    }
    if (!self)
        co_return;
    if (result.isFailure()) {
        setSelected(std::nullopt, result.failure());
        say(QStringLiteral("Failed to load expense details: ") + statusText(result.failure()));
        co_return;
    }
    setSelected(result.value(), StatusRequest::success);
}

void PosExpenseController::openExpense(int expenseId)
{
    // The task runs at the call up to its first wait, so the selection is already empty and marked
    // as loading when the screen opens.
    loadExpenseDetails(expenseId);
    nav::toNamed(QStringLiteral("/pos/expenses/") + QString::number(expenseId), expenseId);
}

void PosExpenseController::retryDetails(const QVariant &argument)
{
    // Other types are ignored, because toInt() would turn a missing or unreadable argument into 0
    // and ask for an expense with that id.
    if (argument.typeId() == QMetaType::Int || argument.typeId() == QMetaType::LongLong)
        loadExpenseDetails(argument.toInt());
}

QVariantMap PosExpenseController::selectedExpenseView() const
{
    // Without a selection the map is empty; hasSelectedExpense tells the screen which case it has.
    if (!m_selectedExpense)
        return {};
    const PosExpenseModel &e = *m_selectedExpense;
    QVariantList lines;
    // A missing note or transaction number becomes an empty text, so the screen needs no null
    // test.
    for (const ExpensePaymentLine &line : e.paymentLines)
        lines << QVariantMap{{QStringLiteral("method"), line.method},
                             {QStringLiteral("amount"), line.amount},
                             {QStringLiteral("note"), line.note.value_or(QString())},
                             {QStringLiteral("transactionNo"), line.transactionNo.value_or(QString())}};
    return {{QStringLiteral("id"), e.id},
            {QStringLiteral("refNo"), e.refNo},
            {QStringLiteral("dateText"), formatDate(e.transactionDate)},
            {QStringLiteral("categoryName"), e.expenseCategoryName()},
            {QStringLiteral("subCategoryName"), e.expenseSubCategoryName()},
            {QStringLiteral("expenseForName"), e.expenseForName()},
            {QStringLiteral("contactName"), e.contactName()},
            {QStringLiteral("notes"), e.additionalNotes.value_or(QString())},
            {QStringLiteral("totalBeforeTax"), e.totalBeforeTax},
            {QStringLiteral("taxAmount"), e.taxAmount},
            {QStringLiteral("finalTotal"), e.finalTotal},
            {QStringLiteral("paymentStatus"), e.paymentStatus},
            {QStringLiteral("paymentLines"), lines}};
}

// ---- create --------------------------------------------------------------------------------------

void PosExpenseController::setCreateExpenseStatus(StatusRequest status)
{
    kit::assign(this, m_createExpenseStatus, status, &PosExpenseController::createExpenseStatusChanged);
}

kit::Json PosExpenseController::keptNewExpense() const
{
    // The prefix is the one createExpense puts in its key, and the location after it is not
    // compared, so the form may belong to another branch. Areas that kept no form are passed over
    // and the first kept form wins.
    for (const QString &area : m_changes.areasInDoubt())
        if (area.startsWith(QLatin1String("expense/new/")))
            if (kit::Json kept = m_changes.keptForm(area); kept.is_object())
                return kept;
    return {};
}

// True means the expense is recorded, by this send or by an earlier one that was found. False does
// not prove the opposite: it also covers an expense in doubt or still on its way, so a caller must
// not take it as leave to send again unguarded.
QCoro::Task<bool> PosExpenseController::createExpense(PosExpenseInput input)
{
    QPointer<PosExpenseController> self(this);
    setCreateExpenseStatus(StatusRequest::loading);
    PosExpenseRequest request;
    // A form without a branch books the expense on the current location, which is 1 without a
    // till.
    request.locationId = input.locationId.value_or(currentLocationId());
    request.finalTotal = input.amount;
    request.transactionDate = input.transactionDate;
    request.expenseCategoryId = input.categoryId;
    request.expenseSubCategoryId = input.subCategoryId;
    request.expenseFor = input.expenseFor;
    request.contactId = input.contactId;
    request.taxId = input.taxId;
    request.refNo = input.refNo;
    request.additionalNotes = input.note;
    request.costCenterId = input.costCenterId;
    // One payment line carries the whole amount, so finalTotal and the payment are equal: an
    // expense of 50 by card is sent with a single card line of 50.
    ExpensePaymentLine line;
    line.amount = input.amount;
    line.method = input.method;
    line.accountId = input.accountId;
    request.payment << line;
    // Looked for among the location's latest expenses: a new one of this amount. Another till's
    // expense of that amount looks the same: it is named for the user to tell.
    const kit::Decimal amount = PosMoney::shown(input.amount);
    const std::optional<int> location = int(request.locationId);
    // Carries the look in two forms: a reader name with its parameters, which can be looked up
    // again after a restart, and a function for use right now. The "location" key must match the
    // one the registered reader takes out of its parameters.
    ChangeProbe<ListedRecords> probe = change_probe::added(expensePrint(input.amount), ListedReader{kExpensesReader, {{"location", request.locationId}}},
                                                           [repository = m_repository, location]() { return latestExpenses(repository, location); });
    // For location 7 the area is "expense/new/7", with the amount as text beside it.
    // keptNewExpense relies on this prefix.
    ChangeKey key(QStringLiteral("expense/new/%1").arg(request.locationId), amount.toFixed(2));
    key.form = std::move(input.form);
    GuardedChange<Result<PosExpenseActionResponse>> change;
    try {
        // Holds copies of the repository and the request, so the send does not depend on the
        // controller, which may be gone before the answer comes.
        const auto sendExpense = [repository = m_repository, request]() { return repository.createExpense(request); };
        // A reply that says it was not created is a refusal.
        const auto outcomeOf = [](const Result<PosExpenseActionResponse> &r) {
            // A reply can arrive well and still carry `success` false. Without this case it would
            // be judged by the transfer alone, although the server answered that nothing was
            // created.
            return r.isSuccess() && !r.value().success ? ChangeOutcome::refused : changeOutcomeOf(r);
        };
        change = co_await m_changes.send(key, probe, sendExpense, outcomeOf);
    } catch (...) {
        // After a wait the controller may be gone, so `self` is tested before the status is
        // touched.
        if (!self)
            co_return false;
        say(QStringLiteral("Error in createExpense: ") + kit::describeException(std::current_exception()));
        setCreateExpenseStatus(StatusRequest::serverException);
        feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("failed_to_create_expense"));
        co_return false;
    }
    // The expense on its way tells what becomes of it.
    if (!self || change.onItsWay())
        co_return false;
    const Result<PosExpenseActionResponse> &result = change.answer;
    // Tested before the plain failures further down, because a lost answer is a failed result too
    // and would otherwise be shown as "failed to create".
    if (change.outcome == ChangeOutcome::unknown || change.outcome == ChangeOutcome::earlierFoundDone) {
        // Never "failed": the expense may have been recorded (or an earlier one was, and this one
        // waits for a press of its own). The list shows what the server holds.
        setCreateExpenseStatus(change.sent ? result.failure() : StatusRequest::none);
        m_createNotice.tell(change);
        fetchExpenses(true);
        co_return false;
    }
    // The look found the expense already recorded, so this counts as success. The notice tells the
    // user, and the usual success message is left out.
    if (change.outcome == ChangeOutcome::foundDone) {
        setCreateExpenseStatus(StatusRequest::success);
        m_createNotice.tell(change);
        fetchExpenses(true);
        co_return true;
    }
    if (change.refusedAndTold()) {
        // Nothing was sent, and the user was told why: one refusal, one message.
        setCreateExpenseStatus(StatusRequest::none);
        co_return false;
    }
    // What remains here as a failure is neither in doubt nor already told, so it may be shown as
    // failed. The list is not read again.
    if (result.isFailure()) {
        setCreateExpenseStatus(result.failure());
        feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("failed_to_create_expense"));
        co_return false;
    }
    const PosExpenseActionResponse &answer = result.value();
    if (!answer.success) {
        setCreateExpenseStatus(StatusRequest::failure);
        const QString message = answer.message.value_or(QString());
        // The server's own message is preferred; the general text stands in when it is missing or
        // empty.
        feedback::errorSnackbar(QStringLiteral("error_title"), message.isEmpty() ? QStringLiteral("failed_to_create_expense") : message);
        // The errors of single fields go to the log only. Two messages for one field and one for
        // another read as "amount: a, b; date: c".
        if (answer.errors && !answer.errors->isEmpty()) {
            QStringList fields;
            for (auto it = answer.errors->cbegin(); it != answer.errors->cend(); ++it)
                fields << it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
            say(QStringLiteral("Validation Errors: ") + fields.join(QStringLiteral("; ")));
        }
        co_return false;
    }
    setCreateExpenseStatus(StatusRequest::success);
    m_createNotice.tell(change);
    feedback::successSnackbar(QStringLiteral("success_title"), QStringLiteral("expense_created_successfully"));
    // Not waited for: the caller gets its answer at once and the list fills in later.
    fetchExpenses(true);
    co_return true;
}

// ---- texts for the screens --------------------------------------------------------------------

QString PosExpenseController::formatDate(const QString &transactionDate)
{
    QString iso = transactionDate;
    // Only the first blank is replaced, because Qt's ISO format is read here with a T between date
    // and time. A text that already has the T passes unchanged.
    const qsizetype blank = iso.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        iso[blank] = QLatin1Char('T');
    const QDateTime date = QDateTime::fromString(iso, Qt::ISODate);
    // An empty or unreadable text comes back as it was given, so the user sees the server's text
    // instead of a blank. A date without a time is still valid and shows the start of the day.
    if (!date.isValid())
        return transactionDate;
    return date.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString PosExpenseController::paymentMethodIcon(const QString &method)
{
    // Compared exactly, letter case included: "Card" would get the general icon. Cash has no case
    // of its own and takes that icon as well.
    if (method == QStringLiteral("card"))
        return QStringLiteral("credit_card");
    if (method == QStringLiteral("bank_transfer"))
        return QStringLiteral("account_balance");
    if (method == QStringLiteral("cheque"))
        return QStringLiteral("description");
    return QStringLiteral("payments");
}

QString PosExpenseController::paymentMethodName(const QString &method) const
{
    // The known keys are answered before the offered methods are searched, so "card" stays "card"
    // even if the server offers a method with that key and an account.
    static const QStringList known{QStringLiteral("cash"), QStringLiteral("card"), QStringLiteral("bank_transfer"), QStringLiteral("cheque")};
    if (known.contains(method))
        return method;
    for (const PosPaymentMethodAccount &offered : m_paymentMethodsAccounts) {
        if (offered.key == method) {
            // A method named "Wallet" with the account "Main" reads "Wallet - Main"; without an
            // account name it is just "Wallet".
            if (offered.accountName && !offered.accountName->isEmpty())
                return offered.name + QStringLiteral(" - ") + *offered.accountName;
            return offered.name;
        }
    }
    // Reached for a method that is not offered, and also while the offered methods have not been
    // loaded, so the raw key may show.
    return method;
}

QString PosExpenseController::paymentStatusTone(const QString &status)
{
    // Unlike the payment methods, the status is compared without regard to case: "PAID" and "paid"
    // are both green. An empty status ends up grey.
    const QString lower = status.toLower();
    if (lower == QStringLiteral("paid"))
        return QStringLiteral("green");
    if (lower == QStringLiteral("partial"))
        return QStringLiteral("orange");
    if (lower == QStringLiteral("due"))
        return QStringLiteral("red");
    if (lower == QStringLiteral("overdue"))
        return QStringLiteral("darkRed");
    return QStringLiteral("grey");
}
