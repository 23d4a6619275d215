// Every save that creates or changes a record (the application's list of them), double-clicked
// with the mouse of the X server as a person's finger gives it, against a server that answers at
// once (the second press lands after the save has ended: on the form while it goes, a dialog in
// its closing, or on the save's own pause) and one that answers late (its answer held until both
// clicks are in and the request has arrived). The change reaches the server once, and the form
// ends as after one press.
#include "app/core/class/saves.h"
#include "app/core/class/status_request.h"
#include "app/modules/attachments/controllers/attachments_controller.h"
#include "app/modules/financial_goals/controllers/financial_goals_controller.h"
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "app/modules/pos/office/controllers/pos_expense_controller.h"
#include "app/modules/pos/office/controllers/pos_expense_form.h"
#include "app/modules/personal_ledger/controllers/personal_contact_details_controller.h"
#include "app/modules/personal_ledger/controllers/personal_ledger_controller.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "kit/container.h"
#include "kit/form_text_field.h"
#include "support/pos_fixture.h"
#include "support/goal_store.h"
#include "support/ledger_store.h"
#include "support/office_road.h"
#include "support/x_display.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <functional>
#include <atomic>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

namespace {

class DoubleClickRoad;

// How a user reaches a save of the application's list (by its name there) with its form filled
// in, the button that saves, the request the save sends, and when the save is over.
struct SaveRoad {
    const char *name;
    void (*open)(DoubleClickRoad &road);
    const char *button;
    const char *method;
    const char *path; // the request's path, or its start when it ends in "/"
    int gapMs;
    bool (*ended)(DoubleClickRoad &road); // the save is over, a second press's too
    // Against a server that answers at once, the first save has had its answer (the second press
    // waits for it); unset: the request has arrived.
    bool (*answered)(DoubleClickRoad &road) = nullptr;
};

// A save of the list, against a server that answers at once or late.
struct DoubleClickedSave {
    const saves::Save *save;
    bool late;
};

void PrintTo(const DoubleClickedSave &row, std::ostream *out) { *out << row.save->name << (row.late ? " late" : " at once"); }

// Counts the mouse buttons let go on the window: a click's handler has run once its release has
// been handled.
class Releases : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

class DoubleClickRoad : public test::OfficeRoad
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

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            if (!test::xvfbInstalled())
                GTEST_SKIP() << "Xvfb is not installed: no road through the X server";
            FAIL() << "no display of its own: " << test::xDisplayProblem().toStdString();
        }
        m_x = std::make_unique<test::XInput>();
        ASSERT_TRUE(m_x->isOpen()) << "the display does not answer";
    }

    QObject *controller() const { return screen() ? screen()->property("controller").value<QObject *>() : nullptr; }
    void setField(const char *field, const QString &text)
    {
        auto *typed = controller() ? controller()->property(field).value<kit::FormTextField *>() : nullptr;
        ASSERT_NE(typed, nullptr) << field;
        typed->setText(text);
    }
    int rows(const char *list) const
    {
        QQuickItem *view = item(QString::fromLatin1(list));
        return view ? view->property("count").toInt() : -1;
    }
    int sent(const SaveRoad &save) const
    {
        const QString path = QString::fromLatin1(save.path);
        int n = 0;
        for (const test::RecordedRequest &r : business.server.requests())
            n += r.method == QLatin1String(save.method) && (path.endsWith(QLatin1Char('/')) ? r.path.startsWith(path) : r.path == path);
        return n;
    }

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
        return !goals || goals->isLoading();
    }

    // The customer on the detail of the goal "سيارة" (id 7, 12,500 of 50,000 saved), or on its list.
    void reachTheGoal(bool detail)
    {
        test::servePersonal(business);
        goals = std::make_unique<test::GoalStore>(business.server);
        goals->add({{"id", 7},
                    {"goal_name", "سيارة"},
                    {"end_date", "2026-12-31"},
                    {"target_amount", 50000.0},
                    {"status", "active"},
                    {"transactions", kit::Json::array({{{"amount", 12500}}})}});
        signInCustomer();
        setLanguage("ar");
        launch();
        ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView")));
        ASSERT_TRUE(useDrawerEntry(QStringLiteral("financial_goals")));
        ASSERT_TRUE(reach(QStringLiteral("FinancialGoalsView"), [this] { return rows("goalList") == 1; }));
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
        if (serve)
            serve();
        signInStaff(false);
        setLanguage("en");
        launch();
        ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
        app->router().toNamed(QString::fromLatin1(route));
        ASSERT_TRUE(reach(QString::fromLatin1(screen), loaded));
    }

    // The controller of type T the till's screens share.
    template <class T>
    static T *shared() { return kit::Container::instance().find<T>(); }
    // Whether `status` (a controller's StatusRequest property) says a request is on its way.
    static bool loading(const QObject *controller, const char *status)
    {
        return !controller || controller->property(status).value<StatusRequest>() == StatusRequest::loading;
    }
    // The screen shown is `name`.
    bool on(const char *name) const { return screen() && screen()->objectName() == QLatin1String(name); }

    // The manager on the office's first screen, `path` answering a change with `answer`.
    void reachTheOffice(const char *method, const char *path, const kit::Json &answer)
    {
        test::serveStaffOffice(business);
        test::serveOutsideServices(business);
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
        ASSERT_NE(target, nullptr);
        QRectF last;
        QElapsedTimer still;
        still.start();
        ASSERT_TRUE(waitFor([&] {
            const QRectF now = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
            if (now != last) {
                last = now;
                still.restart();
            }
            return target->isEnabled() && liesInTheWindow(target) && still.elapsed() >= kAtRestMs;
        })) << qPrintable(target->objectName()) << " is not there to click";
        const QPoint middle = target->mapToGlobal(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        if (!between) {
            m_x->doubleClick(middle, gapMs);
            return;
        }
        m_x->click(middle);
        ASSERT_TRUE(waitFor(between)) << "the first press started nothing";
        m_x->click(middle);
    }

    // The customer on the personal ledger: Ali owing, Omar settled.
    void reachTheLedger()
    {
        test::servePersonal(business);
        ledger = std::make_unique<test::LedgerStore>(business.server);
        signInCustomer();
        setLanguage("en");
        launch();
        ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView"), [this] { return item(QStringLiteral("contactRow_3")) != nullptr; }));
    }

    std::unique_ptr<test::GoalStore> goals;
    std::unique_ptr<test::LedgerStore> ledger;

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
            const QQuickItem *omar = item(QStringLiteral("contactRow_3"));
            return ali->opacity() == 1.0 && omar && omar->opacity() == 1.0;
        }));
        click(ali);
        // Its balance card opens with its height, cutting off what it has not opened to yet: its
        // buttons can be pressed once the card shows their middle.
        ASSERT_TRUE(reach(QStringLiteral("PersonalContactDetailsView"), [this] {
            const QQuickItem *add = item(QStringLiteral("addDebtButton"));
            if (!item(QStringLiteral("transactionRow")) || !add || !liesInTheWindow(add))
                return false;
            const QPointF middle = add->mapToScene(QPointF(add->width() / 2, add->height() / 2));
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
        swipe->setProperty("position", 1.0);
        QMetaObject::invokeMethod(swipe, "completed");
    }
    // Neither the ledger's dashboard nor the statement has a read or a change on its way.
    static bool ledgerSettled()
    {
        const auto *dashboard = shared<PersonalLedgerController>();
        const auto *statement = shared<PersonalContactDetailsController>();
        return (!dashboard || dashboard->statusRequest() != StatusRequest::loading)
               && (!statement || statement->statusRequest() != StatusRequest::loading);
    }
    // The customer on a new attachment's composer, from the side menu's My Attachments; its
    // documents written in a folder of the test's.
    void reachTheComposer()
    {
        signInCustomer();
        setLanguage("en");
        launch();
        ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView")));
        ASSERT_TRUE(useDrawerEntry(QStringLiteral("my_attachments")));
        ASSERT_TRUE(reach(QStringLiteral("UserAttachmentsView"), [this] { return item(QStringLiteral("attachmentCard")) != nullptr; }));
        ASSERT_TRUE(click(QStringLiteral("addAttachmentButton")));
        ASSERT_TRUE(reach(QStringLiteral("AttachmentListView")));
        auto *composer = qobject_cast<AttachmentsController *>(controller());
        ASSERT_NE(composer, nullptr);
        ASSERT_TRUE(m_documents.isValid());
        composer->setDocumentsDirectory(m_documents.path());
    }
    QTemporaryDir m_documents;

private:
    static constexpr int kAtRestMs = 100;
    std::unique_ptr<test::XInput> m_x;
};

class DoubleClickWindowRoadTest : public DoubleClickRoad, public ::testing::WithParamInterface<DoubleClickedSave>
{
};

// The till's customer "Huda" as the server makes her.
const QByteArray kCustomerHuda = kit::dumpJson({{"success", true}, {"data", {{"id", 9}, {"name", "Huda"}, {"mobile", "0555000111"}, {"balance", 0}}}});

const SaveRoad kSaveRoads[] = {
    {"pos_expense",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheTillScreen("/pos/expenses", "PosExpenseListView"));
         ASSERT_TRUE(road.click(QStringLiteral("addExpenseButton")));
         PosExpenseForm *form = nullptr;
         ASSERT_TRUE(road.waitFor([&] {
             const QObject *dialog = road.window()->findChild<QObject *>(QStringLiteral("expenseDialog"));
             form = dialog && dialog->property("opened").toBool() ? dialog->findChild<PosExpenseForm *>() : nullptr;
             return form && form->branch().isValid() && !form->paymentMethodItems().isEmpty();
         }));
         form->setProperty("amountText", QStringLiteral("33.50"));
         form->setCategory(1);
         form->setPaymentMethod(QStringLiteral("cash"));
     },
     "saveButton", "POST", "/connector/api/expense", 120,
     [](DoubleClickRoad &road) {
         const PosExpenseController *expenses = DoubleClickRoad::shared<PosExpenseController>();
         return !road.item(QStringLiteral("expenseDialog")) && expenses && expenses->createExpenseStatus() != StatusRequest::loading;
     },
     [](DoubleClickRoad &) {
         const PosExpenseController *expenses = DoubleClickRoad::shared<PosExpenseController>();
         return expenses && expenses->createExpenseStatus() == StatusRequest::success;
     }},
    {"pos_customer",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheTillScreen("/pos/customers", "PosCustomerListPage", [&] {
             road.business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/customers"), 200, kCustomerHuda);
         }));
         ASSERT_TRUE(road.click(QStringLiteral("addCustomerButton")));
         for (const auto &[field, text] : {std::pair{"customerNameField", QStringLiteral("Huda")}, std::pair{"customerMobileField", QStringLiteral("0555000111")}}) {
             ASSERT_TRUE(road.click(QString::fromLatin1(field)));
             road.type(text);
         }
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
         road.business.servePos(false);
         road.signInStaff(true);
         road.setLanguage("en");
         road.launch();
         ASSERT_TRUE(road.waitForScreen(QStringLiteral("PosMainView")));
         ASSERT_TRUE(road.click(QStringLiteral("openCashRegisterButton")));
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
         road.business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/status"), [open](const test::RecordedRequest &) {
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
         ASSERT_TRUE(road.waitFor([&] { return road.item(QStringLiteral("cashField")) && !road.item(QStringLiteral("shiftDetailsButton")); }));
     },
     "closeShiftButton", "POST", "/api/pos/v1/cash-register/close", 120,
     [](DoubleClickRoad &road) {
         const PosCashRegisterController *closing = DoubleClickRoad::shared<PosCashRegisterController>();
         return road.on("PosMainView") && !road.item(QStringLiteral("cashField")) && closing && !closing->isRegisterOpen()
                && closing->registerStatus() != StatusRequest::loading;
     }},
    {"discount_edit",
     [](DoubleClickRoad &road) {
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
         ASSERT_TRUE(road.click(QStringLiteral("addFirstDiscount")));
         ASSERT_TRUE(road.reach(QStringLiteral("PosDiscountFormView")));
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
    {"goal_deposit",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheGoal(true));
         ASSERT_NO_FATAL_FAILURE(road.setField("depositAmount", QStringLiteral("10")));
     },
     "depositButton", "POST", "/api/goals/7/add-amount", 120,
     [](DoubleClickRoad &road) {
         auto *field = road.controller() ? road.controller()->property("depositAmount").value<kit::FormTextField *>() : nullptr;
         return field && field->text().isEmpty();
     }},
    {"goal_new",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheGoal(false));
         ASSERT_TRUE(road.click(QStringLiteral("newGoalButton")));
         ASSERT_TRUE(road.reach(QStringLiteral("AddFinancialGoalView")));
         ASSERT_NO_FATAL_FAILURE(road.setField("goalName", QStringLiteral("Laptop")));
         ASSERT_NO_FATAL_FAILURE(road.setField("targetAmount", QStringLiteral("4000")));
         ASSERT_NO_FATAL_FAILURE(road.setField("startDate", QStringLiteral("2026-01-01")));
         ASSERT_NO_FATAL_FAILURE(road.setField("endDate", QStringLiteral("2026-12-31")));
     },
     "saveGoalButton", "POST", "/api/goals", 120,
     [](DoubleClickRoad &road) { return road.on("FinancialGoalsView") && road.rows("goalList") >= 2; }},
    {"goal_edit",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheGoal(true));
         ASSERT_TRUE(road.click(QStringLiteral("editGoal")));
         QQuickItem *target = road.waitForItem(QStringLiteral("editTargetField"));
         ASSERT_NE(target, nullptr);
         target->setProperty("text", QStringLiteral("60000"));
     },
     "editSave", "PUT", "/api/goals/7", 120,
     [](DoubleClickRoad &road) {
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
         return road.on("PersonalContactDetailsView") && road.item(QStringLiteral("emptyState")) && !road.item(QStringLiteral("transactionRow"))
                && !road.item(QStringLiteral("confirmButton")) && !road.item(QStringLiteral("loadingDialog")) && DoubleClickRoad::ledgerSettled();
     }},
    {"attachment",
     [](DoubleClickRoad &road) {
         test::servePersonal(road.business);
         // The library lists the file once it is uploaded.
         const kit::Json held{{"id", 7}, {"file_name", "rent.pdf"}, {"file_path", "storage/u/7/rent.pdf"}};
         const kit::Json uploaded{{"id", 8}, {"file_name", "مرفق_.pdf"}, {"file_path", "storage/u/8/a.pdf"}};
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
         road.controller()->setProperty("amount", QStringLiteral("5100"));
     },
     "saveTransferButton", "PUT", "/api/v1/accounting/transfers/", 250,
     [](DoubleClickRoad &road) { return road.on("TransfersView"); }},
    {"transfer_new",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheTransfers());
         ASSERT_TRUE(road.click(QStringLiteral("addTransferButton")));
         ASSERT_TRUE(road.reach(QStringLiteral("TransferFormView")));
         ASSERT_TRUE(road.waitForItem(QStringLiteral("fromAccountBox")));
         QObject *form = road.controller();
         QMetaObject::invokeMethod(form, "selectFromAccount", Q_ARG(QVariant, 1));
         QMetaObject::invokeMethod(form, "selectToAccount", Q_ARG(QVariant, 2));
         form->setProperty("amount", QStringLiteral("88"));
     },
     "saveTransferButton", "POST", "/api/v1/accounting/transfers", 250,
     [](DoubleClickRoad &road) { return road.on("TransfersView"); }},
    {"transfer_delete",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheTransfers());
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
         ASSERT_TRUE(road.click(QStringLiteral("addTransactionFab")));
         ASSERT_TRUE(road.reach(QStringLiteral("AddTransactionView")));
         ASSERT_TRUE(road.waitFor([&] { return road.item(QStringLiteral("type_income")) && road.item(QStringLiteral("amountField")); }));
         ASSERT_TRUE(road.click(QStringLiteral("type_income")));
         ASSERT_TRUE(road.click(QStringLiteral("amountField")));
         road.type(QStringLiteral("45"));
         QObject *form = road.controller();
         QMetaObject::invokeMethod(form, "selectCategory", Q_ARG(QVariant, 4));
         QMetaObject::invokeMethod(form, "selectAccount", Q_ARG(QVariant, 1));
     },
     "saveTransactionButton", "POST", "/api/v1/accounting/transactions", 120,
     [](DoubleClickRoad &road) { return road.screen() && !road.on("AddTransactionView"); }},
    {"account_new",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheOffice("POST", "/api/v1/accounting/chart-of-accounts", {{"success", true}}));
         ASSERT_TRUE(road.useDrawerEntry(QStringLiteral("chart_of_accounts")));
         ASSERT_TRUE(road.reach(QStringLiteral("ChartOfAccountsView")));
         ASSERT_TRUE(road.click(QStringLiteral("addAccountButton")));
         ASSERT_TRUE(road.reach(QStringLiteral("AccountFormView")));
         QObject *form = road.controller();
         form->setProperty("accountName", QStringLiteral("Second till"));
         form->setProperty("accountNumber", QStringLiteral("1030"));
         form->setProperty("accountPrimaryType", QStringLiteral("asset"));
     },
     "saveAccountButton", "POST", "/api/v1/accounting/chart-of-accounts", 120,
     [](DoubleClickRoad &road) { return road.on("ChartOfAccountsView"); }},
    {"account_edit",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheOffice("PUT", "/api/v1/accounting/chart-of-accounts/1", {{"success", true}}));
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
    {"journal_entry",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheOffice("POST", "/api/v1/accounting/journal-entries", {{"success", true}}));
         ASSERT_TRUE(road.useDrawerEntry(QStringLiteral("journal_entries")));
         ASSERT_TRUE(road.reach(QStringLiteral("JournalEntriesView")));
         ASSERT_TRUE(road.click(QStringLiteral("addEntryButton")));
         ASSERT_TRUE(road.reach(QStringLiteral("JournalEntryFormView")));
         ASSERT_TRUE(road.click(QStringLiteral("addLine")));
         ASSERT_TRUE(road.click(QStringLiteral("addLine")));
         QObject *form = road.controller();
         form->setProperty("date", QStringLiteral("2026-03-07"));
         QMetaObject::invokeMethod(form, "setLineAccount", Q_ARG(int, 0), Q_ARG(qint64, 1));
         QMetaObject::invokeMethod(form, "setLineAccount", Q_ARG(int, 1), Q_ARG(qint64, 5));
         QMetaObject::invokeMethod(form, "setLineCredit", Q_ARG(int, 0), Q_ARG(QString, QStringLiteral("100")));
         QMetaObject::invokeMethod(form, "setLineDebit", Q_ARG(int, 1), Q_ARG(QString, QStringLiteral("100")));
     },
     "createEntryButton", "POST", "/api/v1/accounting/journal-entries", 120,
     [](DoubleClickRoad &road) { return road.on("JournalEntriesView"); }},
};

// Saves of the list this table does not drive yet, and why.
const std::pair<const char *, const char *> kSavesNotDriven[] = {
    {"sale", "not driven yet: the cart's sale goes out by F9 or the payment screen (one sale per cart, its own roads)"},
    {"sale_delete", "not driven yet: needs a served sales history"},
    {"return_of_sale", "not driven yet: the returns screens need the returns server"},
    {"return_direct", "not driven yet: the returns screens need the returns server"},
    {"sale_payment", "not driven yet: needs a served sale still owing"},
    {"product_new", "not driven yet: the product form checks the name before it sends"},
    {"product_edit", "not driven yet: the product form checks the name before it sends"},
    {"discount_switch", "two presses of a switch are two changes (on, then off)"},
    {"printer_new", "not driven yet: the printer form's connection test comes first"},
    {"transaction_map", "not driven yet"},
    {"account_delete", "not driven yet"},
    {"invoice", "not driven yet: the invoice editor needs its products and customers served"},
    {"budget", "not driven yet"},
    {"profile", "not driven yet"},
    {"profile_delete", "not driven yet"},
};

const SaveRoad *saveRoadOf(const saves::Save &save)
{
    for (const SaveRoad &road : kSaveRoads)
        if (std::strcmp(road.name, save.name) == 0)
            return &road;
    return nullptr;
}

const char *whyNotDriven(const saves::Save &save)
{
    for (const auto &[name, why] : kSavesNotDriven)
        if (std::strcmp(name, save.name) == 0)
            return why;
    return nullptr;
}

std::vector<DoubleClickedSave> everySave()
{
    std::vector<DoubleClickedSave> rows;
    for (const saves::Save &save : saves::kAll)
        for (bool late : {false, true})
            rows.push_back({&save, late});
    return rows;
}

TEST_P(DoubleClickWindowRoadTest, ADoubleClickedSaveSendsItsChangeOnce)
{
    const saves::Save &listed = *GetParam().save;
    const SaveRoad *road = saveRoadOf(listed);
    if (!road) {
        const char *why = whyNotDriven(listed);
        if (why)
            GTEST_SKIP() << listed.road << ": " << why;
        FAIL() << "no road to the save " << listed.name << " (" << listed.road << ")";
    }
    const SaveRoad &save = *road;
    ASSERT_NO_FATAL_FAILURE(save.open(*this));
    if (GetParam().late)
        business.server.holdNextAnswer(QString::fromLatin1(save.method), QString::fromLatin1(save.path));
    Releases releases;
    window()->installEventFilter(&releases);
    QQuickItem *button = waitForItem(QString::fromLatin1(save.button));
    if (GetParam().late) {
        // The second press while the change is on its way.
        ASSERT_NO_FATAL_FAILURE(pressTwiceThroughX(button, save.gapMs));
    } else {
        // The second press once the server has the change and has answered at once: it lands
        // on the save's end (its form going, a dialog in its closing, the save's own pause).
        ASSERT_NO_FATAL_FAILURE(pressTwiceThroughX(button, save.gapMs, [&] { return save.answered ? save.answered(*this) : sent(save) >= 1; }));
    }
    ASSERT_TRUE(waitFor([&] { return releases.count >= 2; })) << "the two presses did not reach the window";
    if (GetParam().late) {
        // Its answer goes once the request is in: a piece released before would be counted
        // against the answers before it.
        ASSERT_TRUE(waitFor([&] { return sent(save) >= 1; })) << "the save sent nothing";
        business.server.releasePiece();
    }
    ASSERT_TRUE(waitFor([&] { return save.ended(*this); })) << "the save did not end";
    window()->removeEventFilter(&releases);
    EXPECT_EQ(sent(save), 1) << "one change, sent " << sent(save) << " times";
    expectNoQmlProblems();
}

INSTANTIATE_TEST_SUITE_P(Saves, DoubleClickWindowRoadTest, ::testing::ValuesIn(everySave()),
                         [](const ::testing::TestParamInfo<DoubleClickedSave> &info) {
                             return std::string(info.param.save->name) + (info.param.late ? "_late" : "_at_once");
                         });

} // namespace
