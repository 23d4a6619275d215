// Every save whose form is not filled again after a start (the list of saves, but the forms that
// ChangesInDoubt refills), its answer lost with the change recorded by the server or not, and the
// application started again (the record of changes in doubt read anew from its file, nothing of
// the process's memory left): the screen its start entry opens shows the doubt, and "Look again"
// and "Send it anyway" each tell what the server holds. Look again reads the server as the look
// before the start did; neither ever says "not saved" of a change the server holds. The user who
// then says the record found is theirs, or enters the change again when told it was not saved,
// leaves the server holding it once.
#include "app/core/class/change_record.h"
#include "app/core/class/listed_readers_start.h"
#include "app/core/class/crud.h"
#include "app/core/class/saves.h"
#include "app/core/services/file_picker.h"
#include "app/core/services/kot_printing_service.h"
#include "app/core/services/session_service.h"
#include "app/modules/attachments/controllers/attachments_controller.h"
#include "app/modules/budget/bindings/budget_binding.h"
#include "app/modules/budget/controllers/budget_controller.h"
#include "app/modules/home/controllers/profile_controller.h"
#include "app/modules/invoice/bindings/invoice_binding.h"
#include "app/modules/invoice/controllers/invoice_controller.h"
#include "app/modules/personal_ledger/bindings/personal_ledger_binding.h"
#include "app/modules/personal_ledger/controllers/personal_contact_details_controller.h"
#include "app/modules/pos/catalogue/bindings/pos_product_form_binding.h"
#include "app/modules/pos/catalogue/controllers/pos_add_edit_discount_controller.h"
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_form_controller.h"
#include "app/modules/pos/printing/controllers/pos_printer_settings_controller.h"
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "app/modules/pos/sale/controllers/pos_till_fixture.h"
#include "app/routes/changes_in_doubt.h"
#include "kit/container.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/confirmation_answerer.h"
#include "support/doubt_roads.h"
#include "support/ledger_store.h"
#include "support/listed_pages.h"
#include "support/product_form_data.h"
#include "support/record_book.h"
#include "support/served_files.h"
#include "support/served_state.h"
#include "support/test_env.h"

#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Loses the answer to a save, restarts the record of changes in doubt, and checks what the user is
// then told and what the server ends up holding. A table of cases supplies, for one save at a
// time, the fake server data, the way to lose the next answer, the screen to open and a count of
// the records carrying the change. The main test runs each case with the change recorded or not,
// and with both ways of settling the doubt. A second test checks the table against the
// application's list of saves.
class NoFilePicker : public FilePicker
{
public:
    // Gives back no files, as if the user picked none. The attachment case does not depend on it,
    // since it hands its file straight to the upload.
    QCoro::Task<QStringList> pickFiles(QString, QStringList) override { co_return QStringList(); }
};

// A screen as the start entry opens it: the notice that shows its doubt, and its Save.
struct Screen {
    // Screens are destroyed through this base, and for a Held one that also destroys the
    // controller.
    virtual ~Screen() = default;
    // The notice belongs to the controller behind the screen, so the pointer must not be used
    // after the screen is reset or its route is left.
    virtual ChangeNotice *notice() = 0;
    // Sends the save and finishes when the controller's own save does; callers run it to its end
    // with test::run().
    virtual QCoro::Task<void> press() = 0;
};

// For controllers made by the case itself. The screen owns the controller, so resetting the screen
// stands for closing the page.
template <class T>
struct Held : Screen {
    std::unique_ptr<T> held;
    std::function<ChangeNotice *(T &)> noticeOf;
    std::function<QCoro::Task<void>(T &)> pressing;
    ChangeNotice *notice() override { return noticeOf(*held); }
    QCoro::Task<void> press() override { return pressing(*held); }
};
// Callers name T explicitly: a lambda converts to std::function only when T does not have to be
// deduced from it.
template <class T>
std::unique_ptr<Screen> held(std::unique_ptr<T> made, std::function<ChangeNotice *(T &)> notice, std::function<QCoro::Task<void>(T &)> press)
{
    auto screen = std::make_unique<Held<T>>();
    screen->held = std::move(made);
    screen->noticeOf = std::move(notice);
    screen->pressing = std::move(press);
    return screen;
}

// A screen whose controller its route's bindings registered (it goes with the route).
template <class T>
std::unique_ptr<Screen> routed(T *controller, std::function<ChangeNotice *(T &)> notice, std::function<QCoro::Task<void>(T &)> press)
{
    // Only records the failure; the screen is still returned, so a null controller would be
    // dereferenced by its next use.
    EXPECT_NE(controller, nullptr) << "the route registered no controller";
    struct Routed : Screen {
        // The route owns this controller. The pointer turns null when the controller goes, so
        // notice() and press() are valid only while the route is open.
        QPointer<T> controller;
        std::function<ChangeNotice *(T &)> noticeOf;
        std::function<QCoro::Task<void>(T &)> pressing;
        ChangeNotice *notice() override { return noticeOf(*controller); }
        QCoro::Task<void> press() override { return pressing(*controller); }
    };
    auto screen = std::make_unique<Routed>();
    screen->controller = controller;
    screen->noticeOf = std::move(notice);
    screen->pressing = std::move(press);
    return screen;
}

// The press of a screen that has no Save, such as the list of discount rules.
QCoro::Task<void> nothing() { co_return; }

// Adds to the till fixture the services and routes these screens need. The public
// using-declarations and accessors are there for the functions in the table of cases, which are
// not members of the fixture.
class DoubtAfterAStartTest : public test::PosTillFixture
{
public:
    using test::PosFixture::answer;
    using test::PosFixture::envelope;

    DoubtAfterAStartTest()
    {
        kit::Container &di = kit::Container::instance();
        di.put(std::make_unique<Crud>(), true);
        di.put(std::make_unique<CrudJson>(), true);
        di.put(std::make_unique<CrudWithFile>(), true);
        di.put(std::make_unique<SessionService>(), true);
        router = di.put(std::make_unique<kit::Router>(di), true);
        // Only pages whose controllers come from bindings need a route here; the other cases build
        // theirs directly. The home route has no bindings, which makes it the place to go to leave
        // a page.
        router->setRoutes({{QStringLiteral("/home_view"), QUrl(QStringLiteral("qrc:/test/home_view")), {}, {}},
                           {QStringLiteral("/budget"), QUrl(QStringLiteral("qrc:/test/budget")), {&BudgetBinding::dependencies}, {}},
                           {QStringLiteral("/AddInvoiceView"), QUrl(QStringLiteral("qrc:/test/AddInvoiceView")), {&InvoiceBinding::dependencies}, {}},
                           {QStringLiteral("/pos-product-form"), QUrl(QStringLiteral("qrc:/test/pos-product-form")), {&PosProductFormBinding::dependencies}, {}}});
        router->offAllNamed(QStringLiteral("/home_view"));
    }

    void SetUp() override
    {
        // Token and location are written before start(), so they are in place for whatever it sets
        // up.
        env.prefs().setString(QStringLiteral("token"), QStringLiteral("T-1"));
        env.prefs().setInt(QStringLiteral("location_id"), 1);
        start();
    }

    // Opens `route` alone, with fresh bindings.
    void open(const QString &route)
    {
        // Going home first closes a page that may still be open on the same route, so the second
        // open of a case gets a new controller and not the one that made the save.
        router->offAllNamed(QStringLiteral("/home_view"));
        router->offAllNamed(route);
        test::processEvents();
    }
    // Leaves every screen of the route (its controller goes with it).
    void leaveRoutes()
    {
        router->offAllNamed(QStringLiteral("/home_view"));
        test::processEvents();
    }
    test::LoopbackServer &loopback() { return server; }
    FilePicker *picker() { return &m_picker; }
    QString documents() const { return m_documents.path(); }
    // The signed-in user's changes in doubt.
    static int inDoubt()
    {
        // A change still being sent is not in doubt yet. With one change sending and one whose
        // answer was lost, the count is 1.
        int count = 0;
        for (const RecordedChange &change : ChangeRecord::instance().of(SessionService::signedInOwner()))
            count += !change.sending;
        return count;
    }

    // The container owns the router; this is a plain pointer to it.
    kit::Router *router = nullptr;
    // The fakes below are made by serve(), which replaces them on each pass. A case uses one of
    // the four, and its held() must read the same one.
    std::unique_ptr<test::RecordBook> book;
    std::unique_ptr<test::ServedState> state;
    std::unique_ptr<test::LedgerStore> ledger;
    std::unique_ptr<test::ServedFiles> files;

private:
    // Outlives the screens that are handed a pointer to it, since those are locals of the test
    // body.
    NoFilePicker m_picker;
    QTemporaryDir m_documents;
};
using Road = DoubtAfterAStartTest;

// A save of the list (saves::kAll), by its name there.
struct SaveCase {
    // Must equal the save's name in saves::kAll letter for letter, because caseOf() finds the row
    // by it.
    const char *name;
    // Serves what its screens read and the records its change makes or changes.
    std::function<void(Road &)> serve;
    // The next change is made (`recorded`) or not, and its answer dropped.
    std::function<void(Road &, bool recorded)> loseNext;
    // The screen the start entry opens; with its form `filled` as its user fills it, or as it opens.
    std::function<std::unique_ptr<Screen>(Road &, bool filled)> open;
    // How many records of the server carry the change.
    std::function<int(Road &)> held;
};

// Builds the record the server keeps from what was posted. Name and address come from the body, or
// are empty when it lacks them; the type is fixed.
kit::Json printerRecord(const kit::Json &body, qint64 id)
{
    return {{"id", id}, {"name", body.value("name", "")}, {"type", "network"}, {"address", body.value("address", "")}};
}

// Compares the whole name, case included; a record without a name counts as one with an empty
// name.
int recordsNamed(const kit::Json &records, const char *name)
{
    return int(std::count_if(records.begin(), records.end(), [name](const kit::Json &r) { return r.value("name", std::string()) == name; }));
}

// A row's four functions come in the order serve, loseNext, open, held. After serve(), held() must
// give 0, and 1 once its change is recorded: the main test checks both before going on. The value
// a row fills in is therefore one its starting data does not contain.
const SaveCase kSaves[] = {
    {"attachment",
     [](Road &t) { t.files = std::make_unique<test::ServedFiles>(t.loopback()); },
     [](Road &t, bool recorded) { t.files->loseNext(recorded); },
     [](Road &t, bool) {
         // The file is written again at each opening. The upload gets the title "report", while
         // held() looks for the file name "report.pdf".
         const QString pdf = test::fileWith(QDir(t.documents()).filePath(QStringLiteral("report.pdf")), "%PDF-1.4 the report");
         return held<AttachmentsController>(
             std::make_unique<AttachmentsController>(t.picker()), [](AttachmentsController &a) { return a.changeNotice(); },
             [pdf](AttachmentsController &a) -> QCoro::Task<void> { co_await a.uploadPdfToServer(pdf, QStringLiteral("report")); });
     },
     [](Road &t) { return t.files->named("report.pdf"); }},
    {"printer_new",
     [](Road &t) {
         // Settings and brands are answered empty, so the printers' book is the only part of this
         // server that changes.
         t.answer("GET", QStringLiteral("/printers/settings"), Road::envelope(kit::Json::object()));
         t.answer("GET", QStringLiteral("/brands"), Road::envelope(kit::Json::array()));
         // Listing and adding share one path. The shape tells the book how to wrap a list, how to
         // turn a posted body into a record and how to answer with it.
         t.book = std::make_unique<test::RecordBook>(
             t.loopback(), QStringLiteral("/api/pos/v1/printers"), QStringLiteral("/api/pos/v1/printers"),
             test::RecordBook::Shape{.list = [](const kit::Json &records) { return Road::envelope(records); },
                                     .record = printerRecord,
                                     .answer = [](const kit::Json &record) { return Road::envelope(record); }});
         KotPrintingService::registerLazily();
     },
     [](Road &t, bool recorded) { t.book->loseNext(recorded, test::Loss::dropped); },
     [](Road &, bool) {
         // This row ignores whether the form is to be filled: the printer's values come with the
         // press, so the screen opens the same way before and after the restart.
         return held<PosPrinterSettingsController>(
             std::make_unique<PosPrinterSettingsController>(), [](PosPrinterSettingsController &p) { return p.changeNotice(); },
             [](PosPrinterSettingsController &p) {
                 return p.addPrinter(SavedPrinter{QStringLiteral("local"), QStringLiteral("Bar"), PrinterConnectionType::network, QStringLiteral("127.0.0.1")});
             });
     },
     [](Road &t) { return recordsNamed(t.book->records(), "Bar"); }},
    {"discount_new",
     [](Road &t) {
         t.book = std::make_unique<test::RecordBook>(
             t.loopback(), QStringLiteral("/api/pos/v1/discounts"), QStringLiteral("/api/pos/v1/discounts"),
             test::RecordBook::Shape{.list = [](const kit::Json &records) { return Road::envelope(records); },
                                     .record =
                                         [](const kit::Json &body, qint64 id) {
                                             // Starts from a complete rule and then lays every
                                             // posted field over it, so the listed rule also has
                                             // the fields the form did not send.
                                             kit::Json rule = test::ruleJson(id, QString::fromStdString(body.value("name", "")), 1, QStringLiteral("fixed"), 0);
                                             for (auto field = body.begin(); field != body.end(); ++field)
                                                 rule[field.key()] = field.value();
                                             return rule;
                                         },
                                     .answer = [](const kit::Json &record) { return Road::envelope(record); }});
     },
     [](Road &t, bool recorded) { t.book->loseNext(recorded, test::Loss::dropped); },
     [](Road &, bool filled) -> std::unique_ptr<Screen> {
         // After the restart this row opens another controller than the one that saved. The doubt
         // has to reach it through the change record alone, and its press does nothing, as the
         // test presses only screens opened filled.
         if (!filled)
             // The rules' screen, whose notice shows a rule in doubt.
             return held<PosDiscountController>(
                 std::make_unique<PosDiscountController>(kit::Container::instance()), [](PosDiscountController &r) { return r.changeNotice(); },
                 [](PosDiscountController &) { return nothing(); });
         // The smallest form this row saves; held() counts rules by the name given here.
         auto form = std::make_unique<PosAddEditDiscountController>();
         form->setName(QStringLiteral("Eid"));
         form->setAmount(QStringLiteral("5"));
         form->setSelectedLocationId(1);
         return held<PosAddEditDiscountController>(std::move(form), [](PosAddEditDiscountController &f) { return f.changeNotice(); },
                                                   [](PosAddEditDiscountController &f) { return f.onSubmit(); });
     },
     [](Road &t) { return recordsNamed(t.book->records(), "Eid"); }},
    {"budget",
     [](Road &t) {
         // One account with three months of 1500. None of its numbers contains 2000, the value the
         // form enters.
         t.state = std::make_unique<test::ServedState>(
             t.loopback(), kit::Json::array({{{"account_id", 12}, {"name", "Rent"}, {"monthly", {1500, 1500, 1500}}, {"yearly", 4500}}}));
         t.state->show(QStringLiteral("/api/v1/accounting/budget"), [](const kit::Json &rows) {
             return kit::Json{{"success", true}, {"data", {{"year", "2026"}, {"rows", rows}}}};
         });
         t.state->change(QStringLiteral("POST"), QStringLiteral("/api/v1/accounting/budget"),
                         [](kit::Json &rows, const kit::Json &body) {
                             // The posted budget is an object keyed by the account id as text, so
                             // the row of account 12 is looked up under "12". A row the body does
                             // not name stays as it was.
                             const kit::Json budget = body.value("budget", kit::Json::object());
                             for (kit::Json &row : rows) {
                                 const auto sent = budget.find(std::to_string(row.value("account_id", 0)));
                                 if (sent == budget.end())
                                     continue;
                                 // The months are rebuilt from month_1 to month_12, so a saved row
                                 // grows from three entries to twelve, with null for a month the
                                 // body lacks.
                                 kit::Json months = kit::Json::array();
                                 for (int month = 1; month <= 12; ++month)
                                     months.push_back(sent->value("month_" + std::to_string(month), kit::Json()));
                                 row["monthly"] = months;
                             }
                         },
                         kit::Json{{"success", true}});
     },
     [](Road &t, bool recorded) { t.state->loseNextAnswer({.drop = true}, recorded); },
     [](Road &t, bool filled) {
         t.open(QStringLiteral("/budget"));
         auto *budget = kit::Container::instance().find<BudgetControllerImp>();
         // Filling the grid has to wait for the load. The check for null turns a controller that
         // was not registered into a failed wait.
         EXPECT_TRUE(test::waitUntil([budget] { return budget && budget->status() != StatusRequest::loading; }));
         if (filled)
             budget->grid()->setCell(0, 1, QStringLiteral("2000"));
         return routed<BudgetControllerImp>(budget, [](BudgetControllerImp &b) { return b.changeNotice(); },
                                            [](BudgetControllerImp &b) { return b.saveBudgetAsync(); });
     },
     [](Road &t) {
         // Searches the row's months as text, so 2000 is found whether it was sent as a number or
         // as a string. It counts rows, not months.
         int rows = 0;
         for (const kit::Json &row : t.state->held())
             rows += row["monthly"].dump().find("2000") != std::string::npos;
         return rows;
     }},
    {"profile",
     [](Road &t) {
         // The state here is a single object, not a list, so saving changes it in place and adds
         // nothing.
         t.state = std::make_unique<test::ServedState>(t.loopback(), kit::Json{{"id", 15}, {"first_name", "Sara"}, {"last_name", ""}, {"email", "s@x.zz"}});
         t.state->show(QStringLiteral("/api/v1/profile"), [](const kit::Json &profile) { return kit::Json{{"success", true}, {"data", profile}}; });
         t.state->change(QStringLiteral("POST"), QStringLiteral("/api/v1/profile"),
                         [](kit::Json &profile, const kit::Json &body) {
                             // Copies only the fields the body carries; the others keep their
                             // stored values.
                             for (const char *field : {"first_name", "last_name", "email"})
                                 if (body.contains(field))
                                     profile[field] = body[field];
                         },
                         [](const kit::Json &profile) { return kit::Json{{"success", true}, {"data", profile}}; });
     },
     [](Road &t, bool recorded) { t.state->loseNextAnswer({.drop = true}, recorded); },
     [](Road &, bool filled) {
         auto profile = std::make_unique<ProfileControllerImp>();
         // The profile is loaded before edit mode is entered, so the new name is typed over loaded
         // data. After the restart the page is loaded in the same way but left unedited.
         test::run(profile->fetchProfile());
         if (filled) {
             profile->toggleEditMode();
             profile->setNameText(QStringLiteral("Sara Ali Omar"));
         }
         return held<ProfileControllerImp>(std::move(profile), [](ProfileControllerImp &p) { return p.changeNotice(); },
                                           [](ProfileControllerImp &p) { return p.updateProfile(); });
     },
     [](Road &t) {
         const kit::Json profile = t.state->held();
         // Joins the two stored parts, so it does not matter where the form splits the name:
         // "Sara" with "Ali Omar" and "Sara Ali" with "Omar" both match. The starting profile
         // gives "Sara " and so 0. With one profile the result cannot exceed 1.
         return int(profile.value("first_name", std::string()) + " " + profile.value("last_name", std::string()) == "Sara Ali Omar");
     }},
    {"ledger_transaction",
     [](Road &t) {
         // The ledger's bindings are registered here because this page is built directly and has
         // no route to run them.
         registerPersonalLedger();
         t.ledger = std::make_unique<test::LedgerStore>(t.loopback());
     },
     [](Road &t, bool recorded) { t.ledger->loseNextAnswer({.drop = true}, recorded); },
     [](Road &, bool) {
         // Ali's statement, where a transaction of his is added; 40 SAR he owes.
         auto page = std::make_unique<PersonalContactDetailsController>(nullptr, nullptr, nullptr, nullptr);
         page->start(1);
         // The wait comes before the page is moved into the screen, while the local pointer still
         // holds it.
         EXPECT_TRUE(test::waitUntil([&page] { return page->statusRequest() != StatusRequest::loading; }));
         // The doubt of an added transaction is shown by the form's notice on this page, so that
         // is the one handed to the test.
         return held<PersonalContactDetailsController>(std::move(page), [](PersonalContactDetailsController &p) { return p.formNotice(); },
                                                       [](PersonalContactDetailsController &p) -> QCoro::Task<void> {
                                                           // The form's result is built by hand in place of a
                                                           // dialog. Its phone number is the one held() looks
                                                           // under, and its amount is what held() counts.
                                                           TransactionFormResult debt;
                                                           debt.data = {{"amount", "40"},          {"transaction_date", "2026-12-14"},
                                                                        {"notes", "tea"},          {"contact_name", "Ali"},
                                                                        {"contact_phone", "0501"}, {"type", "debt"},
                                                                        {"currency", "SAR"},       {"user_type", "customer"},
                                                                        {"attachment_type", "file"}};
                                                           co_await p.uploadTransactionForm(debt);
                                                       });
     },
     [](Road &t) {
         const kit::Json listed = t.ledger->transactionsOf(QStringLiteral("0501"));
         // The amount is posted as the text "40" but compared as a number, so the ledger must
         // store it as one; 40 and 40.0 both match.
         return int(std::count_if(listed.begin(), listed.end(), [](const kit::Json &r) { return r.value("amount", 0.0) == 40.0; }));
     }},
    {"invoice",
     [](Road &t) {
         // Wraps the rows in the service's success envelope and serves them on the path. It
         // captures the fixture by reference, which is fine as it is used only inside serve().
         const auto listed = [&t](const char *path, const char *rows) {
             t.loopback().on("GET", path, 200, QByteArray(R"({"success": true, "data": )") + rows + "}");
         };
         listed("/api/v1/accounting/data/contacts", R"([{"id": 5, "name": "Acme Trading", "contact_id": "C-5"}])");
         listed("/api/v1/accounting/data/products", R"([{"product_id": 1, "variation_id": 11, "name": "Fresh Milk 1L", "sku": "M1", "selling_price": 23}])");
         listed("/api/v1/accounting/data/payment-methods", R"([{"id": 1, "name": "Cash", "account_id": 31}])");
         // The sales, two to a page, the newest first.
         t.state = std::make_unique<test::ServedState>(
             t.loopback(), kit::Json::array({{{"id", 39}, {"type", "sell"}, {"final_total", 23}, {"transaction_date", "2025-12-31 08:00:00"}}}));
         // A request without a page number reads as 0 and is raised to 1, so it gets the first
         // page.
         t.state->show(QStringLiteral("/api/v1/accounting/transactions"), [](const kit::Json &sales, const test::RecordedRequest &request) {
             return test::listedPage(sales, test::ListOrder::idNewestFirst, std::max(1, QUrlQuery(request.query).queryItemValue("page").toInt()));
         });
         t.state->change(QStringLiteral("POST"), QStringLiteral("/api/v1/accounting/sells"),
                         [](kit::Json &sales, const kit::Json &body) {
                             // Ids start above the sale already there: with one sale held, the
                             // first new one gets 101. Listed by id with the newest first, it
                             // comes ahead of sale 39. Its total is taken from the first payment,
                             // so a body without payments does not fit this server.
                             sales.push_back({{"id", 100 + sales.size()}, {"type", "sell"}, {"final_total", body["payment"][0]["amount"]},
                                              {"transaction_date", body["transaction_date"]}});
                         },
                         kit::Json{{"success", true}});
     },
     [](Road &t, bool recorded) { t.state->loseNextAnswer({.drop = true}, recorded); },
     [](Road &t, bool filled) {
         t.open(QStringLiteral("/AddInvoiceView"));
         auto *invoice = kit::Container::instance().find<InvoiceController>();
         // Waits for success and not just for the end of loading, because the product chosen next
         // comes from the served lists.
         EXPECT_TRUE(test::waitUntil([invoice] { return invoice && invoice->pageStatus() == StatusRequest::success; }));
         if (filled)
             invoice->selectProduct(0, 0);
         return routed<InvoiceController>(invoice, [](InvoiceController &c) { return c.saveNotice(); }, [](InvoiceController &c) { return c.saveInvoice(); });
     },
     // The sales made since the first, of today.
     [](Road &t) { return int(t.state->held().size()) - 1; }},
    {"product_new",
     [](Road &t) {
         t.answer("GET", QStringLiteral("/product-management/form-data"), {{"data", test::productFormData()}});
         // The name and the SKU are answered as free even once the product is recorded. These
         // checks give no hint of the lost change; only the list of suggestions below shows it.
         const QByteArray free = R"({"success":true,"data":{"exists":false}})";
         t.loopback().on("POST", "/api/pos/v1/product-management/check-name", 200, free);
         t.loopback().on("POST", "/api/pos/v1/product-management/check-sku", 200, free);
         t.state = std::make_unique<test::ServedState>(t.loopback(), kit::Json::array());
         // The till's products whose names hold the term, all on the first page.
         t.state->show(QStringLiteral("/api/pos/v1/products/suggestion"), [](const kit::Json &products, const test::RecordedRequest &request) {
             const QUrlQuery query(request.query);
             // Decodes the term fully before comparing, so an encoded character such as %20
             // matches the space in a stored name.
             const QString term = query.queryItemValue(QStringLiteral("term"), QUrl::FullyDecoded);
             kit::Json listed = kit::Json::array();
             // A missing page reads as 0 and counts as the first. Page 2 and later get an empty
             // list, even when the term matches.
             if (query.queryItemValue(QStringLiteral("page")).toInt() <= 1)
                 for (const kit::Json &product : products)
                     if (kit::fromStd(product.value("name", std::string())).contains(term, Qt::CaseInsensitive))
                         listed.push_back({{"id", product["id"]}, {"product_id", product["id"]}, {"variation_id", product["id"]},
                                           {"name", product["name"]}, {"sku", product.value("sku", kit::Json(""))},
                                           {"product_type", product.value("type", kit::Json("single"))}, {"selling_price", 0}});
             return kit::Json{{"success", true}, {"data", listed}};
         });
         t.state->change(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/product-management"),
                         [](kit::Json &products, const kit::Json &body) {
                             // Keeps the whole posted body and adds an id, 100 for the first
                             // product. Without a SKU the product gets one from the same number,
                             // here P-100.
                             kit::Json product = body;
                             product["id"] = 100 + products.size();
                             if (product.value("sku", std::string()).empty())
                                 product["sku"] = "P-" + std::to_string(100 + products.size());
                             products.push_back(product);
                         },
                         [](const kit::Json &products) {
                             // The id in the reply is that of the last product, the one the
                             // handler above has just added.
                             return kit::Json{{"success", true}, {"message", "Saved"}, {"data", {{"id", products.back()["id"]}}}};
                         });
     },
     [](Road &t, bool recorded) { t.state->loseNextAnswer({.drop = true}, recorded); },
     [](Road &t, bool filled) {
         // Opened on top of home and not through open(), so the page is closed by leaveRoutes() at
         // the end of each half of a pass.
         t.router->toNamed(QStringLiteral("/pos-product-form"));
         auto *form = kit::Container::instance().find<PosProductFormController>();
         EXPECT_TRUE(test::waitUntil([form] { return form && form->statusRequest() == StatusRequest::success; }));
         if (filled)
             form->nameController()->setText(QStringLiteral("Cola"));
         return routed<PosProductFormController>(form, [](PosProductFormController &f) { return f.changeNotice(); },
                                                 [](PosProductFormController &f) { return f.saveProduct(); });
     },
     [](Road &t) { return recordsNamed(t.state->held(), "Cola"); }},
};

// Saves of the list that are not rows above, and why: a form refilled after a start has its road
// (form_in_doubt_after_a_start_window_road_test); the others are no form whose values its user
// typed, and are pressed again from the record they act on (a deletion, a switch, an archive, a
// payment or return of a sale, the register, the till's cart kept whole); the rest are forms not
// driven here yet (their look after a start is the same guard's and notice's as the rows').
constexpr const char *kRefilled = "refills its form: the window road of forms in doubt after a start";
// Marks saves that are repeated by pressing again, with no typed values to lose.
constexpr const char *kNoForm = "no typed form: pressed again on the record it acts on";
// A save moves out of this group when it gets a row in kSaves.
constexpr const char *kNotYet = "a form not driven here yet";
// Pairs a save's name with the reason it has no row. Being listed here is enough to pass the check
// of the list of saves, so an entry does not show that its save was exercised.
const std::pair<const char *, const char *> kElsewhere[] = {
    {"transaction_new", kRefilled},   {"transfer_new", kRefilled},          {"transfer_edit", kRefilled},
    {"account_new", kRefilled},       {"account_edit", kRefilled},          {"journal_entry", kRefilled},
    {"pos_expense", kRefilled},       {"pos_customer", kRefilled},          {"goal_new", kRefilled},
    {"goal_deposit", kRefilled},      {"sale", kNoForm},                    {"register_open", kNoForm},
    {"register_close", kNoForm},      {"sale_delete", kNoForm},             {"return_of_sale", kNoForm},
    {"return_direct", kNoForm},       {"sale_payment", kNoForm},            {"product_edit", kNotYet},
    {"discount_edit", kNotYet},       {"discount_switch", kNoForm},         {"discount_delete", kNoForm},
    {"transaction_map", kNoForm},     {"transfer_delete", kNoForm},         {"account_delete", kNoForm},
    {"profile_delete", kNoForm},      {"ledger_transaction_new", kNotYet},  {"ledger_contact_archive", kNoForm},
    {"ledger_archive_all", kNoForm},  {"ledger_transaction_delete", kNoForm}, {"goal_edit", kNoForm},
    {"goal_pause", kNoForm},          {"goal_delete", kNoForm},
};

// Compares the text of the names, as the two tables hold separate character pointers. Gives null
// when the save has no row.
const SaveCase *caseOf(const saves::Save &save)
{
    for (const SaveCase &row : kSaves)
        if (std::strcmp(row.name, save.name) == 0)
            return &row;
    return nullptr;
}

// Looks at the name alone; the reason beside it is for the reader.
bool coveredElsewhere(const saves::Save &save)
{
    return std::any_of(std::begin(kElsewhere), std::end(kElsewhere), [&save](const auto &row) { return std::strcmp(row.first, save.name) == 0; });
}

// What the notice told, by key (the tests' texts are their keys).
bool told(const test::NoticeCapture &notices, const char *key)
{
    // Keeps one list for both iterators, which would otherwise come from two separate calls.
    const QList<feedback::Notice> all = notices.notices();
    return std::any_of(all.cbegin(), all.cend(), [key](const feedback::Notice &n) { return n.message == QLatin1String(key); });
}
// Matches by prefix, so every notice whose key starts with change_not_saved counts, whatever
// follows. told() needs the whole key.
bool toldNotSaved(const test::NoticeCapture &notices)
{
    const QList<feedback::Notice> all = notices.notices();
    return std::any_of(all.cbegin(), all.cend(), [](const feedback::Notice &n) { return n.message.startsWith(QLatin1String("change_not_saved")); });
}

// The two ways a user can settle a doubt from the notice. The main test takes one per pass.
enum class Hand { lookAgain, sendAnyway };

} // namespace

// Each save of the list: a row here, or a road of its own elsewhere with its reason; none escapes.
TEST_F(DoubtAfterAStartTest, EverySaveIsARowOrHasItsRoadElsewhere)
{
    // A save added to the application's list without a row or a listed reason fails here, with its
    // name in the message.
    for (const saves::Save &save : saves::kAll)
        EXPECT_TRUE(caseOf(save) || coveredElsewhere(save)) << "no row for the save " << save.name << " (" << save.road << ")";
    // A refilled form is a road of its own: the guards it names are of saves listed elsewhere.
    for (const ChangesInDoubt::RefilledForm &form : ChangesInDoubt::refilledForms())
        EXPECT_TRUE(std::any_of(std::begin(saves::kAll), std::end(saves::kAll),
                                [&form](const saves::Save &save) { return save.guard == form.guard && coveredElsewhere(save); }))
            << form.guard.toStdString() << " " << form.area.toStdString();
}

TEST_F(DoubtAfterAStartTest, LookAgainAndSendItAnywayTellWhatTheServerHolds)
{
    // Eight rows, each with two outcomes on the server and two choices by the user, make 32 passes
    // in one test. They share one fixture, so a pass has to clean up after itself.
    for (const SaveCase &save : kSaves) {
        for (const bool recorded : {true, false}) {
            for (const Hand hand : {Hand::lookAgain, Hand::sendAnyway}) {
                SCOPED_TRACE(std::string(save.name) + (recorded ? ", recorded" : ", not recorded")
                             + (hand == Hand::lookAgain ? ", look again" : ", send it anyway"));
                // A change left over from the pass before would be counted as this one's, so the
                // test stops here.
                ASSERT_EQ(inDoubt(), 0);
                // Puts new fakes in place, so nothing saved in an earlier pass counts in this one.
                save.serve(*this);
                std::unique_ptr<Screen> screen = save.open(*this, true);
                // An ASSERT that fails inside a helper ends the helper only; this check ends the
                // test as well.
                ASSERT_FALSE(HasFatalFailure());
                // Set after the screen has loaded, so that the answer lost is the one to the save
                // pressed next.
                save.loseNext(*this, recorded);
                test::run(screen->press());
                ASSERT_EQ(inDoubt(), 1) << "the change is not in doubt";
                // Confirms the starting point: the server holds the change in the recorded passes
                // and does not in the others, while the user's side looks the same in both.
                ASSERT_EQ(save.held(*this), recorded ? 1 : 0);

                // The application started again: the screen its entry opens shows the doubt.
                screen.reset();
                // Resetting the screen destroys a controller the case made itself, and leaving the
                // routes destroys one a route owns. Both must be gone before the record is read
                // again, so that no screen from before the restart is left to show the doubt.
                leaveRoutes();
                test::restartChangeRecord();
                // Nor any reader a screen registered: each registers its own as it is made.
                listed_readers::forgetAll();
                // Opened without filling the form: the doubt must come from the stored record, not
                // from values typed again.
                screen = save.open(*this, false);
                ASSERT_FALSE(HasFatalFailure());
                ChangeNotice *notice = screen->notice();
                ASSERT_NE(notice, nullptr);
                ASSERT_TRUE(notice->inDoubt()) << "the screen does not show the change in doubt";
                test::processEvents(20);
                // Requests and notices so far come from opening the screen. They are cleared so
                // that the checks below see only what the user's choice brings about.
                server.clearRequests();
                notices.clear();

                if (hand == Hand::lookAgain) {
                    test::run(notice->lookAgainAsync());
                    // Without this check, a look that answered from memory could pass.
                    EXPECT_FALSE(server.requests().isEmpty()) << "the look read nothing";
                } else {
                    // Answers the confirmation that sending again asks for. Exactly one question
                    // is expected, so sending without asking fails too.
                    test::ConfirmationAnswerer yes;
                    test::run(notice->sendAnywayAsync());
                    EXPECT_EQ(yes.asked, 1);
                }
                test::processEvents(20);
                // Read before the doubt is settled and kept, because the later steps depend on
                // whether a record was named at this point.
                const bool named = !notice->likeRecord().isEmpty();
                // When the server holds the change, three outcomes are accepted: a similar record
                // is named for the user to judge, the change is told as found, or it is told as
                // taken for saved.
                if (recorded) {
                    EXPECT_FALSE(toldNotSaved(notices)) << "told not saved while the server holds it";
                    EXPECT_TRUE(named || told(notices, "change_found_saved") || told(notices, "change_taken_as_saved"))
                        << "the record the server holds is not named, nor the change told saved";
                } else if (save.held(*this) == 0) {
                    // Reached only while the server still holds nothing. If sending it anyway has
                    // put the change there, a notice of "not saved" is not expected.
                    EXPECT_TRUE(toldNotSaved(notices)) << "not saved, and not told so";
                }
                // Sending it anyway must not leave a second record beside one the server already
                // had.
                EXPECT_LE(save.held(*this), 1);

                // The user's word on the record named; or the change entered again when told it was not saved.
                if (named)
                    test::run(notice->settleByHand(Appeared::yes));
                // Enters the change again only if the server holds nothing and the user was told
                // so. For a change not recorded and then looked for, this is the step that brings
                // the count from 0 to 1.
                if (save.held(*this) == 0 && toldNotSaved(notices)) {
                    screen.reset();
                    leaveRoutes();
                    // A new, filled screen, as for a user starting over. Only the first answer was
                    // set to be lost, so this save gets its reply.
                    screen = save.open(*this, true);
                    test::run(screen->press());
                }
                // Whatever path was taken, the pass must end with the change held once and no
                // doubt left open.
                EXPECT_EQ(save.held(*this), 1) << "the server does not hold the change once";
                EXPECT_EQ(inDoubt(), 0);
                screen.reset();
                leaveRoutes();
                // Drops whatever the user still has on record, changes being sent included. After
                // a failed pass this lets the next one start from nothing in doubt, so one failure
                // does not stop the remaining cases.
                for (const RecordedChange &left : ChangeRecord::instance().of(SessionService::signedInOwner()))
                    ChangeRecord::instance().drop(left.owner, left.guard, left.area);
            }
        }
    }
}
