// The attachments library against the loopback server: the load and what each reply leaves on
// screen, opening a file, and the ledger form's picker through the real routes: a tap on a
// card hands the file's address to the form, whose upload then carries it.
#include "app/modules/attachments/controllers/user_attachments_controller.h"
#include "app/modules/personal_ledger/controllers/add_personal_transaction_controller.h"
#include "app/modules/personal_ledger/controllers/personal_ledger_controller.h"
#include "app/routes/app_pages.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/ledger_fixture.h"
#include "support/report_doubles.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;

const QString kAttachmentsList = QStringLiteral("/api/user/attachments");
const QString kFailed = QStringLiteral("فشل تحميل المرفقات");

const QByteArray kTwoFiles = R"({"success": true, "data": [
    {"id": 7, "file_name": "<b>Rent</b> March.pdf", "file_path": "storage/u/7/rent.pdf", "created_at": "2026-03-05T08:30:00.000000Z"},
    {"id": 8, "file_name": "note.pdf", "file_path": "u/8/note.pdf"},
    {"id": 9, "file_name": "old.pdf", "file_path": "u/9/old.pdf", "created_at": "2026"}]})";

class UserAttachmentsTest : public test::LedgerFixture
{
protected:
    UserAttachmentsTest()
    {
        env.prefs().setString(QStringLiteral("token"), QStringLiteral("tok-prefs"));
        server.on("GET", kAttachmentsList, 200, kTwoFiles);
        launcher = new test::RecordingLauncher;
        launcher->refusedSchemes << QStringLiteral("nowhere");
        kit::Container::instance().put(std::unique_ptr<UrlLauncher>(launcher), true);
    }

    static QStringList column(UserAttachmentsController &c, const char *role)
    {
        QStringList out;
        for (int row = 0; row < c.attachmentsModel()->count(); ++row)
            out << c.attachmentsModel()->get(row).value(QLatin1String(role)).toString();
        return out;
    }
    bool said(const QString &message) const { return notices.has(Kind::plainSnackbar, QStringLiteral("خطأ"), message); }
    QString file(const char *path) const { return server.baseUrl() + QLatin1String(path); }
    QList<QByteArray> opened(const char *path) const { return {file(path).toUtf8()}; }
    // The library's own route and the form's, as the application has them, beside the fixture's.
    void useRealRoutes() { useAppRoutes({QStringLiteral("/user-attachments"), QStringLiteral("/add-personal-transaction")}); }
    UserAttachmentsController *library() { return kit::Container::instance().find<UserAttachmentsController>(); }
    // Opens the library on the real route and waits for its first load.
    UserAttachmentsController *openLibrary(const QVariant &arguments = {})
    {
        useRealRoutes();
        open(QStringLiteral("/user-attachments"), arguments);
        UserAttachmentsController *c = library();
        EXPECT_TRUE(c && test::waitUntil([c] { return !c->isLoading(); }));
        return c;
    }

    test::RecordingLauncher *launcher = nullptr;
};

TEST_F(UserAttachmentsTest, ALoadFillsTheCardsAndAFailedReloadKeepsThem)
{
    env.keyValue().write(QStringLiteral("token"), kit::Json("tok-kv"));
    server.on("GET", kAttachmentsList, test::ScriptedReply{200, kTwoFiles, QStringLiteral("application/json"), 150});
    UserAttachmentsController c(launcher);
    EXPECT_TRUE(c.isLoading());
    auto loading = c.fetchAttachments();
    EXPECT_TRUE(c.isLoading());
    test::run(std::move(loading));
    EXPECT_FALSE(c.isLoading());
    EXPECT_FALSE(c.hasError());
    EXPECT_TRUE(notices.notices().isEmpty());
    const test::RecordedRequest sent = server.lastRequest();
    EXPECT_EQ(sent.method + " " + sent.path, "GET " + kAttachmentsList);
    EXPECT_EQ(sent.header("Authorization"), "Bearer tok-kv");
    EXPECT_EQ(sent.header("Accept"), "application/json");

    // Names as the server sent them (the card shows them as plain text), the date part of an
    // upload time, nothing without one, a short time as it is.
    EXPECT_EQ(column(c, "fileName"), (QStringList{"<b>Rent</b> March.pdf", "note.pdf", "old.pdf"}));
    EXPECT_EQ(column(c, "date"), (QStringList{"2026-03-05", "", "2026"}));
    EXPECT_EQ(column(c, "fullUrl"), (QStringList{file("/storage/u/7/rent.pdf"), file("/storage/u/8/note.pdf"), file("/storage/u/9/old.pdf")}));

    const struct {
        const char *name;
        test::ScriptedReply reply;
        const char *message; // empty: the error panel without a snackbar
    } cases[] = {
        {"refused", {200, R"({"success": false, "data": []})"}, ""},
        {"success as text", {200, R"({"success": "true", "data": []})"}, ""},
        {"created, not listed", {201, kTwoFiles}, ""},
        {"server error", {500, R"({"success": true, "data": []})"}, "فشل تحميل المرفقات"},
        {"not found", {404, "{}"}, "فشل تحميل المرفقات"},
        {"dropped connection", {.drop = true}, "فشل تحميل المرفقات"},
        {"an id as text", {200, R"({"success": true, "data": [{"id": "7", "file_name": "a", "file_path": "b"}]})"}, "فشل تحميل المرفقات"},
        {"a name that is no text", {200, R"({"success": true, "data": [{"id": 7, "file_name": 5, "file_path": "b"}]})"}, "فشل تحميل المرفقات"},
        {"data not a list", {200, R"({"success": true, "data": {"id": 7}})"}, "فشل تحميل المرفقات"},
        {"no JSON", {200, "<html>", QStringLiteral("text/html")}, "فشل تحميل المرفقات"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        notices.clear();
        server.on("GET", kAttachmentsList, k.reply);
        test::LogCapture log;
        test::run(c.fetchAttachments());
        EXPECT_TRUE(c.hasError());
        EXPECT_FALSE(c.isLoading());
        if (*k.message) {
            EXPECT_TRUE(said(QString::fromUtf8(k.message)));
            EXPECT_TRUE(log.contains(QStringLiteral("Error fetching attachments")));
        } else {
            EXPECT_TRUE(notices.notices().isEmpty());
        }
        EXPECT_EQ(column(c, "fileName"), (QStringList{"<b>Rent</b> March.pdf", "note.pdf", "old.pdf"}));
    }

    // The next good answer clears the panel and replaces the list whole.
    server.on("GET", kAttachmentsList, 200, R"({"success": true, "data": [{"id": 1, "file_name": "new.pdf", "file_path": "n.pdf", "created_at": null}]})");
    test::run(c.fetchAttachments());
    EXPECT_FALSE(c.hasError());
    EXPECT_EQ(column(c, "fileName"), QStringList{"new.pdf"});
    EXPECT_EQ(column(c, "date"), QStringList{""});
}

// The list has no time limit: a slow server is waited for; only a lost connection ends the load.
TEST_F(UserAttachmentsTest, ASlowServerIsWaitedFor)
{
    test::VirtualTime time;
    auto slow = std::make_unique<test::LoopbackServer>();
    env.setApiBase(slow->baseUrl());
    slow->on("GET", kAttachmentsList, test::ScriptedReply{.hang = true});
    UserAttachmentsController c(launcher);
    QCoro::Task<void> loading = c.fetchAttachments();
    ASSERT_TRUE(slow->waitForRequests(1));
    time.advance(10 * 60 * 1000);
    test::processEvents(20);
    EXPECT_FALSE(loading.isReady());
    EXPECT_TRUE(c.isLoading());

    slow.reset();
    test::run(std::move(loading));
    EXPECT_TRUE(c.hasError());
    EXPECT_TRUE(said(kFailed));
}

TEST_F(UserAttachmentsTest, WithoutATokenNothingIsSentAndTheUserIsAskedToSignIn)
{
    env.prefs().remove(QStringLiteral("token"));
    UserAttachmentsController c(launcher);
    test::run(c.fetchAttachments());
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(said(QStringLiteral("يرجى تسجيل الدخول")));
    EXPECT_TRUE(c.hasError());
    EXPECT_FALSE(c.isLoading());
}

TEST_F(UserAttachmentsTest, AFileOpensOutsideOrTheUserIsToldItCannot)
{
    UserAttachmentsController c(launcher);
    const struct {
        const char *url;
        bool desktopOpens; // false: the machine has no viewer, the desktop refuses the file
        bool opens;
    } cases[] = {
        {"https://files.example/u/7/rent.pdf", true, true},
        {"https://files.example/u/7/rent.pdf", false, false},
        {"nowhere:rent.pdf", true, false},
        {"", true, false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.url) + (k.desktopOpens ? "" : ", no viewer"));
        notices.clear();
        launcher->launched.clear();
        launcher->desktopOpens = k.desktopOpens;
        test::LogCapture log;
        c.openFile(QString::fromUtf8(k.url));
        EXPECT_TRUE(log.contains(QStringLiteral("Attempting to open URL: ") + QString::fromUtf8(k.url)));
        EXPECT_EQ(launcher->launched, k.opens ? QList<QByteArray>{k.url} : QList<QByteArray>{});
        // The user is told why nothing opened, and only then.
        EXPECT_EQ(notices.has(Kind::errorSnackbar, QStringLiteral("error"), QStringLiteral("no_app_opens_file")), !k.opens);
        EXPECT_EQ(notices.notices().size(), k.opens ? 0 : 1);
    }
}

// Opened plainly, a tap on a card opens the file and the page stays; the page's controller
// goes with it, so the next visit loads afresh.
TEST_F(UserAttachmentsTest, InPlainModeATapOpensTheFile)
{
    UserAttachmentsController *c = openLibrary();
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->pickerMode());
    c->pick(1);
    c->pick(7); // no such card
    EXPECT_EQ(launcher->launched, opened("/storage/u/8/note.pdf"));
    EXPECT_EQ(currentRoute(), "/user-attachments");

    open(QStringLiteral("/customer-home"));
    EXPECT_FALSE(kit::Container::instance().isRegistered<UserAttachmentsController>());
}

// The done-when path of the form: the dashboard opens the form, the form opens the library as
// a picker, the open button opens a file and leaves the library open, a tap on a card returns
// its address, and the dashboard's upload carries it as attachment_url.
TEST_F(UserAttachmentsTest, ThePickedFileReachesTheFormAndItsUpload)
{
    const QString create = QStringLiteral("/api/v1/personal-ledger/transactions");
    server.on("GET", QStringLiteral("/api/v1/personal-ledger"), 200, dashboardReply());
    server.on("POST", create, 201, R"({"success": true, "message": "saved!"})");
    useRealRoutes();
    open(QStringLiteral("/customer-home"));
    auto *dashboard = kit::Container::instance().find<PersonalLedgerController>();
    ASSERT_TRUE(dashboard);
    ASSERT_TRUE(test::waitUntil([dashboard] { return dashboard->statusRequest() != StatusRequest::loading; }));

    auto adding = dashboard->goToAddOrEditTransactionAsync();
    ASSERT_EQ(currentRoute(), "/add-personal-transaction");
    auto *form = kit::Container::instance().find<AddPersonalTransactionController>();
    ASSERT_TRUE(form);
    form->setName(QStringLiteral("Ali"));
    form->setPhone(QStringLiteral("0501"));
    form->setAmount(QStringLiteral("40"));
    form->onUserTypeChanged(QStringLiteral("customer"));
    form->onCurrencyChanged(QStringLiteral("SAR"));

    form->pickSavedAttachment();
    ASSERT_EQ(currentRoute(), "/user-attachments");
    EXPECT_EQ(currentArguments(), (QVariantMap{{"mode", "picker"}}));
    UserAttachmentsController *picker = library();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->pickerMode());
    ASSERT_TRUE(test::waitUntil([picker] { return !picker->isLoading(); }));
    ASSERT_EQ(picker->attachments().size(), 3);
    picker->openFile(picker->attachmentsModel()->get(2).value("fullUrl").toString());
    EXPECT_EQ(launcher->launched, opened("/storage/u/9/old.pdf"));
    EXPECT_EQ(currentRoute(), "/user-attachments");

    picker->pick(0);
    ASSERT_TRUE(test::waitUntil([form] { return form->hasSavedAttachment(); }));
    EXPECT_EQ(currentRoute(), "/add-personal-transaction");
    EXPECT_EQ(form->savedAttachmentUrl(), file("/storage/u/7/rent.pdf"));
    EXPECT_EQ(form->savedAttachmentName(), "rent.pdf");
    EXPECT_FALSE(kit::Container::instance().isRegistered<UserAttachmentsController>());

    form->saveTransaction();
    test::run(std::move(adding));
    const QList<test::RecordedRequest> uploads = requestsTo("POST", create);
    ASSERT_EQ(uploads.size(), 1);
    ASSERT_TRUE(uploads.at(0).part("attachment_url"));
    EXPECT_EQ(uploads.at(0).part("attachment_url")->content, file("/storage/u/7/rent.pdf").toUtf8());
    EXPECT_EQ(uploads.at(0).part("attachment"), nullptr);
    EXPECT_EQ(launcher->launched.size(), 1);
}

} // namespace
