// Three changes of three kinds whose answers were lost (a transfer's edit the server made, a
// journal entry it did not make, an income it made), and the application started again on the
// same folders. Through the X server's mouse, each is settled in turn from the start notice's
// entry (found on a look, not made and sent from its form, the user's word): back on the first
// screen after each, the notice lists exactly those still in doubt, and the list of each kind
// shows its own doubt as soon as it opens. A look from a list that finds its entry not made says
// that alone, in place of "it may have been saved".
#include "app/core/class/change_record.h"
#include "app/core/class/saves.h"
#include "app/core/localization/my_translation.h"
#include "app/core/services/session_service.h"
#include "support/doubt_roads.h"
#include "support/form_fills.h"
#include "support/form_in_doubt_road.h"
#include "support/office_road.h"
#include "support/quick_items.h"
#include "support/record_book.h"
#include "support/record_book_shapes.h"
#include "support/x_road.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <memory>

namespace {

constexpr char kHome[] = "EmployeeDashboard";

class DoubtsLeftAfterAStartRoadTest : public test::ThroughX<test::FormInDoubtRoad>
{
public:
    // The steps the forms are filled with.
    using test::OfficeRoad::reach;
    using test::OfficeRoad::useDrawerEntry;
    using test::RoadFixture::click;
    using test::RoadFixture::item;
    using test::RoadFixture::type;
    using test::RoadFixture::waitFor;
    using test::RoadFixture::waitForItem;

protected:
    void clickThroughX(QQuickItem *target)
    {
        test::bringIntoSight(target);
        ThroughX::clickThroughX(target);
    }
    void clickThroughX(const char *name) { clickThroughX(waitForItem(QString::fromLatin1(name))); }

    // The office with its transfers (one held: 5000 from account 1 to 2), journal and
    // transactions, and its staff signed in.
    void serveTheOffice()
    {
        test::serveStaffOffice(business);
        test::serveOutsideServices(business);
        signInStaff(false);
        setLanguage("en");
        const QString transfers = QStringLiteral("/api/v1/accounting/transfers");
        const QString journal = QStringLiteral("/api/v1/accounting/journal-entries");
        const QString transactions = QStringLiteral("/api/v1/accounting/transactions");
        transferBook = std::make_unique<test::RecordBook>(business.server, transfers, transfers, test::transfersBook());
        transferBook->serveEdits(business.server, transfers);
        transferBook->hold({{"from_account", 1}, {"to_account", 2}, {"amount", 5000.0}, {"operation_date", "2026-03-01"}, {"note", "rent"}});
        journalBook = std::make_unique<test::RecordBook>(business.server, journal, journal, test::journalBook());
        transactionBook = std::make_unique<test::RecordBook>(business.server, transactions, transactions, test::transactionsBook());
    }

    // The save of the form shown pressed with its answer lost; the change is then one of
    // `doubts` in doubt and the form's list read again.
    void loseTheSave(const char *save, test::RecordBook &book, bool recorded, qsizetype doubts, const char *listPath)
    {
        book.loseNext(recorded, test::Loss::dropped);
        const int listed = requestsOf("GET", listPath);
        ASSERT_NO_FATAL_FAILURE(clickThroughX(save));
        ASSERT_TRUE(waitFor([&] { return inDoubt() == doubts; })) << "the change is not in doubt";
        ASSERT_TRUE(waitFor([&] { return requestsOf("GET", listPath) > listed; }));
        app->router().offAllNamed(QStringLiteral("/home_view"));
        ASSERT_TRUE(reach(QString::fromLatin1(kHome)));
    }

    // The labels of the start notice's entries shown.
    QStringList entries() const
    {
        QStringList labels;
        for (QQuickItem *entry : test::visibleItems(window()->contentItem(), QStringLiteral("changeInDoubtEntry")))
            labels << entry->property("modelData").toMap().value(QStringLiteral("label")).toString();
        labels.sort();
        return labels;
    }
    // The entry shown whose label starts with `kind`.
    QQuickItem *entry(const QString &kind) const
    {
        for (QQuickItem *shown : test::visibleItems(window()->contentItem(), QStringLiteral("changeInDoubtEntry")))
            if (shown->property("modelData").toMap().value(QStringLiteral("label")).toString().startsWith(kind))
                return shown;
        return nullptr;
    }
    // The entries' kinds ("Income", "Journal entry") as the notice shows them.
    QStringList kindsListed() const
    {
        QStringList kinds;
        for (const QString &label : entries())
            for (const QString &kind : {QStringLiteral("Transfer edit"), QStringLiteral("Journal entry"), QStringLiteral("Income")})
                if (label.startsWith(kind))
                    kinds << kind;
        return kinds;
    }
    // Back on the first screen through the screens' back arrows, the notice then shows `kinds`.
    bool backHomeListing(const QStringList &kinds)
    {
        for (int step = 0; step < 4 && screen() && screen()->objectName() != QLatin1String(kHome); ++step) {
            QQuickItem *arrow = backArrow();
            if (!arrow)
                break;
            const QPointer<QQuickItem> left(screen());
            clickThroughX(arrow);
            if (HasFatalFailure() || !waitFor([&] { return screen() != left; }))
                break;
        }
        if (!reach(QString::fromLatin1(kHome)))
            return false;
        const bool shown = waitFor([&] { return kindsListed() == kinds && entries().size() == kinds.size(); });
        EXPECT_TRUE(shown) << "the start notice lists " << entries().join(QStringLiteral(", ")).toStdString() << " where "
                           << (kinds.isEmpty() ? QStringLiteral("nothing") : kinds.join(QStringLiteral(", "))).toStdString() << " is left";
        return shown;
    }
    // The list of a kind, opened from the drawer, shows its doubt at once, naming `kind`.
    void listShowsItsDoubt(const char *drawerEntry, const char *list, const QString &kind)
    {
        ASSERT_TRUE(useDrawerEntry(QString::fromLatin1(drawerEntry)));
        ASSERT_TRUE(reach(QString::fromLatin1(list)));
        EXPECT_TRUE(waitFor([&] { return doubtShown().contains(kind); }))
            << list << " shows no doubt of " << kind.toStdString() << " (shows: \"" << doubtShown().toStdString() << "\")";
    }
    // How the change in doubt under the guard `guard` is named (its figures).
    static QString labelOf(const QString &guard)
    {
        for (const RecordedChange &change : ChangeRecord::instance().of(SessionService::signedInOwner()))
            if (change.guard == guard)
                return change.label;
        return QStringLiteral("(none in doubt)");
    }
    // What the notices shown say of their doubts, and below them.
    QString doubtShown() const { return test::visibleTexts(window()->contentItem(), QStringLiteral("changeDoubtText")); }
    QString noticeMessages() const { return test::visibleTexts(window()->contentItem(), QStringLiteral("changeNoticeMessage")); }

    std::unique_ptr<test::RecordBook> transferBook;
    std::unique_ptr<test::RecordBook> journalBook;
    std::unique_ptr<test::RecordBook> transactionBook;
};

TEST_F(DoubtsLeftAfterAStartRoadTest, EachDoubtStaysPointedToUntilItIsSettled)
{
    serveTheOffice();
    launch();
    ASSERT_TRUE(reach(QString::fromLatin1(kHome)));
    // The transfer's edit: made by the server, its answer lost.
    ASSERT_TRUE(useDrawerEntry(QStringLiteral("drawer_transfers")));
    ASSERT_TRUE(reach(QStringLiteral("TransfersView"), [this] { return !controller()->property("accounts").toList().isEmpty(); }));
    ASSERT_TRUE(click(QStringLiteral("editTransfer")));
    ASSERT_TRUE(reach(QStringLiteral("TransferFormView")));
    ASSERT_TRUE(waitFor([&] { return controller()->property("fromAccountId") == 1; }));
    controller()->setProperty("amount", QStringLiteral("5100"));
    ASSERT_NO_FATAL_FAILURE(loseTheSave("saveTransferButton", *transferBook, true, 1, "/api/v1/accounting/transfers"));
    // The journal entry: not made.
    ASSERT_NO_FATAL_FAILURE(test::fillAJournalEntry(*this, QStringLiteral("rent")));
    ASSERT_NO_FATAL_FAILURE(loseTheSave("createEntryButton", *journalBook, false, 2, "/api/v1/accounting/journal-entries"));
    // The income: made.
    ASSERT_NO_FATAL_FAILURE(test::fillAnIncome(*this, QStringLiteral("till")));
    ASSERT_NO_FATAL_FAILURE(loseTheSave("saveTransactionButton", *transactionBook, true, 3, "/api/v1/accounting/transactions"));

    app.reset();
    test::restartChangeRecord();
    launch();
    ASSERT_TRUE(reach(QString::fromLatin1(kHome)));
    ASSERT_TRUE(waitFor([&] { return entries().size() == 3; })) << entries().join(QStringLiteral(", ")).toStdString();
    const QStringList all{QStringLiteral("Income"), QStringLiteral("Journal entry"), QStringLiteral("Transfer edit")};
    ASSERT_EQ(kindsListed(), all);

    // Found: its form's look finds the edit made, and the form is done with.
    ASSERT_NO_FATAL_FAILURE(clickThroughX(entry(QStringLiteral("Transfer edit"))));
    ASSERT_TRUE(reach(QStringLiteral("TransferFormView"), [this] { return item(QStringLiteral("lookAgainButton")) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(clickThroughX("lookAgainButton"));
    ASSERT_TRUE(waitFor([&] { return inDoubt() == 2 && !item(QStringLiteral("saveTransferButton")); })) << "the edit is still in doubt";
    ASSERT_TRUE(backHomeListing({QStringLiteral("Income"), QStringLiteral("Journal entry")}));
    // Each list shows its own doubt as it opens.
    ASSERT_NO_FATAL_FAILURE(listShowsItsDoubt("journal_entries", "JournalEntriesView", labelOf(saves::guard::journalEntries)));

    // Not made: a look from the journal says so, in place of "it may have been saved", and the
    // entry waits for its form.
    ASSERT_NO_FATAL_FAILURE(clickThroughX("lookAgainButton"));
    const QString notMade = MyTranslation::tr(QStringLiteral("change_not_saved_open_its_form"));
    EXPECT_TRUE(waitFor([&] { return doubtShown() == notMade; })) << "the notice says: " << doubtShown().toStdString();
    EXPECT_EQ(noticeMessages(), QString()) << "the notice says two things";
    EXPECT_EQ(inDoubt(), 2);
    ASSERT_TRUE(backHomeListing({QStringLiteral("Income"), QStringLiteral("Journal entry")}));
    ASSERT_NO_FATAL_FAILURE(listShowsItsDoubt("transactions", "TransactionsView", labelOf(saves::guard::newTransactions)));
    ASSERT_TRUE(backHomeListing({QStringLiteral("Income"), QStringLiteral("Journal entry")}));

    // Its entry opens its form, holding it; save sends it once.
    ASSERT_NO_FATAL_FAILURE(clickThroughX(entry(QStringLiteral("Journal entry"))));
    ASSERT_TRUE(reach(QStringLiteral("JournalEntryFormView"), [this] { return item(QStringLiteral("createEntryButton")) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(clickThroughX("createEntryButton"));
    ASSERT_TRUE(waitFor([&] { return inDoubt() == 1 && journalBook->size() == 1; })) << "the entry is still in doubt";
    ASSERT_TRUE(backHomeListing({QStringLiteral("Income")}));
    ASSERT_NO_FATAL_FAILURE(listShowsItsDoubt("transactions", "TransactionsView", labelOf(saves::guard::newTransactions)));
    ASSERT_TRUE(backHomeListing({QStringLiteral("Income")}));

    // The user's word: "it was saved" on its form.
    ASSERT_NO_FATAL_FAILURE(clickThroughX(entry(QStringLiteral("Income"))));
    ASSERT_TRUE(reach(QStringLiteral("AddTransactionView"), [this] { return item(QStringLiteral("itWasSavedButton")) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(clickThroughX("itWasSavedButton"));
    ASSERT_TRUE(waitFor([&] { return inDoubt() == 0; })) << "the income is still in doubt";
    ASSERT_TRUE(backHomeListing({}));
    EXPECT_EQ(item(QStringLiteral("changesInDoubtNotice")), nullptr) << "nothing is left in doubt";
    EXPECT_EQ(transferBook->size(), 1);
    EXPECT_EQ(journalBook->size(), 1);
    EXPECT_EQ(transactionBook->size(), 1);
    expectNoQmlProblems();
}

} // namespace
