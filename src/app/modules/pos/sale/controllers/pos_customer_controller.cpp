/*
 * Keeps the customers of the sale screens in two lists: the page last read from the server and the
 * rows of it that match the search text. Screens bind to the filtered list, which applyFilters
 * rebuilds after a load, a creation or a change of the text. Loading starts when the register is
 * known to be open, or when a screen asks for it. A creation goes through a guard that can end in
 * doubt, so what was sent is kept for another press, and a lost answer is settled by looking the
 * customer up by name. The loads and creations are coroutines that may outlive the controller, so
 * each checks a QPointer after waiting before it touches a member.
 */
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"

#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"

#include "app/core/class/change_probes.h"
#include "app/core/class/kept_form.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/utils/after_frame.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "kit/json.h"
#include "kit/log.h"
#include "kit/property.h"

namespace {

Q_LOGGING_CATEGORY(lcCustomer, "qalvorin.pos.customer")

void say(const QString &message) { KIT_LOG(lcCustomer, message); }
void say(const QString &message, const QString &details) { KIT_LOG(lcCustomer, message, details); }

QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Only the field is lowered here, so the needle must arrive in lower case, as applyFilters passes
// it. A missing field does not match.
bool contains(const std::optional<QString> &field, const QString &needle)
{
    return field && field->toLower().contains(needle);
}

// The body's name and mobile: how a customer created from it is recognised.
struct NewCustomer {
    QString name;
    std::optional<QString> mobile;

    // The comparison is exact, case included. Wanted as "Ana" without a mobile, any customer named
    // "Ana" matches; wanted as "Ana" with "555", only one whose mobile is "555" does.
    bool is(const PosCustomerModel &customer) const { return customer.name == name && (!mobile || customer.mobile == mobile); }
};

NewCustomer newCustomerOf(const kit::Json &body)
{
    NewCustomer wanted;
    wanted.name = QString::fromStdString(body.value("name", std::string()));
    // createBody writes a null mobile when the field was left empty, so the key being there is not
    // enough. Without the string test a blank mobile could not be told from a given one.
    if (body.contains("mobile") && body["mobile"].is_string())
        wanted.mobile = QString::fromStdString(body["mobile"].get<std::string>());
    return wanted;
}

// A customer's print: its name and mobile, made the same way for what is sent and what is listed.
QString customerPrint(const QString &name, const std::optional<QString> &mobile)
{
    // A JSON array keeps the border between the two parts: "ab" with "c" and "a" with "bc" give
    // different prints, which plain joining would not. A missing mobile prints as an empty text,
    // the same for the sent and the listed side.
    return kit::dumpJsonText(kit::Json::array({name.toStdString(), mobile.value_or(QString()).toStdString()}));
}

// The customers the server finds by the name; none when they cannot be read.
QCoro::Task<std::optional<QList<PosCustomerModel>>> customersNamed(PosCustomerRepository repository, QString name)
{
    // Only page 1 of the name search is asked for. The repository and the name are parameters by
    // value, so the coroutine owns them while it waits.
    co_return co_await valueOrNone(repository.getCustomers(1, name));
}

// The customers found by the name as listed records.
QCoro::Task<std::optional<ListedRecords>> listedCustomersNamed(PosCustomerRepository repository, QString name)
{
    const std::optional<QList<PosCustomerModel>> customers = co_await customersNamed(repository, name);
    // An unreadable list stays distinct from an empty one: no value says nothing about the
    // customer, while an empty list says that the server found nobody by that name.
    if (!customers)
        co_return std::nullopt;
    ListedRecords records;
    for (const PosCustomerModel &c : *customers)
        records << ListedRecord{c.id, customerPrint(c.name, c.mobile)};
    co_return records;
}

// The constructor registers the reader under this key and createCustomer puts the same key into
// its probe, so both must keep using it.
const QString kCustomersNamed = QStringLiteral("pos-customers-named");

} // namespace

// Serves both the loaded and the filtered list, so a role added here appears in both. A missing
// balance reads as 0.0, while the other optional fields go through kit::variantOf.
PosCustomerListModel::PosCustomerListModel(QObject *parent)
    : kit::RecordListModel<PosCustomerModel>(
          {
              {"customerId", [](const PosCustomerModel &c) { return QVariant(c.id); }},
              {"name", [](const PosCustomerModel &c) { return QVariant(c.name); }},
              {"mobile", [](const PosCustomerModel &c) { return kit::variantOf(c.mobile); }},
              {"email", [](const PosCustomerModel &c) { return kit::variantOf(c.email); }},
              {"balance", [](const PosCustomerModel &c) { return QVariant(c.balance.value_or(0.0)); }},
              {"creditLimit", [](const PosCustomerModel &c) { return kit::variantOf(c.creditLimit); }},
              {"creditAvailable", [](const PosCustomerModel &c) { return kit::variantOf(c.creditAvailable); }},
          },
          parent)
{
}

PosCustomerController::PosCustomerController(kit::Container &container, QObject *parent)
    : QObject(parent)
    , m_container(container)
    , m_repository(registeredOrDefault<PosCustomerRepository>(container))
    , m_posController(container.find<PosController>())
{
    // A look at a customer in doubt after a restart reads the customers of its name through this.
    listed_readers::add(kCustomersNamed, [](const kit::Json &params) -> ListedRecordsRead {
        const QString name = QString::fromStdString(params.value("name", std::string()));
        // The reader captures the name but not the controller, and takes the repository from the
        // global container, so it does not depend on this object still being alive.
        return [name] { return listedCustomersNamed(registeredOrDefault<PosCustomerRepository>(kit::Container::instance()), name); };
    });
    // Settled from the notice, the customer last added is added again (after a restart, the one
    // in doubt, as it was sent).
    m_notice.setRetry([this]() { return m_pressed ? addCustomerAsync(*m_pressed, m_pressedForm) : ChangeNotice::nothingToPress(); });
    const QVariantMap kept = customerInDoubt();
    if (!kept.isEmpty()) {
        // The body is rebuilt from the typed texts by the same createBody that addCustomer uses,
        // so a retry after a restart sends the same fields as the first press.
        m_pressed = createBody(kept.value(QStringLiteral("name")).toString(), kept.value(QStringLiteral("mobile")).toString(),
                               kept.value(QStringLiteral("email")).toString(), kept.value(QStringLiteral("creditLimit")).toString());
        // The form is kept under the text "customer/new", which is also the key createCustomer
        // gives the guard. The two must stay equal or the customer in doubt is not found again.
        m_pressedForm = m_changes.keptForm(QStringLiteral("customer/new"));
    }
    connect(&m_changes, &ChangeGuard::doubtsChanged, this, &PosCustomerController::customerInDoubtChanged);
}

QVariantMap PosCustomerController::customerInDoubt() const
{
    // The names read below are those addCustomer writes into its typed form, so the limit is
    // "creditLimit" here and not the "credit_limit" of the request body. An empty map tells the
    // constructor that there is nothing to retry.
    const kit::Json kept = m_changes.keptForm(QStringLiteral("customer/new"));
    if (!kept.is_object())
        return {};
    return {{QStringLiteral("name"), kept_form::text(kept, "name")},
            {QStringLiteral("mobile"), kept_form::text(kept, "mobile")},
            {QStringLiteral("email"), kept_form::text(kept, "email")},
            {QStringLiteral("creditLimit"), kept_form::text(kept, "creditLimit")}};
}

QVariant PosCustomerController::defaultCustomerVariant() const
{
    return m_defaultCustomer ? kit::jsonToVariant(m_defaultCustomer->toJson()) : QVariant();
}

bool PosCustomerController::tillReady() const
{
    // The open state counts only once the status has been checked. The pointer is tested first
    // because a QPointer turns null when its object is destroyed.
    return m_posController && m_posController->isRegisterStatusChecked() && m_posController->isCashRegisterOpen();
}

void PosCustomerController::onInit()
{
    say(QStringLiteral("🎯 POS CUSTOMER CONTROLLER: started"));
    // Without a POS controller no load starts by itself; the screens can still call reload.
    if (!m_posController)
        return;
    // The signal tells of a change in either direction, so tillReady filters out a check that
    // starts again or ends with the register closed.
    connect(m_posController, &PosController::isRegisterStatusCheckedChanged, this, [this] {
        if (!tillReady())
            return;
        say(QStringLiteral("🎯 POS CUSTOMER CONTROLLER: Environment ready, loading default customer..."));
        runAfterFrame(this, [this] { loadDefaultCustomer(); });
    });
    // The register found open after the check had ended (by the register's screens: a look after
    // an unreadable status, the status read again): no end of a check is coming.
    connect(m_posController, &PosController::isCashRegisterOpenChanged, this, [this] {
        // With a default customer already held, a register that is closed and opened again does
        // not start another read from here.
        if (tillReady() && !m_defaultCustomer)
            runAfterFrame(this, [this] { readWhatTheOpenRegisterBrings(); });
    });
    connect(m_posController, &PosController::locationIdChanged, this, [this] {
        if (!tillReady())
            return;
        say(QStringLiteral("🔄 POS CUSTOMER CONTROLLER: Location changed manually, reloading customers..."));
        runAfterFrame(this, [this] { loadCustomers(); });
    });
    // Started after the register was found open (a till opened after a sign-in whose register
    // check had already ended, or made anew after its screens were gone): no change of that state
    // is coming, so what it brings is read now.
    if (tillReady())
        runAfterFrame(this, [this] { readWhatTheOpenRegisterBrings(); });
}

void PosCustomerController::readWhatTheOpenRegisterBrings()
{
    // A register check begun meanwhile brings the default customer when it ends.
    if (!tillReady())
        return;
    say(QStringLiteral("🎯 POS CUSTOMER CONTROLLER: Register known open, loading default customer..."));
    loadDefaultCustomer();
    // The list only when nobody has asked for it yet (the register check may be loading it).
    if (m_statusRequest == StatusRequest::none)
        loadCustomers();
}

void PosCustomerController::setStatusRequest(StatusRequest status)
{
    // This is the status of the list alone. Creation has m_createStatus, so the reload inside
    // createCustomer does not overwrite the outcome shown for the new customer.
    kit::assign(this, m_statusRequest, status, &PosCustomerController::statusRequestChanged);
}

QCoro::Task<void> PosCustomerController::loadCustomers()
{
    // The loading status is the lock against overlapping loads. It is set before the first
    // co_await, so no second call can slip in between this test and the setting.
    if (m_statusRequest == StatusRequest::loading) {
        say(QStringLiteral("⏳ CONTROLLER: loadCustomers already in progress, skipping"));
        co_return;
    }
    QPointer<PosCustomerController> self(this);
    say(QStringLiteral("🎯 CONTROLLER: loadCustomers started"),
        QStringLiteral("Refresh: true, CurrentPage: ") + QString::number(m_currentPage) + QStringLiteral(", HasMore: ") + flag(m_hasMore));
    say(QStringLiteral("🔄 CONTROLLER: Refreshing customers list"));
    // The page goes back to 1 before the request is built from it, so each load replaces the list
    // and does not append. The filtered list keeps its rows until applyFilters runs after a good
    // answer.
    kit::assign(this, m_currentPage, 1, &PosCustomerController::currentPageChanged);
    m_customers.clear();
    kit::assign(this, m_hasMore, true, &PosCustomerController::hasMoreChanged);
    setStatusRequest(StatusRequest::loading);
    // The location is read for the log line only; the request below carries the page and the
    // search text.
    const qint64 location = m_posController ? m_posController->locationId() : 0;
    say(QStringLiteral("📡 CONTROLLER: Preparing API request"),
        QStringLiteral("LocationId: ") + QString::number(location) + QStringLiteral(", Page: ") + QString::number(m_currentPage)
            + QStringLiteral(", Search: \"") + m_searchQuery + QStringLiteral("\", PerPage: ") + QString::number(kPerPage));
    try {
        const Result<QList<PosCustomerModel>> result = co_await m_repository.getCustomers(m_currentPage, m_searchQuery);
        if (!self)
            co_return;
        if (result.isFailure()) {
            const StatusRequest status = result.failure();
            say(QStringLiteral("❌ API ERROR: Failed to load customers"),
                QStringLiteral("Status: ") + statusText(status) + QStringLiteral(", Page: ") + QString::number(m_currentPage));
            setStatusRequest(status);
            // Only a plain failure raises a message here; other failures are told through the
            // status alone.
            if (status == StatusRequest::failure) {
                say(QStringLiteral("⚠️ Showing error snackbar for customer loading failure"));
                feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("failed_to_load_customers"));
            }
            co_return;
        }
        const QList<PosCustomerModel> &list = result.value();
        say(QStringLiteral("✅ API SUCCESS: Customers loaded successfully"),
            QStringLiteral("Count: ") + QString::number(list.size()) + QStringLiteral(", Page: ") + QString::number(m_currentPage));
        m_customers.replace(list);
        // A full page suggests more: 20 customers give true, 7 give false. Exactly 20 in total
        // also gives true, since a full page cannot tell. The size is not passed to the request,
        // so kPerPage has to match the page size the repository delivers.
        kit::assign(this, m_hasMore, list.size() == kPerPage, &PosCustomerController::hasMoreChanged);
        // After a successful first page this holds 2, the page that would come next; the next load
        // sets it back to 1.
        kit::assign(this, m_currentPage, m_currentPage + 1, &PosCustomerController::currentPageChanged);
        Q_EMIT customersChanged();
        // The filter runs before the status becomes success, so whoever reacts to that status
        // finds the shown rows ready. Text typed while the request was running is applied here
        // too.
        applyFilters();
        setStatusRequest(StatusRequest::success);
    } catch (...) {
        if (!self)
            co_return;
        say(QStringLiteral("❌ CRITICAL ERROR: Exception in loadCustomers"), kit::describeException(std::current_exception()));
        // Leaving the loading status also releases the lock at the top; otherwise every later load
        // would be skipped.
        setStatusRequest(StatusRequest::serverException);
        feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("error_loading_customers"));
    }
}

void PosCustomerController::searchCustomers(const QString &text)
{
    // Typing narrows only the rows already loaded. The server sees the text at the next
    // loadCustomers.
    kit::assign(this, m_searchQuery, text, &PosCustomerController::searchQueryChanged);
    applyFilters();
}

void PosCustomerController::applyFilters()
{
    say(QStringLiteral("🔍 CONTROLLER: Applying filters. Customers before filter: ") + QString::number(m_customers.size()),
        QStringLiteral("Search: \"") + m_searchQuery + QStringLiteral("\""));
    // The needle is lowered once and each field as it is compared, so "AN" keeps both "Ana" and
    // "Juan". An empty needle keeps every row.
    const QString needle = m_searchQuery.toLower();
    QList<PosCustomerModel> kept;
    for (const PosCustomerModel &customer : m_customers.items()) {
        if (needle.isEmpty() || customer.name.toLower().contains(needle) || contains(customer.mobile, needle)
            || contains(customer.email, needle))
            kept << customer;
    }
    m_filteredCustomers.replace(kept);
    say(QStringLiteral("✅ CONTROLLER: Filters applied. Customers after filter: ") + QString::number(kept.size()));
}

QCoro::Task<void> PosCustomerController::loadDefaultCustomer()
{
    QPointer<PosCustomerController> self(this);
    try {
        const Result<PosCustomerModel> result = co_await m_repository.getDefaultCustomer();
        if (!self)
            co_return;
        if (result.isFailure()) {
            // A failed read is only logged, and a default customer held from an earlier read stays
            // in place.
            say(QStringLiteral("⚠️ Failed to load default customer"));
            co_return;
        }
        say(QStringLiteral("✅ Default customer loaded: ") + result.value().name);
        m_defaultCustomer = result.value();
        Q_EMIT defaultCustomerChanged();
    } catch (...) {
        if (self)
            say(QStringLiteral("Error loading default customer: ") + kit::describeException(std::current_exception()));
    }
}

QCoro::Task<std::optional<PosCustomerModel>> PosCustomerController::createCustomer(kit::Json body, kit::Json form)
{
    QPointer<PosCustomerController> self(this);
    kit::assign(this, m_createStatus, StatusRequest::loading, &PosCustomerController::createStatusChanged);
    try {
        // A customer whose answer was lost is looked for by the name: a new one with this name
        // (and mobile, when given).
        const NewCustomer wanted = newCustomerOf(body);
        // The probe can look in two ways that both end in listedCustomersNamed: the key with its
        // parameters, which the registered reader can serve after a restart, and a closure for the
        // running session.
        ChangeProbe<ListedRecords> probe =
            change_probe::added(customerPrint(wanted.name, wanted.mobile), ListedReader{kCustomersNamed, {{"name", wanted.name.toStdString()}}},
                                [repository = m_repository, name = wanted.name]() { return listedCustomersNamed(repository, name); });
        ChangeKey key(QStringLiteral("customer/new"), wanted.name);
        key.form = std::move(form);
        // The closure owns copies of the repository and the body, so sending does not depend on
        // the controller.
        const auto sendCustomer = [repository = m_repository, body]() { return repository.createCustomer(body); };
        const GuardedChange<Result<PosCustomerModel>> change = co_await m_changes.send(key, probe, sendCustomer);
        if (!self)
            co_return std::nullopt;
        std::optional<PosCustomerModel> created;
        switch (change.outcome) {
        // The status stays at loading, because the earlier call that is still running will set the
        // final one.
        case ChangeOutcome::onItsWay:
            // The customer on its way tells what becomes of it.
            co_return std::nullopt;
        case ChangeOutcome::refused:
            if (change.refusedAndTold()) {
                // Kept back by the guard, which told why: one refusal, one message.
                kit::assign(this, m_createStatus, StatusRequest::none, &PosCustomerController::createStatusChanged);
                co_return std::nullopt;
            }
            kit::assign(this, m_createStatus, change.answer.failure(), &PosCustomerController::createStatusChanged);
            feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("failed_to_create_customer"));
            co_return std::nullopt;
        // The failure is read from the answer only when the change was really sent; otherwise the
        // status returns to none.
        case ChangeOutcome::unknown:
        case ChangeOutcome::earlierFoundDone:
            // Never "failed": the customer may have been created (or an earlier one was, and this
            // one waits for a press of its own). The list shows what the server holds.
            kit::assign(this, m_createStatus, change.sent ? change.answer.failure() : StatusRequest::none,
                        &PosCustomerController::createStatusChanged);
            m_notice.tell(change);
            // This returns at once when a load is already running. No member is touched
            // afterwards, so no check of self follows, unlike in the next case.
            co_await loadCustomers();
            co_return std::nullopt;
        case ChangeOutcome::foundDone: {
            // The customer made earlier: the newest of that name.
            const std::optional<QList<PosCustomerModel>> named = co_await customersNamed(m_repository, wanted.name);
            if (!self)
                co_return std::nullopt;
            // Several customers may share the name, and the highest id is taken as the newest: of
            // ids 12 and 40 the customer with 40 is returned.
            for (const PosCustomerModel &customer : named.value_or(QList<PosCustomerModel>()))
                if (wanted.is(customer) && (!created || customer.id > created->id))
                    created = customer;
            m_notice.tell(change);
            co_await loadCustomers();
            if (!self)
                co_return std::nullopt;
            break;
        }
        case ChangeOutcome::done:
            created = change.answer.value();
            // The new customer goes to the front without another read, so a page of 20 becomes 21
            // rows while currentPage and hasMore stay as they were. The filter must run again
            // because the shown list is separate; a search text that does not match hides the new
            // row.
            m_customers.insert(0, *created);
            Q_EMIT customersChanged();
            applyFilters();
            feedback::successSnackbar(QStringLiteral("success_title"), QStringLiteral("customer_created_successfully"));
            break;
        }
        kit::assign(this, m_createStatus, StatusRequest::success, &PosCustomerController::createStatusChanged);
        co_return created;
    } catch (...) {
        if (!self)
            co_return std::nullopt;
        say(QStringLiteral("Error creating customer: ") + kit::describeException(std::current_exception()));
        kit::assign(this, m_createStatus, StatusRequest::serverException, &PosCustomerController::createStatusChanged);
        co_return std::nullopt;
    }
}

// ---- the customer list screens -------------------------------------------------------------------

kit::Json PosCustomerController::createBody(const QString &name, const QString &mobile, const QString &email, const QString &creditLimit)
{
    // A blank limit is 0; addCustomer refuses a limit that cannot be read before this.
    const double limit = pos::typedAmount(creditLimit).value_or(0);
    kit::Json body = kit::Json::object();
    body["name"] = name.toStdString();
    // An empty text becomes null and not "", so newCustomerOf later takes the mobile as not given
    // and recognises the customer by name alone.
    body["mobile"] = mobile.isEmpty() ? kit::Json(nullptr) : kit::Json(mobile.toStdString());
    body["email"] = email.isEmpty() ? kit::Json(nullptr) : kit::Json(email.toStdString());
    body["credit_limit"] = limit;
    return body;
}

void PosCustomerController::selectForSale(int row)
{
    // The row counts in the filtered list as shown, not in the loaded one; with a search active
    // the same number can mean different customers in the two.
    if (!m_filteredCustomers.contains(row))
        return;
    if (auto *sale = m_container.find<PosSaleController>()) {
        sale->setSelectedCustomer(m_filteredCustomers.at(row));
        feedback::successSnackbar(QStringLiteral("success"), QStringLiteral("customer_selected"));
    }
}

void PosCustomerController::clearSearch()
{
    m_searchQuery.clear();
    Q_EMIT searchQueryChanged();
    // Only the local filter is lifted. A list that was loaded while a search text was set stays
    // limited to what the server found for it until the next load.
    searchCustomers(QString());
}

void PosCustomerController::addCustomer(const QString &name, const QString &mobile, const QString &email, const QString &creditLimit)
{
    if (name.isEmpty()) {
        feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("please_enter_customer_name"));
        return;
    }
    // Text that yields no amount becomes -1 and is refused like a negative one. Writing it as "not
    // at least 0" also refuses a NaN, which "less than 0" would let through. A blank limit skips
    // the test and becomes 0 in createBody.
    if (!creditLimit.trimmed().isEmpty() && !(pos::typedAmount(creditLimit).value_or(-1) >= 0)) {
        feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("please_enter_valid_amount"));
        return;
    }
    // The texts are kept exactly as typed, apart from the converted body, so the dialog can be
    // filled again with what the user wrote.
    const kit::Json typed = {{"name", kit::toStd(name)}, {"mobile", kit::toStd(mobile)}, {"email", kit::toStd(email)}, {"creditLimit", kit::toStd(creditLimit)}};
    addCustomerAsync(createBody(name, mobile, email, creditLimit), typed);
}

QCoro::Task<void> PosCustomerController::addCustomerAsync(kit::Json body, kit::Json form)
{
    QPointer<PosCustomerController> self(this);
    // Kept before the wait, so the notice has something to retry as soon as the outcome is in
    // doubt, and copied before the originals are moved away below.
    m_pressed = body;
    m_pressedForm = form;
    const std::optional<PosCustomerModel> created = co_await createCustomer(std::move(body), std::move(form));
    // Without a created customer m_pressed stays filled, which is what lets the notice send the
    // same customer again.
    if (!self || !created)
        co_return;
    m_pressed.reset();
    // The sale gets its customer before customerAdded is emitted, so listeners already find the
    // new choice. Without a sale controller the customer is still added and announced.
    if (auto *sale = m_container.find<PosSaleController>())
        sale->setSelectedCustomer(*created);
    Q_EMIT customerAdded();
}

// Looked up at each call and not stored, as selectForSale and addCustomerAsync also do, so the
// answer follows what the container holds at that moment.
PosSaleController *PosCustomerController::saleController() const { return m_container.find<PosSaleController>(); }
