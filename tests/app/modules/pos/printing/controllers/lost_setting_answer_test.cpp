// Every setting the till keeps on the server (the list of saves::kSettings), changed behind an
// answer that never came and behind a refusal. Lost, the change may have been made: it is told so,
// never as failed, and the screen, the registry and the next receipt follow what the server holds,
// made or not. Refused, it is told as failed and everything keeps the value in force.
#include "app/core/class/saves.h"
#include "app/core/class/setting_change.h"
#include "app/core/services/kot_printing_service.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/printing/controllers/pos_printer_settings_controller.h"
#include "app/modules/pos/printing/controllers/pos_settings_view_state.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_restaurant_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/modules/pos/sale/controllers/print/templates/high_fidelity_receipt_template.h"
#include "kit/preferences_store.h"
#include "support/pos_fixture.h"
#include "support/record_book.h"
#include "support/served_state.h"

#include <QImage>
#include <QTemporaryDir>
#include <cctype>
#include <cstring>
#include <ostream>

namespace {

using feedback::Kind;

const QString kOldLogo = QStringLiteral("https://shop.example/old.png");
// The scripted server gives this address to whatever picture is uploaded, so the upload case can
// name its expected value in advance.
const QString kNewLogo = QStringLiteral("https://shop.example/new.png");

// The label just repeats the action key: the cases find a row by action_key and read its shortcut
// and its switch.
kit::Json shortcutJson(const char *action, const char *text, bool enabled)
{
    return {{"action_key", action}, {"label", action}, {"shortcut", text}, {"is_enabled", enabled}};
}

// What the business server holds of the settings at first.
kit::Json heldAtFirst()
{
    // These values are the starting point of every row in kCases: shownBefore and usedBefore must
    // agree with them, so a value changed here has to be changed there too. Printers 1 and 2 hold
    // the roles, which leaves 3 as the new choice. The brand map has text on both sides: brand
    // "12" linked to printer "2".
    return {{"layout",
             {{"id", 4}, {"name", "Main"}, {"footer_text", "Old footer"}, {"footer_text_plain", nullptr}, {"logo", kOldLogo.toStdString()},
              {"show_logo", true}}},
            {"printers", {{"cashier_printer_id", 1}, {"kitchen_printer_id", 2}, {"brand_map", {{"map", {{"12", "2"}}}}}}},
            {"shortcuts", kit::Json::array({shortcutJson("print_invoice", "F2", true), shortcutJson("clear_cart", "F4", true)})},
            // The products suggestion shown, the tables and the waiters not.
            {"visibility", {{"show_products", true}, {"show_tables", false}, {"show_service_staff", false}}}};
}

// How a change ends: its answer lost (the change made first or not), or refused.
struct Ending {
    // Becomes part of the test's name through rowName(), so two endings must not share one.
    std::string name;
    // What the client receives in place of the real answer. It stays empty for a refusal, which
    // the test scripts on its own.
    test::ScriptedReply lost;
    // Whether the server applies the change before its answer goes astray. This alone decides if
    // the after or the before values are expected.
    bool made = false;
    // When set, the test sends back a 403 and does not look at `lost`.
    bool refused = false;
};

QList<Ending> endings()
{
    QList<Ending> all;
    // Each way of losing an answer comes from the shared list, which also says whether the change
    // was recorded first. That way both outcomes of a lost answer are tried on every setting.
    for (const test::LostChange &change : test::lostChanges())
        all << Ending{change.name(), test::lostAnswer(change.loss), change.recorded};
    // A success whose body is no answer at all: the change was made.
    all << Ending{"an unreadable success", {.status = 200, .body = "<html>OK</html>", .contentType = QStringLiteral("text/html")}, true};
    // Nothing is lost and nothing is made here, so the before values are expected afterwards.
    all << Ending{"refused", {}, false, true};
    return all;
}

// A sale made at location 1, whose receipt prints that location's layout.
PosSaleModel soldAtMain()
{
    // The location id is the part that matters: the layout cache is keyed by it, and the fixture
    // reads entry 1. The sale id 77 is not checked by a case.
    PosSaleModel sold;
    sold.id = 77;
    // The location needs a value before its id can be written through it on the next line.
    sold.location = PosLocationModel{};
    sold.location->id = 1;
    return sold;
}

// Declared ahead because the function pointers in SettingCase take the fixture, while the
// fixture's own base needs SettingEnding, which is defined before it.
class LostSettingAnswerTest;

// A setting of the list, as its user changes it and sees it.
struct SettingCase {
    // Must be spelled exactly as in saves::kSettings, since caseOf() finds the row by comparing
    // the text.
    const char *name;
    // The change's request, refused by the server.
    const char *method;
    // Written without the /api/pos/v1 prefix, which the test puts in front when it scripts the
    // refusal.
    const char *path;
    // A plain function pointer, so the lambdas in kCases can capture nothing and reach everything
    // through the fixture. Each one runs its task to the end before it returns.
    void (*press)(LostSettingAnswerTest &);
    // What the screen shows, and what the next receipt or the till's keys use.
    QString (*shown)(LostSettingAnswerTest &);
    // Read from another place than `shown` wherever the setting has one, such as the stored
    // registry or the built receipt. A change that reached the screen but not the till is then
    // caught.
    QString (*used)(LostSettingAnswerTest &);
    // Shown and used before the change, and once it is made.
    QString shownBefore, shownAfter, usedBefore, usedAfter;
};

// A setting of the list and how its change ends.
struct SettingEnding {
    // Points at the name held by saves::kSettings and does not own it.
    const char *setting;
    Ending ending;
};
// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const SettingEnding &row, std::ostream *out) { *out << row.setting << ", " << row.ending.name; }

// Runs the real controllers against a scripted server whose settings live in `state`. A press
// edits that held JSON through a route, later reads are answered from the same JSON, and the
// helpers below turn what the screen and the till hold into text to compare. A new fixture is
// built for each test, so every row starts from heldAtFirst().
class LostSettingAnswerTest : public test::PosFixture, public ::testing::WithParamInterface<SettingEnding>
{
protected:
    // The order matters: the routes are served before the engine starts, so that what it asks for
    // finds an answer. Then every value a case compares is loaded, and the record of notices and
    // requests is emptied last.
    void SetUp() override
    {
        env.prefs().setInt(QStringLiteral("location_id"), 1);
        serveOpenRegister();
        serveSettings();
        answer("GET", QStringLiteral("/brands"), envelope(kit::Json::array()));
        startEngine();
        // A fatal assertion inside startEngine() leaves only that function. This check is what
        // stops SetUp from going on with an engine that did not start.
        ASSERT_FALSE(HasFatalFailure());
        // The first receipt's layout is kept, as after a sale.
        test::run(sale->printing()->warmUpReceiptPrintData(soldAtMain()));
        // The receipt cases are about a kept layout that must follow the change. With nothing kept
        // beforehand they would pass without testing that.
        ASSERT_TRUE(sale->printing()->invoiceLayoutCache().value(1));
        test::run(sale->printing()->syncPrintersFromServer());
        test::run(sale->printing()->syncPrinterSettingsFromServer(1));
        test::run(context->loadPosShortcuts());
        // The tables and the waiters switched off, as the till shows them: it offers none.
        test::run(context->loadPosVisibilitySettings());
        // Loaded after the visibility switches, so that the lists of tables and waiters start
        // empty, as usedBefore expects in tables_switch and service_staff_switch.
        test::run(restaurant->loadData());

        kit::Container &di = kit::Container::instance();
        KotPrintingService::registerLazily();
        printers = di.put(std::make_unique<PosPrinterSettingsController>());
        // Waits until the controller's own loading is over. A load still running could finish
        // after the press and change what the case reads.
        ASSERT_TRUE(waitUntil([this] { return printers->brandsStatus() == StatusRequest::success && !printers->isLoadingBrands(); }));
        settingsScreen = std::make_unique<PosSettingsViewState>(di);
        // A real picture is written to disk, since the upload case hands over a file path and not
        // an image in memory.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::black);
        logoFile = folder.filePath(QStringLiteral("logo.png"));
        ASSERT_TRUE(picture.save(logoFile));
        // Drops what starting up has shown and sent, so that it is not taken for the effect of a
        // change.
        notices.clear();
        server.clearRequests();
    }

    // Scripts a read and a change for each setting over one held JSON. `show` answers from it, and
    // `change` takes an edit of it and then an answer, which is either built from the held JSON or
    // fixed. A lost answer can therefore be checked by reading again, and the read tells truly
    // whether the edit took place.
    void serveSettings()
    {
        const QString api = QStringLiteral("/api/pos/v1");
        state.show(api + QStringLiteral("/invoice-layout"), [](const kit::Json &held) { return envelope(held["layout"]); });
        state.change(
            "POST", api + QStringLiteral("/invoice-layout"),
            [](kit::Json &held, const kit::Json &body) {
                // The three layout changes share one route and are told apart by their body. The
                // upload has neither key and falls through to the last branch, so another kind of
                // change to this route would need its own test before it.
                if (body.contains("footer_text"))
                    held["layout"]["footer_text"] = body["footer_text"];
                else if (body.contains("remove_logo"))
                    held["layout"]["logo"] = "";
                else // the multipart upload of a picture
                    held["layout"]["logo"] = kNewLogo.toStdString();
            },
            [](const kit::Json &held) { return envelope(held["layout"]); });
        // A fixed list, not part of the held state, because no case changes the printers
        // themselves. Printer 3 has to be in it, as the cases choose it.
        answer("GET", QStringLiteral("/printers"),
               envelope({{{"id", 1}, {"name", "Front"}, {"type", "network"}, {"address", "10.0.0.1"}},
                         {{"id", 2}, {"name", "Kitchen"}, {"type", "network"}, {"address", "10.0.0.2"}},
                         {{"id", 3}, {"name", "Bar"}, {"type", "network"}, {"address", "10.0.0.3"}}}));
        state.show(api + QStringLiteral("/printers/settings"), [](const kit::Json &held) { return envelope(held["printers"]); });
        state.change(
            "POST", api + QStringLiteral("/printers/settings"),
            [](kit::Json &held, const kit::Json &body) {
                // Writes just the roles that were sent: choosing a cashier printer leaves the
                // kitchen's as it was, and the reverse.
                for (const char *role : {"cashier_printer_id", "kitchen_printer_id"})
                    if (body.contains(role))
                        held["printers"][role] = body[role];
            },
            kit::Json{{"success", true}});
        state.change(
            "POST", api + QStringLiteral("/printers/brand-map"),
            [](kit::Json &held, const kit::Json &body) {
                // dump() turns the numbers into the text the map holds: brand_id 12 and printer_id
                // 3 become the entry "12" to "3", replacing "2". Sent as strings they would keep
                // their quotes and miss the existing key.
                held["printers"]["brand_map"]["map"][body["brand_id"].dump()] = body["printer_id"].dump();
            },
            kit::Json{{"success", true}});
        // Only brand 12 is unlinked here.
        state.change(
            "DELETE", api + QStringLiteral("/printers/brand-map"), [](kit::Json &held, const kit::Json &) { held["printers"]["brand_map"]["map"].erase("12"); },
            kit::Json{{"success", true}});
        state.show(api + QStringLiteral("/settings/shortcuts"), [](const kit::Json &held) { return envelope(held["shortcuts"]); });
        state.change(
            "PUT", api + QStringLiteral("/settings/shortcuts"),
            [](kit::Json &held, const kit::Json &body) {
                // Rows are matched by action_key, so a row that is not sent keeps its values and
                // an unknown key that is sent adds nothing.
                for (kit::Json &row : held["shortcuts"])
                    for (const kit::Json &sent : body["shortcuts"])
                        if (sent["action_key"] == row["action_key"]) {
                            row["shortcut"] = sent["shortcut"];
                            row["is_enabled"] = sent["is_enabled"];
                        }
            },
            [](const kit::Json &held) { return envelope(held["shortcuts"]); });
        // Shared by the read and the change, so both give the switches in the same form.
        const auto visibility = [](const kit::Json &held) { return envelope({{"visibility", held["visibility"]}}); };
        state.show(api + QStringLiteral("/settings"), visibility);
        state.change(
            "PUT", api + QStringLiteral("/settings"),
            [](kit::Json &held, const kit::Json &body) {
                // The request says "hide" where the held value says "show", so it is turned round:
                // hide_product_suggestion true leaves show_products false.
                if (body.contains("hide_product_suggestion"))
                    held["visibility"]["show_products"] = !body["hide_product_suggestion"].get<bool>();
                // These two go by the same name and the same sense in the request and in the held
                // state, so they are copied as they come.
                for (const char *flag : {"show_tables", "show_service_staff"})
                    if (body.contains(flag))
                        held["visibility"][flag] = body[flag];
            },
            visibility);
    }

public:
    PosPrintLogic &printing() { return *sale->printing(); }
    // Built anew over the test's preferences at each call, so a case reads the printers through
    // the store and not through a controller's copy.
    PosPrinterStorage registry() { return PosPrinterStorage(env.prefs()); }

    // Of `before` and `after`, the one the next receipt of location 1 prints ("" for neither).
    QString printedOf(const QString &before, const QString &after)
    {
        // Prepares the receipt as a sale would, then builds its lines from the kept layout and
        // looks for one whose whole text is either value. Looking for both means a stale footer
        // comes back as "Old footer" and a missing one as "", so a failure tells them apart.
        test::run(printing().warmUpReceiptPrintData(soldAtMain()));
        HighFidelityReceiptParams receipt;
        receipt.layout = printing().invoiceLayoutCache().value(1);
        receipt.sale = soldAtMain();
        QString printed;
        for (const PrintLine &line : HighFidelityReceiptTemplate::build(receipt, 80))
            if (line.text == before || line.text == after)
                printed = line.text;
        return printed;
    }
    // The layout the next receipt draws with (its logo).
    QString printedLogo()
    {
        // Reads the logo from the layout and not from the built lines, as it is compared by
        // address. A missing layout gives "no layout", because an empty text is the right result
        // once the logo is removed.
        test::run(printing().warmUpReceiptPrintData(soldAtMain()));
        const std::optional<PosInvoiceLayoutModel> layout = printing().invoiceLayoutCache().value(1);
        return layout ? layout->logo.value_or(QString()) : QStringLiteral("no layout");
    }
    // The clear_cart row as the settings screen lists it: its text and its switch.
    QString clearCartRow() const
    {
        // Joins both parts in one text, such as "F4 on", so a single comparison catches a wrong
        // key and a wrong switch. A missing row gives "", which no case expects.
        for (const PosShortcutModel &row : context->posShortcuts())
            if (row.actionKey == QLatin1String("clear_cart"))
                return row.shortcut.value_or(QString()) + (row.isEnabled ? QStringLiteral(" on") : QStringLiteral(" off"));
        return {};
    }
    // Puts a switch into text, since the columns of SettingCase are strings.
    static QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }
    PosController &till() const { return *context; }
    // The restaurant's tables and waiters the till offers.
    QString tableNames() const
    {
        // Joined in the order the till holds them, so "T4,T5" also fixes the order. With no tables
        // the result is empty.
        QStringList names;
        for (const PosTableModel &table : restaurant->tables())
            names << table.name;
        return names.join(QLatin1Char(','));
    }
    QString waiterNames() const
    {
        QStringList names;
        for (const PosWaiterModel &waiter : restaurant->waiters())
            names << waiter.fullName;
        return names.join(QLatin1Char(','));
    }
    // The key that clears the cart at the till ("" for none).
    QString clearCartKey() const
    {
        // Tries the starting key and the two that the save and restore cases set. F4 comes first
        // on purpose of the check: if it still cleared the cart after a change to F6, the result
        // would be "F4" and the case would fail.
        for (const char *key : {"F4", "F6", "F8"})
            if (context->resolveShortcutAction(QString::fromLatin1(key)) == QStringLiteral("clear_cart"))
                return QString::fromLatin1(key);
        return {};
    }

    // Each test gets its own copy of the starting values, so a change made in one row cannot reach
    // the next.
    test::ServedState state{server, heldAtFirst()};
    // The container owns the controller. This pointer only watches it and turns null if it is
    // destroyed.
    QPointer<PosPrinterSettingsController> printers;
    std::unique_ptr<PosSettingsViewState> settingsScreen;
    // The folder and the picture in it are removed together with the fixture.
    QTemporaryDir folder;
    QString logoFile;
};

// One row for each setting: how to change it, where to read it twice, and the four expected
// values. For invoice_footer, a lost answer whose change was recorded expects "New footer" from
// both reads, and one that was not recorded expects "Old footer" from both. Rows are found by
// name, so their order is free. An empty expected value means that nothing is left, as after
// removing the logo or the link.
const SettingCase kCases[] = {
    {"invoice_footer", "POST", "/invoice-layout", [](LostSettingAnswerTest &t) { test::run(t.printing().updateInvoiceFooterOnServer(QStringLiteral("New footer"))); },
     [](LostSettingAnswerTest &t) { return t.printing().invoiceFooterText(); },
     [](LostSettingAnswerTest &t) { return t.printedOf(QStringLiteral("Old footer"), QStringLiteral("New footer")); }, QStringLiteral("Old footer"),
     QStringLiteral("New footer"), QStringLiteral("Old footer"), QStringLiteral("New footer")},
    {"invoice_logo_upload", "POST", "/invoice-layout", [](LostSettingAnswerTest &t) { test::run(t.printing().uploadInvoiceLogoToServer(t.logoFile)); },
     [](LostSettingAnswerTest &t) { return t.printing().invoiceLogoUrl(); }, [](LostSettingAnswerTest &t) { return t.printedLogo(); }, kOldLogo, kNewLogo,
     kOldLogo, kNewLogo},
    {"invoice_logo_remove", "POST", "/invoice-layout", [](LostSettingAnswerTest &t) { test::run(t.printing().removeInvoiceLogoFromServer()); },
     [](LostSettingAnswerTest &t) { return t.printing().invoiceLogoUrl(); }, [](LostSettingAnswerTest &t) { return t.printedLogo(); }, kOldLogo, QString(),
     kOldLogo, QString()},
    {"cashier_printer", "POST", "/printers/settings", [](LostSettingAnswerTest &t) { test::run(t.printers->setCashierPrinter(QStringLiteral("3"))); },
     [](LostSettingAnswerTest &t) { return t.printers->cashierPrinterId(); }, [](LostSettingAnswerTest &t) { return t.registry().loadCashierPrinterId(); },
     QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("3")},
    {"kitchen_printer", "POST", "/printers/settings", [](LostSettingAnswerTest &t) { test::run(t.printers->setKitchenDefaultPrinter(QStringLiteral("3"))); },
     [](LostSettingAnswerTest &t) { return t.printers->kitchenDefaultPrinterId(); },
     [](LostSettingAnswerTest &t) { return t.registry().loadKitchenDefaultPrinterId(); }, QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("2"),
     QStringLiteral("3")},
    {"found_printer_cashier", "POST", "/printers/settings", [](LostSettingAnswerTest &t) { test::run(t.printing().saveCashierPrinterServer(QStringLiteral("3"))); },
     [](LostSettingAnswerTest &t) { return t.printing().cashierPrinterId(); }, [](LostSettingAnswerTest &t) { return t.registry().loadCashierPrinterId(); },
     QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("3")},
    {"found_printer_kitchen", "POST", "/printers/settings", [](LostSettingAnswerTest &t) { test::run(t.printing().saveKitchenPrinterServer(QStringLiteral("3"))); },
     [](LostSettingAnswerTest &t) { return t.printing().kitchenDefaultPrinterId(); },
     [](LostSettingAnswerTest &t) { return t.registry().loadKitchenDefaultPrinterId(); }, QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("2"),
     QStringLiteral("3")},
    // The kitchen tickets follow the links the cashier screen takes from the server as it starts.
    {"brand_printer_link", "POST", "/printers/brand-map", [](LostSettingAnswerTest &t) { test::run(t.printers->setPrinterForBrand(12, QStringLiteral("3"))); },
     [](LostSettingAnswerTest &t) { return t.printers->printerIdForBrand(12).value_or(QString()); },
     [](LostSettingAnswerTest &t) { return t.printers->brandLinks().value(QStringLiteral("12")).toString(); }, QStringLiteral("2"), QStringLiteral("3"),
     QStringLiteral("2"), QStringLiteral("3")},
    {"brand_printer_unlink", "DELETE", "/printers/brand-map", [](LostSettingAnswerTest &t) { test::run(t.printers->setPrinterForBrand(12, QString())); },
     [](LostSettingAnswerTest &t) { return t.printers->printerIdForBrand(12).value_or(QString()); },
     [](LostSettingAnswerTest &t) { return t.printers->brandLinks().value(QStringLiteral("12")).toString(); }, QStringLiteral("2"), QString(),
     QStringLiteral("2"), QString()},
    {"shortcut_switch", "PUT", "/settings/shortcuts",
     [](LostSettingAnswerTest &t) { test::run(t.settingsScreen->setShortcutEnabled(QStringLiteral("clear_cart"), false, QStringLiteral("F4"))); },
     [](LostSettingAnswerTest &t) { return t.clearCartRow(); }, [](LostSettingAnswerTest &t) { return t.clearCartKey(); }, QStringLiteral("F4 on"),
     QStringLiteral("F4 off"), QStringLiteral("F4"), QString()},
    {"shortcut_save", "PUT", "/settings/shortcuts",
     [](LostSettingAnswerTest &t) { test::run(t.settingsScreen->saveShortcut(QStringLiteral("clear_cart"), true, QStringLiteral("F6"))); },
     [](LostSettingAnswerTest &t) { return t.clearCartRow(); }, [](LostSettingAnswerTest &t) { return t.clearCartKey(); }, QStringLiteral("F4 on"),
     QStringLiteral("F6 on"), QStringLiteral("F4"), QStringLiteral("F6")},
    {"shortcut_restore", "PUT", "/settings/shortcuts",
     [](LostSettingAnswerTest &t) { test::run(t.settingsScreen->restoreDefault(QStringLiteral("clear_cart"), QStringLiteral("F8"))); },
     [](LostSettingAnswerTest &t) { return t.clearCartRow(); }, [](LostSettingAnswerTest &t) { return t.clearCartKey(); }, QStringLiteral("F4 on"),
     QStringLiteral("F8 on"), QStringLiteral("F4"), QStringLiteral("F8")},
    // The switch as the settings screen shows it, and what the till offers by it.
    {"products_suggestion_switch", "PUT", "/settings",
     [](LostSettingAnswerTest &t) { test::run(t.settingsScreen->setVisibility(QStringLiteral("show_products"), false)); },
     [](LostSettingAnswerTest &t) { return LostSettingAnswerTest::onOff(t.till().showProducts()); },
     [](LostSettingAnswerTest &t) { return LostSettingAnswerTest::onOff(t.settingsScreen->pos()->showProducts()); }, QStringLiteral("on"),
     QStringLiteral("off"), QStringLiteral("on"), QStringLiteral("off")},
    {"tables_switch", "PUT", "/settings", [](LostSettingAnswerTest &t) { test::run(t.settingsScreen->setVisibility(QStringLiteral("show_tables"), true)); },
     [](LostSettingAnswerTest &t) { return LostSettingAnswerTest::onOff(t.till().showTables()); }, [](LostSettingAnswerTest &t) { return t.tableNames(); },
     QStringLiteral("off"), QStringLiteral("on"), QString(), QStringLiteral("T4,T5")},
    {"service_staff_switch", "PUT", "/settings",
     [](LostSettingAnswerTest &t) { test::run(t.settingsScreen->setVisibility(QStringLiteral("show_service_staff"), true)); },
     [](LostSettingAnswerTest &t) { return LostSettingAnswerTest::onOff(t.till().showServiceStaff()); },
     [](LostSettingAnswerTest &t) { return t.waiterNames(); }, QStringLiteral("off"), QStringLiteral("on"), QString(), QStringLiteral("Omar")},
};

// Gives null for a setting without a row. The test asserts on that, so a setting added to
// saves::kSettings fails until its case is written here.
const SettingCase *caseOf(const char *name)
{
    for (const SettingCase &setting : kCases)
        if (std::strcmp(setting.name, name) == 0)
            return &setting;
    return nullptr;
}

// Crosses the list of settings with the endings. It starts from saves::kSettings and not from
// kCases, since rows built from kCases could never show that a case is missing.
std::vector<SettingEnding> everySettingAndEnding()
{
    std::vector<SettingEnding> rows;
    for (const saves::SettingSave &setting : saves::kSettings)
        for (const Ending &ending : endings())
            rows.push_back({setting.name, ending});
    return rows;
}

// GoogleTest accepts only letters, digits and underscores in these names and wants each one
// unique. "invoice_footer" with "an unreadable success" becomes
// invoice_footer_an_unreadable_success.
std::string rowName(const ::testing::TestParamInfo<SettingEnding> &info)
{
    std::string name = std::string(info.param.setting) + "_" + info.param.ending.name;
    // The cast below is needed because std::isalnum is undefined for a negative char.
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace

// Checks the starting values, scripts the ending, presses once, then compares the notices, the
// screen, the till and the doubt kept by the guard.
TEST_P(LostSettingAnswerTest, ALostAnswerShowsWhatTheServerHoldsARefusalKeepsTheValueInForce)
{
    const auto &[name, ending] = GetParam();
    const SettingCase *setting = caseOf(name);
    ASSERT_TRUE(setting) << "no case for the setting " << name;
    // Without this check a value that was wrong from the start could pass as "kept" after a
    // refusal.
    ASSERT_EQ(setting->shown(*this), setting->shownBefore);
    ASSERT_EQ(setting->used(*this), setting->usedBefore);
    // Emptied again because the reads above may themselves send requests, as printedOf() does when
    // it prepares a receipt.
    notices.clear();
    server.clearRequests();

    // The refusal replaces the route's answer outright, so the edit scripted in serveSettings()
    // does not run and the held value stays.
    if (ending.refused)
        server.on(QString::fromLatin1(setting->method), QStringLiteral("/api/pos/v1") + QString::fromLatin1(setting->path), 403,
                  R"({"message": "not allowed"})");
    else
        state.loseNextAnswer(ending.lost, ending.made);
    setting->press(*this);
    // Gives work that the press left in the event loop time to finish before anything is compared.
    test::processEvents(20);

    EXPECT_EQ(test::toldFailure(notices), ending.refused) << "failed only when refused";
    // Holds for the unreadable success too: the server answered 200, but the client cannot tell
    // from such a body what was done.
    EXPECT_EQ(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"), !ending.refused);
    // A change lost after it was recorded expects the after values. One lost before that, or
    // refused, expects the before values.
    const bool holdsTheChange = ending.made && !ending.refused;
    EXPECT_EQ(setting->shown(*this), holdsTheChange ? setting->shownAfter : setting->shownBefore) << "the screen shows what the server holds";
    EXPECT_EQ(setting->used(*this), holdsTheChange ? setting->usedAfter : setting->usedBefore) << "and so does the till";
    if (!ending.refused) {
        // Being in doubt must not lead to the change being sent again: a repeat would make this 2.
        EXPECT_EQ(state.changesReceived(), 1) << "sent once";
    }
    // An area left in doubt would mean that the value on the screen was never compared with the
    // server's.
    EXPECT_TRUE(setting_change::guard().areasInDoubt().isEmpty()) << "what the server holds settled it";
}

// The rows are made before any fixture exists, so everySettingAndEnding() must not need a server
// or an engine.
INSTANTIATE_TEST_SUITE_P(EverySetting, LostSettingAnswerTest, ::testing::ValuesIn(everySettingAndEnding()), rowName);
