#include "app/modules/journal_entries/controllers/journal_entries_controller.h"
#include "app/core/functions/app_navigation.h"
#include "kit/container.h"
#include "support/doubt_roads.h"
#include "support/bookkeeping_fixture.h"
#include "support/record_book.h"
#include "support/served_state.h"

#include <QPointer>
#include <QUrlQuery>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using feedback::Kind;

// The list, the posting and, with "/id" appended, the details share this path, so a scripted reply
// is told apart by its method and suffix.
const QString kEntries = QStringLiteral("/api/v1/accounting/journal-entries");
const QString kAccounts = QStringLiteral("/api/v1/accounting/chart-of-accounts");

class JournalEntriesControllerTest : public test::BookkeepingFixture
{
protected:
    JournalEntriesControllerTest()
    {
        // The second entry has neither reference nor date, which makes its title fall back to its
        // number.
        server.on("GET", kEntries, 200, R"({"data": [{"id": 1, "ref_no": "JE-0001", "date": "2025-01-02 09:00:00"}, {"id": 2}]})");
        server.on("GET", kAccounts, 200,
                  json({{"success", true}, {"data", {{{"id", 3}, {"name", "Cash"}}, {{"id", 4}, {"name", "Sales"}}}}}));
        // The replies have to be in place before this, because opening the screen starts the list
        // request that the wait below is for.
        open("/journal-entries");
        controller = kit::Container::instance().find<JournalEntriesControllerImpl>();
        // EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(waitUntil([this] { return controller->listStatus() != StatusRequest::loading; }));
    }

    // Opens the empty form and waits for its accounts.
    void openForm()
    {
        // Requests counted after this belong to the form, not to the loading of the list.
        server.clearRequests();
        controller->goToCreateEntry();
        EXPECT_TRUE(waitUntil([this] { return !controller->accounts().isEmpty(); }));
    }

    // Not owned here: the container hands it out, and it dangles once the journal has been left
    // for another screen.
    JournalEntriesControllerImpl *controller = nullptr;
};

TEST_F(JournalEntriesControllerTest, ListsEntriesByReferenceOrNumber)
{
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->listStatus(), StatusRequest::success);
    ASSERT_EQ(controller->entriesModel()->count(), 2);
    // The list shows the day only; the 09:00:00 of the reply is cut off.
    EXPECT_EQ(controller->entriesModel()->get(0).value("date").toString(), QStringLiteral("2025-01-02"));
    EXPECT_EQ(controller->entriesModel()->get(1).value("title").toString(), QStringLiteral("JE-2"));

    // An id sent as text instead of a number fails the whole list, and the two rows shown before
    // are dropped rather than left standing beside a failure.
    server.on("GET", kEntries, 200, R"({"data": [{"id": "1"}]})");
    test::run(controller->fetchListAsync());
    EXPECT_EQ(controller->listStatus(), StatusRequest::failure);
    EXPECT_FALSE(controller->entriesPage());
    EXPECT_EQ(controller->entriesModel()->count(), 0);
}

TEST_F(JournalEntriesControllerTest, FormChecksRunInOrderAndNothingIsSentUntilTheyPass)
{
    openForm();
    EXPECT_EQ(currentRoute(), QStringLiteral("/journal-entry-form"));
    ASSERT_EQ(controller->accounts().size(), 2);
    // Forgets the accounts request made on opening, so that the count of 0 further down speaks for
    // the refused saves alone.
    server.clearRequests();

    // 1. The date is required.
    test::run(controller->createOrUpdateAsync());
    // A missing date is told beside its field and raises no notice, unlike the line count and the
    // balance, which are told by a snackbar.
    EXPECT_EQ(controller->dateError(), QStringLiteral("Date is required"));
    EXPECT_TRUE(notices.notices().isEmpty());

    // 2. At least two lines.
    controller->setDate(QStringLiteral("2025-02-01"));
    test::run(controller->createOrUpdateAsync());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "Error", "At least two lines must be added."));

    // 3. Every line names an account.
    controller->addLine();
    controller->addLine();
    notices.clear();
    test::run(controller->createOrUpdateAsync());
    // A line without an account is also told on the line itself, so the notices stay empty.
    EXPECT_EQ(controller->lineControllers().at(0)->accountError(), QStringLiteral("مطلوب"));
    EXPECT_TRUE(notices.notices().isEmpty());

    // 4. Balanced: a cent off is refused.
    controller->setLineAccount(0, 3);
    controller->setLineAccount(1, 4);
    controller->setLineDebit(0, QStringLiteral("100.00"));
    controller->setLineCredit(1, QStringLiteral("99.99"));
    EXPECT_FALSE(controller->isBalanced());
    EXPECT_EQ(controller->difference(), QStringLiteral("0.01"));
    test::run(controller->createOrUpdateAsync());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "Error", "القيد غير متوازن"));
    EXPECT_EQ(server.requestCount(), 0);

    // Under a cent passes the rule.
    controller->updateLine(1, std::nullopt, kit::Decimal(), kit::Decimal::fromText("99.995"));
    EXPECT_TRUE(controller->isBalanced());

    // A refused reply keeps the form open with the failure status.
    server.on("POST", kEntries, 200, R"({"success": false})");
    // The HTTP status is 200 here, so it is the "success": false in the body that makes this a
    // failure.
    test::run(controller->createOrUpdateAsync());
    EXPECT_EQ(controller->formStatus(), StatusRequest::failure);
    EXPECT_EQ(currentRoute(), QStringLiteral("/journal-entry-form"));
    // The zero side of each line and the note not yet entered are left out of the body, and 99.995
    // goes out unrounded.
    EXPECT_EQ(server.lastRequest().body,
              QByteArray(R"({"date":"2025-02-01","lines":[{"account_id":3,"debit":100.0},{"account_id":4,"credit":99.995}]})"));

    controller->setLineCredit(1, QStringLiteral("100"));
    controller->setNote(QStringLiteral("Opening"));
    server.on("POST", kEntries, 201, R"({"success": true})");
    server.clearRequests();
    test::run(controller->createOrUpdateAsync());
    EXPECT_EQ(controller->formStatus(), StatusRequest::success);
    EXPECT_EQ(currentRoute(), QStringLiteral("/journal-entries"));
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "Success", "Operation completed successfully"));
    // Back on the list, the controller reads the entries again, so the last request turns from the
    // POST into a GET.
    EXPECT_TRUE(waitUntil([this] { return server.lastRequest().method == QLatin1String("GET"); }));
}

TEST_F(JournalEntriesControllerTest, LineEditingRules)
{
    openForm();
    controller->addLine();
    controller->addLine();
    // With exactly two lines the removal is refused with a warning and both stay.
    controller->removeLine(0);
    EXPECT_EQ(controller->lineControllers().size(), 2);
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "Warning", "The entry must contain at least two lines."));
    EXPECT_FALSE(controller->canRemoveLines());

    JournalLineController *line = controller->lineControllers().at(0);
    controller->setLineCredit(0, QStringLiteral("20.00"));
    // A debit of 0 leaves the credit's text standing but sets the credit in the model to zero, so
    // the two differ at this point.
    controller->setLineDebit(0, QStringLiteral("0"));
    EXPECT_EQ(line->creditText(), QStringLiteral("20.00"));
    EXPECT_TRUE(line->lineModel().credit.isZero());
    // Entered again because the model's credit is now zero, and the next step needs a credit that
    // a real debit can clear.
    controller->setLineCredit(0, QStringLiteral("20.00"));
    controller->setLineDebit(0, QStringLiteral("50"));
    EXPECT_EQ(line->creditText(), QString());
    EXPECT_TRUE(line->lineModel().credit.isZero());
    EXPECT_EQ(line->lineModel().debit.toFixed(2), QStringLiteral("50.00"));

    struct Typed {
        const char *text;
        const char *kept;
    };
    // Digits past the second decimal are cut, not rounded: 12.345 gives 12.34. Text ends at the
    // first character that does not fit, so "1,5" gives "1", while a trailing or leading point is
    // kept. Arabic and Persian digits, and the Arabic decimal separator, stay as typed.
    for (const Typed &t : {Typed{"12.345", "12.34"}, Typed{"abc", ""}, Typed{"7.", "7."}, Typed{"1,5", "1"}, Typed{".5", ".5"},
                          Typed{"١٢٫٣٤٥", "١٢٫٣٤"}, Typed{"۱۲.۵", "۱۲.۵"}})
        EXPECT_EQ(JournalLineController::filterAmount(QString::fromUtf8(t.text)), QString::fromUtf8(t.kept)) << t.text;

    // A row keeps its object when a row above it goes.
    controller->addLine();
    // Three lines allow a removal; the same pointer must then be found one place higher, at index
    // 1.
    JournalLineController *third = controller->lineControllers().at(2);
    controller->removeLine(0);
    EXPECT_EQ(controller->lineControllers().at(1), third);
}

TEST_F(JournalEntriesControllerTest, DetailsApplyOnlyWhileTheDetailsScreenIsOnTop)
{
    server.on("GET", kEntries + "/1", test::ScriptedReply{200, R"({"success": true, "data": {"id": 1, "lines": [{"account_id": 9, "debit": 5}]}})"});
    controller->goToDetails(1);
    ASSERT_TRUE(waitUntil([this] { return controller->detailsStatus() == StatusRequest::success; }));
    const QVariantMap shown = controller->selectedEntryView();
    EXPECT_EQ(shown.value("title").toString(), QStringLiteral("JE-1"));
    EXPECT_EQ(shown.value("addedBy").toString(), QStringLiteral("Unknown"));
    const QVariantMap line = shown.value("lines").toList().at(0).toMap();
    // Account 9 has no name in the reply and is not among the scripted accounts, so its number
    // stands in for the name.
    EXPECT_EQ(line.value("account").toString(), QStringLiteral("Account #9"));
    EXPECT_EQ(line.value("debit").toString(), QStringLiteral("5.00"));
    EXPECT_EQ(line.value("credit").toString(), QStringLiteral("-"));

    // A second entry: the first stays on screen until the second arrives.
    server.on("GET", kEntries + "/2", test::ScriptedReply{200, R"({"success": true, "data": {"id": 2}})", QStringLiteral("application/json"), 200});
    // The task is started but not yet waited for, which lets the state between request and reply
    // be checked; run() below then finishes it.
    QCoro::Task<std::optional<JournalEntryModel>> second = controller->fetchById(2);
    test::processEvents(50);
    EXPECT_EQ(controller->selectedEntry()->id, 1);
    test::run(std::move(second));
    EXPECT_EQ(controller->selectedEntry()->id, 2);

    // Away from the details screen a reply changes nothing.
    nav::back();
    test::processEvents();
    // The caller still receives entry 1, but the selection stays on 2: what fetchById returns and
    // what it shows are separate.
    const auto fetched = test::run(controller->fetchById(1));
    EXPECT_EQ(fetched->id, 1);
    EXPECT_EQ(controller->selectedEntry()->id, 2);
}

// The server's entries, one to a page: one of the same day with other lines, then what is posted.
class ServedEntries : public test::ServedState
{
public:
    // The entry held from the start shares its date and accounts with the one the tests enter and
    // differs in amount, so a search going by date or accounts alone would take it for theirs.
    explicit ServedEntries(test::LoopbackServer &server)
        : ServedState(server, kit::Json::array({{{"id", 1}, {"date", "2025-02-01"},
                                                 {"lines", {{{"account_id", 3}, {"debit", 5}}, {{"account_id", 4}, {"credit", 5}}}}}}))
    {
        show(kEntries, [](const kit::Json &held, const test::RecordedRequest &request) {
            // Pages count from 1; a missing or unreadable page number becomes 0 in toInt() and is
            // raised to 1.
            const std::size_t page = std::max(1, QUrlQuery(request.query).queryItemValue("page").toInt());
            kit::Json shown = kit::Json::array();
            // A page past the end answers with an empty list, not an error.
            if (page <= held.size())
                shown.push_back(held[page - 1]);
            const int last = std::max(1, int(held.size()));
            return kit::Json{{"data", shown}, {"meta", {{"pagination", {{"page", page}, {"per_page", 1}, {"total", held.size()}, {"last_page", last}}}}}};
        });
        // The id comes from the count before the entry is added: with one held, the first posted
        // gets 101 and lands on page 2, out of reach of a search that reads only the first page.
        change(QStringLiteral("POST"), kEntries, [](kit::Json &held, const kit::Json &body) {
            kit::Json entry = body;
            entry["id"] = 100 + held.size();
            held.push_back(entry);
        }, {{"success", true}});
    }

    // The debit of each entry held, oldest first.
    QList<int> debits() const
    {
        QList<int> amounts;
        // Reads the first line only, which is where enterEntry puts the debit.
        for (const kit::Json &entry : held())
            amounts << entry["lines"][0]["debit"].get<int>();
        return amounts;
    }
};

class JournalEntryFormTest : public JournalEntriesControllerTest
{
protected:
    // The journal opened anew on an empty form.
    void openNewForm()
    {
        open("/journal-entries");
        controller = kit::Container::instance().find<JournalEntriesControllerImpl>();
        openForm();
    }

    // Cash received for sales, `amount` on both sides.
    void enterEntry(const QString &amount)
    {
        controller->setDate(QStringLiteral("2025-02-01"));
        // Lines are added only up to two, so a second call on the same form overwrites the amounts
        // instead of adding lines.
        while (controller->lineControllers().size() < 2)
            controller->addLine();
        controller->setLineAccount(0, 3);
        controller->setLineAccount(1, 4);
        controller->setLineDebit(0, amount);
        controller->setLineCredit(1, amount);
    }
};

// Created again from the same form, or from a form opened anew after the journal was left; the
// entries of the day run to several pages.
TEST_F(JournalEntryFormTest, AnEntryWhoseAnswerIsLostIsLookedForBeforeItIsSentAgain)
{
    for (const test::DoubtRoad road : test::kDoubtRoads) {
        for (const test::LostAnswer &lost : test::lostAnswers()) {
            SCOPED_TRACE(std::string(lost.name) + ", " + test::doubtRoadName(road));
            // A new server for each round starts the count of changes at zero and the books at the
            // one entry of 5.
            ServedEntries books(server);
            openNewForm();
            enterEntry(QStringLiteral("120"));
            notices.clear();
            books.loseNextAnswer(lost.reply, lost.made);
            test::run(controller->createOrUpdateAsync());
            EXPECT_TRUE(toldMayHaveBeenSaved());
            // The post counts as received whether or not the server made the entry before its
            // answer was lost.
            EXPECT_EQ(books.changesReceived(), 1);
            EXPECT_EQ(currentRoute(), QStringLiteral("/journal-entry-form"));
            EXPECT_EQ(controller->formStatus(), StatusRequest::none);

            if (road != test::DoubtRoad::sameForm) {
                QPointer<JournalEntriesControllerImpl> left(controller);
                open("/home_view");
                // The old controller is really gone, so what is known of the doubtful entry cannot
                // come from the form's own state.
                ASSERT_FALSE(left);
                if (road == test::DoubtRoad::restarted)
                    test::restartChangeRecord();
                openNewForm();
                enterEntry(QStringLiteral("120"));
            }
            notices.clear();
            test::run(controller->createOrUpdateAsync());
            if (lost.made) {
                // The entry found may be another device's: named, and the form waits for its user.
                EXPECT_FALSE(controller->saveNotice()->likeRecord().isEmpty());
                EXPECT_EQ(currentRoute(), QStringLiteral("/journal-entry-form"));
                test::run(controller->saveNotice()->settleByHand(Appeared::yes));
            }
            // An entry that was made is settled without a second post; one that was not made is
            // posted again, which gives 2. The books end the same either way, with 120 held once.
            EXPECT_EQ(books.changesReceived(), lost.made ? 1 : 2);
            EXPECT_EQ(books.debits(), QList<int>({5, 120}));
            EXPECT_EQ(toldFoundSaved(), lost.made);
            EXPECT_EQ(currentRoute(), QStringLiteral("/journal-entries"));
        }
    }
}

// An entry of 120 in doubt, corrected to 130: the 120 made, nothing is sent and the form keeps
// 130 for a press of its own; not made, 130 goes out.
TEST_F(JournalEntryFormTest, ACorrectedEntryIsNeverTakenForTheOneInDoubt)
{
    for (const test::LostAnswer &lost : test::lostAnswers()) {
        SCOPED_TRACE(lost.name);
        ServedEntries books(server);
        openNewForm();
        enterEntry(QStringLiteral("120"));
        books.loseNextAnswer(lost.reply, lost.made);
        test::run(controller->createOrUpdateAsync());
        ASSERT_TRUE(toldMayHaveBeenSaved());

        // Same form, same two lines: only the amount in doubt changes, from 120 to 130.
        enterEntry(QStringLiteral("130"));
        notices.clear();
        test::run(controller->createOrUpdateAsync());
        EXPECT_FALSE(test::toldFailure(notices));
        if (lost.made) {
            // The 120 found may be another device's: nothing is sent until the user says.
            EXPECT_EQ(books.changesReceived(), 1);
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_earlier_still_in_doubt"));
            notices.clear();
            test::run(controller->saveNotice()->settleByHand(Appeared::yes));
            EXPECT_EQ(books.changesReceived(), 1);
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_earlier_found_saved"));
            // The entry found is the earlier 120, so the user must not be told that the 130 on the
            // form is saved.
            EXPECT_FALSE(toldFoundSaved());
            EXPECT_EQ(currentRoute(), QStringLiteral("/journal-entry-form"));
            EXPECT_EQ(controller->lineControllers().at(0)->debitText(), QStringLiteral("130"));
            EXPECT_EQ(controller->formStatus(), StatusRequest::none);

            notices.clear();
            // With the doubt settled, this press sends the 130 as an entry of its own.
            test::run(controller->createOrUpdateAsync());
        } else {
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "info", "change_earlier_not_saved"));
        }
        // Two posts either way, but the 120 is in the books only if the server made it before its
        // answer was lost.
        EXPECT_EQ(books.changesReceived(), 2);
        EXPECT_EQ(books.debits(), lost.made ? QList<int>({5, 120, 130}) : QList<int>({5, 130}));
        EXPECT_EQ(currentRoute(), QStringLiteral("/journal-entries"));
    }
}

} // namespace
