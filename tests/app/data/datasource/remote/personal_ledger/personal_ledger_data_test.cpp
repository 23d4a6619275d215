// The ledger's server access against the loopback server: every request as it goes on the
// wire, and the dashboard's own upload of a form result.
#include "app/core/class/crud.h"
#include "app/data/datasource/remote/personal_ledger/personal_ledger_data.h"
#include "app/data/repositories/personal_ledger/personal_ledger_repository.h"
#include "kit/preferences_store.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Requests take two routes here. Most go through the repository, which uses the data source and
// its three clients with the stored token. The form upload is a static call on the data source
// that is handed its token directly.
class PersonalLedgerDataTest : public ::testing::Test
{
protected:
    PersonalLedgerDataTest() { env.prefs().setString("token", "tok-1"); }

    // The names of the parts sent, sorted: the loopback server hands parts over by name.
    static QStringList partNames(const test::RecordedRequest &r)
    {
        QStringList names;
        for (const test::FormPart &p : r.parts)
            names << p.name;
        names.sort();
        return names;
    }
    // Takes its own copy, so that expected names can be written in the order of the form and still
    // compare equal to partNames.
    static QStringList sorted(QStringList names)
    {
        names.sort();
        return names;
    }
    // Returns the full path. The file is closed when `f` goes out of scope, so the bytes are on
    // disk before the caller uses it.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // The order of the members matters: each one takes the address of, or a pointer to, members
    // declared above it, and they are destroyed the other way round.
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    QTemporaryDir files;
    Crud crud;
    CrudWithFile crudWithFile;
    CrudJson crudJson;
    PersonalLedgerData data{&crud, &crudWithFile, &crudJson};
    PersonalLedgerRepository repository{&data};
};

TEST_F(PersonalLedgerDataTest, ReadsAndArchivesOnTheLedgerPaths)
{
    server.on("GET", "/api/v1/personal-ledger", 200, R"({"success":true,"data":{}})");
    server.on("GET", "/api/v1/personal-ledger/activity-logs", 200, "");
    server.on("PUT", "/api/v1/personal-ledger/contacts/12/archive", 422, R"({"success":false,"message":"has balance"})");
    server.on("POST", "/api/v1/personal-ledger/archive-all", 500, R"({"success":false})");

    const JsonResult dashboard = test::run(repository.getDashboard());
    ASSERT_TRUE(dashboard.isSuccess());
    EXPECT_EQ(dashboard.value(), kit::Json::parse(R"({"success":true,"data":{}})"));
    EXPECT_EQ(server.lastRequest().header("Authorization"), "Bearer tok-1");

    const JsonResult logs = test::run(repository.getActivityLogs());
    ASSERT_TRUE(logs.isSuccess());
    // The empty 200 reply set above arrives as an empty object and not as a failure.
    EXPECT_EQ(logs.value(), kit::Json::object());

    // A refusal with 422 comes back as the reply; the caller tests its `success`.
    const JsonResult archived = test::run(repository.archiveContact(12));
    ASSERT_TRUE(archived.isSuccess());
    EXPECT_EQ(archived.value()["message"], "has balance");
    // The archive call has no fields to send, yet its body is an empty JSON object and not
    // nothing.
    EXPECT_EQ(server.lastRequest().body, "{}");
    EXPECT_EQ(server.lastRequest().header("Content-Type"), "application/json; charset=UTF-8");

    const JsonResult all = test::run(repository.archiveAllContacts());
    // Unlike the 422 above, a 500 is a failure, and its body is not handed on.
    EXPECT_EQ(all.failure(), StatusRequest::serverfailure);
    EXPECT_EQ(server.lastRequest().method, "POST");
    EXPECT_EQ(server.lastRequest().body, "{}");
}

TEST_F(PersonalLedgerDataTest, CreateAndUpdateSendEveryFieldInOrderAndAnExistingFileOnly)
{
    server.on("POST", "/api/v1/personal-ledger/transactions", 201, R"({"success":true})");
    server.on("POST", "/api/v1/personal-ledger/transactions/7", 200, R"({"success":true,"message":"ok"})");
    const QString photo = writeFile("receipt.png", "PNGDATA");

    const FormFields fields{{"amount", "12"}, {"notes", "نقد"}, {"attachment_type", "file"}};
    ASSERT_TRUE(test::run(repository.createTransaction(fields, photo)).isSuccess());
    test::RecordedRequest r = server.lastRequest();
    // The three fields plus the file, which is added under the name "attachment".
    EXPECT_EQ(partNames(r), sorted({"amount", "notes", "attachment_type", "attachment"}));
    EXPECT_EQ(r.part("notes")->content, QStringLiteral("نقد").toUtf8());
    // Just the file's name is sent, without the temporary directory it lies in.
    EXPECT_EQ(r.part("attachment")->filename, "receipt.png");
    EXPECT_EQ(r.part("attachment")->content, "PNGDATA");
    EXPECT_EQ(r.header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(r.header("Accept"), "application/json");

    // An update goes as a POST with "_method", which stays in the caller's map; a file that
    // does not exist is left out.
    FormFields mine{{"amount", "3"}};
    // "gone.png" was never written. The update still goes out, without an "attachment" part, and
    // the caller is not told.
    const JsonResult updated = test::run(repository.updateTransaction(7, mine, files.filePath("gone.png")));
    ASSERT_TRUE(updated.isSuccess());
    EXPECT_EQ(updated.value()["message"], "ok");
    r = server.lastRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/api/v1/personal-ledger/transactions/7");
    // The path and method are those of a POST; the "_method" part with "PUT" is what marks the
    // request as an update.
    EXPECT_EQ(partNames(r), sorted({"amount", "_method"}));
    EXPECT_EQ(r.part("_method")->content, "PUT");
    // The call adds the entry to the caller's own map, so anyone reusing that map for another
    // request sends "_method" along with it.
    EXPECT_EQ(mine, (FormFields{{"amount", "3"}, {"_method", "PUT"}}));
}

TEST_F(PersonalLedgerDataTest, WithoutAStoredTokenTheLedgerRequestsGoWithoutAuthorization)
{
    // Takes away the token that the constructor stored. The header is then missing altogether,
    // which differs from the form upload further down, where an empty token still sends one.
    env.prefs().remove("token");
    server.on("POST", "/api/v1/personal-ledger/transactions", 200, R"({"success":true})");
    ASSERT_TRUE(test::run(repository.createTransaction({{"amount", "1"}})).isSuccess());
    EXPECT_FALSE(server.lastRequest().headers.contains("authorization"));
}

// A form result as the transaction form closes with it.
TransactionFormResult formResult(const QString &attachmentType, TransactionFormResult::FileKind kind = TransactionFormResult::FileKind::none,
                                 const QString &file = {})
{
    TransactionFormResult result;
    // Nine entries, of which "attachment_type" is not uploaded. It decides, together with the file
    // kind, which attachment part goes along.
    result.data = {{"amount", "12.5"},        {"transaction_date", "2026-12-01"}, {"notes", "rent"},
                   {"contact_name", "Ali"},   {"contact_phone", "0501"},          {"type", "debt"},
                   {"currency", "SAR"},       {"user_type", "customer"},          {"attachment_type", attachmentType}};
    result.fileKind = kind;
    result.file = file;
    return result;
}

TEST_F(PersonalLedgerDataTest, TheDashboardUploadSendsTheEightFieldsAndItsAttachment)
{
    using Kind = TransactionFormResult::FileKind;
    server.on("POST", "/api/v1/personal-ledger/transactions", 201, R"({"success":true,"message":"saved"})");
    server.on("PUT", "/api/v1/personal-ledger/transactions/9", 200, R"({"success":true})");
    const QString photo = writeFile("p.jpeg", "JPEGDATA");
    // The entries of formResult without "attachment_type".
    const QStringList eight{"contact_name", "contact_phone", "user_type", "type", "amount", "currency", "transaction_date", "notes"};

    // The type alone adds no part: "file" and "url" without a file both send the eight fields
    // only. An address goes as a text part "attachment_url", a picked file as a part "file".
    const struct {
        const char *name;
        TransactionFormResult result;
        QStringList extraParts;
    } cases[] = {
        {"no attachment", formResult("file"), {}},
        {"a saved attachment's address", formResult("url", Kind::text, "https://files.test/a.png"), {"attachment_url"}},
        {"a picked file", formResult("file", Kind::localFile, photo), {"file"}},
        {"a url type without a file", formResult("url"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The token is an argument here and is not read from the preferences.
        const TransactionUploadReply reply = test::run(PersonalLedgerData::sendTransactionForm(c.result, "tok-1"));
        EXPECT_EQ(reply.status, 201);
        EXPECT_TRUE(reply.saved());
        // Has to hold before the body is dereferenced on the next line.
        ASSERT_TRUE(reply.body);
        EXPECT_EQ((*reply.body)["message"], "saved");
        const test::RecordedRequest r = server.lastRequest();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(partNames(r), sorted(eight + c.extraParts));
        EXPECT_EQ(r.part("amount")->content, "12.5");
        EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
        EXPECT_EQ(r.header("Authorization"), "Bearer tok-1");
        if (c.extraParts == QStringList{"attachment_url"}) {
            EXPECT_EQ(r.part("attachment_url")->content, "https://files.test/a.png");
        }
        if (c.extraParts == QStringList{"file"}) {
            // A fixed name is sent for the picked file: it was "p.jpeg" on disk. Its content is
            // unchanged.
            EXPECT_EQ(r.part("file")->filename, "image.jpg");
            EXPECT_EQ(r.part("file")->content, "JPEGDATA");
        }
    }

    // A file that cannot be read (gone, or an address under the file type) fails the upload
    // before anything is sent.
    const int before = server.requestCount();
    for (const TransactionFormResult &unreadable :
         {formResult("file", Kind::localFile, files.filePath("gone.jpg")), formResult("file", Kind::text, "https://files.test/a.png")}) {
        const TransactionUploadReply reply = test::run(PersonalLedgerData::sendTransactionForm(unreadable, "tok-1"));
        // Status 0 stands for no HTTP answer at all; the reason is in `error`.
        EXPECT_EQ(reply.status, 0);
        EXPECT_FALSE(reply.error.isEmpty());
    }
    EXPECT_EQ(server.requestCount(), before);

    // Editing is a real PUT; an empty token still goes as "Bearer ".
    TransactionFormResult edit = formResult("file");
    // Switches the upload from POST to PUT and puts the id in the path. No "_method" is needed, in
    // contrast to the repository's update.
    edit.isEdit = true;
    edit.id = 9;
    const TransactionUploadReply reply = test::run(PersonalLedgerData::sendTransactionForm(edit, ""));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(server.lastRequest().method, "PUT");
    EXPECT_EQ(server.lastRequest().path, "/api/v1/personal-ledger/transactions/9");
    // The loopback server trims header values: "Bearer " arrives as "Bearer".
    EXPECT_EQ(server.lastRequest().header("Authorization"), "Bearer");
}

// The reply keeps the raw status and offers two readings of it. saved() holds for 200 and 201 and
// does not look at the body: 200 with "success": false still counts as saved. answeredOk() also
// takes 204. The body is present only if it could be read as JSON, so it is missing for both ""
// and "oops".
TEST_F(PersonalLedgerDataTest, TheUploadReportsTheStatusAsItCame)
{
    const struct {
        int status;
        QByteArray body;
        bool saved;
        bool answeredOk;
        bool json;
    } cases[] = {
        {200, R"({"success":false})", true, true, true}, {201, "", true, true, false}, {204, "", false, true, false},
        {422, R"({"message":"bad"})", false, false, true}, {500, "oops", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        server.on("POST", "/api/v1/personal-ledger/transactions", c.status, c.body);
        const TransactionUploadReply reply = test::run(PersonalLedgerData::sendTransactionForm(formResult("file"), "t"));
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.saved(), c.saved);
        EXPECT_EQ(reply.answeredOk(), c.answeredOk);
        EXPECT_EQ(reply.body.has_value(), c.json);
    }
    // A server that drops the connection: no status.
    server.on("POST", "/api/v1/personal-ledger/transactions", test::ScriptedReply{.drop = true});
    // The same status 0 as for a file that cannot be read, so the status alone does not tell the
    // two apart.
    EXPECT_EQ(test::run(PersonalLedgerData::sendTransactionForm(formResult("file"), "t")).status, 0);
}

} // namespace
