// Every save that creates or changes a record (the application's list of them), double-clicked
// with the mouse of the X server as a person's finger gives it, against a server that answers at
// once (the second press lands after the save has ended: on the form while it goes, a dialog in
// its closing, or on the save's own pause) and one that answers late (its answer held until both
// clicks are in and the request has arrived). The change reaches the server once, and the form
// ends as after one press.
#include "app/core/class/http_transport.h"
#include "app/core/class/saves.h"
#include "app/core/class/status_request.h"
#include "app/modules/attachments/controllers/attachments_controller.h"
#include "app/modules/financial_goals/controllers/financial_goals_controller.h"
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "app/modules/pos/office/controllers/pos_expense_controller.h"
#include "app/modules/pos/office/controllers/pos_expense_form.h"
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "app/modules/pos/returns/controllers/pos_return_controller.h"
#include "app/modules/pos/printing/controllers/pos_printer_settings_controller.h"
#include "app/modules/personal_ledger/controllers/personal_contact_details_controller.h"
#include "app/modules/personal_ledger/controllers/personal_ledger_controller.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "kit/form_text_field.h"
#include "kit/router.h"
#include "support/form_fills.h"
#include "support/goal_store.h"
#include "support/pos_fixture.h"
#include "support/ledger_store.h"
#include "support/office_road.h"
#include "support/product_form_data.h"
#include "support/quick_items.h"
#include "support/x_road.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <atomic>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// Declared ahead because the types refer to each other: the function pointers of SaveRoad take a
// DoubleClickRoad by reference, and DoubleClickRoad::sent takes a SaveRoad. A reference needs no
// complete type, so the table's row can be described before the fixture whose helpers its
// functions call.
class DoubleClickRoad;

// How a user reaches a save of the application's list (by its name there) with its form filled
// in, the button that saves, the request the save sends, and when the save is over.
struct SaveRoad {
    // The key that ties a row to the application's list: saveRoadOf compares it with
    // saves::Save::name by content. A row whose name is not in that list is not run at all, since
    // the tests are made from the list and not from this table.
    const char *name;
    // Returns void because googletest's fatal assertions can stand only in functions that return
    // void. A failed one leaves just this function, so the test calls it within
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void (*open)(DoubleClickRoad &road);
    // The object name looked up once `open` has returned, so `open` has to leave this button on
    // screen, and leave no other item of the same name that could be found in its place.
    const char *button;
    const char *method;
    const char *path; // the request's path, or its start when it ends in "/"
    // Milliseconds between the two presses when the answer is held back. The at-once case passes a
    // condition to pressTwiceThroughX, which then waits for that condition and does not use this
    // number.
    int gapMs;
    // Polled while screens and dialogs are still changing, so it has to cope with a missing
    // screen, controller or item and simply say false until the end is reached. Where it asks for
    // an exact count of rows, a duplicated record also keeps it from holding.
    bool (*ended)(DoubleClickRoad &road); // the save is over, a second press's too
    // Against a server that answers at once, the first save has had its answer (the second press
    // waits for it); unset: the request has arrived.
    bool (*answered)(DoubleClickRoad &road) = nullptr;
};

// A save of the list, against a server that answers at once or late.
struct DoubleClickedSave {
    // Points at an entry of saves::kAll and owns nothing; everySave takes the address straight
    // from the list.
    const saves::Save *save;
    bool late;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DoubleClickedSave. A parameter then prints as, for example, "sale late" where the default would
// dump the struct's bytes.
void PrintTo(const DoubleClickedSave &row, std::ostream *out) { *out << row.save->name << (row.late ? " late" : " at once"); }

using test::Releases;

// Holds what the roads share: helpers that script the server, launch the application and walk to a
// form, and predicates that tell when a save is over. The table's lambdas are plain functions
// outside the class, so the base fixture's members they call are named again here under public.
// The helpers script the server before they launch, since the first screens read from it as they
// open.
class DoubleClickRoad : public test::ThroughX<test::OfficeRoad>
{
public:
    using test::OfficeRoad::reach;
    using test::OfficeRoad::useDrawerEntry;
    using test::RoadFixture::app;
    using test::RoadFixture::business;
    using test::RoadFixture::click;
    using test::RoadFixture::item;
    using test::RoadFixture::launch;
    using test::RoadFixture::screen;
    using test::RoadFixture::scrollIntoView;
    using test::RoadFixture::setLanguage;
    using test::RoadFixture::signInStaff;
    using test::RoadFixture::type;
    using test::RoadFixture::waitFor;
    using test::RoadFixture::waitForItem;
    using test::RoadFixture::waitForScreen;
    using test::RoadFixture::window;

    // Looked up afresh at each call, because the screen shown, and its controller with it, changes
    // during a road. It gives null while there is no screen, so conditions that are polled test it
    // before use.
    QObject *controller() const { return screen() ? screen()->property("controller").value<QObject *>() : nullptr; }
    int rows(const char *list) const
    {
        // A list that item() does not find counts as -1 and not as 0, so a missing list cannot be
        // mistaken for one that is there and empty.
        QQuickItem *view = item(QString::fromLatin1(list));
        return view ? view->property("count").toInt() : -1;
    }
    // Counts what the server has recorded, not what the application meant to send: a request still
    // on its way is missing from the number. The test waits until no change is underway before it
    // relies on the count being final.
    int sent(const SaveRoad &save) const
    {
        const QString path = QString::fromLatin1(save.path);
        int n = 0;
        // Each comparison adds 1 or 0. For "/api/v1/accounting/transfers/" a PUT to
        // .../transfers/7 and one to .../transfers/8 count as 2, so a second press that changed
        // the other record is noticed too; a path without the final "/" has to match whole.
        for (const test::RecordedRequest &r : business.server.requests())
            n += r.method == QLatin1String(save.method) && (path.endsWith(QLatin1Char('/')) ? r.path.startsWith(path) : r.path == path);
        return n;
    }

    // Matches the path whole, with no special meaning for a final "/". The ends of the roads use
    // it to ask whether a particular request has arrived, as opposed to the overload above, which
    // follows the row's own rule.
    int sent(const char *method, const char *path) const
    {
        int n = 0;
        for (const test::RecordedRequest &r : business.server.requests())
            n += r.method == QLatin1String(method) && r.path == QLatin1String(path);
        return n;
    }
    // The goals' controller has a change or a read on its way.
    static bool goalsBusy()
    {
        const FinancialGoalsController *goals = shared<FinancialGoalsController>();
        // A controller that is not there counts as busy, so a condition waiting for the goals to
        // be at rest goes on waiting and does not pass on its absence.
        return !goals || goals->isLoading();
    }

    // The customer on the detail of the goal "سيارة" (id 7, 12,500 of 50,000 saved), or on its list.
    void reachTheGoal(bool detail)
    {
        test::servePersonal(business);
        // Seeded before the launch, so the one goal is there when the list is first read. The
        // store is a member and so lives on after this helper has returned, while the road is
        // still talking to the server.
        goals = std::make_unique<test::GoalStore>(business.server);
        goals->add(test::carGoal());
        signInCustomer();
        setLanguage("ar");
        launch();
        ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView")));
        ASSERT_TRUE(useDrawerEntry(QStringLiteral("financial_goals")));
        ASSERT_TRUE(reach(QStringLiteral("FinancialGoalsView"), [this] { return rows("goalList") == 1; }));
        // Adding a goal starts from the list; the deposit, edit, pause and delete roads go on to
        // the detail screen and wait for its deposit button, which shows that the goal's own
        // controls are drawn.
        if (!detail)
            return;
        ASSERT_TRUE(click(QStringLiteral("goalName")));
        ASSERT_TRUE(reach(QStringLiteral("FinancialGoalDetailView"), [this] { return item(QStringLiteral("depositButton")) != nullptr; }));
    }

    // The manager on the transfers (TR-7, 5,000 from the cash box to the bank, and TR-8).
    void reachTheTransfers()
    {
        test::serveStaffOffice(business);
        test::serveOutsideServices(business);
        const QByteArray saved = kit::dumpJson({{"success", true}});
        business.server.on(QStringLiteral("POST"), QStringLiteral("/api/v1/accounting/transfers"), 200, saved);
        // Both transfers get an answer because the edit road presses whichever edit button is
        // found first. Its row in the table names the path up to the "/" for the same reason, so
        // the road does not depend on the order of the list.
        for (const char *transfer : {"7", "8"})
            business.server.on(QStringLiteral("PUT"), QStringLiteral("/api/v1/accounting/transfers/") + QLatin1String(transfer), 200, saved);
        signInStaff(false);
        setLanguage("en");
        launch();
        ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
        ASSERT_TRUE(useDrawerEntry(QStringLiteral("drawer_transfers")));
        ASSERT_TRUE(reach(QStringLiteral("TransfersView"), [this] { return rows("transferList") == 2; }));
    }

    // The manager on a screen of the till's (its route), the till's server answering (and
    // `serve` scripting more).
    void reachTheTillScreen(const char *route, const char *screen, const std::function<void()> &serve = {},
                            const std::function<bool()> &loaded = {})
    {
        test::serveStaffOffice(business);
        test::serveOutsideServices(business);
        business.servePos();
        // Runs after the shared replies are scripted and before the sign-in and launch, so a
        // road's own replies are in place by the time the application makes its first request. It
        // is called here and not kept, so a lambda capturing locals by reference will do.
        if (serve)
            serve();
        signInStaff(false);
        setLanguage("en");
        launch();
        ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
        // Goes to the route directly, without the drawer. The result is not looked at here: a
        // route that did not open shows up in the wait for the screen on the next line.
        app->router().toNamed(QString::fromLatin1(route));
        ASSERT_TRUE(reach(QString::fromLatin1(screen), loaded));
    }

    // The controller of type T the till's screens share.
    template <class T>
    static T *shared() { return kit::Container::instance().find<T>(); }
    // Whether `status` (a controller's StatusRequest property) says a request is on its way.
    static bool loading(const QObject *controller, const char *status)
    {
        // No controller counts as loading, which keeps a wait going while one screen replaces
        // another. The property is read by name, and a name that does not exist yields a default
        // StatusRequest and no error, so a renamed property has to be followed in the strings the
        // roads pass.
        return !controller || controller->property(status).value<StatusRequest>() == StatusRequest::loading;
    }
    // The screen shown is `name`.
    bool on(const char *name) const { return screen() && screen()->objectName() == QLatin1String(name); }

    // The manager on the office's first screen, `path` answering a change with `answer`.
    void reachTheOffice(const char *method, const char *path, const kit::Json &answer)
    {
        test::serveStaffOffice(business);
        test::serveOutsideServices(business);
        // Scripts one path alone. Roads that may change any of several records, such as the
        // accounts 1 to 5, add the replies for the others themselves after this helper returns.
        business.server.on(QString::fromLatin1(method), QString::fromLatin1(path), 200, kit::dumpJson(answer));
        signInStaff(false);
        setLanguage("en");
        launch();
        ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    }

    // Two clicks on `target` once it is at rest where it lies. With `between`, the second as soon
    // as `between` holds after the first (the save it started has come that far); otherwise the
    // second press `gapMs` after the first, by the X server's clock, as a double click.
    void pressTwiceThroughX(QQuickItem *target, int gapMs, const std::function<bool()> &between = {})
    {
        // Waits for the target to stop moving and takes its middle once. Both clicks go to that
        // same point, which is what a finger does: if the form goes or a dialog closes after the
        // first press, the second lands on whatever lies there by then.
        const std::optional<QPoint> resting = restingMiddle(target);
        ASSERT_TRUE(resting.has_value());
        const QPoint middle = *resting;
        if (!between) {
            // The pair is handed over in one call, so the gap between the presses does not depend
            // on how long this process takes to answer the first one.
            x().doubleClick(middle, gapMs);
            return;
        }
        x().click(middle);
        // If `between` does not come to hold, the helper ends here with no second click, and the
        // failure is told as a first press without effect and not as a missing second request.
        ASSERT_TRUE(waitFor(between)) << "the first press started nothing";
        // Uses the stored point and does not touch `target`, because the item may already have
        // been destroyed with its form or dialog.
        x().click(middle);
    }

    // The customer on the personal ledger: Ali owing, Omar settled.
    void reachTheLedger()
    {
        test::servePersonal(business);
        // Kept as a member because the archive and transaction roads later ask the store itself
        // what it holds, for instance whether contact 3 is archived, besides looking at the
        // screen.
        ledger = std::make_unique<test::LedgerStore>(business.server);
        signInCustomer();
        setLanguage("en");
        launch();
        // The wait is for Omar's row, contactRow_3, so that the contacts are listed before a road
        // swipes or presses one of them.
        ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView"), [this] { return item(QStringLiteral("contactRow_3")) != nullptr; }));
    }

    // The office side: the forms that stay after their save, the invoice editor and the profile.
    // `status` (a StatusRequest property of the screen's controller) is at rest after success.
    bool settled(const char *status) const
    {
        // Reads the controller of the screen shown at that moment and is false without one.
        // Callers that go on to use controller() can therefore rely on it being there once this
        // has held.
        return controller() && controller()->property(status).value<StatusRequest>() == StatusRequest::success;
    }
    // A form that stays after its save (POST to `path`) is at rest on what it saved: its press
    // is over, a second one's too.
    bool savedAndStaying(const char *path) const { return sent("POST", path) >= 1 && settled("status"); }
    // What the invoice editor reads as it opens: the customers, the products, the payment methods.
    void serveTheInvoiceLists()
    {
        // Wraps rows in the envelope the other replies use. The road calls this when the office is
        // already running, which is early enough because the editor reads these lists as it opens;
        // it has to come before the press on newInvoiceButton.
        const auto listed = [this](const char *path, const kit::Json &rows) {
            business.server.on(QStringLiteral("GET"), QString::fromLatin1(path), 200, kit::dumpJson({{"success", true}, {"data", rows}}));
        };
        listed("/api/v1/accounting/data/contacts", kit::Json::array({{{"id", 5}, {"name", "Acme Trading"}, {"contact_id", "C-5"}}}));
        // One product is enough: the invoice road picks by position, with selectProduct(0, 0), so
        // the list must hold at least one.
        listed("/api/v1/accounting/data/products",
               kit::Json::array({{{"product_id", 1}, {"variation_id", 11}, {"name", "Fresh Milk 1L"}, {"sku", "M1"}, {"selling_price", 23}}}));
        listed("/api/v1/accounting/data/payment-methods", kit::Json::array({{{"id", 1}, {"name", "Cash"}, {"account_id", 31}}}));
    }
    // The signed-in manager's profile as the server holds it once renamed.
    static kit::Json profileSaved()
    {
        // The first and last name together give "Sara Ali", which is what the profile road types
        // and what its end compares with the controller's userName. Change one of them and the
        // others have to follow.
        return {{"id", 15}, {"first_name", "Sara"}, {"last_name", "Ali"}, {"email", "sara@alnoor.example"}, {"contact_no", "0500000015"}};
    }

    // Empty until reachTheGoal makes it, so it is there on the goal roads alone.
    std::unique_ptr<test::GoalStore> goals;
    // Empty until reachTheLedger has run. The ends of the ledger roads use it without a check,
    // which holds because the test stops when `open` fails.
    std::unique_ptr<test::LedgerStore> ledger;

    // ---- the till's catalogue and printers ----

    // The manager on the product form, for a new product (`productId` 0) or the edit of product
    // `productId` ("Cola", single, at the branch Main), its name typed as `name` and its Save in
    // sight. Every name and SKU is free.
    void reachTheProductForm(int productId, const QString &name)
    {
        test::serveStaffOffice(business);
        test::serveOutsideServices(business);
        business.servePos();
        const kit::Json formData = test::productFormData();
        const QString management = QStringLiteral("/api/pos/v1/product-management");
        business.server.on(QStringLiteral("GET"), management + QStringLiteral("/form-data"), 200, kit::dumpJson({{"data", formData}}));
        // The form asks about the name and the SKU before it saves. Answering that neither exists
        // lets the save follow the check; productFormLeft compares how many of each were sent.
        const QByteArray free = R"({"success":true,"data":{"exists":false}})";
        business.server.on(QStringLiteral("POST"), management + QStringLiteral("/check-name"), 200, free);
        business.server.on(QStringLiteral("POST"), management + QStringLiteral("/check-sku"), 200, free);
        const QByteArray saved = R"({"success":true,"message":"Product saved"})";
        business.server.on(QStringLiteral("POST"), management, 201, saved);
        QVariant arguments;
        // Product 0 means a new one: no edit data and no PUT are scripted, and `arguments` stays
        // an invalid QVariant. For product 9 the replies are GET
        // .../product-management/9/edit-data and PUT .../product-management/9, and the form is
        // opened with product_id 9.
        if (productId != 0) {
            const kit::Json product = test::colaToEdit(productId);
            const QString path = management + QLatin1Char('/') + QString::number(productId);
            business.server.on(QStringLiteral("GET"), path + QStringLiteral("/edit-data"), 200, kit::dumpJson({{"data", {{"product", product}}}}));
            business.server.on(QStringLiteral("PUT"), path, 200, saved);
            arguments = QVariantMap{{QStringLiteral("product_id"), productId}};
        }
        signInStaff(false);
        setLanguage("en");
        launch();
        ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
        ASSERT_TRUE(app->router().toNamed(QStringLiteral("/pos-product-form"), arguments));
        // Being on the screen is not enough: the form reads its data as it opens, so the road
        // waits for statusRequest to say success before it writes the name.
        ASSERT_TRUE(reach(QStringLiteral("PosProductFormView"), [&] {
            const QObject *form = controller();
            return form && form->property("statusRequest").value<StatusRequest>() == StatusRequest::success;
        }));
        ASSERT_NO_FATAL_FAILURE(test::setFormField(*this, "nameController", name));
        // The form scrolled down to its Save, as far as it goes (it may still grow as it settles).
        QQuickItem *scroller = waitForItem(QStringLiteral("formScroller"));
        QQuickItem *save = waitForItem(QStringLiteral("saveButton"));
        ASSERT_TRUE(scroller && save);
        ASSERT_TRUE(waitFor([&] {
            // Set again at each poll because the content may have grown since the last one. The
            // bottom is the content's height less the view's: 1400 in a view of 600 gives 800,
            // while 400 in 600 would give -200 and is held at 0.
            scroller->setProperty("contentY", std::max(0.0, scroller->property("contentHeight").toReal() - scroller->height()));
            // Tested in scene coordinates, since the button's own y is relative to its parent. Its
            // middle is where the mouse will press, so the middle has to lie strictly between the
            // window's top and bottom.
            const QPointF middle = save->mapToScene(QPointF(save->width() / 2, save->height() / 2));
            return middle.y() > 0 && middle.y() < window()->height();
        })) << "Save cannot be brought into the window";
    }
    // The product form has gone, and every name check its presses sent was followed by the save
    // it checked (`method` `path`): a second press that checked the name again sends again.
    bool productFormLeft(const char *method, const char *path) const
    {
        // Counts checks against saves to catch a second press that is still only at its check. One
        // check and one save is the end; two checks and one save keeps the wait going until the
        // second save arrives, and the test then counts 2. A missing screen is not yet an end.
        return screen() && !on("PosProductFormView")
               && sent("POST", "/api/pos/v1/product-management/check-name") == sent(method, path);
    }
    // The product form's first save has had its answer (the form leaves with it).
    bool productSaveAnswered() const
    {
        // Having left the form counts as answered too: the form may be gone between two polls, and
        // its saveStatus can then no longer be read from the current screen.
        return !on("PosProductFormView") || (controller() && controller()->property("saveStatus").value<StatusRequest>() == StatusRequest::success);
    }
    // The printers' screen's controller.
    PosPrinterSettingsController *printerSettings() const { return qobject_cast<PosPrinterSettingsController *>(controller()); }
    // The add-printer dialog is shown (`shown`), or gone.
    bool addPrinterDialogShown() const
    {
        // The dialog object can exist while it is hidden, and findChild finds it all the same, so
        // being found proves nothing and the `visible` property decides.
        const QObject *dialog = window()->findChild<QObject *>(QStringLiteral("addPrinterDialog"));
        return dialog && dialog->property("visible").toBool();
    }
    // The customer's side: the ledger's statement, its swiped rows, the attachment composer.

    // The customer on Ali's statement (his debt, transaction 31, listed).
    void reachTheStatement()
    {
        ASSERT_NO_FATAL_FAILURE(reachTheLedger());
        // The rows rise in one after another: Ali's is pressed once it has come to rest, not
        // where the row below it is passing.
        QQuickItem *ali = waitForItem(QStringLiteral("contactRow_1"));
        ASSERT_NE(ali, nullptr);
        ASSERT_TRUE(waitFor([&] {
            // Omar's row is looked up at each poll, as it may not exist yet when the wait begins.
            // An opacity of 1 on both rows is taken as the sign that their entrance is over.
            const QQuickItem *omar = item(QStringLiteral("contactRow_3"));
            return ali->opacity() == 1.0 && omar && omar->opacity() == 1.0;
        }));
        click(ali);
        // Its balance card opens with its height, cutting off what it has not opened to yet: its
        // buttons can be pressed once the card shows their middle.
        ASSERT_TRUE(reach(QStringLiteral("PersonalContactDetailsView"), [this] {
            // The transaction row shows that the statement has been read; without it or the debt
            // button the rest need not be asked.
            const QQuickItem *add = item(QStringLiteral("addDebtButton"));
            if (!item(QStringLiteral("transactionRow")) || !add || !liesInTheWindow(add))
                return false;
            const QPointF middle = add->mapToScene(QPointF(add->width() / 2, add->height() / 2));
            // Climbs from the button to the root and looks at each ancestor that clips. If the
            // card shows its first 40 pixels and the button's middle lies at 70, the card's
            // rectangle does not contain the point and the wait goes on; otherwise the click would
            // fall on what is below the card.
            for (const QQuickItem *above = add->parentItem(); above; above = above->parentItem())
                if (above->clip() && !above->mapRectToScene(QRectF(QPointF(), above->size())).contains(middle))
                    return false;
            return true;
        }));
    }
    // The row `row` swiped open from the start edge (English: towards the right), as a finger
    // ends it: the row asks its question.
    void swipeOpen(const char *row)
    {
        QQuickItem *swiped = waitForItem(QString::fromLatin1(row));
        ASSERT_NE(swiped, nullptr);
        QObject *swipe = swiped->property("swipe").value<QObject *>();
        ASSERT_NE(swipe, nullptr);
        // No pointer drags the row here: its swipe object is given the end position and its
        // `completed` is then invoked by name. Neither call is checked, so the callers wait for
        // the question's confirmButton, and that wait is what shows the row has reacted.
        swipe->setProperty("position", 1.0);
        QMetaObject::invokeMethod(swipe, "completed");
    }
    // Neither the ledger's dashboard nor the statement has a read or a change on its way.
    static bool ledgerSettled()
    {
        const auto *dashboard = shared<PersonalLedgerController>();
        const auto *statement = shared<PersonalContactDetailsController>();
        // Unlike goalsBusy, a missing controller counts as at rest: a road that has not opened the
        // statement may have no statement controller, and waiting for it would not end.
        return (!dashboard || dashboard->statusRequest() != StatusRequest::loading)
               && (!statement || statement->statusRequest() != StatusRequest::loading);
    }
    void reachTheComposer()
    {
        ASSERT_TRUE(m_documents.isValid());
        // Qualified because this class has a helper of the same name without parameters, which
        // hides the base's in an unqualified call.
        test::OfficeRoad::reachTheComposer("en", m_documents.path());
    }
    // A folder of this test's own, passed to the composer's helper for its documents.
    // QTemporaryDir removes it when the fixture is destroyed, so nothing written there reaches the
    // next test.
    QTemporaryDir m_documents;

    // The till's sales and returns.

    // The cashier at the till (its server answering, `serve` scripting more), its customer
    // chosen and its grid drawn.
    void reachTheTill(const std::function<void()> &serve = {})
    {
        // The till opens with its register open, so the application comes to the selling screen
        // and not to the one that asks for an opening amount. A road's own replies are added after
        // these, and before the launch.
        business.servePos(true);
        if (serve)
            serve();
        signInStaff(true);
        setLanguage("en");
        launch();
        // The qualification is needed: this method hides the base's, and a plain reachTheTill()
        // would call itself without end.
        ASSERT_NO_FATAL_FAILURE(test::RoadFixture::reachTheTill());
    }
    // The till's side menu opened by its button and its entry "drawerEntry_<entry>" pressed.
    void useSideMenuEntry(const char *entry)
    {
        const PosDrawerController *side = shared<PosDrawerController>();
        ASSERT_NE(side, nullptr);
        ASSERT_TRUE(click(QStringLiteral("menuButton")));
        // The controller may say the menu is open while the panel is still sliding in. The panel
        // has to lie wholly within the window's width first, from 0 to its right edge, so that the
        // click on the entry does not go to a place the entry is still moving through.
        ASSERT_TRUE(waitFor([&] {
            QQuickItem *panel = item(QStringLiteral("drawerPanel"));
            return side->isOpen() && panel && liesInTheWindow(panel) && panel->x() >= 0 && panel->x() + panel->width() <= window()->width();
        })) << "the side menu did not open";
        ASSERT_TRUE(click(QStringLiteral("drawerEntry_") + QLatin1String(entry)));
        // Waits for the menu to be closed again, so that the road's next click is not made while
        // it still lies over the screen.
        ASSERT_TRUE(waitFor([&] { return !side->isOpen(); })) << "the side menu stayed open";
    }
    // A scanner's code read at the till: the cart holds `lines` lines.
    void scanAtTheTill(const QString &code, qsizetype lines) { ASSERT_NO_FATAL_FAILURE(scan(code, lines)); }
    // The sales history from the side menu, listing the draft INV-0052 of 100.00 with 60.00 paid
    // until the server has deleted it.
    void reachTheSalesHistory()
    {
        // 100 less the 60 paid leaves 40, the amount the payment road finds proposed and the one
        // its scripted reply confirms. The three figures have to be changed together.
        const kit::Json sale = {{"id", 52},
                                {"invoice_no", "INV-0052"},
                                {"status", "draft"},
                                {"payment_status", "partial"},
                                {"transaction_date", "2026-01-01 09:00:00"},
                                {"final_total", 100},
                                {"contact", {{"id", 1}, {"name", "Walk-In Customer"}}},
                                {"payment_lines", kit::Json::array({{{"amount", 60}, {"is_return", 0}}})}};
        // Shared between the list's reply and the deletion's. The handlers are called long after
        // this helper has returned, so they hold the flag by shared_ptr and copy the sale; it is
        // atomic so that it does not matter on which thread the server calls them.
        auto deleted = std::make_shared<std::atomic_bool>(false);
        ASSERT_NO_FATAL_FAILURE(reachTheTill([&] {
            business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales"), [sale, deleted](const test::RecordedRequest &) {
                // The list follows the flag because the history is read again after a deletion. A
                // fixed reply would bring INV-0052 back, and the deletion road, which waits for an
                // empty history, would not end.
                const kit::Json sales = *deleted ? kit::Json::array() : kit::Json::array({sale});
                return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", sales}})};
            });
            business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/52"), 200, kit::dumpJson({{"success", true}, {"data", sale}}));
            business.server.on(QStringLiteral("DELETE"), QStringLiteral("/api/pos/v1/sales/52"), [deleted](const test::RecordedRequest &) {
                *deleted = true;
                return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}})};
            });
            business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales/52/payments"), 200,
                               kit::dumpJson({{"success", true}, {"data", {{"id", 500}, {"amount", 40}}}}));
        }));
        ASSERT_NO_FATAL_FAILURE(useSideMenuEntry("sales_history"));
        ASSERT_TRUE(reach(QStringLiteral("PosSaleListView"), [this] { return rows("salesList") == 1; }));
    }
    // The sales history is not being read.
    static bool historyRead()
    {
        const PosSaleController *sales = shared<PosSaleController>();
        // Here a missing controller means not read, so the conditions built on it keep waiting.
        return sales && sales->history()->salesStatus() != StatusRequest::loading;
    }
    // The return of the invoice `invoiceNo` from the side menu: the invoice asked for, its screen.
    void openTheReturnOf(const QString &invoiceNo)
    {
        ASSERT_NO_FATAL_FAILURE(useSideMenuEntry("process_return"));
        QQuickItem *invoice = waitForItem(QStringLiteral("invoiceNoField"));
        ASSERT_NE(invoice, nullptr) << "no invoice asked for";
        // type() sends keys to whatever has the focus, so the number is typed after the field has
        // it; typed earlier, the digits would go to the till.
        ASSERT_TRUE(waitFor([&] { return invoice->hasActiveFocus(); }));
        type(invoiceNo);
        key(Qt::Key_Return);
        // The field's disappearance is waited for as well, since the return's screen may be up
        // while the dialog that asked for the invoice is still closing over it.
        ASSERT_TRUE(reach(QStringLiteral("PosReturnView"), [this] { return !item(QStringLiteral("invoiceNoField")); }));
    }
    // Every `method` request to `path` the application put on its way, one at least, has reached
    // the server: a second press's change, started as the press is handled, counts once it has
    // arrived.
    bool arrived(const char *method, const char *path) const
    {
        // Counts the application's own log of requests started. The comma in the pattern closes
        // the URL, so a count for .../sales does not take in .../sales/52/payments. It relies on
        // the exact wording of the log line: if that changes, the count stays 0 and the roads
        // using this stop ending.
        const int started = log.count(QStringLiteral("HTTP %1 REQUEST | Full URL: %2%3,")
                                          .arg(QLatin1String(method), business.baseUrl(), QLatin1String(path)));
        // With two started and one arrived this is false, and the road waits until the second is
        // counted; without it a duplicate could arrive after the test had already looked. At least
        // one start is required, as 0 of 0 would pass before anything was pressed.
        return started >= 1 && sent(method, path) >= started;
    }
    // The sale at the till is over: sent, answered and its cart emptied.
    bool saleOver() const
    {
        const PosSaleController *sales = shared<PosSaleController>();
        // An empty cart alone would not do, since it may be emptied before a second request has
        // arrived. The sale's row uses this for `answered` too, so against a quick server the
        // second press meets a till whose cart is already empty.
        return arrived("POST", "/api/pos/v1/sales") && sales && !sales->submitting() && sales->cart()->cartLines().isEmpty();
    }
    // The returns' controller: `status` (a StatusRequest property) is `outcome`.
    static bool returns(const char *status, StatusRequest outcome)
    {
        const PosReturnController *returning = shared<PosReturnController>();
        // False when there is no controller, whatever the outcome asked about. A negated question,
        // such as "not loading", therefore holds without a controller, while a question for
        // success does not.
        return returning && returning->property(status).value<StatusRequest>() == outcome;
    }
    // The payment dialog of an earlier sale, while it is there.
    QObject *paymentForm() const
    {
        const QObject *dialog = window()->findChild<QObject *>(QStringLiteral("PosSalePaymentDialog"));
        // Null means that the dialog is gone or has no form. The road reads that as not ready
        // before the press and as finished after it.
        return dialog ? dialog->property("form").value<QObject *>() : nullptr;
    }
};

// Adds the parameter and nothing else. Keeping it apart lets the table and its helpers name
// DoubleClickRoad without knowing about googletest's parameters.
class DoubleClickWindowRoadTest : public DoubleClickRoad, public ::testing::WithParamInterface<DoubleClickedSave>
{
};

// The till's customer "Huda" as the server makes her.
const QByteArray kCustomerHuda = kit::dumpJson({{"success", true}, {"data", {{"id", 9}, {"name", "Huda"}, {"mobile", "0555000111"}, {"balance", 0}}}});

// One row per save, in the order of SaveRoad's members; the order of the rows does not matter, as
// they are found by name. The lambdas capture nothing, which lets them be plain function pointers,
// so all state goes through `road` or a shared flag. A row that leaves out `answered` gets
// nullptr, and the second press then comes as soon as the request has arrived.
const SaveRoad kSaveRoads[] = {
    {"pos_expense",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheTillScreen("/pos/expenses", "PosExpenseListView"));
         ASSERT_TRUE(road.click(QStringLiteral("addExpenseButton")));
         PosExpenseForm *form = nullptr;
         ASSERT_TRUE(road.waitFor([&] {
             const QObject *dialog = road.window()->findChild<QObject *>(QStringLiteral("expenseDialog"));
             // The form is looked up again at each poll and dropped while the dialog is not fully
             // open, so the pointer used after the wait belongs to an opened dialog.
             form = dialog && dialog->property("opened").toBool() ? dialog->findChild<PosExpenseForm *>() : nullptr;
             // The branch and the payment methods have to be there before the fields are filled,
             // since choosing "cash" presupposes that the methods have been read.
             return form && form->branch().isValid() && !form->paymentMethodItems().isEmpty();
         }));
         form->setProperty("amountText", QStringLiteral("33.50"));
         form->setCategory(1);
         form->setPaymentMethod(QStringLiteral("cash"));
     },
     "saveButton", "POST", "/connector/api/expense", 120,
     [](DoubleClickRoad &road) {
         const PosExpenseController *expenses = DoubleClickRoad::shared<PosExpenseController>();
         // Two things have to be over, the dialog's closing and the creation. The dialog alone
         // could be gone while a second press's request was still running.
         return !road.item(QStringLiteral("expenseDialog")) && expenses && expenses->createExpenseStatus() != StatusRequest::loading;
     },
     [](DoubleClickRoad &) {
         const PosExpenseController *expenses = DoubleClickRoad::shared<PosExpenseController>();
         // Success is asked for, not merely the absence of loading, because before the first press
         // nothing is loading either and the second click would come too early.
         return expenses && expenses->createExpenseStatus() == StatusRequest::success;
     }},
    {"pos_customer",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheTillScreen("/pos/customers", "PosCustomerListPage", [&] {
             road.business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/customers"), 200, kCustomerHuda);
         }));
         // Filled after the list's screen is reached; the helper leaves the dialog open with
         // addCustomerConfirm still to be pressed, which is the button this row double-clicks.
         ASSERT_NO_FATAL_FAILURE(test::fillANewCustomer(road, QStringLiteral("Huda"), QStringLiteral("0555000111")));
     },
     "addCustomerConfirm", "POST", "/api/pos/v1/customers", 250,
     [](DoubleClickRoad &road) {
         const PosCustomerController *customers = DoubleClickRoad::shared<PosCustomerController>();
         return !road.item(QStringLiteral("addCustomerDialog")) && customers && customers->createStatus() != StatusRequest::loading;
     },
     [](DoubleClickRoad &) {
         const PosCustomerController *customers = DoubleClickRoad::shared<PosCustomerController>();
         return customers && customers->createStatus() == StatusRequest::success;
     }},
    {"register_open",
     [](DoubleClickRoad &road) {
         // The till is served with its register closed, so the application stops at PosMainView.
         // Opening the register takes it to PosHomeView, which is part of how the end is
         // recognised.
         road.business.servePos(false);
         road.signInStaff(true);
         road.setLanguage("en");
         road.launch();
         ASSERT_TRUE(road.waitForScreen(QStringLiteral("PosMainView")));
         ASSERT_TRUE(road.click(QStringLiteral("openCashRegisterButton")));
         // The click gives the amount field the focus; the 300 typed next goes to whatever holds
         // it.
         ASSERT_TRUE(road.click(QStringLiteral("openingAmountField")));
         road.type(QStringLiteral("300"));
     },
     "openButton", "POST", "/api/pos/v1/cash-register/open", 120,
     [](DoubleClickRoad &road) {
         const PosCashRegisterController *opening = DoubleClickRoad::shared<PosCashRegisterController>();
         return road.on("PosHomeView") && !road.item(QStringLiteral("openRegisterDialog")) && opening
                && opening->registerStatus() != StatusRequest::loading;
     },
     [](DoubleClickRoad &) {
         const PosCashRegisterController *opening = DoubleClickRoad::shared<PosCashRegisterController>();
         return opening && opening->isRegisterOpen();
     }},
    {"register_close",
     [](DoubleClickRoad &road) {
         road.business.servePos(true);
         // Open until it is closed.
         auto open = std::make_shared<std::atomic_bool>(true);
         // Scripted after servePos(true), because the status has to change once the register is
         // closed. A reply that stayed "open" would contradict the closing whenever the status was
         // read again.
         road.business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/status"), [open](const test::RecordedRequest &) {
             // Open gives register 3 with 150 in hand and the permission to close it; closed gives
             // a null register with is_open false.
             const kit::Json data = *open ? kit::Json{{"register", {{"id", 3}, {"status", "open"}, {"cash_in_hand", 150}}}, {"permissions", {"close_cash_register"}}}
                                          : kit::Json{{"register", nullptr}, {"is_open", false}, {"status", "closed"}};
             return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", data}})};
         });
         road.business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/cash-register/close"), [open](const test::RecordedRequest &) {
             *open = false;
             return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", {{"id", 3}, {"status", "close"}}}})};
         });
         road.signInStaff(true);
         road.setLanguage("en");
         road.launch();
         ASSERT_TRUE(road.waitForScreen(QStringLiteral("PosHomeView")));
         ASSERT_TRUE(road.click(QStringLiteral("registerBadge")));
         ASSERT_TRUE(road.click(QStringLiteral("closeShiftButton")));
         // Two buttons are called closeShiftButton: the one just pressed on the shift's details
         // and the one that confirms the closing. The cash field has to be there and
         // shiftDetailsButton gone, so that the test's lookup finds the second button and not the
         // first.
         ASSERT_TRUE(road.waitFor([&] { return road.item(QStringLiteral("cashField")) && !road.item(QStringLiteral("shiftDetailsButton")); }));
     },
     "closeShiftButton", "POST", "/api/pos/v1/cash-register/close", 120,
     [](DoubleClickRoad &road) {
         const PosCashRegisterController *closing = DoubleClickRoad::shared<PosCashRegisterController>();
         // The screen, the dialog, the register and its request are each asked about, as they do
         // not change at one moment. The row has no `answered`, so the second press comes once the
         // request has arrived.
         return road.on("PosMainView") && !road.item(QStringLiteral("cashField")) && closing && !closing->isRegisterOpen()
                && closing->registerStatus() != StatusRequest::loading;
     }},
    {"sale",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheTill());
         // A coffee (12.00) in the cart, paid in cash by the cart's button.
         ASSERT_NO_FATAL_FAILURE(road.scanAtTheTill(QStringLiteral("6281000000011"), 1));
     },
     "cashButton", "POST", "/api/pos/v1/sales", 120, [](DoubleClickRoad &road) { return road.saleOver(); },
     [](DoubleClickRoad &road) { return road.saleOver(); }},
    {"sale_delete",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheSalesHistory());
         ASSERT_TRUE(road.click(QStringLiteral("saleCard")));
         ASSERT_TRUE(road.reach(QStringLiteral("PosSaleDetailsView")));
         ASSERT_TRUE(road.click(QStringLiteral("deleteButton")));
         // The deletion is sent by the question's confirm button, so this is the button pressed
         // twice; the road ends with the question showing.
         ASSERT_NE(road.waitForItem(QStringLiteral("confirmDeleteButton")), nullptr) << "no question before the deletion";
     },
     "confirmDeleteButton", "DELETE", "/api/pos/v1/sales/52", 120,
     [](DoubleClickRoad &road) {
         const PosSaleController *sales = DoubleClickRoad::shared<PosSaleController>();
         // The history may be empty on screen while a second deletion is on its way, so arrived()
         // is asked as well.
         return road.on("PosSaleListView") && sales && sales->history()->salesList().isEmpty() && !road.item(QStringLiteral("deleteDialog"))
                && DoubleClickRoad::historyRead() && road.arrived("DELETE", "/api/pos/v1/sales/52");
     },
     // Deleted: the sale has left the history.
     [](DoubleClickRoad &) {
         const PosSaleController *sales = DoubleClickRoad::shared<PosSaleController>();
         return sales && sales->history()->salesList().isEmpty();
     }},
    {"return_of_sale",
     [](DoubleClickRoad &road) {
         // INV-77: two coffees, none returned yet.
         const kit::Json invoice = {{"id", 77},
                                    {"invoice_no", "INV-77"},
                                    {"transaction_date", "2026-01-01 09:00:00"},
                                    {"final_total", 24},
                                    {"contact", {{"id", 1}, {"name", "Walk-In Customer"}}},
                                    {"sell_lines", kit::Json::array({{{"id", 771},
                                                                      {"product_id", 1101},
                                                                      {"variation_id", 101},
                                                                      {"name", "Coffee"},
                                                                      {"quantity", 2},
                                                                      {"quantity_returned", 0},
                                                                      {"available_quantity", 2},
                                                                      {"unit_price", 12},
                                                                      {"unit_price_inc_tax", 12}}})}};
         ASSERT_NO_FATAL_FAILURE(road.reachTheTill([&] {
             // The invoice is served under its number, the one typed into the side menu's dialog,
             // and not under its id 77.
             road.business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/validate-return/INV-77"), 200,
                                     kit::dumpJson({{"success", true}, {"data", invoice}}));
         }));
         ASSERT_NO_FATAL_FAILURE(road.openTheReturnOf(QStringLiteral("INV-77")));
         // Returns one of the two coffees: 771 is the id of the sale's line, not of the product,
         // and 1 lies within the available 2. The argument types are spelled out because a call by
         // name has to match the method's parameters.
         QMetaObject::invokeMethod(road.controller(), "updateReturnQuantity", Q_ARG(qint64, 771), Q_ARG(double, 1));
     },
     "submitButton", "POST", "/api/pos/v1/sell-returns", 120,
     [](DoubleClickRoad &road) {
         // The controller may already be gone here, and returns() then says false, so "not
         // loading" holds; the screen and arrived() carry the rest.
         return road.on("PosHomeView") && !DoubleClickRoad::returns("processStatus", StatusRequest::loading)
                && road.arrived("POST", "/api/pos/v1/sell-returns");
     },
     [](DoubleClickRoad &) { return DoubleClickRoad::returns("processStatus", StatusRequest::success); }},
    {"return_direct",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheTill([&] {
             road.business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sell-returns/create-data"), 200,
                                     kit::dumpJson({{"success", true},
                                                    {"data", {{"locations", {{"1", "Main Branch"}}}, {"taxes", kit::Json::object()}}}}));
             road.business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sell-returns/product-row/102/1"), 200,
                                     kit::dumpJson({{"success", true},
                                                    {"data",
                                                     {{"product_id", 1102},
                                                      {"variation_id", 102},
                                                      {"name", "Water"},
                                                      {"unit_price", 2.5},
                                                      {"unit_price_inc_tax", 2.5},
                                                      {"unit_item_tax", 0}}}}));
         }));
         ASSERT_NO_FATAL_FAILURE(road.useSideMenuEntry("sales_history"));
         ASSERT_TRUE(road.reach(QStringLiteral("PosSaleListView")));
         ASSERT_TRUE(road.click(QStringLiteral("directReturnButton")));
         // The screen is reached before its branches and taxes are read, so the road waits for
         // that read before it fills the form in.
         ASSERT_TRUE(road.reach(QStringLiteral("PosDirectReturnView"),
                                [] { return DoubleClickRoad::returns("directCreateDataStatus", StatusRequest::success); }));
         QObject *form = road.controller();
         QMetaObject::invokeMethod(form, "selectDirectCustomer",
                                   Q_ARG(QVariantMap, QVariantMap({{QStringLiteral("id"), 1}, {QStringLiteral("name"), QStringLiteral("Walk-In Customer")}})));
         // 102 is the variation of the scripted water, not its product id 1102; the row is served
         // under .../product-row/102/1.
         QMetaObject::invokeMethod(form, "addPickedProducts", Q_ARG(QVariantList, QVariantList{102}));
         // The product's row comes from the server, so the item is on the return some time after
         // the call and not at once. Saving before that would be saving an empty return.
         ASSERT_TRUE(road.waitFor([] {
             const PosReturnController *returning = DoubleClickRoad::shared<PosReturnController>();
             return returning && returning->directReturnItems().size() == 1;
         })) << "the water is not on the return";
     },
     "saveButton", "POST", "/api/pos/v1/sell-returns", 120,
     [](DoubleClickRoad &road) {
         return road.on("PosSaleListView") && !DoubleClickRoad::returns("directSubmitStatus", StatusRequest::loading)
                && road.arrived("POST", "/api/pos/v1/sell-returns");
     },
     [](DoubleClickRoad &) { return DoubleClickRoad::returns("directSubmitStatus", StatusRequest::success); }},
    {"sale_payment",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheSalesHistory());
         // The sale card's own menu, not the till's beneath the list.
         QQuickItem *card = road.waitForItem(QStringLiteral("saleCard"));
         ASSERT_NE(card, nullptr);
         QQuickItem *menu = test::visibleItem(card, QStringLiteral("menuButton"));
         ASSERT_NE(menu, nullptr);
         road.click(menu);
         ASSERT_TRUE(road.click(QStringLiteral("menu_add_payment")));
         // The remainder, 40.00, proposed.
         ASSERT_TRUE(road.waitFor([&] {
             // The dialog can exist before its form is ready. Both the form's `ready` and the
             // visible button are awaited, since the road leaves the proposed amount as it is and
             // only presses Save.
             const QObject *form = road.paymentForm();
             return form && form->property("ready").toBool() && road.item(QStringLiteral("saveButton"));
         })) << "the payment did not open";
     },
     "saveButton", "POST", "/api/pos/v1/sales/52/payments", 120,
     [](DoubleClickRoad &road) {
         return !road.item(QStringLiteral("PosSalePaymentDialog")) && road.on("PosSaleListView") && DoubleClickRoad::historyRead()
                && road.arrived("POST", "/api/pos/v1/sales/52/payments");
     },
     // Answered: the form no longer saving (or gone with its dialog).
     [](DoubleClickRoad &road) {
         const QObject *form = road.paymentForm();
         // Before the first press the form is not saving either, so the request's arrival is asked
         // for first; without it this would hold at once and the second click would not wait for
         // the save.
         return road.sent("POST", "/api/pos/v1/sales/52/payments") >= 1 && (!form || !form->property("saving").toBool());
     }},
    {"product_new",
     [](DoubleClickRoad &road) { ASSERT_NO_FATAL_FAILURE(road.reachTheProductForm(0, QStringLiteral("Cola"))); },
     "saveButton", "POST", "/api/pos/v1/product-management", 250,
     [](DoubleClickRoad &road) { return road.productFormLeft("POST", "/api/pos/v1/product-management"); },
     [](DoubleClickRoad &road) { return road.productSaveAnswered(); }},
    {"product_edit",
     [](DoubleClickRoad &road) { ASSERT_NO_FATAL_FAILURE(road.reachTheProductForm(9, QStringLiteral("Cola Light"))); },
     "saveButton", "PUT", "/api/pos/v1/product-management/9", 250,
     [](DoubleClickRoad &road) { return road.productFormLeft("PUT", "/api/pos/v1/product-management/9"); },
     [](DoubleClickRoad &road) { return road.productSaveAnswered(); }},
    {"discount_edit",
     [](DoubleClickRoad &road) {
         // The same rule answers both the list and the change. The road opens it and saves it as
         // it stands: what is tested is the number of requests, so no field needs to be altered.
         const kit::Json rule = test::ruleJson(4, QStringLiteral("Eid"), 1, QStringLiteral("fixed"), 5, {{"location_id", 1}});
         ASSERT_NO_FATAL_FAILURE(road.reachTheTillScreen("/pos/discounts", "PosDiscountListView", [&] {
             road.business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/discounts"), 200,
                                     kit::dumpJson({{"success", true}, {"data", kit::Json::array({rule})}}));
             road.business.server.on(QStringLiteral("PUT"), QStringLiteral("/api/pos/v1/discounts/4"), 200, kit::dumpJson({{"success", true}, {"data", rule}}));
         }, [&] { return road.rows("discountList") == 1; }));
         ASSERT_TRUE(road.click(QStringLiteral("editButton")));
         ASSERT_TRUE(road.reach(QStringLiteral("PosDiscountFormView")));
         ASSERT_TRUE(road.scrollIntoView(road.waitForItem(QStringLiteral("saveDiscountButton"))));
     },
     "saveDiscountButton", "PUT", "/api/pos/v1/discounts/4", 120,
     [](DoubleClickRoad &road) { return road.on("PosDiscountListView") && !DoubleClickRoad::loading(road.controller(), "statusRequest"); }},
    {"discount_new",
     [](DoubleClickRoad &road) {
         const kit::Json rule = test::ruleJson(5, QStringLiteral("Eid"), 1, QStringLiteral("fixed"), 5, {{"location_id", 1}});
         ASSERT_NO_FATAL_FAILURE(road.reachTheTillScreen("/pos/discounts", "PosDiscountListView", [&] {
             road.business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/discounts"), 200, kit::dumpJson({{"success", true}, {"data", rule}}));
         }));
         // No rule is listed on this road, so the way to the form is the button of the empty state
         // and not one beside a rule.
         ASSERT_TRUE(road.click(QStringLiteral("addFirstDiscount")));
         ASSERT_TRUE(road.reach(QStringLiteral("PosDiscountFormView")));
         // Written to the controller's properties and not typed, to keep the road short; the
         // presses on Save are the part that has to come through the X server.
         road.controller()->setProperty("name", QStringLiteral("Eid"));
         road.controller()->setProperty("amount", QStringLiteral("5"));
         road.controller()->setProperty("selectedLocationId", 1);
         ASSERT_TRUE(road.scrollIntoView(road.waitForItem(QStringLiteral("saveDiscountButton"))));
     },
     "saveDiscountButton", "POST", "/api/pos/v1/discounts", 120,
     [](DoubleClickRoad &road) { return road.on("PosDiscountListView") && !DoubleClickRoad::loading(road.controller(), "statusRequest"); }},
    {"discount_delete",
     [](DoubleClickRoad &road) {
         const kit::Json rule = test::ruleJson(4, QStringLiteral("Eid"), 1, QStringLiteral("fixed"), 5, {{"location_id", 1}});
         // The rule is listed until it is deleted.
         auto deleted = std::make_shared<std::atomic_bool>(false);
         ASSERT_NO_FATAL_FAILURE(road.reachTheTillScreen("/pos/discounts", "PosDiscountListView", [&] {
             road.business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/discounts"), [rule, deleted](const test::RecordedRequest &) {
                 // Read again after the deletion, the list comes back empty, and the screen shows
                 // its empty state, on which the end of this road relies.
                 const kit::Json rules = *deleted ? kit::Json::array() : kit::Json::array({rule});
                 return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", rules}})};
             });
             road.business.server.on(QStringLiteral("DELETE"), QStringLiteral("/api/pos/v1/discounts/4"), [deleted](const test::RecordedRequest &) {
                 *deleted = true;
                 return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}})};
             });
         }, [&] { return road.rows("discountList") == 1; }));
         ASSERT_TRUE(road.click(QStringLiteral("deleteButton")));
         ASSERT_NE(road.waitForItem(QStringLiteral("confirmDelete")), nullptr) << "no question before the deletion";
     },
     "confirmDelete", "DELETE", "/api/pos/v1/discounts/4", 120,
     [](DoubleClickRoad &road) {
         // The list hides once empty, its empty state shows.
         return road.on("PosDiscountListView") && road.item(QStringLiteral("addFirstDiscount")) && !road.item(QStringLiteral("deleteDialog"))
                && !DoubleClickRoad::loading(road.controller(), "statusRequest");
     }},
    {"printer_new",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheTillScreen("/pos/printers", "PosPrinterSettingsView", [&] {
             road.business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/printers"), 200,
                                     kit::dumpJson({{"success", true}, {"data", {{"id", 41}}}}));
         }, [&] { return road.printerSettings() && road.printerSettings()->brandsStatus() == StatusRequest::success; }));
         ASSERT_TRUE(road.click(QStringLiteral("addPrinterButton")));
         ASSERT_TRUE(road.waitFor([&] { return road.addPrinterDialogShown(); }));
         // Each field is clicked first so that the keys go to it. Both texts are needed for the
         // printer, its name and its address.
         for (const auto &[field, text] : {std::pair{"printerName", QStringLiteral("Bar")}, std::pair{"printerAddress", QStringLiteral("127.0.0.1")}}) {
             ASSERT_TRUE(road.click(QString::fromLatin1(field)));
             road.type(text);
         }
     },
     "saveAddPrinter", "POST", "/api/pos/v1/printers", 120,
     [](DoubleClickRoad &road) {
         return road.on("PosPrinterSettingsView") && !road.addPrinterDialogShown() && road.printerSettings()
                && road.printerSettings()->printers().size() == 1;
     },
     [](DoubleClickRoad &road) { return road.printerSettings() && road.printerSettings()->printers().size() == 1; }},
    {"goal_deposit",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheGoal(true));
         ASSERT_NO_FATAL_FAILURE(test::setFormField(road, "depositAmount", QStringLiteral("10")));
     },
     "depositButton", "POST", "/api/goals/7/add-amount", 120,
     [](DoubleClickRoad &road) {
         auto *field = road.controller() ? road.controller()->property("depositAmount").value<kit::FormTextField *>() : nullptr;
         // The amount typed, 10, is still in the field while the deposit is going, and an empty
         // field is taken as its end. Without a controller or field the answer is false, so a
         // change of screen is not mistaken for the end.
         return field && field->text().isEmpty();
     }},
    {"goal_new",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheGoal(false));
         ASSERT_NO_FATAL_FAILURE(test::fillANewGoal(road));
     },
     "saveGoalButton", "POST", "/api/goals", 120,
     [](DoubleClickRoad &road) { return road.on("FinancialGoalsView") && road.rows("goalList") >= 2; }},
    {"goal_edit",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheGoal(true));
         ASSERT_TRUE(road.click(QStringLiteral("editGoal")));
         QQuickItem *target = road.waitForItem(QStringLiteral("editTargetField"));
         ASSERT_NE(target, nullptr);
         // The item's text is replaced whole, so what the field showed before does not have to be
         // selected and typed over.
         target->setProperty("text", QStringLiteral("60000"));
     },
     "editSave", "PUT", "/api/goals/7", 120,
     [](DoubleClickRoad &road) {
         // The detail has to show the new target, 60000, which is the value written above, besides
         // the dialog being gone. The last condition waits for the reading that follows the
         // change.
         return !road.item(QStringLiteral("editGoalDialog")) && road.controller() && road.controller()->property("target").toDouble() == 60000
                && !DoubleClickRoad::goalsBusy();
     }},
    {"goal_pause",
     [](DoubleClickRoad &road) { ASSERT_NO_FATAL_FAILURE(road.reachTheGoal(true)); },
     "pauseGoal", "POST", "/api/goals/7/pause", 120,
     [](DoubleClickRoad &road) { return road.sent("POST", "/api/goals/7/pause") >= 1 && !DoubleClickRoad::goalsBusy(); },
     // The pause answered and the list reloaded after it: the tile pressed again is the same
     // change, made.
     [](DoubleClickRoad &road) { return road.sent("POST", "/api/goals/7/pause") >= 1 && !DoubleClickRoad::goalsBusy(); }},
    {"goal_delete",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheGoal(true));
         ASSERT_TRUE(road.click(QStringLiteral("deleteGoal")));
         ASSERT_NE(road.waitForItem(QStringLiteral("confirmButton")), nullptr) << "no question before the deletion";
     },
     "confirmButton", "DELETE", "/api/goals/7", 120,
     [](DoubleClickRoad &road) {
         // The list hides once empty: the goals' own list tells.
         const FinancialGoalsController *goals = DoubleClickRoad::shared<FinancialGoalsController>();
         // The question has to be gone as well as the goal, since the second press may land on the
         // dialog while it closes.
         return road.on("FinancialGoalsView") && goals && goals->goals().isEmpty() && !road.item(QStringLiteral("confirmButton"))
                && !DoubleClickRoad::goalsBusy();
     }},
    {"ledger_transaction_new",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheLedger());
         ASSERT_TRUE(road.click(QStringLiteral("addTransactionFab")));
         ASSERT_TRUE(road.reach(QStringLiteral("AddPersonalTransactionView")));
         ASSERT_TRUE(road.waitForItem(QStringLiteral("amountField")));
         QObject *form = road.controller();
         // A name and phone that the ledger does not hold yet, so the transaction brings a new
         // contact with it; its row, contactRow_10, is what the end waits for.
         form->setProperty("name", QStringLiteral("Sami"));
         form->setProperty("phone", QStringLiteral("0577"));
         form->setProperty("amount", QStringLiteral("75"));
         QMetaObject::invokeMethod(form, "onUserTypeChanged", Q_ARG(QString, QStringLiteral("customer")));
     },
     "saveButton", "POST", "/api/v1/personal-ledger/transactions", 120,
     [](DoubleClickRoad &road) {
         return road.on("PersonalLedgerView") && road.item(QStringLiteral("contactRow_10")) && DoubleClickRoad::ledgerSettled();
     }},
    {"ledger_contact_archive",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheLedger());
         // Omar, settled.
         ASSERT_NO_FATAL_FAILURE(road.swipeOpen("contactRow_3"));
         ASSERT_NE(road.waitForItem(QStringLiteral("confirmButton")), nullptr) << "no question before the archiving";
     },
     "confirmButton", "PUT", "/api/v1/personal-ledger/contacts/3/archive", 120,
     [](DoubleClickRoad &road) {
         // Asks both sides: the store, that the contact is archived, and the screen, that his row
         // and the question are gone. value() falls back to false, so a contact without the mark
         // counts as not archived.
         return road.ledger->contact(3).value("archived", false) && !road.item(QStringLiteral("contactRow_3")) && !road.item(QStringLiteral("confirmButton"))
                && DoubleClickRoad::ledgerSettled();
     }},
    {"ledger_archive_all",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheLedger());
         ASSERT_TRUE(road.click(QStringLiteral("archiveAllButton")));
         ASSERT_NE(road.waitForItem(QStringLiteral("confirmButton")), nullptr) << "no question before the archiving";
     },
     "confirmButton", "POST", "/api/v1/personal-ledger/archive-all", 120,
     [](DoubleClickRoad &road) {
         // Omar is the one looked at because he is settled; Ali still owes, and his row says
         // nothing about the end.
         return road.ledger->contact(3).value("archived", false) && !road.item(QStringLiteral("contactRow_3")) && !road.item(QStringLiteral("confirmButton"));
     }},
    {"ledger_transaction",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheStatement());
         ASSERT_TRUE(road.click(QStringLiteral("addDebtButton")));
         ASSERT_TRUE(road.reach(QStringLiteral("AddPersonalTransactionView")));
         ASSERT_TRUE(road.waitForItem(QStringLiteral("amountField")));
         QObject *form = road.controller();
         form->setProperty("amount", QStringLiteral("20"));
         QMetaObject::invokeMethod(form, "onUserTypeChanged", Q_ARG(QString, QStringLiteral("customer")));
     },
     "saveButton", "POST", "/api/v1/personal-ledger/transactions", 120,
     [](DoubleClickRoad &road) {
         // Ali's listed debt and the 20 just entered make 2. A second entry of the same 20 would
         // make 3, and the wait would run out.
         return road.on("PersonalContactDetailsView") && road.ledger->transactionsOf(QStringLiteral("0501")).size() == 2
                && !road.item(QStringLiteral("loadingDialog")) && DoubleClickRoad::ledgerSettled();
     }},
    {"ledger_transaction_delete",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheStatement());
         ASSERT_NO_FATAL_FAILURE(road.swipeOpen("transactionRow"));
         ASSERT_NE(road.waitForItem(QStringLiteral("confirmButton")), nullptr) << "no question before the deletion";
     },
     "confirmButton", "DELETE", "/api/v1/personal-ledger/transactions/31", 120,
     [](DoubleClickRoad &road) {
         // Transaction 31 was the statement's one entry, so its deletion leaves the empty state.
         // The loading dialog is asked about too, as it may outlast the row.
         return road.on("PersonalContactDetailsView") && road.item(QStringLiteral("emptyState")) && !road.item(QStringLiteral("transactionRow"))
                && !road.item(QStringLiteral("confirmButton")) && !road.item(QStringLiteral("loadingDialog")) && DoubleClickRoad::ledgerSettled();
     }},
    {"attachment",
     [](DoubleClickRoad &road) {
         test::servePersonal(road.business);
         // The library lists the file once it is uploaded.
         const kit::Json held{{"id", 7}, {"file_name", "rent.pdf"}, {"file_path", "storage/u/7/rent.pdf"}};
         const kit::Json uploaded{{"id", 8}, {"file_name", "مرفق_.pdf"}, {"file_path", "storage/u/8/a.pdf"}};
         // Set by the upload and read by the list, so the file appears in the library after it was
         // sent and not before. The handlers copy all they use, as they run after this function
         // has returned.
         auto stored = std::make_shared<std::atomic_bool>(false);
         road.business.server.on(QStringLiteral("GET"), QStringLiteral("/api/user/attachments"), [=](const test::RecordedRequest &) {
             const kit::Json files = *stored ? kit::Json::array({held, uploaded}) : kit::Json::array({held});
             return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", files}})};
         });
         road.business.server.on(QStringLiteral("POST"), QStringLiteral("/api/attachments"), [=](const test::RecordedRequest &) {
             *stored = true;
             return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", uploaded}})};
         });
         ASSERT_NO_FATAL_FAILURE(road.reachTheComposer());
         qobject_cast<AttachmentsController *>(road.controller())->titleController()->setText(QStringLiteral("Rent"));
         // No picture: the system's file picker is a window of its own; the document goes
         // with its title alone.
         ASSERT_TRUE(road.click(QStringLiteral("saveButton")));
         // The composer's own Save sends nothing yet: it asks for a name first. The dialog's
         // attachmentNameSave is what uploads, so that is the button pressed twice.
         ASSERT_NE(road.waitForItem(QStringLiteral("attachmentNameField")), nullptr) << "no name asked for";
     },
     "attachmentNameSave", "POST", "/api/attachments", 120,
     [](DoubleClickRoad &road) {
         // The composer gone with its file, which the library lists beside the one it held.
         return road.on("UserAttachmentsView") && !road.item(QStringLiteral("saveAttachmentDialog")) && road.rows("attachmentList") == 2;
     }},
    {"transfer_edit",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheTransfers());
         QQuickItem *edit = road.waitForItem(QStringLiteral("editTransfer"));
         ASSERT_NE(edit, nullptr);
         road.click(edit);
         ASSERT_TRUE(road.reach(QStringLiteral("TransferFormView")));
         // Changes the amount from 5,000 so that the edit is a real one; the list is not checked
         // for the new figure, the return to it is enough.
         road.controller()->setProperty("amount", QStringLiteral("5100"));
     },
     "saveTransferButton", "PUT", "/api/v1/accounting/transfers/", 250,
     [](DoubleClickRoad &road) { return road.on("TransfersView"); }},
    {"transfer_new",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheTransfers());
         ASSERT_NO_FATAL_FAILURE(test::fillANewTransfer(road, QStringLiteral("88")));
     },
     "saveTransferButton", "POST", "/api/v1/accounting/transfers", 250,
     [](DoubleClickRoad &road) { return road.on("TransfersView"); }},
    {"transfer_delete",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheTransfers());
         // Added with the application already running, which is in time because nothing is deleted
         // before the question is confirmed. Both ids are served since either transfer's button
         // may be the one found, and the end asks for 1 row left of 2.
         for (const char *transfer : {"7", "8"})
             road.business.server.on(QStringLiteral("DELETE"), QStringLiteral("/api/v1/accounting/transfers/") + QLatin1String(transfer), 200,
                                     kit::dumpJson({{"success", true}}));
         QQuickItem *remove = road.waitForItem(QStringLiteral("deleteTransfer"));
         ASSERT_NE(remove, nullptr);
         road.click(remove);
         ASSERT_NE(road.waitForItem(QStringLiteral("confirmButton")), nullptr) << "no question before the deletion";
     },
     "confirmButton", "DELETE", "/api/v1/accounting/transfers/", 120,
     [](DoubleClickRoad &road) { return road.on("TransfersView") && road.rows("transferList") == 1 && !road.item(QStringLiteral("confirmButton")); }},
    {"transaction_new",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheOffice("POST", "/api/v1/accounting/transactions", {{"success", true}, {"data", {{"created", true}}}}));
         // The helper walks to the form and fills it in. The road's end is any screen other than
         // the form, so it does not depend on where the save leads.
         ASSERT_NO_FATAL_FAILURE(test::fillAnIncome(road));
     },
     "saveTransactionButton", "POST", "/api/v1/accounting/transactions", 120,
     [](DoubleClickRoad &road) { return road.screen() && !road.on("AddTransactionView"); }},
    {"transaction_map",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheOffice("POST", "/api/v1/accounting/transactions/map", {{"success", true}, {"data", {{"mapped", true}}}}));
         ASSERT_TRUE(road.useDrawerEntry(QStringLiteral("transactions")));
         ASSERT_TRUE(road.reach(QStringLiteral("TransactionsView"), [&] { return road.rows("transactionList") == 2; }));
         ASSERT_TRUE(road.click(QStringLiteral("mapButton")));
         // The dialog lists the chart of accounts once it is read.
         ASSERT_TRUE(road.waitFor([&] { return road.item(QStringLiteral("depositBox")) && road.item(QStringLiteral("paymentBox")); }));
         QObject *list = road.controller();
         // Two different accounts, 1 and 2, for the two sides of the mapping. The arguments are
         // passed as QVariant to fit the methods called by name.
         QMetaObject::invokeMethod(list, "selectDepositTo", Q_ARG(QVariant, 1));
         QMetaObject::invokeMethod(list, "selectPaymentAccount", Q_ARG(QVariant, 2));
     },
     "performMap", "POST", "/api/v1/accounting/transactions/map", 120,
     [](DoubleClickRoad &road) {
         // The controller's flag and the dialog item are both asked about: the flag can fall at
         // once while the dialog is still on screen, closing.
         return road.on("TransactionsView") && road.controller() && !road.controller()->property("mapDialogOpen").toBool()
                && !road.item(QStringLiteral("mapDialog")) && !DoubleClickRoad::loading(road.controller(), "mapStatus");
     },
     // The mapping has had its answer: the dialog is closing.
     [](DoubleClickRoad &road) {
         // mapStatus is not loading before the press either, so the request has to have arrived
         // first. What remains is the time when the dialog closes, which is where the second press
         // is meant to fall.
         return road.sent("POST", "/api/v1/accounting/transactions/map") >= 1 && !DoubleClickRoad::loading(road.controller(), "mapStatus");
     }},
    {"account_new",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheOffice("POST", "/api/v1/accounting/chart-of-accounts", {{"success", true}}));
         ASSERT_NO_FATAL_FAILURE(test::fillANewAccount(road, QStringLiteral("Second till")));
     },
     "saveAccountButton", "POST", "/api/v1/accounting/chart-of-accounts", 120,
     [](DoubleClickRoad &road) { return road.on("ChartOfAccountsView"); }},
    {"account_edit",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheOffice("PUT", "/api/v1/accounting/chart-of-accounts/1", {{"success", true}}));
         // reachTheOffice scripted account 1; this adds 2 to 5, so any of the five listed can be
         // the one whose menu is pressed. The row's path ends in "/" so that a change to any of
         // them is counted.
         for (int account = 2; account <= 5; ++account)
             road.business.server.on(QStringLiteral("PUT"), QStringLiteral("/api/v1/accounting/chart-of-accounts/%1").arg(account), 200,
                                     kit::dumpJson({{"success", true}}));
         ASSERT_TRUE(road.useDrawerEntry(QStringLiteral("chart_of_accounts")));
         ASSERT_TRUE(road.reach(QStringLiteral("ChartOfAccountsView"), [&] { return road.rows("accountList") == 5; }));
         ASSERT_TRUE(road.click(QStringLiteral("accountMenuButton")));
         ASSERT_TRUE(road.click(QStringLiteral("editAccount")));
         ASSERT_TRUE(road.reach(QStringLiteral("AccountFormView")));
         road.controller()->setProperty("description", QStringLiteral("The till's cash"));
     },
     "saveAccountButton", "PUT", "/api/v1/accounting/chart-of-accounts/", 120,
     [](DoubleClickRoad &road) { return road.on("ChartOfAccountsView"); }},
    {"account_delete",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheOffice("DELETE", "/api/v1/accounting/chart-of-accounts/1", {{"success", true}}));
         // As for the edit, accounts 2 to 5 join the one already scripted. The end asks for 4 rows
         // of the 5, so a second account deleted by the second press would leave 3 and fail the
         // wait.
         for (int account = 2; account <= 5; ++account)
             road.business.server.on(QStringLiteral("DELETE"), QStringLiteral("/api/v1/accounting/chart-of-accounts/%1").arg(account), 200,
                                     kit::dumpJson({{"success", true}}));
         ASSERT_TRUE(road.useDrawerEntry(QStringLiteral("chart_of_accounts")));
         ASSERT_TRUE(road.reach(QStringLiteral("ChartOfAccountsView"), [&] { return road.rows("accountList") == 5; }));
         ASSERT_TRUE(road.click(QStringLiteral("accountMenuButton")));
         ASSERT_TRUE(road.click(QStringLiteral("deleteAccount")));
         ASSERT_NE(road.waitForItem(QStringLiteral("confirmButton")), nullptr) << "no question before the deletion";
     },
     "confirmButton", "DELETE", "/api/v1/accounting/chart-of-accounts/", 120,
     [](DoubleClickRoad &road) { return road.on("ChartOfAccountsView") && road.rows("accountList") == 4 && !road.item(QStringLiteral("confirmButton")); }},
    {"journal_entry",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheOffice("POST", "/api/v1/accounting/journal-entries", {{"success", true}}));
         // The helper opens the form and fills it in; createEntryButton is left for the test to
         // press, and the return to the list of entries ends the road.
         ASSERT_NO_FATAL_FAILURE(test::fillAJournalEntry(road));
     },
     "createEntryButton", "POST", "/api/v1/accounting/journal-entries", 120,
     [](DoubleClickRoad &road) { return road.on("JournalEntriesView"); }},
    {"invoice",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheOffice("POST", "/api/v1/accounting/sells", {{"success", true}}));
         // Has to come before the editor is opened on the next line, as these lists are read while
         // it loads.
         ASSERT_NO_FATAL_FAILURE(road.serveTheInvoiceLists());
         ASSERT_TRUE(road.click(QStringLiteral("newInvoiceButton")));
         // Its customer and payment method are chosen as it loads; the line takes the first product.
         ASSERT_TRUE(road.reach(QStringLiteral("AddInvoiceView"), [&] {
             return road.controller() && road.controller()->property("pageStatus").value<StatusRequest>() == StatusRequest::success;
         }));
         // Called after pageStatus says success, when the products are there to choose from by
         // position.
         QMetaObject::invokeMethod(road.controller(), "selectProduct", Q_ARG(int, 0), Q_ARG(int, 0));
         ASSERT_TRUE(road.scrollIntoView(road.waitForItem(QStringLiteral("saveButton"))));
     },
     "saveButton", "POST", "/api/v1/accounting/sells", 120,
     [](DoubleClickRoad &road) { return road.screen() && !road.on("AddInvoiceView"); }},
    {"budget",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheOffice("POST", "/api/v1/accounting/budget", {{"success", true}}));
         ASSERT_TRUE(road.useDrawerEntry(QStringLiteral("annual_budget")));
         ASSERT_TRUE(road.reach(QStringLiteral("BudgetView"), [&] {
             // hasRows and the status are both needed: a grid without rows has no cell to write
             // to, and the save's end is later recognised by the same status coming to rest again.
             return road.controller() && road.controller()->property("hasRows").toBool() && road.settled("status");
         }));
         auto *grid = road.controller()->property("grid").value<QObject *>();
         ASSERT_NE(grid, nullptr);
         // Starts as false, so the assertion below fails both when the grid refuses the cell and
         // when the method cannot be called by that name.
         bool typed = false;
         QMetaObject::invokeMethod(grid, "setCell", Q_RETURN_ARG(bool, typed), Q_ARG(int, 0), Q_ARG(int, 1), Q_ARG(QString, QStringLiteral("3100")));
         ASSERT_TRUE(typed);
     },
     "saveBudgetButton", "POST", "/api/v1/accounting/budget", 120,
     // The year is read again after its save: the form stays, on the server's figures.
     [](DoubleClickRoad &road) { return road.savedAndStaying("/api/v1/accounting/budget"); },
     [](DoubleClickRoad &road) { return road.savedAndStaying("/api/v1/accounting/budget"); }},
    {"profile",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheOffice("POST", "/api/v1/profile", {{"success", true}, {"data", road.profileSaved()}}));
         ASSERT_TRUE(road.useDrawerEntry(QStringLiteral("profile")));
         ASSERT_TRUE(road.reach(QStringLiteral("ProfileView"), [&] { return road.controller() && road.controller()->property("hasUser").toBool(); }));
         ASSERT_TRUE(road.click(QStringLiteral("editSaveButton")));
         // One button serves as Edit and as Save. The road waits until the form is in edit mode,
         // so that the first of the two presses saves and does not merely open it.
         ASSERT_TRUE(road.waitFor([&] { return road.controller()->property("editMode").toBool() && road.item(QStringLiteral("nameField")); }));
         road.controller()->setProperty("nameText", QStringLiteral("Sara Ali"));
     },
     "editSaveButton", "POST", "/api/v1/profile", 120,
     // The profile stays on screen showing the name saved. Once it is saved the button reads
     // Edit: a second click then opens the form again on the name saved, and sends nothing.
     [](DoubleClickRoad &road) {
         // The order matters: savedAndStaying has checked that there is a controller before its
         // userName is read.
         return road.savedAndStaying("/api/v1/profile") && road.controller()->property("userName").toString() == QLatin1String("Sara Ali");
     },
     [](DoubleClickRoad &road) {
         return road.savedAndStaying("/api/v1/profile") && road.controller()->property("userName").toString() == QLatin1String("Sara Ali");
     }},
    {"profile_delete",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheOffice("DELETE", "/api/v1/profile/delete-account", {{"success", true}}));
         ASSERT_TRUE(road.useDrawerEntry(QStringLiteral("profile")));
         ASSERT_TRUE(road.reach(QStringLiteral("ProfileView"), [&] { return road.controller() && road.controller()->property("hasUser").toBool(); }));
         ASSERT_TRUE(road.click(QStringLiteral("deleteAccountButton")));
         // The account is deleted by the question's own button, so the road stops with the
         // question open; the sign-in screen that follows is its end.
         ASSERT_NE(road.waitForItem(QStringLiteral("confirmDeleteButton")), nullptr) << "no question before the deletion";
     },
     "confirmDeleteButton", "DELETE", "/api/v1/profile/delete-account", 120,
     // The account gone, the user is signed out to the customer's sign-in.
     [](DoubleClickRoad &road) { return road.on("CustomerLoginView"); }},
};

// Saves of the list this table does not drive yet, and why.
const std::pair<const char *, const char *> kSavesNotDriven[] = {
    {"discount_switch", "two presses of a switch are two changes (on, then off)"},
};

// Null when the table has no road to this save; the test then asks whyNotDriven. Should two rows
// carry the same name, the first is taken.
const SaveRoad *saveRoadOf(const saves::Save &save)
{
    for (const SaveRoad &road : kSaveRoads)
        if (std::strcmp(road.name, save.name) == 0)
            return &road;
    return nullptr;
}

// Null here as well as from saveRoadOf means that the save is neither driven nor excused, and its
// test fails. A save added to the application's list therefore needs either a row in kSaveRoads or
// a reason in this table.
const char *whyNotDriven(const saves::Save &save)
{
    for (const auto &[name, why] : kSavesNotDriven)
        if (std::strcmp(name, save.name) == 0)
            return why;
    return nullptr;
}

// Makes two tests of each save in the list, at once and then late; "sale" gives sale_at_once and
// sale_late. The saves without a road are included too, so that they are reported as skipped or
// failed and do not go missing.
std::vector<DoubleClickedSave> everySave()
{
    std::vector<DoubleClickedSave> rows;
    for (const saves::Save &save : saves::kAll)
        for (bool late : {false, true})
            rows.push_back({&save, late});
    return rows;
}

// Opens the road, presses twice, waits for the end and counts the requests. The steps between
// depend on their order: the answer is held after the road is open and before the press, and the
// count is taken when nothing is underway any more.
TEST_P(DoubleClickWindowRoadTest, ADoubleClickedSaveSendsItsChangeOnce)
{
    const saves::Save &listed = *GetParam().save;
    const SaveRoad *road = saveRoadOf(listed);
    if (!road) {
        // A save without a road is skipped when its reason is written down and fails otherwise, so
        // a gap in the table shows.
        const char *why = whyNotDriven(listed);
        if (why)
            GTEST_SKIP() << listed.road << ": " << why;
        FAIL() << "no road to the save " << listed.name << " (" << listed.road << ")";
    }
    const SaveRoad &save = *road;
    ASSERT_NO_FATAL_FAILURE(save.open(*this));
    // Placed after `open`, so that a request made on the way to the form does not use up the hold,
    // and before the presses, so that the save's answer is caught.
    if (GetParam().late)
        business.server.holdNextAnswer(QString::fromLatin1(save.method), QString::fromLatin1(save.path));
    // Made after `open`, so the clicks that led to the form are not among those it counts.
    Releases releases(window());
    QQuickItem *button = waitForItem(QString::fromLatin1(save.button));
    if (GetParam().late) {
        // The second press while the change is on its way.
        ASSERT_NO_FATAL_FAILURE(pressTwiceThroughX(button, save.gapMs));
    } else {
        // The second press once the server has the change and has answered at once: it lands
        // on the save's end (its form going, a dialog in its closing, the save's own pause).
        ASSERT_NO_FATAL_FAILURE(pressTwiceThroughX(button, save.gapMs, [&] { return save.answered ? save.answered(*this) : sent(save) >= 1; }));
    }
    // Shows that both presses really came to the window. Without it a lost second click would
    // leave one request at the server and the test would pass without having tried a double click.
    ASSERT_TRUE(waitFor([&] { return releases.count >= 2; })) << "the two presses did not reach the window";
    if (GetParam().late) {
        // Its answer goes once the request is in: a piece released before would be counted
        // against the answers before it.
        ASSERT_TRUE(waitFor([&] { return sent(save) >= 1; })) << "the save sent nothing";
        business.server.releasePiece();
    }
    // In the late case the answer has just been let go, so the end can come now; in the other the
    // save may be over already and this holds at once.
    ASSERT_TRUE(waitFor([&] { return save.ended(*this); })) << "the save did not end";
    // A second request the presses started is counted once it has reached the server.
    ASSERT_TRUE(waitFor([] { return changesUnderway() == 0; })) << "a change is still on its way";
    // Exactly one: none means that the save was not sent, two that the second press repeated it.
    // Not fatal, so QML problems are still reported after a wrong count.
    EXPECT_EQ(sent(save), 1) << "one change, sent " << sent(save) << " times";
    expectNoQmlProblems();
}

// The generator gives the rows and the lambda their names.
INSTANTIATE_TEST_SUITE_P(Saves, DoubleClickWindowRoadTest, ::testing::ValuesIn(everySave()),
                         [](const ::testing::TestParamInfo<DoubleClickedSave> &info) {
                             // googletest accepts letters, digits and underscores in these names
                             // and wants them unique, so the names in the application's list have
                             // to keep to that.
                             return std::string(info.param.save->name) + (info.param.late ? "_late" : "_at_once");
                         });

} // namespace
