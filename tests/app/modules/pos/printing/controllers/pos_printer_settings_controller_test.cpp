// The printer settings screen's controller against the loopback server and a loopback printer,
// and the add-printer dialog's save step.
#include "app/core/functions/user_feedback.h"
#include "app/core/services/dialog_host.h"
#include "app/core/services/kot_printing_service.h"
#include "app/core/services/snackbar_service.h"
#include "app/modules/pos/printing/controllers/add_printer_dialog_state.h"
#include "app/modules/pos/printing/controllers/pos_printer_settings_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "kit/preferences_store.h"
#include "support/loopback_printer.h"
#include "support/pos_fixture.h"

using namespace test;

namespace {

// Checks how the printer settings controller keeps three holders of state in step: its own lists,
// the preferences behind PosPrinterStorage, and the server. A test seeds storage or replaces a
// reply, calls open(), which loads everything and then clears the recorded requests and notices,
// and after that acts and compares the sides. A reply changed after open() serves the calls that
// follow. The dialog tests drive AddPrinterDialogState instead, whose save() checks and tidies the
// typed fields and hands a SavedPrinter to a callback. printer() builds network printers for
// seeding and adding.
SavedPrinter printer(const QString &id, const QString &name = QStringLiteral("P"), const QString &address = QStringLiteral("10.0.0.9"))
{
    return SavedPrinter(id, name, PrinterConnectionType::network, address);
}

// The constructor sets up a working server, so a test replaces only the replies it is about. The
// controller is not created until open(), which leaves room to seed storage first.
class PosPrinterSettingsTest : public PosFixture
{
protected:
    PosPrinterSettingsTest()
    {
        env.prefs().setInt(QStringLiteral("location_id"), 3);
        // Printers 5 and 9 are the whole server list; ids arrive as numbers and are held as
        // strings by the controller.
        answer("GET", QStringLiteral("/printers"), envelope({{{"id", 5}, {"name", "Front"}, {"type", "network"}, {"address", "10.0.0.5"}},
                                                             {{"id", 9}, {"name", "Kitchen"}, {"type", "network"}, {"address", "10.0.0.9"}}}));
        // Cashier 5 is in the list above and kitchen 44 is deliberately not. The one brand link,
        // 12 to 9, sits inside a nested "map" object with string keys and values.
        answer("GET", QStringLiteral("/printers/settings"),
               envelope({{"cashier_printer_id", 5}, {"kitchen_printer_id", 44}, {"brand_map", {{"map", {{"12", "9"}}}}}}));
        answer("GET", QStringLiteral("/brands"),
               envelope({{{"id", 2}, {"name", "Zaatar"}}, {{"id", 0}, {"name", "None"}}, {{"id", 7}, {"name", "  "}}, {{"id", 4}, {"name", "Burger"}}}));
        answer("POST", QStringLiteral("/printers/settings"), {{"success", true}});
        answer("POST", QStringLiteral("/printers/brand-map"), {{"success", true}});
        answer("DELETE", QStringLiteral("/printers/brand-map"), {{"success", true}});
    }

    // Built anew on every call over the same preferences, so a check reads what was actually
    // stored and not a copy kept by the controller.
    PosPrinterStorage storage() { return PosPrinterStorage(env.prefs()); }

    // Opens the screen's controller the way its route does and waits for its three loads.
    void open()
    {
        kit::Container &di = kit::Container::instance();
        KotPrintingService::registerLazily();
        di.put(std::make_unique<PosProductController>());
        controller = di.put(std::make_unique<PosPrinterSettingsController>());
        // The brands status stands for the whole opening here; tests compare printers, roles and
        // links as soon as this wait is over.
        ASSERT_TRUE(waitUntil([this] { return controller->brandsStatus() == StatusRequest::success && !controller->isLoadingBrands(); }));
        // The opening's own notices and requests are dropped, so "nothing sent" and "one POST" in
        // the tests refer to the action under test.
        notices.clear();
        server.clearRequests();
    }

    // Keeps the controller's order, so comparisons check the order of the printers as well as
    // which ones are there.
    QStringList ids() const
    {
        QStringList out;
        for (const SavedPrinter &p : controller->printers())
            out << p.id;
        return out;
    }

    // Owned by the container and null until open() has run.
    PosPrinterSettingsController *controller = nullptr;
};

} // namespace

TEST_F(PosPrinterSettingsTest, OpeningShowsTheServersPrintersRolesAndLinks)
{
    // Stored printers 7 and "offline" are unknown to the server, so the loaded list must replace
    // the stored one and not be merged with it: 5, 7, offline becomes 5, 9.
    storage().savePrinters({printer(QStringLiteral("5")), printer(QStringLiteral("7")), printer(QStringLiteral("offline"))});
    // A role already in storage, to show that it does not survive when the server names an
    // unlisted printer.
    storage().setKitchenDefaultPrinterId(QStringLiteral("7"));
    open();
    EXPECT_EQ(ids(), QStringList({QStringLiteral("5"), QStringLiteral("9")}));
    EXPECT_EQ(storage().loadPrinters().size(), 2);
    EXPECT_EQ(controller->cashierPrinterId(), QStringLiteral("5"));
    // The server names printer 44, which is not listed: the role is cleared, also in the registry.
    EXPECT_EQ(controller->kitchenDefaultPrinterId(), QString());
    EXPECT_EQ(storage().loadKitchenDefaultPrinterId(), QString());
    EXPECT_EQ(controller->printerIdForBrand(12), QStringLiteral("9"));
    // Brands: id 0 and blank names left out, sorted by name.
    const QList<PrinterSettingsBrand> brands = controller->brandsForPrinterSettings();
    ASSERT_EQ(brands.size(), 2);
    EXPECT_EQ(brands[0].name, QStringLiteral("Burger"));
    EXPECT_EQ(brands[1].name, QStringLiteral("Zaatar"));
}

TEST_F(PosPrinterSettingsTest, MalformedSettingsRepliesChangeOnlyWhatIsReadable)
{
    // These choices differ from the fixture's server values (cashier 5, brand 12 to 9), so a reply
    // applied by mistake would show.
    storage().setCashierPrinterId(QStringLiteral("9"));
    storage().saveBrandPrinterMap(BrandPrinterMap({{12, QStringLiteral("5")}}));
    // data not an object: nothing changes.
    answer("GET", QStringLiteral("/printers/settings"), {{"success", true}, {"data", {1, 2}}});
    open();
    EXPECT_EQ(controller->cashierPrinterId(), QStringLiteral("9"));
    EXPECT_EQ(controller->printerIdForBrand(12), QStringLiteral("5"));
    // brand_map not an object: the roles apply, the links stay as loaded.
    answer("GET", QStringLiteral("/printers/settings"), envelope({{"cashier_printer_id", "5"}, {"brand_map", kit::Json::array()}}));
    // Only the settings are read again, by the same controller, so the link 12 to 5 that it loaded
    // from storage must still be in memory afterwards.
    run(controller->loadPrinterSettingsFromServer());
    EXPECT_EQ(controller->cashierPrinterId(), QStringLiteral("5"));
    EXPECT_EQ(controller->printerIdForBrand(12), QStringLiteral("5"));
}

TEST_F(PosPrinterSettingsTest, AddingKeepsAPrinterOnlyUnderTheServersId)
{
    open();
    // One reply to the POST: whether the printer is kept, and the kind and text of the notice that
    // follows.
    struct Case {
        const char *what;
        kit::Json reply;
        int status;
        bool added;
        feedback::Kind kind;
        QString message;
    };
    // A reply counts as an add only with success and a data.id. A refusal shows the server's
    // message, or "Unknown error" when there is none, while a 500 shows the status text and not
    // the "boom" in its body.
    const QList<Case> cases = {
        {"created", {{"success", true}, {"data", {{"id", 31}}}}, 200, true, feedback::Kind::successSnackbar, QStringLiteral("created")},
        {"no data.id", {{"success", true}, {"data", kit::Json::object()}}, 200, false, feedback::Kind::errorSnackbar,
         QStringLiteral("Invalid response id")},
        {"refused", {{"success", false}, {"message", "Duplicate name"}}, 200, false, feedback::Kind::errorSnackbar,
         QStringLiteral("Duplicate name")},
        {"no message", {{"success", false}}, 200, false, feedback::Kind::errorSnackbar, QStringLiteral("Unknown error")},
        {"server error", {{"message", "boom"}}, 500, false, feedback::Kind::errorSnackbar, QStringLiteral("StatusRequest.serverfailure")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        notices.clear();
        // The guard is reset so that a case's notice does not depend on the one shown in the case
        // before.
        SnackbarService::resetDuplicateGuard();
        answer("POST", QStringLiteral("/printers"), c.reply, c.status);
        // Counted anew for each case, because the first one raises the list from 2 to 3 and the
        // failing ones must leave it at 3.
        const int before = controller->printers().size();
        // The printer goes in with a temporary local id, which must never end up in the list.
        run(controller->addPrinter(printer(QStringLiteral("1700000000000_42"), QStringLiteral("Bar"))));
        EXPECT_EQ(controller->printers().size(), before + (c.added ? 1 : 0));
        // Asserted because the next two lines dereference the last notice.
        ASSERT_TRUE(notices.last());
        EXPECT_EQ(notices.last()->kind, c.kind);
        EXPECT_EQ(notices.last()->message, c.message);
    }
    EXPECT_TRUE(controller->findById(QStringLiteral("31")));
    EXPECT_FALSE(controller->findById(QStringLiteral("1700000000000_42")));
    // The printer was also stored, at the end of the list and under id 31.
    EXPECT_EQ(storage().loadPrinters().last().id, QStringLiteral("31"));
}

TEST_F(PosPrinterSettingsTest, RoleChoices)
{
    open();
    // Not a whole number: the request carries the location only, the choice stays.
    run(controller->setKitchenDefaultPrinter(QStringLiteral("abc")));
    ASSERT_EQ(requestsTo("POST", QStringLiteral("/printers/settings")).size(), 1);
    // "abc" cannot be turned into a printer number, so the role's key is left out of the body
    // altogether and not sent as null or 0.
    EXPECT_EQ(bodyOf(requestsTo("POST", QStringLiteral("/printers/settings"))[0]), kit::Json({{"location_id", 3}}));
    EXPECT_EQ(storage().loadKitchenDefaultPrinterId(), QStringLiteral("abc"));

    // Refused by the server: the previous choice comes back, also in the registry.
    answer("POST", QStringLiteral("/printers/settings"), {{"message", "no"}}, 500);
    // The choice moves from 5 to 9 at first; the 500 then has to put 5 back both in memory and in
    // storage.
    run(controller->setCashierPrinter(QStringLiteral("9")));
    EXPECT_EQ(controller->cashierPrinterId(), QStringLiteral("5"));
    EXPECT_EQ(storage().loadCashierPrinterId(), QStringLiteral("5"));
    EXPECT_EQ(notices.last()->kind, feedback::Kind::errorSnackbar);

    // No location: kept locally, nothing sent.
    server.clearRequests();
    // A location of 0 counts as none, and it is read when the choice is made, not when the screen
    // opens.
    env.prefs().setInt(QStringLiteral("location_id"), 0);
    run(controller->setCashierPrinter(QStringLiteral("9")));
    // The failing reply set above is still in force, so a request sent here would have put 5 back.
    EXPECT_EQ(storage().loadCashierPrinterId(), QStringLiteral("9"));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(PosPrinterSettingsTest, BrandLinks)
{
    open();
    // A printer id that is not a whole number was never created on the server: nothing sent.
    run(controller->setPrinterForBrand(2, QStringLiteral("1700000000000_42")));
    EXPECT_TRUE(server.requests().isEmpty());
    // The link is refused locally too, so the screen does not show one the server never got.
    EXPECT_FALSE(controller->printerIdForBrand(2));

    run(controller->setPrinterForBrand(2, QStringLiteral("5")));
    ASSERT_EQ(requestsTo("POST", QStringLiteral("/printers/brand-map")).size(), 1);
    // The id is held as the string "5" but goes out as the number 5.
    EXPECT_EQ(bodyOf(requestsTo("POST", QStringLiteral("/printers/brand-map"))[0]),
              kit::Json({{"location_id", 3}, {"brand_id", 2}, {"printer_id", 5}}));
    EXPECT_EQ(controller->printerIdForBrand(2), QStringLiteral("5"));

    // An empty printer id means unlink. Brand 12 was linked to 9 by the settings read on opening,
    // so there is a link to remove.
    run(controller->setPrinterForBrand(12, QString()));
    ASSERT_EQ(requestsTo("DELETE", QStringLiteral("/printers/brand-map")).size(), 1);
    // The unlink names its location and brand in the query string, where the POST carries them in
    // its body.
    EXPECT_EQ(requestsTo("DELETE", QStringLiteral("/printers/brand-map"))[0].query, QStringLiteral("location_id=3&brand_id=12"));
    EXPECT_FALSE(controller->printerIdForBrand(12));
    // Brand links live in memory and on the server, not in the registry.
    EXPECT_EQ(storage().loadBrandPrinterMap().map().size(), 0);
}

TEST_F(PosPrinterSettingsTest, DeletingIsLocalAndTakesTheRolesAndLinksAlong)
{
    open();
    // Printer 5 now has both the cashier role and brand 2, while printer 9 keeps brand 12, so the
    // deletion has something to clear and something to leave alone.
    run(controller->setPrinterForBrand(2, QStringLiteral("5")));
    server.clearRequests();
    run(controller->deletePrinter(QStringLiteral("5")));
    // The server is not told of the deletion, nor of the role and link that go with it.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(ids(), QStringList{QStringLiteral("9")});
    EXPECT_EQ(controller->cashierPrinterId(), QString());
    EXPECT_EQ(storage().loadCashierPrinterId(), QString());
    EXPECT_FALSE(controller->printerIdForBrand(2));
    // Deleting writes the remaining links to storage, which setting a link does not do, so 12 to 9
    // can be read back here.
    EXPECT_EQ(storage().loadBrandPrinterMap().printerIdForBrand(12), QStringLiteral("9"));
}

TEST_F(PosPrinterSettingsTest, DeletingAsksFirstAndDeletesOnlyOnDelete)
{
    open();
    DialogHost dialogs;
    dialogs.mount();
    // This local hides the fixture's answer() method for the rest of the test; no server reply can
    // be set by that name below.
    bool answer = false;
    QString asked;
    // Plays the user: whenever a dialog is requested, its message is noted and a reply is queued
    // according to the flag above.
    QObject::connect(&dialogs, &DialogHost::openRequested, &dialogs, [&](int id, const QString &, const QVariantMap &properties) {
        asked = properties.value(QStringLiteral("message")).toString();
        // Copied now, because the queued call runs later and must use the choice that held when
        // the dialog was opened.
        const bool confirm = answer;
        // Queued so that the dialog is not closed from inside the signal that announces it.
        QMetaObject::invokeMethod(
            &dialogs,
            [&dialogs, id, confirm] {
                // Confirming reports the action and then closes; cancelling is a close with no
                // action reported, which must count as no.
                if (confirm)
                    dialogs.reportAction(id, QStringLiteral("confirm"));
                dialogs.close(id);
            },
            Qt::QueuedConnection);
    });
    EXPECT_FALSE(run(controller->confirmDeletePrinter(QStringLiteral("9"))));
    // The dialog's message carries the printer's name, so the user sees which one is about to go.
    EXPECT_EQ(asked, QStringLiteral("Kitchen"));
    EXPECT_EQ(ids(), QStringList({QStringLiteral("5"), QStringLiteral("9")}));
    answer = true;
    EXPECT_TRUE(run(controller->confirmDeletePrinter(QStringLiteral("9"))));
    EXPECT_EQ(ids(), QStringList{QStringLiteral("5")});
}

TEST_F(PosPrinterSettingsTest, TheTestPageReachesThePrinterOrShowsTheError)
{
    LoopbackPrinter device;
    // Set before open(), since the controller takes the addresses and ports from this list.
    // Printer 5 points at the listening device and printer 6 at a port where nothing listens.
    answer("GET", QStringLiteral("/printers"),
           envelope({{{"id", 5}, {"name", "Front"}, {"type", "network"}, {"address", "127.0.0.1"}, {"port", device.port()}},
                     {{"id", 6}, {"name", "Gone"}, {"type", "network"}, {"address", "127.0.0.1"}, {"port", closedPort()}}}));
    open();
    run(controller->testPrint(QStringLiteral("5")));
    // The bytes arrive over a socket, so the job has to be waited for before it is inspected.
    ASSERT_TRUE(device.waitForJobs(1));
    EXPECT_TRUE(device.jobs()[0].contains("QALVORIN POS TEST"));
    EXPECT_TRUE(notices.has(feedback::Kind::successSnackbar, QStringLiteral("done"), QStringLiteral("print_test_sent")));
    // The connection fails, and the failure must reach the user as an error notice and not escape
    // from the call.
    run(controller->testPrint(QStringLiteral("6")));
    EXPECT_EQ(notices.last()->kind, feedback::Kind::errorSnackbar);
    EXPECT_EQ(notices.last()->title, QStringLiteral("error"));
}

// ---- the add-printer dialog ----------------------------------------------------------------------

TEST(AddPrinterDialog, UsbIdsReadAsHexadecimalOrDecimal)
{
    // A prefix or a hex letter makes the text hexadecimal: 4B43 is 4*4096 + 11*256 + 4*16 + 3 =
    // 19267. Digits alone are decimal, so "19267" stays 19267, yet "pid_0416" is 0x416, or 1046,
    // because of its prefix. Spaces around the text and the case of letters do not matter; a bare
    // prefix or a stray G gives no value.
    const QList<std::pair<QString, std::optional<int>>> cases = {
        {QStringLiteral("0x4B43"), 19267}, {QStringLiteral("VID_4B43"), 19267}, {QStringLiteral("4b43"), 19267},
        {QStringLiteral(" pid_0416 "), 0x416}, {QStringLiteral("19267"), 19267}, {QStringLiteral(""), std::nullopt},
        {QStringLiteral("0x"), std::nullopt}, {QStringLiteral("12G4"), std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(AddPrinterDialogState::parseUsbId(text), expected) << text.toStdString();
}

TEST_F(PosPrinterSettingsTest, TheDialogsSaveStep)
{
    QList<SavedPrinter> saved;
    // The dialog gets its ids from the first callback and delivers its result to the second, so it
    // can be tested without a controller.
    AddPrinterDialogState dialog([] { return QStringLiteral("tmp_1"); }, [&saved](SavedPrinter p) { saved << p; });
    // Resets before filling, so that nothing typed for one printer, such as USB ids or a paper
    // size, carries over to the next.
    const auto fill = [&dialog](const char *kind, const QString &name, const QString &address, const QString &port = QStringLiteral("9100")) {
        dialog.reset();
        dialog.setProperty("kind", QString::fromLatin1(kind));
        dialog.setProperty("name", name);
        dialog.setProperty("address", address);
        dialog.setProperty("port", port);
    };

    // A name of spaces only counts as empty.
    fill("network", QStringLiteral("   "), QStringLiteral("10.0.0.1"));
    EXPECT_FALSE(dialog.save());
    EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("printer_name_required")));
    // An address of spaces only counts as empty as well; the name is valid, so this refusal is
    // about the address.
    fill("bluetooth", QStringLiteral("BT"), QStringLiteral("  "));
    EXPECT_FALSE(dialog.save());
    EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("address_required")));
    fill("usb", QStringLiteral("Usb"), QString());
    dialog.setProperty("vendorId", QStringLiteral("0x4B43"));
    // The vendor id is readable and the product id is not, which shows that one bad id is enough
    // to refuse the save.
    dialog.setProperty("productId", QStringLiteral("zz"));
    EXPECT_FALSE(dialog.save());
    // Covers all three refusals at once: none of them reached the callback.
    EXPECT_TRUE(saved.isEmpty());

    // Padded texts and a port that is not a number: the save still goes through, with the texts
    // trimmed and the port set to 9100.
    fill("network", QStringLiteral(" Bar "), QStringLiteral(" 10.0.0.1 "), QStringLiteral("abc"));
    ASSERT_TRUE(dialog.save());
    // A Windows printer is reached by its queue name, so the port that fill() passes by default
    // must not be kept.
    fill("windows", QStringLiteral("Spool"), QStringLiteral("  POS-80 "));
    dialog.setProperty("paperSize", 58);
    ASSERT_TRUE(dialog.save());
    // A USB printer needs neither address nor port typed in; its two ids identify it.
    fill("usb", QStringLiteral("Usb"), QString(), QString());
    dialog.setProperty("vendorId", QStringLiteral("VID_4B43"));
    dialog.setProperty("productId", QStringLiteral("3538"));
    ASSERT_TRUE(dialog.save());

    // Asserted because the checks below index the list.
    ASSERT_EQ(saved.size(), 3);
    // The whole text is compared, so key order, the default paper size of 80 and the explicit
    // nulls for absent USB ids are all fixed by this check.
    EXPECT_EQ(kit::dumpJson(saved[0].toJson()),
              QByteArray(R"({"id":"tmp_1","name":"Bar","type":"network","address":"10.0.0.1","port":9100,"paperSize":80,)"
                         R"("isBle":true,"autoConnect":true,"vendorId":null,"productId":null})"));
    // The queue name is trimmed before the prefix goes on: "  POS-80 " becomes "WINDOWS:POS-80".
    EXPECT_EQ(saved[1].address, QStringLiteral("WINDOWS:POS-80"));
    EXPECT_EQ(saved[1].port, 0);
    EXPECT_EQ(saved[1].paperSize, 58);
    EXPECT_EQ(saved[2].type, PrinterConnectionType::usb);
    // The empty address is replaced by a fixed word, and the empty port below by 9100.
    EXPECT_EQ(saved[2].address, QStringLiteral("usb"));
    EXPECT_EQ(saved[2].port, 9100);
    EXPECT_EQ(saved[2].vendorId, 19267);
    // "3538" has digits only, so it is read as decimal, while the vendor id with its prefix was
    // read as hexadecimal.
    EXPECT_EQ(saved[2].productId, 3538);
}
