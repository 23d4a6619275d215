// A printer added behind a lost answer.
#include "app/core/services/kot_printing_service.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/printing/controllers/pos_printer_settings_controller.h"
#include "kit/preferences_store.h"
#include "support/doubt_roads.h"
#include "support/pos_fixture.h"
#include "support/record_book.h"

#include <QCoreApplication>

namespace {

using feedback::Kind;
using test::Loss;

// Drives the printer settings controller against a server that either keeps or drops a new printer
// and then loses its answer, and checks that pressing again leaves one printer, not two.
// openPrinters() puts the controller in the shared container, a RecordBook plays the server's
// printer table, and the fixture's notices collect what the user is told. Two tests settle the
// doubt by hand through changeNotice() when a matching printer turns up; the last one destroys the
// controller while an add is still waiting.
class PosPrinterLostAnswerTest : public test::PosFixture
{
protected:
    PosPrinterLostAnswerTest()
    {
        // Settings and brands get empty but successful replies, so the wait in openPrinters() can
        // end; the printers themselves are answered by each test.
        env.prefs().setInt(QStringLiteral("location_id"), 3);
        answer("GET", QStringLiteral("/printers/settings"), envelope(kit::Json::object()));
        answer("GET", QStringLiteral("/brands"), envelope(kit::Json::array()));
    }
    bool toldFailed() const { return test::toldFailure(notices); }
    // Tells the book how to act as the printers endpoint: how to wrap the list, how to turn a
    // posted body and a new id into a stored record, and how to answer a POST. The name and
    // address are copied from the body because a printer in doubt is recognised by them.
    static test::RecordBook::Shape printerShape()
    {
        return {.list = [](const kit::Json &records) { return envelope(records); },
                .record = [](const kit::Json &body, qint64 id) {
                    return kit::Json{{"id", id}, {"name", body.value("name", "")}, {"type", "network"}, {"address", body.value("address", "")}};
                },
                .answer = [](const kit::Json &record) { return envelope(record); }};
    }
    PosPrinterSettingsController *openPrinters()
    {
        kit::Container &di = kit::Container::instance();
        KotPrintingService::registerLazily();
        // Put only when absent, since a test may open the screen several times while the container
        // stays the same.
        if (!di.find<PosProductController>())
            di.put(std::make_unique<PosProductController>());
        PosPrinterSettingsController *printers = di.put(std::make_unique<PosPrinterSettingsController>());
        // Both conditions are needed: the status must say success and the loading flag must have
        // dropped before a test acts.
        EXPECT_TRUE(waitUntil([&] { return printers->brandsStatus() == StatusRequest::success && !printers->isLoadingBrands(); }));
        return printers;
    }
    const SavedPrinter bar{QStringLiteral("local"), QStringLiteral("Bar"), PrinterConnectionType::network, QStringLiteral("127.0.0.1")};
};

TEST_F(PosPrinterLostAnswerTest, APrinterWhoseAnswerIsLostIsAddedOnce)
{
    test::RecordBook book(server, QStringLiteral("/api/pos/v1/printers"), QStringLiteral("/api/pos/v1/printers"), printerShape());
    PosPrinterSettingsController *printers = openPrinters();
    for (const test::LostChange &c : test::lostChanges()) {
        SCOPED_TRACE(c.name());
        // The controller is shared by all cases here, so emptying the book is followed by a
        // reload, which drops the printer left by the case before.
        book.reset();
        test::run(printers->loadPrintersFromServer());
        notices.clear();

        book.loseNext(c.recorded, c.loss);
        test::run(printers->addPrinter(bar));
        EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
        EXPECT_FALSE(toldFailed());
        // The lost answer carried no id, so a count of 1 can only come from reading the server's
        // list again.
        EXPECT_EQ(printers->printers().size(), c.recorded ? 1 : 0) << "the printers the server holds";

        // Pressed again: a printer of that name and address found is named (another till's would
        // look the same); "that is mine" adds it again, found saved.
        notices.clear();
        test::run(printers->addPrinter(bar));
        // A look-alike is offered just when the server kept the first POST; otherwise the second
        // press finds nothing and sends the printer.
        EXPECT_EQ(printers->changeNotice()->likeRecord().isEmpty(), !c.recorded);
        if (c.recorded)
            test::run(printers->changeNotice()->settleByHand(Appeared::yes));
        // Both ways end at one: kept gives 1 + 0 because the second press sends nothing new,
        // dropped gives 0 + 1.
        EXPECT_EQ(book.size(), 1) << "added once";
        EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), c.recorded);
        EXPECT_FALSE(printers->changeNotice()->inDoubt());
    }
}

// Pressed again on the same screen, on the screen opened again or after a restart, the printer in
// doubt is looked for first; on every road the printer found is named, and taken once its user
// says so.
TEST_F(PosPrinterLostAnswerTest, APrinterInDoubtIsLookedForOnEveryRoadBeforeItIsSentAgain)
{
    test::RecordBook book(server, QStringLiteral("/api/pos/v1/printers"), QStringLiteral("/api/pos/v1/printers"), printerShape());
    for (const test::DoubtRoad road : test::kDoubtRoads) {
        for (const test::LostChange &c : test::lostChanges()) {
            SCOPED_TRACE(c.name() + ", " + test::doubtRoadName(road));
            book.reset();
            notices.clear();
            PosPrinterSettingsController *printers = openPrinters();
            book.loseNext(c.recorded, c.loss);
            test::run(printers->addPrinter(bar));
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
            // On the same form the controller lives on and holds the doubt itself; on the other
            // roads it is destroyed, so the doubt has to be found again by a new one.
            if (road != test::DoubtRoad::sameForm) {
                ASSERT_TRUE(test::leaveScreens(road, printers, [] {
                    kit::Container::instance().remove<PosPrinterSettingsController>();
                    // Deferred deletions wait for the event loop, so they are delivered here to
                    // make sure the old controller is really gone before the screen opens again.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                }));
                // The old pointer dangles once the screen has been left, so it must be replaced
                // before the next use.
                printers = openPrinters();
            }

            notices.clear();
            test::run(printers->addPrinter(bar));
            EXPECT_EQ(printers->changeNotice()->likeRecord().isEmpty(), !c.recorded);
            if (c.recorded)
                test::run(printers->changeNotice()->settleByHand(Appeared::yes));
            EXPECT_FALSE(printers->changeNotice()->inDoubt());
            EXPECT_EQ(book.size(), 1) << "held once on the server";
            EXPECT_FALSE(toldFailed());
            // Each round opens its own controller, so this one must not stay in the container.
            kit::Container::instance().remove<PosPrinterSettingsController>();
        }
    }
}

// Save pressed, then the printers left while they are read before the printer goes out: the
// printer goes out all the same, once, and its user is told how it ended.
TEST_F(PosPrinterLostAnswerTest, APrinterLeftWhileThePrintersAreReadBeforeItGoesOutOnceAndIsTold)
{
    // One reply to the POST, with the notice the user must get for it even though the screen has
    // gone.
    struct Case {
        const char *name;
        int status;
        kit::Json answer;
        Kind told;
        const char *title;
        const char *message;
    };
    const Case cases[] = {
        {"made", 201, envelope({{"id", 41}}), Kind::successSnackbar, "done", "created"},
        {"refused", 422, {{"success", false}, {"message", "Name taken"}}, Kind::errorSnackbar, "error", "Name taken"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answer("GET", QStringLiteral("/printers"), envelope(kit::Json::array()));
        answer("POST", QStringLiteral("/printers"), c.answer, c.status);
        openPrinters();
        server.clearRequests();
        notices.clear();
        // Holding this answer stops the add between reading the printers and sending the new one,
        // which is the moment the screen is left.
        server.holdNextAnswer(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/printers"));
        // The task is kept so that the test can still wait for the add after its controller has
        // been removed.
        QCoro::Task<void> adding = kit::Container::instance().find<PosPrinterSettingsController>()->addPrinter(bar);
        // Without this wait the controller could be removed before the read had begun, and the
        // case would test something else.
        ASSERT_TRUE(waitUntil([&] { return !requestsTo("GET", QStringLiteral("/printers")).isEmpty(); })) << "the printers were not read";
        kit::Container::instance().remove<PosPrinterSettingsController>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        server.releasePiece();
        test::run(std::move(adding));
        // Requests were cleared after opening, so this counts the POST of this case alone.
        EXPECT_EQ(requestsTo("POST", QStringLiteral("/printers")).size(), 1);
        EXPECT_TRUE(notices.has(c.told, c.title, c.message));
    }
}

} // namespace
