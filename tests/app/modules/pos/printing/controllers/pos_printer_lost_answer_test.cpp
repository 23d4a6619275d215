// A printer added behind a lost answer.
#include "app/core/services/kot_printing_service.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/printing/controllers/pos_printer_settings_controller.h"
#include "kit/preferences_store.h"
#include "support/pos_fixture.h"
#include "support/record_book.h"

namespace {

using feedback::Kind;
using test::Loss;

class PosPrinterLostAnswerTest : public test::PosFixture
{
protected:
    PosPrinterLostAnswerTest()
    {
        env.prefs().setInt(QStringLiteral("location_id"), 3);
        answer("GET", QStringLiteral("/printers/settings"), envelope(kit::Json::object()));
        answer("GET", QStringLiteral("/brands"), envelope(kit::Json::array()));
    }
    bool toldFailed() const { return test::toldFailure(notices); }
};

TEST_F(PosPrinterLostAnswerTest, APrinterWhoseAnswerIsLostIsAddedOnce)
{
    test::RecordBook book(server, QStringLiteral("/api/pos/v1/printers"), QStringLiteral("/api/pos/v1/printers"),
                          {.list = [](const kit::Json &records) { return envelope(records); },
                           .record = [](const kit::Json &body, qint64 id) {
                               return kit::Json{{"id", id}, {"name", body.value("name", "")}, {"type", "network"}, {"address", body.value("address", "")}};
                           },
                           .answer = [](const kit::Json &record) { return envelope(record); }});
    kit::Container &di = kit::Container::instance();
    KotPrintingService::registerLazily();
    di.put(std::make_unique<PosProductController>());
    PosPrinterSettingsController *printers = di.put(std::make_unique<PosPrinterSettingsController>());
    ASSERT_TRUE(waitUntil([&] { return printers->brandsStatus() == StatusRequest::success && !printers->isLoadingBrands(); }));
    const SavedPrinter bar(QStringLiteral("local"), QStringLiteral("Bar"), PrinterConnectionType::network, QStringLiteral("127.0.0.1"));
    for (const test::LostChange &c : test::lostChanges()) {
        SCOPED_TRACE(c.name());
        book.reset();
        test::run(printers->loadPrintersFromServer());
        notices.clear();

        book.loseNext(c.recorded, c.loss);
        test::run(printers->addPrinter(bar));
        EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
        EXPECT_FALSE(toldFailed());
        EXPECT_EQ(printers->printers().size(), c.recorded ? 1 : 0) << "the printers the server holds";

        notices.clear();
        test::run(printers->addPrinter(bar));
        EXPECT_EQ(book.size(), 1) << "added once";
        EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), c.recorded);
    }
}

} // namespace
