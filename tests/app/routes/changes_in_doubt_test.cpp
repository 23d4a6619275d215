// The notice of a user's changes in doubt on the first screen after a sign-in or a start: told
// once a sign-in, whatever screens come after it (a page opened without a route name and left
// again included), told again after the next sign-in; each entry names the kind of change in
// the user's language, also for the entries an earlier run left in the record. A data folder
// that keeps nothing is told from the first screen on, until closed or until it takes changes.
#include "app/core/class/change_probes.h"
#include "app/core/class/change_record.h"
#include "app/core/localization/my_translation.h"
#include "app/core/services/session_service.h"
#include "app/data/repositories/accounting/transactions/transactions_repository.h"
#include "app/routes/changes_in_doubt.h"
#include "kit/container.h"
#include "kit/router.h"
#include "kit/translations.h"
#include "support/doubt_roads.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ChangesInDoubtTest : public ::testing::Test
{
protected:
    ChangesInDoubtTest()
    {
        MyTranslation::install(translations);
        QList<kit::RouteDefinition> routes;
        for (const char *name : {"/splash", "/customer-login", "/customer-home", "/financial-goals", "/transfers"})
            routes << kit::RouteDefinition(QString::fromLatin1(name), QUrl(QStringLiteral("qrc:/screen.qml")));
        router.setRoutes(routes);
        // Made as the application makes it: after the texts are installed.
        told = std::make_unique<ChangesInDoubt>(&router);
    }
    ~ChangesInDoubtTest() override
    {
        told.reset();
        MyTranslation::uninstall(translations);
    }

    static void signIn() { ASSERT_TRUE(SessionService::recordSignIn(SignIn::customer(QStringLiteral("customer token"), 5))); }
    // The entries' labels, one a line.
    std::string labels() const
    {
        QStringList out;
        for (const QVariant &entry : told->changes())
            out << entry.toMap().value(QStringLiteral("label")).toString();
        return out.join(QLatin1Char('\n')).toStdString();
    }
    qsizetype entries() const { return told->changes().size(); }

    test::AppEnvironment env;
    kit::Translations translations;
    kit::Router router{kit::Container::instance()};
    std::unique_ptr<ChangesInDoubt> told;
};

TEST_F(ChangesInDoubtTest, ToldOnceASignInWhateverScreensComeAfterIt)
{
    signIn();
    test::leaveInDoubt(QStringLiteral("financialGoals"), QStringLiteral("goal/7/deposit"), QStringLiteral("2500.00"));
    test::restartChangeRecord();
    router.offAllNamed(QStringLiteral("/splash"));
    EXPECT_EQ(entries(), 0) << "told on the splash";
    router.offAllNamed(QStringLiteral("/customer-home"));
    ASSERT_EQ(entries(), 1) << "not told on the first screen";

    // To the goals, a goal's page (opened without a route name) and back: never again.
    router.toNamed(QStringLiteral("/financial-goals"));
    EXPECT_EQ(entries(), 0) << "the notice stayed on another screen";
    router.push(QUrl(QStringLiteral("qrc:/FinancialGoalDetailView.qml")));
    EXPECT_EQ(entries(), 0) << "told again on the goal's page";
    router.back();
    EXPECT_EQ(entries(), 0) << "told again back on the goals";
    router.back();
    router.toNamed(QStringLiteral("/transfers"));
    EXPECT_EQ(entries(), 0) << "told again on a later screen";

    // Signed out and in again: told anew on the first screen.
    test::run(SessionService::clearCustomerSession());
    router.offAllNamed(QStringLiteral("/customer-login"));
    EXPECT_EQ(entries(), 0);
    signIn();
    router.offAllNamed(QStringLiteral("/customer-home"));
    EXPECT_EQ(entries(), 1) << "the next sign-in is not told";
}

// The entries an earlier run left in the record (read anew from its file), in Arabic and then,
// the language switched while the notice shows, in English.
TEST_F(ChangesInDoubtTest, EachEntryNamesItsKindInTheUsersLanguage)
{
    struct Entry {
        const char *guard;
        const char *area;
        QString label;
        QString arabic;
        QString english;
    };
    const QList<Entry> entries = {
        {"posExpenses", "expense/new/1", "330.00", "مصروف 330.00", "Expense 330.00"},
        {"posSales", "5b0c0e1e-5f0b-4f5e-9a53-1d4b2f1e7c11", "28.75 · 10:48", "بيع 28.75 · 10:48", "Sale 28.75 · 10:48"},
        {"transfers", "transfer/new", "88.00 · 2026-03-05", "تحويل 88.00 · 2026-03-05", "Transfer 88.00 · 2026-03-05"},
        {"transfers", "transfer/12/edit", "90.00 · 2026-03-05", "تعديل تحويل 90.00 · 2026-03-05", "Transfer edit 90.00 · 2026-03-05"},
        {"financialGoals", "goal/7/deposit", "2500.00", "إيداع في هدف 2500.00", "Goal deposit 2500.00"},
        {"personalTransactions", "transaction/add", "76.00 · 2026-12-17", "حركة في الدفتر 76.00 · 2026-12-17", "Ledger entry 76.00 · 2026-12-17"},
        {"bookkeepingTransactions", "transaction/new", "291.00 · 2026-12-17", "معاملة 291.00 · 2026-12-17", "Transaction 291.00 · 2026-12-17"},
        // Known by its record alone: its id.
        {"chartOfAccounts", "account/3/delete", "", "حذف حساب #3", "Account deletion #3"},
        // Named in the words of the day it was sent: the kind says it in today's.
        {"saleDeletions", "sale/delete/77", "Delete INV-77", "حذف بيع INV-77", "Sale deletion INV-77"},
        {"cashRegister", "register/close/4", "Close Shift", "إغلاق الوردية", "Closing the shift"},
        // A guard this version does not know: as it was named.
        {"laterFeature", "thing/new", "Thing 1", "Thing 1", "Thing 1"},
    };
    signIn();
    QStringList arabic, english;
    for (const Entry &entry : entries) {
        test::leaveInDoubt(QString::fromLatin1(entry.guard), QString::fromLatin1(entry.area), entry.label);
        arabic << entry.arabic;
        english << entry.english;
    }
    test::restartChangeRecord();
    translations.setLanguage(QStringLiteral("ar"));
    router.offAllNamed(QStringLiteral("/customer-home"));
    EXPECT_EQ(labels(), arabic.join(QLatin1Char('\n')).toStdString());
    translations.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(labels(), english.join(QLatin1Char('\n')).toStdString());
}

// A data folder in which nothing can be written (its path a file's: so for root too) is told from
// the first screen, signed in or not, in the user's language with its path; it stays through the
// sign-in screens, goes once the record takes a change again, and once closed is not told again
// in the same run.
TEST_F(ChangesInDoubtTest, ADataFolderThatKeepsNothingIsToldFromTheFirstScreen)
{
    const QString folder = QDir(env.dir()).filePath(QStringLiteral("data"));
    ASSERT_FALSE(test::fileWith(folder, "a file in the folder's place").isEmpty());
    const auto backToTheDefault = qScopeGuard([] { ChangeRecord::setInstance(nullptr); });
    const QString file = QDir(folder).filePath(QStringLiteral("changes_in_doubt.json"));
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed by its user" : "mended");
        ASSERT_TRUE(QFileInfo(folder).isFile() || test::fileWith(folder, "a file in the folder's place") != QString());
        ChangeRecord record(file);
        ChangeRecord::setInstance(&record);
        ChangesInDoubt notice(&router);
        router.offAllNamed(QStringLiteral("/splash"));
        ASSERT_EQ(notice.recordTrouble(), QStringLiteral("data_folder_unwritable")) << "not told on the first screen";
        EXPECT_EQ(notice.recordTroubleWhere().value(QStringLiteral("path")).toString(), folder);
        QStringList texts;
        for (const char *language : {"ar", "en"}) {
            translations.setLanguage(QString::fromLatin1(language));
            const QString text = MyTranslation::tr(notice.recordTrouble(), {{QStringLiteral("path"), folder}});
            EXPECT_TRUE(text.contains(folder)) << language << ": where is not told";
            texts << text;
        }
        EXPECT_NE(texts.at(0), texts.at(1)) << "not in the user's language";
        router.offAllNamed(QStringLiteral("/customer-login"));
        EXPECT_EQ(notice.recordTrouble(), QStringLiteral("data_folder_unwritable")) << "gone on the sign-in screen";

        if (closed) {
            notice.dismiss();
            router.offAllNamed(QStringLiteral("/splash"));
            router.offAllNamed(QStringLiteral("/customer-login"));
            EXPECT_TRUE(notice.recordTrouble().isEmpty()) << "told again once closed";
        } else {
            ASSERT_TRUE(QFile::remove(folder));
            RecordedChange change;
            change.owner = QStringLiteral("server||customer|customer 5");
            change.guard = QStringLiteral("financialGoals");
            change.area = QStringLiteral("goal/7/deposit");
            record.keep(change);
            EXPECT_TRUE(notice.recordTrouble().isEmpty()) << "told still once the folder takes changes";
            ASSERT_TRUE(QDir(folder).removeRecursively());
        }
        ChangeRecord::setInstance(nullptr);
    }
}

// The record of changes in doubt damaged while the application runs (another program wrote into
// it), then a change on a form: the damaged file, kept aside, is told as at the start (what, and
// where it was kept), on whatever screen the user goes on to, until they close it.
TEST_F(ChangesInDoubtTest, ARecordDamagedWhileTheApplicationRunsIsToldUntilItsUserClosesIt)
{
    const struct {
        const char *name;
        std::function<void(kit::Router &)> goOn;
    } ways[] = {
        {"the form leaves after its save", [](kit::Router &r) { r.back(); }},
        {"another screen opened from the form", [](kit::Router &r) { r.toNamed(QStringLiteral("/financial-goals")); }},
        {"signed out", [](kit::Router &r) {
             test::run(SessionService::clearCustomerSession());
             r.offAllNamed(QStringLiteral("/customer-login"));
         }},
    };
    const auto backToTheDefault = qScopeGuard([] { ChangeRecord::setInstance(nullptr); });
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        QTemporaryDir folder;
        const QString file = QDir(folder.path()).filePath(QStringLiteral("changes_in_doubt.json"));
        ChangeRecord record(file);
        ChangeRecord::setInstance(&record);
        ChangesInDoubt notice(&router);
        signIn();
        router.offAllNamed(QStringLiteral("/customer-home"));
        router.toNamed(QStringLiteral("/transfers"));
        ASSERT_TRUE(notice.recordTrouble().isEmpty());

        const QByteArray damaged = "{\"changes\": [ {\"owner\": \"cut";
        test::fileWith(file, damaged);
        RecordedChange change;
        change.owner = SessionService::signedInOwner();
        change.guard = QStringLiteral("transfers");
        change.area = QStringLiteral("transfer/new");
        change.label = QStringLiteral("88.00 · 2026-03-05");
        record.keep(change);
        const QString aside = record.keptAside();
        ASSERT_FALSE(aside.isEmpty()) << "nothing kept aside";
        const QVariantMap where{{QStringLiteral("path"), file}, {QStringLiteral("aside"), aside}};
        ASSERT_EQ(notice.recordTrouble(), QStringLiteral("change_record_damaged")) << "not told";
        EXPECT_EQ(notice.recordTroubleWhere(), where);

        way.goOn(router);
        EXPECT_EQ(notice.recordTrouble(), QStringLiteral("change_record_damaged")) << "gone as the user went on";
        EXPECT_EQ(notice.recordTroubleWhere(), where);
        router.toNamed(QStringLiteral("/transfers"));
        EXPECT_EQ(notice.recordTrouble(), QStringLiteral("change_record_damaged")) << "gone on the next screen";

        notice.dismiss();
        EXPECT_TRUE(notice.recordTrouble().isEmpty()) << "told still once closed";
        router.toNamed(QStringLiteral("/financial-goals"));
        EXPECT_TRUE(notice.recordTrouble().isEmpty()) << "told again once closed";
        ChangeRecord::setInstance(nullptr);
    }
}

// The home screen's form sends an income and an expense under one area: each is named as the
// form names it, from the list its look reads, in the entry an earlier run left in the file.
TEST_F(ChangesInDoubtTest, AnIncomeOrAnExpenseOfTheBooksIsNamedAsItsFormNamesIt)
{
    const struct {
        const char *type; // the form's type; none: a look that names no list
        const char *arabic;
        const char *english;
    } kinds[] = {
        {"income", "إيراد 45.00 · 2026-12-17", "Income 45.00 · 2026-12-17"},
        {"expense", "مصروف 45.00 · 2026-12-17", "Expense 45.00 · 2026-12-17"},
        {nullptr, "معاملة 45.00 · 2026-12-17", "Transaction 45.00 · 2026-12-17"},
    };
    signIn();
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.type ? kind.type : "no list");
        // The look as the form keeps it.
        const kit::Json look = kind.type ? change_probe::added(QStringLiteral("45.00|2026-12-17"),
                                                               TransactionsRepository::listReader(QString::fromLatin1(kind.type)))
                                               .data(std::nullopt)
                                         : kit::Json();
        test::leaveInDoubt(QStringLiteral("bookkeepingTransactions"), QStringLiteral("transaction/new"), QStringLiteral("45.00 · 2026-12-17"), look);
        test::restartChangeRecord();
        translations.setLanguage(QStringLiteral("ar"));
        router.offAllNamed(QStringLiteral("/customer-login"));
        router.offAllNamed(QStringLiteral("/customer-home"));
        EXPECT_EQ(labels(), std::string(kind.arabic));
        translations.setLanguage(QStringLiteral("en"));
        EXPECT_EQ(labels(), std::string(kind.english));
    }
}

} // namespace

