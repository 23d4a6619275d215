// The cashier controller's print settings: what it starts with, what a settings change writes
// locally and sends to the server, and the two test prints of the settings screen.
#include "app/modules/pos/sale/controllers/print/pos_print_fixture.h"
#include "kit/preferences_store.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;

// Values the engine is to pick up at start, and the server's replies to it, must be in place
// before startEngine. After that the tests drive sale->printing() and look at the result from
// three sides: its observables, the preferences and registry behind env.prefs(), and the requests
// and jobs recorded by the loopback server and printers. Each call of registry() builds a new
// PosPrinterStorage over those same preferences, so a check through it does not depend on an
// object the test used for writing.
class PosPrintSettingsTest : public test::PosPrintFixture
{
protected:
    // Runs before the test body, so a reply that a test registers comes after these and still
    // ahead of its own startEngine.
    PosPrintSettingsTest() { serveOpenRegister(); }
};

TEST_F(PosPrintSettingsTest, NoPreferencesAndAFailingServerGiveTheDefaults)
{
    // Registered before the start because startEngine is what requests the settings; the receipt
    // template is the value this reply could have changed.
    answer("GET", "/settings", {{"message", "down"}}, 500);
    startEngine();

    // Kitchen tickets and automatic printing default to on while direct printing defaults to off,
    // so a missing key cannot simply be read as false.
    EXPECT_EQ(sale->printing()->printingMode(), "cashier_and_waiter_same");
    EXPECT_TRUE(sale->printing()->kotEnabled());
    EXPECT_FALSE(sale->printing()->directPrintEnabled());
    EXPECT_EQ(sale->printing()->kitchenMode(), "by_brand");
    EXPECT_TRUE(sale->printing()->autoPrintAfterSale());
    EXPECT_EQ(sale->printing()->thermalReceiptType(), "native");
    EXPECT_EQ(sale->printing()->cashierPrinterId(), "");
    EXPECT_EQ(sale->printing()->waiterPrinterId(), "");
    EXPECT_EQ(sale->printing()->kitchenDefaultPrinterId(), "");
    EXPECT_EQ(sale->printing()->localLogoPath(), "");
    EXPECT_EQ(sale->printing()->localFooterText(), "");
    EXPECT_EQ(sale->printing()->receiptTemplate(), "arabic");
    // Checks that the key is absent, not merely that its value is harmless: a stored "arabic"
    // would equal the default seen above and still fail here.
    EXPECT_FALSE(env.prefs().getString("pos_receipt_template")) << "a failed request writes nothing";
}

TEST_F(PosPrintSettingsTest, LocalValuesComeFromThePreferencesAndTheRegistry)
{
    // Nearly every value here differs from the default checked in the test above, so a setting
    // that was not read shows up as a mismatch.
    env.prefs().setString("pos_printing_mode", "cashier_and_waiter_separate");
    env.prefs().setBool("pos_enable_kot", false);
    env.prefs().setBool("pos_direct_print", true);
    // The plain key of automatic printing is written but never read back: the registry wins.
    env.prefs().setBool("pos_auto_print_after_sale", true);
    PosPrinterStorage storage = registry();
    storage.setKitchenMode("single_default");
    storage.setAutoPrintAfterSale(false);
    storage.setThermalReceiptType("html");
    // No printer with id 4 is saved in this test; the id is expected back as stored all the same.
    storage.setWaiterPrinterId("4");
    storage.setLocalFooterText("Thanks");
    startEngine();

    EXPECT_EQ(sale->printing()->printingMode(), "cashier_and_waiter_separate");
    EXPECT_FALSE(sale->printing()->kotEnabled());
    EXPECT_TRUE(sale->printing()->directPrintEnabled());
    EXPECT_EQ(sale->printing()->kitchenMode(), "single_default");
    // Both the plain key and the default are true, so false can only have come from the registry.
    EXPECT_FALSE(sale->printing()->autoPrintAfterSale());
    EXPECT_EQ(sale->printing()->thermalReceiptType(), "html");
    EXPECT_EQ(sale->printing()->waiterPrinterId(), "4");
    EXPECT_EQ(sale->printing()->localFooterText(), "Thanks");
}

// One reply to GET /settings and what becomes of the receipt template. The reply is raw text so
// that a case can hold a body of the wrong shape, such as data that is a list.
struct TemplateCase {
    const char *name;
    const char *local;      // nullptr: no preference
    int status;
    const char *reply;      // the body of GET /settings
    const char *expected;
    const char *storedAfter; // nullptr: the preference as it was
};

// Cases show by their names in the test list.
void PrintTo(const TemplateCase &c, std::ostream *out) { *out << c.name; }

// Inherits the open register from PosPrintSettingsTest and adds the parameter. GoogleTest ties
// each TEST_F to the class it names, so the base's tests do not run again for every case.
class PosReceiptTemplateTest : public PosPrintSettingsTest, public ::testing::WithParamInterface<TemplateCase>
{
};

TEST_P(PosReceiptTemplateTest, TheServersTemplateWinsWhenItAnswers)
{
    const TemplateCase &c = GetParam();
    // With nullptr the key is never written, which the last check tells apart from an empty
    // string.
    if (c.local)
        env.prefs().setString("pos_receipt_template", c.local);
    server.on("GET", "/api/pos/v1/settings", c.status, c.reply);
    startEngine();

    EXPECT_EQ(sale->printing()->receiptTemplate(), c.expected);
    // Without storedAfter the preference must equal what the case began with.
    // AFailureKeepsTheLocalOne has local "arabic_english" and no storedAfter, so "arabic_english"
    // is expected; BlanksAroundAreTrimmed starts with nothing and expects the fetched value to
    // have been written.
    const char *stored = c.storedAfter ? c.storedAfter : c.local;
    EXPECT_EQ(env.prefs().getString("pos_receipt_template"), stored ? std::optional<QString>(stored) : std::nullopt);
}

// The split is whether the reply is a success whose data is an object. If so, the server decides
// even when it names no template or an unknown one: "arabic_english" is overwritten by "arabic"
// both on screen and in the preferences. A 503, or a 200 with data [1,2], leaves both alone.
// GoogleTest needs the case names to be unique and free of blanks, as they become part of the test
// names.
INSTANTIATE_TEST_SUITE_P(
    Replies, PosReceiptTemplateTest,
    ::testing::Values(
        TemplateCase{"NoTemplateOnTheServerGivesArabic", "arabic_english", 200, R"({"success":true,"data":{"pos_settings":{}}})", "arabic",
                     "arabic"},
        TemplateCase{"BlanksAroundAreTrimmed", nullptr, 200, R"({"data":{"pos_settings":{"pos_receipt_template":" arabic_english "}}})",
                     "arabic_english", "arabic_english"},
        TemplateCase{"AnUnknownValueGivesArabic", "arabic_english", 200, R"({"data":{"pos_settings":{"pos_receipt_template":"french"}}})",
                     "arabic", "arabic"},
        TemplateCase{"AFailureKeepsTheLocalOne", "arabic_english", 503, R"({"message":"busy"})", "arabic_english", nullptr},
        TemplateCase{"DataThatIsNoObjectKeepsTheLocalOne", "arabic_english", 200, R"({"data":[1,2]})", "arabic_english", nullptr}),
    [](const ::testing::TestParamInfo<TemplateCase> &info) { return std::string(info.param.name); });

TEST_F(PosPrintSettingsTest, ASettingIsStoredLocallyFirstAndSentWhenItHasAServerSide)
{
    startEngine();
    // The server refuses every settings update: the local values stand all the same.
    answer("PUT", "/settings", {{"message", "no"}}, 500);
    // Each row: the setting, its value, the observable and what is stored locally after it
    // (registry and plain key joined by "|" where there are two), and the body sent.
    struct Row {
        const char *name;
        QVariant value;
        // A function rather than a value, because it has to be evaluated after the row's update.
        std::function<QString()> observable;
        const char *expected;
        std::function<QString()> stored;
        const char *expectedStored;
        const char *sent; // nullptr when nothing is sent
    };
    kit::PreferencesStore &prefs = env.prefs();
    // Turns switches into text so that one expected column serves both kinds of setting. Where a
    // switch is expected to be stored as false, the preference is read with true as its fallback,
    // so a key that was never written gives "true" and fails.
    const auto flag = [](bool value) { return value ? QString("true") : QString("false"); };
    // The rows run in order on one engine and build on each other. The empty QVariant clears the
    // "Thanks" of the row before it, and the final row expects the "off" stored by the first. The
    // template "english" follows "arabic_english" so that its fallback to "arabic" is a visible
    // change; the body sent also carries "arabic", not the value passed in.
    const QList<Row> rows{
        {"pos_kitchen_mode", QString("off"), [&] { return sale->printing()->kitchenMode(); }, "off",
         [&] { return registry().loadKitchenMode() + "|" + prefs.string("pos_kitchen_mode"); }, "off|off", R"({"pos_kitchen_mode":"off"})"},
        {"pos_auto_print_after_sale", false, [&] { return flag(sale->printing()->autoPrintAfterSale()); }, "false",
         [&] { return flag(registry().loadAutoPrintAfterSale()) + "|" + flag(prefs.boolean("pos_auto_print_after_sale", true)); },
         "false|false", R"({"pos_auto_print_after_sale":false})"},
        {"pos_receipt_template", QString("arabic_english"), [&] { return sale->printing()->receiptTemplate(); }, "arabic_english",
         [&] { return prefs.string("pos_receipt_template"); }, "arabic_english", R"({"pos_receipt_template":"arabic_english"})"},
        {"pos_receipt_template", QString("english"), [&] { return sale->printing()->receiptTemplate(); }, "arabic",
         [&] { return prefs.string("pos_receipt_template"); }, "arabic", R"({"pos_receipt_template":"arabic"})"},
        {"pos_enable_kot", false, [&] { return flag(sale->printing()->kotEnabled()); }, "false",
         [&] { return flag(prefs.boolean("pos_enable_kot", true)); }, "false", R"({"pos_enable_kot":false})"},
        {"pos_direct_print", true, [&] { return flag(sale->printing()->directPrintEnabled()); }, "true",
         [&] { return flag(prefs.boolean("pos_direct_print")); }, "true", R"({"pos_direct_print":true})"},
        {"pos_printing_mode", QString("cashier_and_waiter_separate"), [&] { return sale->printing()->printingMode(); }, "cashier_and_waiter_separate",
         [&] { return prefs.string("pos_printing_mode"); }, "cashier_and_waiter_separate",
         R"({"pos_printing_mode":"cashier_and_waiter_separate"})"},
        {"pos_cashier_printer_id", QString("7"), [&] { return sale->printing()->cashierPrinterId(); }, "7",
         [&] { return registry().loadCashierPrinterId(); }, "7", nullptr},
        {"pos_waiter_printer_id", QString("8"), [&] { return sale->printing()->waiterPrinterId(); }, "8",
         [&] { return registry().loadWaiterPrinterId(); }, "8", nullptr},
        {"pos_local_footer_text", QString("Thanks"), [&] { return sale->printing()->localFooterText(); }, "Thanks",
         [&] { return registry().loadLocalFooterText(); }, "Thanks", nullptr},
        {"pos_local_footer_text", QVariant(), [&] { return sale->printing()->localFooterText(); }, "",
         [&] { return registry().loadLocalFooterText(); }, "", nullptr},
        // A number for a text setting changes nothing.
        {"pos_kitchen_mode", 5, [&] { return sale->printing()->kitchenMode(); }, "off", [&] { return registry().loadKitchenMode(); }, "off", nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.name) + " = " + row.value.toString().toStdString());
        // Drops the requests of the start and of earlier rows, so the count below belongs to this
        // row alone.
        server.clearRequests();
        test::run(sale->printing()->updatePrintSetting(row.name, row.value));
        EXPECT_EQ(row.observable(), row.expected);
        EXPECT_EQ(row.stored(), row.expectedStored);
        const QList<test::RecordedRequest> puts = requestsTo("PUT", "/settings");
        if (row.sent) {
            // Stops the test before first() is called on an empty list.
            ASSERT_EQ(puts.size(), 1);
            // Compares parsed JSON, so an extra member in the body fails while spacing does not
            // matter.
            EXPECT_EQ(bodyOf(puts.first()), kit::Json::parse(row.sent));
        } else {
            EXPECT_TRUE(puts.isEmpty());
        }
    }
}

TEST_F(PosPrintSettingsTest, TheThermalReceiptTypeStaysOnThisMachine)
{
    startEngine();
    test::run(sale->printing()->changeThermalReceiptType("html"));
    EXPECT_EQ(sale->printing()->thermalReceiptType(), "html");
    EXPECT_EQ(registry().loadThermalReceiptType(), "html");
    // The recorded requests are not cleared after startEngine, so this covers the start as well as
    // the change.
    EXPECT_TRUE(requestsTo("PUT", "/settings").isEmpty());
}

TEST_F(PosPrintSettingsTest, TheCashierTestPrintsATextReceiptOnTheCashierPrinter)
{
    startEngine();
    // The registry names no cashier printer yet: the test print must end in a warning and leave
    // its busy flag down.
    test::run(sale->printing()->testCashierPrinting());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "حدد طابعة الكاشير أولاً"));
    EXPECT_FALSE(sale->printing()->isTestingCashier());

    // The printers are saved after the engine started, so the second attempt succeeds only if it
    // looks at the registry again.
    useBothPrinters();
    test::run(sale->printing()->testCashierPrinting());
    // The job arrives over a socket, so it is waited for; the assertion also keeps first() off an
    // empty list.
    ASSERT_TRUE(cashierPrinter.waitForJobs(1, test::kPrintWaitMs));
    const QByteArray job = cashierPrinter.jobs().first();
    // Readable ASCII in the captured bytes shows that the receipt was sent as text and not as an
    // image.
    EXPECT_TRUE(job.contains("CASHIER-TEST-"));
    EXPECT_TRUE(job.contains("Test Item 2"));
    EXPECT_TRUE(job.contains("--- TEST PRINT ---"));
    EXPECT_EQ(sale->printing()->cashierPrinterId(), "1") << "the id is read again from the registry";
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "تم اختبار طابعة الكاشير"));
    EXPECT_FALSE(sale->printing()->isTestingCashier());
}

// Goes through the obstacles in the order they are met: the switch, the chosen printer, then the
// connection. Each step removes one obstacle so that the next one is reached.
TEST_F(PosPrintSettingsTest, TheKitchenTestChecksTheSwitchThePrinterAndReportsAFailure)
{
    startEngine();
    test::run(sale->printing()->updatePrintSetting("pos_enable_kot", false));
    test::run(sale->printing()->testKotPrinting());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "KOT غير مفعل من الإعدادات"));

    test::run(sale->printing()->updatePrintSetting("pos_enable_kot", true));
    test::run(sale->printing()->testKotPrinting());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "حدد طابعة المطبخ الافتراضية أولاً"));

    // This printer is saved and chosen, so both earlier checks pass and the failure comes only
    // from sending to its port.
    PosPrinterStorage storage = registry();
    storage.savePrinters({test::printerAt("2", test::closedPort())});
    storage.setKitchenDefaultPrinterId("2");
    test::run(sale->printing()->testKotPrinting());
    const std::optional<feedback::Notice> failure = notices.last();
    // Guards the optional before it is dereferenced below.
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, Kind::errorSnackbar);
    EXPECT_EQ(failure->title, "printing_error");
    // The busy flag must come down after a failure too.
    EXPECT_FALSE(sale->printing()->isTestingKot());

    // Saves id "2" again, now with the port of the listening kitchen printer, so the same role
    // leads to a printer that answers.
    useBothPrinters();
    test::run(sale->printing()->testKotPrinting());
    ASSERT_TRUE(kitchenPrinter.waitForJobs(1, test::kPrintWaitMs));
    // The closing cut command shows that the ticket arrived to its end and was not broken off.
    EXPECT_TRUE(test::isWholeJob(kitchenPrinter.jobs().first()));
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "تم اختبار طباعة المطبخ"));
    EXPECT_FALSE(sale->printing()->isTestingKot());
}

} // namespace
