// The reminders' screens on the real window in Arabic and English without a QML warning: the
// empty list, the list with linked reminders, the details, the add and edit forms, and a
// delete confirmed from the details. With QALVORIN_SCREENSHOTS set to a folder, each state is
// also saved there as a picture.
#include "app/core/functions/pickers.h"
#include "app/core/services/dialog_host.h"
#include "app/modules/reminder/controllers/reminder_controller.h"
#include "app/modules/reminder/controllers/reminder_form_controller.h"
#include "app/my_app.h"
#include "kit/container.h"
#include "kit/json.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/loopback_server.h"
#include "support/quick_items.h"
#include "support/test_env.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// Runs the whole app at its reminder list, taps items found by their object names, and compares
// the screen with the controllers behind it. A test begins with start(), which fills the stores,
// builds the app and waits until the list or its empty state shows; the accessors below find the
// controller and the router of that running app. QML warnings gather in `warnings` from start() on
// and must be none at the end. The suite takes the language code as its parameter.
class ReminderViewsTest : public ::testing::TestWithParam<const char *>
{
protected:
    ReminderViewsTest() : env(server.baseUrl())
    {
        env.prefs().setString("token", "t");
        server.on("GET", "/dropdown/customers", 200, R"({"data":[{"id":7,"name":"أحمد <b>علي</b>"}]})");
        server.on("GET", "/dropdown/invoices", 200, R"({"data":[{"id":"INV-1","name":"Invoice INV-1"}]})");
        server.on("GET", "/dropdown/tasks", 200, R"({"data":[]})");
    }

    // The stored list and the language are written before MyApp is built, so that it starts with
    // them. A null list is left unwritten, as on a first run. The ASSERTs leave this method alone,
    // not the test that called it.
    void start(const kit::Json &stored)
    {
        if (!stored.is_null())
            env.keyValue().write(QStringLiteral("reminders"), stored);
        env.keyValue().write(QStringLiteral("languageCode"), kit::Json(GetParam()));
        app = std::make_unique<MyApp>(QStringLiteral("/reminder-list"));
        ASSERT_TRUE(app->build());
        test::collectQmlWarnings(app->engine(), warnings);
        app->window()->show();
        // One request each for the customers, invoices and tasks that the link tags are made from.
        ASSERT_TRUE(server.waitForRequests(3));
        // The list, or its empty state, once the stored reminders have loaded.
        ASSERT_TRUE(test::waitUntil([&] {
            if (stored.is_null())
                return item(QStringLiteral("emptyReminders")) != nullptr;
            // Waits for as many visible cards as there are stored records, so a record that can't
            // be read would make this time out.
            return test::visibleItems(app->window()->contentItem(), QStringLiteral("reminderCard")).size() == qsizetype(stored.size());
        }));
    }

    ReminderController *controller() { return kit::Container::instance().find<ReminderController>(); }
    kit::Router *router() { return kit::Container::instance().find<kit::Router>(); }

    // Finds visible items alone, below `under` or else in the whole window. The tests take nullptr
    // to mean that something isn't shown.
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const
    {
        return test::visibleItem(under ? under : app->window()->contentItem(), name);
    }
    // Waits until the router shows the page of that QML file.
    bool showsPage(const QString &fileName)
    {
        return test::waitUntil([&] { return router()->current() && router()->current()->page.fileName() == fileName; });
    }
    // A missing item gives "<missing name>" instead of a null access, so a comparison fails with
    // the name in its message.
    QString text(const char *name) const
    {
        QQuickItem *found = item(QString::fromLatin1(name));
        return found ? found->property("text").toString() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }
    // Invokes the item's "clicked" by name and sends no mouse event, so the item's position and
    // what may lie over it play no part. The 50 ms of events let handlers run and pages begin to
    // change.
    void tap(const char *name, QQuickItem *under = nullptr)
    {
        QQuickItem *found = item(QString::fromLatin1(name), under);
        ASSERT_NE(found, nullptr) << name;
        QMetaObject::invokeMethod(found, "clicked");
        test::processEvents(50);
    }
    // Returns before the one-second wait when no folder is set, so ordinary runs aren't slowed.
    // The file name holds state and language, such as reminders-list-ar.
    void shoot(const char *state)
    {
        if (qEnvironmentVariableIsEmpty("QALVORIN_SCREENSHOTS"))
            return;
        test::processEvents(1000); // entrance animations
        test::saveScreenshot(app->window(), QStringLiteral("reminders-%1-%2").arg(QLatin1String(state), QLatin1String(GetParam())));
    }

    // Members go in reverse order, so the app is destroyed before the clock, the environment and
    // the server that it runs on.
    test::LoopbackServer server;
    test::AppEnvironment env;
    test::VirtualTime time; // 2026-01-01 09:00
    std::unique_ptr<MyApp> app;
    QStringList warnings;
};

// Three kinds of tag: a customer and an invoice that the scripted lists hold, and task 4, which
// the empty task list doesn't. Only r1 has a description, and the dates aren't in order, so the
// cards have to follow the stored order.
const char *const kStored = R"([
    {"id":"r1","title":"تحصيل دفعة العميل","description":"الدفعة الثانية من العقد","dateTime":"2026-01-05T10:30:00.000","repeatType":"monthly","linkType":"customer","linkId":"7"},
    {"id":"r2","title":"مراجعة الفاتورة","description":"","dateTime":"2026-01-02T18:00:00.000","repeatType":"none","linkType":"invoice","linkId":"INV-1"},
    {"id":"r3","title":"اجتماع الفريق","description":"","dateTime":"2026-01-03T09:00:00.000","repeatType":"weekly","linkType":"task","linkId":"4"}
])";

TEST_P(ReminderViewsTest, AnEmptyListShowsItsEmptyState)
{
    // nullptr becomes a JSON null, so no list is written.
    start(nullptr);
    ASSERT_NE(item(QStringLiteral("emptyReminders")), nullptr);
    EXPECT_EQ(item(QStringLiteral("reminderList")), nullptr);
    shoot("empty");

    // The plus button opens the add form; a title and a later time make a reminder.
    tap("addReminder");
    // The form is taken from the page that the router now shows; the cast gives null if that is
    // another page's controller.
    auto *form = qobject_cast<ReminderFormController *>(router()->current()->controller.data());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isEdit());
    form->setTitle(QStringLiteral("شراء البضاعة"));
    // Later than the virtual 09:00 of the same day, so save won't refuse it as past.
    form->chooseTime(17, 45);
    shoot("add");
    tap("reminderDateRow");
    test::processEvents(300);
    DialogHost *dialogs = rootDialogHost();
    ASSERT_NE(dialogs, nullptr);
    ASSERT_EQ(dialogs->openDialogs().size(), 1);
    const int picker = dialogs->openDialogs().constFirst();
    EXPECT_EQ(dialogs->kindOf(picker), pickers::DateKind);
    // The add form's first day is the virtual today.
    EXPECT_EQ(dialogs->propertiesOf(picker).value(QStringLiteral("first")).toString(), QStringLiteral("2026-01-01"));
    shoot("add-date-picker");
    dialogs->close(picker); // dismissed: nothing changes
    test::processEvents(300);
    EXPECT_EQ(form->dateText(), QStringLiteral("2026-01-01"));
    tap("saveReminder");
    // A successful save leaves the form and returns to the list; `form` belongs to the page that
    // was left and isn't used after this.
    EXPECT_EQ(router()->current()->name, QStringLiteral("/reminder-list"));
    ASSERT_EQ(controller()->items().size(), 1);
    EXPECT_EQ(controller()->items().constFirst().dateTime, QDateTime(QDate(2026, 1, 1), QTime(17, 45)));
    EXPECT_EQ(item(QStringLiteral("emptyReminders")), nullptr);
    EXPECT_EQ(text("reminderTitle"), QStringLiteral("شراء البضاعة"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ReminderViewsTest, TheListTheDetailsTheEditFormAndADelete)
{
    start(kit::parseJson(kStored).value());
    QList<QQuickItem *> cards = test::visibleItems(app->window()->contentItem(), QStringLiteral("reminderCard"));
    ASSERT_EQ(cards.size(), 3);
    // The order in which items are found need not be the order on the screen; sorted by y, index 0
    // is the top card, r1.
    std::sort(cards.begin(), cards.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    EXPECT_EQ(test::visibleItem(cards.at(0), QStringLiteral("reminderDateTime"))->property("text").toString(),
              QStringLiteral("2026-01-05 – 10:30"));
    // r2 has an empty description, and its card shows no item for it rather than a blank one.
    EXPECT_EQ(test::visibleItem(cards.at(1), QStringLiteral("reminderDescription")), nullptr);
    // The tags name what they link to once the customers and invoices have loaded.
    const auto tags = [&] {
        QStringList texts;
        for (QQuickItem *card : cards) {
            QQuickItem *tag = test::visibleItem(card, QStringLiteral("linkTagText"));
            // A card without a tag adds an empty text, so the positions in the list keep matching
            // the cards.
            texts << (tag ? tag->property("text").toString() : QString());
        }
        return texts;
    };
    // The customer's name keeps its "<b>" as plain characters, and the task has its label alone.
    // The labels are expected in Arabic in both language runs.
    const QStringList named{QStringLiteral("عميل: أحمد <b>علي</b>"), QStringLiteral("فاتورة: Invoice INV-1"), QStringLiteral("مهمة")};
    // The cards can be there before the names are, so the tags are polled until the three texts
    // fit.
    EXPECT_TRUE(test::waitUntil([&] { return tags() == named; })) << tags().join(QLatin1String(" | ")).toStdString();
    // No row ever lies under the plus button: the list ends above it, at rest and scrolled.
    EXPECT_GE(test::roomAboveButton(item(QStringLiteral("reminderList")), item(QStringLiteral("addReminder"))), 0);
    shoot("list");

    // Several cards have a button of this name; the title checked below shows that the first
    // card's was taken.
    tap("reminderCardButton");
    ASSERT_TRUE(showsPage(QStringLiteral("ReminderDetailsView.qml")));
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("detailsDescription")) != nullptr; }));
    EXPECT_EQ(text("detailsTitle"), QStringLiteral("تحصيل دفعة العميل"));
    EXPECT_EQ(text("detailsRepeat"), QStringLiteral("التكرار: شهري"));
    shoot("details");

    // The edit form of the reminder; its save shows on the details screen.
    tap("editReminderDetails");
    ReminderFormController *form = nullptr;
    // The assignment inside the condition is meant: the cast gives null until the edit form's
    // controller is the current one, and the pointer is kept once it does.
    ASSERT_TRUE(test::waitUntil([&] { return (form = qobject_cast<ReminderFormController *>(router()->current()->controller.data())) != nullptr; }));
    EXPECT_TRUE(form->isEdit());
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("reminderTitleField")) != nullptr; }));
    EXPECT_EQ(text("reminderTitleField"), QStringLiteral("تحصيل دفعة العميل"));
    shoot("edit");
    // Set on the controller instead of typed; the details screen then has to pick up the saved
    // title by itself.
    form->setTitle(QStringLiteral("تحصيل الدفعة"));
    tap("saveReminder");
    ASSERT_TRUE(showsPage(QStringLiteral("ReminderDetailsView.qml")));
    EXPECT_TRUE(test::waitUntil([&] { return text("detailsTitle") == QStringLiteral("تحصيل الدفعة"); })) << text("detailsTitle").toStdString();
    // The edit changed the title alone, so the customer link must still be there.
    EXPECT_EQ(controller()->items().constFirst().linkId, QStringLiteral("7"));

    // Cancelling the delete changes nothing; confirming closes the dialog and the details.
    tap("deleteReminderDetails");
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("confirmButton")) != nullptr; }));
    shoot("delete-confirmation");
    tap("cancelButton");
    // The first dialog has to be gone before the next tap, or the later wait for "confirmButton"
    // could be met by the old one.
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("confirmButton")) == nullptr; }));
    EXPECT_EQ(controller()->items().size(), 3);
    tap("deleteReminderDetails");
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("confirmButton")) != nullptr; }));
    tap("confirmButton");
    // Confirming leaves two levels at once, the dialog and the details of a reminder that no
    // longer exists.
    ASSERT_TRUE(test::waitUntil([&] { return router()->current()->name == QStringLiteral("/reminder-list"); }));
    ASSERT_EQ(controller()->items().size(), 2);
    // r1 was first and is deleted, so r2 moves up.
    EXPECT_EQ(controller()->items().constFirst().id, QStringLiteral("r2"));
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("reminderList")) != nullptr; }));
    // The count is read from the view itself, to show that the screen followed the controller.
    EXPECT_EQ(item(QStringLiteral("reminderList"))->property("count").toInt(), 2);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// Each code becomes GetParam(), which sets the stored language and ends the picture names, so the
// two tests make four runs.
INSTANTIATE_TEST_SUITE_P(Languages, ReminderViewsTest, ::testing::Values("ar", "en"));

} // namespace
