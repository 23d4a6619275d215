// Changes of the personal ledger whose answer is lost, against a ledger store on the loopback
// server that makes the change (or does not) and then loses the answer: the user is told it
// may have been saved, never that it failed; the screen loads what the server holds; and the
// same change made again looks first and is sent only when it is not there.
#include "app/core/class/change_guard.h"
#include "app/core/class/http_transport.h"
#include "app/core/localization/my_translation.h"
#include "app/modules/personal_ledger/bindings/add_personal_transaction_binding.h"
#include "app/modules/personal_ledger/controllers/add_personal_transaction_controller.h"
#include "app/modules/personal_ledger/controllers/personal_contact_details_controller.h"
#include "app/modules/personal_ledger/controllers/personal_ledger_controller.h"
#include "kit/container.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/doubt_roads.h"
#include "support/ledger_fixture.h"
#include "support/ledger_store.h"

#include <functional>
#include <gtest/gtest.h>

namespace ledger_lost_answer {

using feedback::Kind;

const QString kDashboard = QStringLiteral("/api/v1/personal-ledger");
const QString kAli = QStringLiteral("/api/v1/personal-ledger/contacts/1");
const QString kTransactions = QStringLiteral("/api/v1/personal-ledger/transactions");

TransactionFormResult formOf(const QString &name, const QString &phone, const QString &amount, std::optional<qint64> editing = std::nullopt)
{
    TransactionFormResult result;
    result.isEdit = editing.has_value();
    result.id = editing;
    result.transactionId = editing.value_or(0);
    result.data = {{"amount", amount},       {"transaction_date", "2026-12-14"}, {"notes", "tea"},
                   {"contact_name", name},   {"contact_phone", phone},           {"type", "debt"},
                   {"currency", "SAR"},      {"user_type", "customer"},          {"attachment_type", "file"}};
    return result;
}

struct Loss {
    const char *name;
    test::ScriptedReply lost;
    bool made;
};

const Loss kLosses[] = {
    {"dropped, made", {.drop = true}, true},
    {"a success that says nothing, made", {.status = 204, .body = "", .contentType = "text/plain"}, true},
    {"gateway 504, made", {.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = "text/html"}, true},
    {"gateway 504, not made", {.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = "text/html"}, false},
    {"closed unanswered, not made", {.closeUnanswered = true}, false},
};

class LedgerLostAnswerTest : public test::LedgerFixture
{
protected:
    LedgerLostAnswerTest() { env.prefs().setString("token", "tok-9"); }

    // What one attempt came to: made (or found made), and the text the form shows.
    struct Attempt {
        bool made = false;
        QString note;
    };
    struct Change {
        const char *name;
        QString method;
        QString path;
        std::function<Attempt()> run;
        std::function<bool()> shows; // the server holds the change once
        // Where a like record found is named for its user to tell (a new transaction); none for
        // a change known by its own record.
        std::function<ChangeNotice *()> notice = {};
    };

    PersonalLedgerController &dashboard()
    {
        if (!kit::Container::instance().isRegistered<PersonalLedgerController>()) {
            open(QStringLiteral("/customer-home"));
            EXPECT_TRUE(test::waitUntil([] { return kit::Container::instance().find<PersonalLedgerController>() != nullptr; }));
        }
        return *kit::Container::instance().find<PersonalLedgerController>();
    }
    std::unique_ptr<PersonalContactDetailsController> statement()
    {
        auto controller = std::make_unique<PersonalContactDetailsController>(nullptr, nullptr, nullptr, nullptr);
        controller->start(1);
        EXPECT_TRUE(test::waitUntil([&] { return controller->statusRequest() != StatusRequest::loading; }));
        return controller;
    }
    // Ali's form for a debt of `amount` opened from his statement on its own route (its own
    // binding); the form's controller, or none.
    AddPersonalTransactionController *debtForm(PersonalContactDetailsController &page, std::optional<QCoro::Task<void>> &adding, const QString &amount)
    {
        useFormRoute();
        adding.emplace(page.addTransactionAsync(QStringLiteral("SAR"), QStringLiteral("debt")));
        auto *entry = kit::Container::instance().find<AddPersonalTransactionController>();
        if (entry) {
            entry->setAmount(amount);
            entry->onUserTypeChanged(QStringLiteral("customer"));
        }
        return entry;
    }
    // The transaction form on its own route, with its own binding.
    void useFormRoute()
    {
        QList<kit::RouteDefinition> routes = router().routes();
        routes.removeIf([](const kit::RouteDefinition &row) { return row.name == QStringLiteral("/add-personal-transaction"); });
        routes << testRoutes({{"/add-personal-transaction", &AddPersonalTransactionBinding::dependencies}});
        router().setRoutes(routes);
    }
    int sent(const Change &change) const { return int(requestsTo(change.method, change.path).size()); }
    // A read of the screen's records came after the change.
    bool reloadedAfter(const Change &change) const
    {
        bool changed = false;
        for (const test::RecordedRequest &r : server.requests()) {
            changed = changed || (r.method == change.method && r.path == change.path);
            if (changed && r.method == "GET" && (r.path == kDashboard || r.path == kAli))
                return true;
        }
        return false;
    }

    // Runs `change` against each loss, a fresh store each time; a 204 without a word is one
    // of them unless it is the change's plain success (a deletion's).
    void check(const std::function<Change(test::LedgerStore &)> &make, bool emptySuccessTells = false)
    {
        for (const Loss &loss : kLosses) {
            if (emptySuccessTells && loss.lost.status == 204)
                continue;
            auto store = std::make_unique<test::LedgerStore>(server);
            PersonalLedgerController &ledger = dashboard();
            test::run(ledger.getLedgerDataAsync());
            const Change change = make(*store);
            SCOPED_TRACE(std::string(change.name) + ", " + loss.name);
            server.clearRequests();
            notices.clear();

            store->loseNextAnswer(loss.lost, loss.made);
            const Attempt first = change.run();
            EXPECT_FALSE(first.made);
            EXPECT_EQ(sent(change), 1);
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
            for (const feedback::Notice &notice : notices.notices())
                EXPECT_NE(notice.kind, Kind::errorSnackbar) << notice.message.toStdString();
            ASSERT_TRUE(test::waitUntil([&] { return reloadedAfter(change); })) << "what the server holds is loaded again";

            notices.clear();
            Attempt second = change.run();
            if (change.notice && loss.made) {
                // The transaction found may be another device's: named, and the user says it is theirs.
                EXPECT_FALSE(second.made);
                EXPECT_FALSE(change.notice()->likeRecord().isEmpty());
                EXPECT_EQ(sent(change), 1);
                test::run(change.notice()->settleByHand(Appeared::yes));
                EXPECT_FALSE(change.notice()->inDoubt());
                EXPECT_TRUE(notices.has(Kind::lastingNotice, "info", "change_taken_as_saved"));
                second.made = true;
            } else {
                EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), loss.made);
            }
            EXPECT_TRUE(second.made);
            EXPECT_EQ(sent(change), loss.made ? 1 : 2);
            EXPECT_TRUE(change.shows());
            EXPECT_FALSE(ledger.changes().anyInDoubt());
            test::processEvents(20);
        }
    }
};

TEST_F(LedgerLostAnswerTest, TheDashboardsFormIsSavedOnceForAKnownOrANewContact)
{
    for (const char *phone : {"0501", "0599"}) {
        check([this, phone](test::LedgerStore &store) {
            return Change{phone, "POST", kTransactions,
                          [this, phone] {
                              const TransactionFormOutcome outcome =
                                  test::run(dashboard().handleAddTransactionResult(formOf("Nora", phone, "40")));
                              EXPECT_EQ(outcome.refusal, "") << "the form's notice tells a lost answer";
                              return Attempt{outcome.accepted, outcome.refusal};
                          },
                          [&store, phone] {
                              int forty = 0;
                              for (const kit::Json &t : store.transactionsOf(phone))
                                  forty += t.value("amount", 0.0) == 40.0;
                              return forty == 1;
                          },
                          [this] { return dashboard().formNotice(); }};
        });
    }
}

TEST_F(LedgerLostAnswerTest, ArchivingOneOrAllSettledContactsIsFoundWhenItWasMade)
{
    check([this](test::LedgerStore &store) {
        // The row as the dashboard shows it before the first swipe (the reload may take it away).
        PersonalContactModel omar;
        for (const PersonalContactModel &c : dashboard().allContacts())
            if (c.id == 3)
                omar = c;
        EXPECT_EQ(omar.id, 3);
        return Change{"one contact", "PUT", QStringLiteral("/api/v1/personal-ledger/contacts/3/archive"),
                      [this, omar] {
                          PersonalLedgerController &ledger = dashboard();
                          test::run(ledger.archiveContact(omar));
                          test::waitUntil([&] { return ledger.statusRequest() != StatusRequest::loading; });
                          return Attempt{notices.has(Kind::successSnackbar, "archived", "archived") ||
                                         notices.has(Kind::lastingNotice, "info", "change_found_saved"), {}};
                      },
                      [&store] { return store.contact(3).value("archived", false); }};
    });
    check([this](test::LedgerStore &store) {
        return Change{"all settled", "POST", QStringLiteral("/api/v1/personal-ledger/archive-all"),
                      [this] {
                          PersonalLedgerController &ledger = dashboard();
                          test::run(ledger.archiveAllContacts());
                          test::waitUntil([&] { return ledger.statusRequest() != StatusRequest::loading; });
                          return Attempt{notices.has(Kind::successSnackbar, "archived", "Zero balance contacts archived.") ||
                                         notices.has(Kind::lastingNotice, "info", "change_found_saved"), {}};
                      },
                      [&store] { return store.contact(3).value("archived", false) && !store.contact(1).value("archived", false); }};
    });
}

// The dashboard's archive, archive of all settled contacts and form whose answer was lost, pressed
// again on the same dashboard, on the dashboard opened again and after the application started
// again: looked for on the server (its contacts, the form's contact's transactions) and sent again
// only when not made.
TEST_F(LedgerLostAnswerTest, ADashboardsChangeInDoubtIsLookedForOnEveryRoad)
{
    PersonalContactModel omar;
    const struct {
        const char *name;
        QString method;
        QString path;
        std::function<void()> press;
        std::function<bool(test::LedgerStore &)> shows;
        bool named; // a like record found is named for its user to tell
    } changes[] = {
        {"archive", "PUT", QStringLiteral("/api/v1/personal-ledger/contacts/3/archive"), [&] { test::run(dashboard().archiveContact(omar)); },
         [](test::LedgerStore &store) { return store.contact(3).value("archived", false); }, false},
        {"archive all", "POST", QStringLiteral("/api/v1/personal-ledger/archive-all"), [this] { test::run(dashboard().archiveAllContacts()); },
         [](test::LedgerStore &store) { return store.contact(3).value("archived", false) && !store.contact(1).value("archived", false); }, false},
        {"new contact's debt", "POST", kTransactions,
         [this] { test::run(dashboard().handleAddTransactionResult(formOf("Nora", "0599", "40"))); },
         [](test::LedgerStore &store) { return store.transactionsOf("0599").size() == 1; }, true},
    };
    for (const test::DoubtRoad road : test::kDoubtRoads) {
        for (const auto &change : changes) {
            for (const Loss &loss : kLosses) {
                SCOPED_TRACE(std::string(change.name) + ", " + loss.name + ", " + test::doubtRoadName(road));
                test::LedgerStore store(server);
                test::run(dashboard().getLedgerDataAsync());
                for (const PersonalContactModel &c : dashboard().allContacts())
                    if (c.id == 3)
                        omar = c;
                ASSERT_EQ(omar.id, 3);
                server.clearRequests();
                notices.clear();
                store.loseNextAnswer(loss.lost, loss.made);
                change.press();
                EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
                ASSERT_TRUE(test::waitUntil([this] { return dashboard().statusRequest() != StatusRequest::loading; }));
                if (road != test::DoubtRoad::sameForm) {
                    ASSERT_TRUE(test::leaveScreens(road, &dashboard(), [this] { open(QStringLiteral("/home_view")); }));
                }

                notices.clear();
                change.press();
                PersonalLedgerController &ledger = dashboard();
                if (change.named && loss.made) {
                    EXPECT_FALSE(ledger.formNotice()->likeRecord().isEmpty());
                    test::run(ledger.formNotice()->settleByHand(Appeared::yes));
                } else {
                    EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), loss.made);
                }
                EXPECT_EQ(requestsTo(change.method, change.path).size(), loss.made ? 1 : 2);
                EXPECT_TRUE(change.shows(store));
                EXPECT_FALSE(ledger.changes().anyInDoubt());
                test::processEvents(20);
            }
        }
    }
}

TEST_F(LedgerLostAnswerTest, TheStatementsAddEditAndDeleteAreMadeOnce)
{
    std::unique_ptr<PersonalContactDetailsController> page;
    const auto upload = [&page](TransactionFormResult result) {
        const TransactionFormOutcome outcome = test::run(page->uploadTransactionForm(std::move(result)));
        EXPECT_EQ(outcome.refusal, "") << "the form's notice tells a lost answer";
        EXPECT_EQ(page->changes().anyInDoubt(), !outcome.accepted);
        return Attempt{outcome.accepted, outcome.refusal};
    };
    check([&](test::LedgerStore &store) {
        page = statement();
        return Change{"add", "POST", kTransactions, [&upload] { return upload(formOf("Ali", "0501", "40")); },
                      [&store] { return store.transactionsOf("0501").size() == 2; }, [&page] { return page->formNotice(); }};
    });
    check([&](test::LedgerStore &store) {
        page = statement();
        return Change{"edit", "POST", kTransactions + "/31", [&upload] { return upload(formOf("Ali", "0501", "150", 31)); },
                      [&store] {
                          const kit::Json all = store.transactionsOf("0501");
                          return all.size() == 1 && all[0].value("amount", 0.0) == 150.0;
                      }};
    });
    check([&](test::LedgerStore &store) {
        page = statement();
        return Change{"delete", "DELETE", kTransactions + "/31",
                      [&] {
                          test::run(page->deleteTransaction(31));
                          return Attempt{notices.has(Kind::successSnackbar, "success", "deleted") ||
                                         notices.has(Kind::lastingNotice, "info", "change_found_saved"), {}};
                      },
                      [&store] { return store.transactionsOf("0501").empty(); }};
    }, true);
}

// The statement's add, edit and delete whose answer was lost, pressed again on the same page,
// on the page opened again and after the application started again: looked for among the
// contact's transactions on the server, sent again only when not made, held once.
TEST_F(LedgerLostAnswerTest, AStatementsChangeInDoubtIsLookedForOnEveryRoad)
{
    const struct {
        const char *name;
        QString method;
        QString path;
        std::function<void(PersonalContactDetailsController &)> press;
        std::function<bool(test::LedgerStore &)> shows;
    } changes[] = {
        {"add", "POST", kTransactions, [](PersonalContactDetailsController &page) { test::run(page.uploadTransactionForm(formOf("Ali", "0501", "40"))); },
         [](test::LedgerStore &store) { return store.transactionsOf("0501").size() == 2; }},
        {"edit", "POST", kTransactions + "/31",
         [](PersonalContactDetailsController &page) { test::run(page.uploadTransactionForm(formOf("Ali", "0501", "150", 31))); },
         [](test::LedgerStore &store) {
             const kit::Json all = store.transactionsOf("0501");
             return all.size() == 1 && all[0].value("amount", 0.0) == 150.0;
         }},
        {"delete", "DELETE", kTransactions + "/31", [](PersonalContactDetailsController &page) { test::run(page.deleteTransaction(31)); },
         [](test::LedgerStore &store) { return store.transactionsOf("0501").empty(); }},
    };
    for (const test::DoubtRoad road : test::kDoubtRoads) {
        for (const auto &change : changes) {
            const bool deleting = change.method == "DELETE";
            for (const Loss &loss : kLosses) {
                if (deleting && loss.lost.status == 204)
                    continue; // a deletion's plain success
                SCOPED_TRACE(std::string(change.name) + ", " + loss.name + ", " + test::doubtRoadName(road));
                test::LedgerStore store(server);
                test::run(dashboard().getLedgerDataAsync()); // the dashboard's repository uploads the forms
                std::unique_ptr<PersonalContactDetailsController> page = statement();
                server.clearRequests();
                notices.clear();
                store.loseNextAnswer(loss.lost, loss.made);
                change.press(*page);
                EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
                ASSERT_TRUE(page->changes().anyInDoubt());
                ASSERT_TRUE(test::waitUntil([&] { return page->statusRequest() != StatusRequest::loading; }));
                if (road != test::DoubtRoad::sameForm) {
                    ASSERT_TRUE(test::leaveScreens(road, page.get(), [&page] { page.reset(); }));
                    page = statement();
                }

                notices.clear();
                change.press(*page);
                if (change.path == kTransactions && loss.made) {
                    // The transaction found may be another device's: named, and its user says it is theirs.
                    EXPECT_FALSE(page->formNotice()->likeRecord().isEmpty());
                    test::run(page->formNotice()->settleByHand(Appeared::yes));
                } else {
                    EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), loss.made);
                }
                EXPECT_EQ(requestsTo(change.method, change.path).size(), loss.made ? 1 : 2);
                EXPECT_TRUE(change.shows(store));
                EXPECT_FALSE(page->changes().anyInDoubt());
                test::processEvents(20);
            }
        }
    }
}

// A form corrected after its answer was lost (40, then 45; an edit to 150, then 160) is another
// change: never "found saved"; the earlier is settled first and the corrected one sent once.
TEST_F(LedgerLostAnswerTest, AFormCorrectedAfterALostAnswerIsSentOnce)
{
    for (const bool onStatement : {false, true}) {
        for (const bool made : {true, false}) {
            SCOPED_TRACE(std::string(onStatement ? "statement edit, " : "dashboard add, ") + (made ? "made" : "not made"));
            test::LedgerStore store(server);
            PersonalLedgerController &ledger = dashboard();
            test::run(ledger.getLedgerDataAsync());
            std::unique_ptr<PersonalContactDetailsController> page = onStatement ? statement() : nullptr;
            const QString path = onStatement ? kTransactions + "/31" : kTransactions;
            const auto save = [&](const QString &amount) {
                const TransactionFormResult form = onStatement ? formOf("Ali", "0501", amount, 31) : formOf("Nora", "0501", amount);
                return onStatement ? test::run(page->uploadTransactionForm(form)) : test::run(ledger.handleAddTransactionResult(form));
            };
            server.clearRequests();
            store.loseNextAnswer({.drop = true}, made);
            EXPECT_FALSE(save(onStatement ? "150" : "40").accepted);
            ASSERT_EQ(requestsTo("POST", path).size(), 1);

            notices.clear();
            const bool atOnce = save(onStatement ? "160" : "45").accepted;
            EXPECT_FALSE(notices.has(Kind::lastingNotice, "info", "change_found_saved"));
            EXPECT_EQ(atOnce, !made);
            if (made) {
                EXPECT_EQ(requestsTo("POST", path).size(), 1) << "nothing sent while told of the earlier one";
                if (!onStatement) {
                    // The earlier transaction found may be another device's: named, it waits for
                    // its user's word; "that is mine" settles it.
                    EXPECT_FALSE(ledger.formNotice()->likeRecord().isEmpty());
                    test::run(ledger.formNotice()->settleByHand(Appeared::yes));
                    EXPECT_EQ(requestsTo("POST", path).size(), 1);
                }
                EXPECT_TRUE(save(onStatement ? "160" : "45").accepted);
            }
            EXPECT_EQ(requestsTo("POST", path).size(), 2);
            double corrected = 0;
            for (const kit::Json &t : store.transactionsOf("0501"))
                corrected += t.value("amount", 0.0) == (onStatement ? 160.0 : 45.0);
            EXPECT_EQ(corrected, 1);
            test::processEvents(20);
        }
    }
}

// What the ledger held before a new transaction is what the server held when it was sent,
// never the list on screen: a like transaction another device added meanwhile is never taken
// for a lost one that was not made, on the dashboard or on the contact's page.
TEST_F(LedgerLostAnswerTest, ALikeTransactionOfAnotherDeviceIsNeverTakenForTheLostOne)
{
    const struct {
        const char *name;
        std::function<TransactionFormOutcome(PersonalContactDetailsController &)> save;
    } screens[] = {
        {"the dashboard", [this](PersonalContactDetailsController &) { return test::run(dashboard().handleAddTransactionResult(formOf("Ali", "0501", "40"))); }},
        {"Ali's page", [](PersonalContactDetailsController &page) { return test::run(page.uploadTransactionForm(formOf("Ali", "0501", "40"))); }},
    };
    for (const auto &screen : screens) {
        SCOPED_TRACE(screen.name);
        test::LedgerStore store(server);
        test::run(dashboard().getLedgerDataAsync());
        const std::unique_ptr<PersonalContactDetailsController> page = statement();
        store.addTransaction(1, 40); // another device: the screens still show Ali's 100 alone
        server.clearRequests();
        store.loseNextAnswer({.drop = true}, false);
        EXPECT_FALSE(screen.save(*page).accepted);

        notices.clear();
        EXPECT_TRUE(screen.save(*page).accepted) << "not made: sent again";
        EXPECT_EQ(requestsTo("POST", kTransactions).size(), 2);
        EXPECT_FALSE(notices.has(Kind::lastingNotice, "info", "change_found_saved"));
        EXPECT_EQ(store.transactionsOf("0501").size(), 3u);
        test::processEvents(20);
    }
}

// On the form itself: the save whose answer is lost leaves the form open with word that it
// may have been saved (not "operation_failed"); saving again finds it and closes the form.
TEST_F(LedgerLostAnswerTest, TheFormSaysItMayHaveBeenSavedAndASecondSaveFindsIt)
{
    // The form's messages read the installed tables.
    struct Installed {
        kit::Translations tables;
        Installed() { MyTranslation::install(tables); }
        ~Installed() { MyTranslation::uninstall(tables); }
    } translations;
    test::LedgerStore store(server);
    dashboard();
    auto page = statement();
    std::optional<QCoro::Task<void>> adding;
    auto *entry = debtForm(*page, adding, QStringLiteral("40"));
    ASSERT_TRUE(entry);
    server.clearRequests();
    store.loseNextAnswer({.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = "text/html"});
    entry->saveTransaction();
    ASSERT_TRUE(test::waitUntil([entry] { return !entry->isSaving() && entry->saveNotice()->inDoubt(); }));
    EXPECT_EQ(entry->saveRefusal(), "");
    EXPECT_EQ(currentRoute(), "/add-personal-transaction");
    EXPECT_FALSE(notices.has(Kind::errorSnackbar, "error", "operation_failed"));

    // Found, but another device may have added it: the form stays until its user says it is theirs.
    entry->saveTransaction();
    ASSERT_TRUE(test::waitUntil([entry] { return !entry->isSaving() && !entry->saveNotice()->likeRecord().isEmpty(); }));
    EXPECT_EQ(currentRoute(), "/add-personal-transaction");
    test::run(entry->saveNotice()->settleByHand(Appeared::yes));
    test::run(std::move(*adding));
    EXPECT_NE(currentRoute(), "/add-personal-transaction");
    EXPECT_EQ(requestsTo("POST", kTransactions).size(), 1);
    EXPECT_EQ(store.transactionsOf("0501").size(), 2u);
    EXPECT_TRUE(notices.has(Kind::lastingNotice, "info", "change_found_saved"));
}

// The dashboard's form left (its Back) while the dashboard reads what the server holds of the
// contact before sending (that read held): the transaction goes out once all the same, without
// the form, and its user is told what became of it (saved, or, its answer lost, maybe saved).
TEST_F(LedgerLostAnswerTest, ADashboardsFormLeftBeforeItsUploadWentOutIsSavedOnceAndTold)
{
    test::LedgerStore store(server);
    PersonalLedgerController &ledger = dashboard();
    test::run(ledger.getLedgerDataAsync());
    useFormRoute();
    const struct {
        const char *name;
        std::optional<test::ScriptedReply> lost;
        Kind kind;
        const char *title;
        const char *told;
    } cases[] = {
        {"answered", std::nullopt, Kind::successSnackbar, "success", "saved"},
        {"its answer lost", test::ScriptedReply{.drop = true}, Kind::lastingNotice, "warning", "change_may_have_been_saved"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QCoro::Task<void> adding = ledger.goToAddOrEditTransactionAsync();
        auto *entry = kit::Container::instance().find<AddPersonalTransactionController>();
        ASSERT_TRUE(entry);
        entry->setName(QStringLiteral("Ali"));
        entry->setPhone(QStringLiteral("0501"));
        entry->setAmount(QStringLiteral("40"));
        entry->onUserTypeChanged(QStringLiteral("customer"));
        const size_t before = store.transactionsOf("0501").size();
        // The dashboard's reload after the last case is done, so the read held below is the save's.
        ASSERT_TRUE(test::waitUntil([] { return requestsUnderway() == 0; }));
        server.clearRequests();
        notices.clear();
        if (c.lost)
            store.loseNextAnswer(*c.lost);
        server.holdNextAnswer(QStringLiteral("GET"), kDashboard);
        entry->saveTransaction();
        ASSERT_TRUE(test::waitUntil([this] { return requestsTo("GET", kDashboard).size() == 1; }));
        router().back();
        ASSERT_NE(currentRoute(), "/add-personal-transaction");
        EXPECT_TRUE(requestsTo("POST", kTransactions).isEmpty());
        server.releasePiece();
        ASSERT_TRUE(test::waitUntil([&] { return notices.has(c.kind, c.title, c.told); })) << "its user is told";
        test::run(std::move(adding));
        EXPECT_EQ(requestsTo("POST", kTransactions).size(), 1);
        EXPECT_EQ(store.transactionsOf("0501").size(), before + 1);
        EXPECT_EQ(ledger.changes().anyInDoubt(), c.lost.has_value());
    }
}

// A debt of 75 to Ali recorded by another device after this form's answer was lost unrecorded:
// the look names it and the form waits; its user says it is not theirs, and their own 75 goes out
// once, on the dashboard's form and on Ali's page.
TEST_F(LedgerLostAnswerTest, ALikeDebtOfAnotherDeviceIsRefusedByItsUserAndTheirsSentOnce)
{
    test::LedgerStore store(server);
    test::run(dashboard().getLedgerDataAsync());
    auto page = statement();
    std::optional<QCoro::Task<void>> adding;
    auto *entry = debtForm(*page, adding, QStringLiteral("75"));
    ASSERT_TRUE(entry);
    server.clearRequests();
    store.loseNextAnswer({.drop = true}, false);
    entry->saveTransaction();
    ASSERT_TRUE(test::waitUntil([entry] { return !entry->isSaving() && entry->saveNotice()->inDoubt(); }));
    store.addTransaction(1, 75, entry->selectedDate().date().toString(Qt::ISODate)); // on the form's day

    entry->saveTransaction();
    ASSERT_TRUE(test::waitUntil([entry] { return !entry->isSaving() && !entry->saveNotice()->likeRecord().isEmpty(); }));
    EXPECT_TRUE(entry->saveNotice()->likeRecord().contains(QStringLiteral("75.00"))) << entry->saveNotice()->likeRecord().toStdString();
    EXPECT_EQ(requestsTo("POST", kTransactions).size(), 1);
    EXPECT_EQ(currentRoute(), "/add-personal-transaction");

    test::run(entry->saveNotice()->settleByHand(Appeared::no));
    test::run(std::move(*adding));
    EXPECT_NE(currentRoute(), "/add-personal-transaction");
    EXPECT_EQ(requestsTo("POST", kTransactions).size(), 2);
    int seventyFive = 0;
    for (const kit::Json &t : store.transactionsOf("0501"))
        seventyFive += t.value("amount", 0.0) == 75.0;
    EXPECT_EQ(seventyFive, 2) << "the other device's and the user's own";
    EXPECT_FALSE(page->changes().anyInDoubt());
}

} // namespace ledger_lost_answer
