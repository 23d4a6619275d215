/*
 * Checks the state a cashier screen rests on: the shortcut table, the visibility switches, the
 * current location and whether the cash register is open. The server-backed tests script a reply,
 * run one load or save to its end and then compare the controller's state with the stored
 * preferences and the notices. Saved settings change only through the server's reply, so a refused
 * save must leave the old values in place. The fixture's own controller does nothing until a test
 * calls it; the last test starts the whole engine instead and works on the context that provides.
 */
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "kit/preferences_store.h"
#include "support/pos_fixture.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;

class PosControllerTest : public test::PosFixture
{
protected:
    // A context whose start-up has not run (the loads are driven by each test).
    PosController &ctrl() { return m_context; }
    // Loads a whole table at once, with the list under `data` in the reply. A test calls it first,
    // since the lookups and single changes work on the loaded table.
    void loadShortcuts(const kit::Json &list)
    {
        answer("GET", "/settings/shortcuts", {{"data", list}});
        test::run(m_context.loadPosShortcuts());
    }
    static kit::Json shortcut(const char *action, const char *text, bool enabled = true)
    {
        return {{"action_key", action}, {"label", action}, {"shortcut", text}, {"is_enabled", enabled}};
    }

private:
    PosController m_context{kit::Container::instance()};
};

TEST(PosShortcutNormalForm, KeyNamesBlanksAndLoneSigns)
{
    // Text is put in upper case and freed of blanks, and some key names are replaced. A lone sign
    // is the key itself and gets a name, while the last sign in "CTRL++" stays a sign. "numpadAdd"
    // is known as a whole and gives PLUS; with a blank inside, the result is NUMPADPLUS. Modifiers
    // keep the order in which they were typed, and blank or missing text gives no shortcut.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {QStringLiteral("  ctrl + p "), QStringLiteral("CTRL+P")},
        {QStringLiteral("Control+Return"), QStringLiteral("CTRL+ENTER")},
        {QStringLiteral("escape"), QStringLiteral("ESC")},
        {QStringLiteral("+"), QStringLiteral("PLUS")},
        {QStringLiteral(" - "), QStringLiteral("MINUS")},
        {QStringLiteral("numpadAdd"), QStringLiteral("PLUS")},
        {QStringLiteral("NumpadSubtract"), QStringLiteral("MINUS")},
        {QStringLiteral("numpadEnter"), QStringLiteral("ENTER")},
        {QStringLiteral("Numpad Add"), QStringLiteral("NUMPADPLUS")},
        {QStringLiteral("CTRL++"), QStringLiteral("CTRL+")},
        {QStringLiteral("Arrow Up"), QStringLiteral("ARROWUP")},
        {QStringLiteral("shift+ctrl+f2"), QStringLiteral("SHIFT+CTRL+F2")},
        {QStringLiteral("   "), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(PosController::normalizeShortcutString(input), expected) << input.value_or("none").toStdString();
}

TEST_F(PosControllerTest, TheShortcutMapHoldsEnabledShortcutsInTheirNormalForm)
{
    // Two texts mean the same key once normalized, one shortcut is disabled, one has no text and
    // the last entry is no map at all.
    loadShortcuts({shortcut("print_invoice", "F2"), shortcut("clear_cart", " f2 "), shortcut("checkout_cash", "shift+ctrl+f2"),
                   shortcut("suspend_sale", "F9", false), {{"action_key", "no_text"}, {"is_enabled", true}}, 7});
    EXPECT_EQ(ctrl().shortcutsStatus(), StatusRequest::success);
    // The bare 7 is skipped. The disabled shortcut and the one without a text stay in the list,
    // though neither can be resolved.
    EXPECT_EQ(ctrl().posShortcuts().size(), 5);
    EXPECT_EQ(ctrl().resolveShortcutAction("F2"), "clear_cart") << "the later of two equal texts wins";
    EXPECT_FALSE(ctrl().resolveShortcutAction("CTRL+SHIFT+F2")) << "modifiers must stand in the order of a key press";
    // The text asked for is normalized as well, so blanks and case do not matter here, but the
    // order of the modifiers does.
    EXPECT_EQ(ctrl().resolveShortcutAction("shift + ctrl + F2"), "checkout_cash");
    EXPECT_FALSE(ctrl().resolveShortcutAction("F9")) << "disabled";
    EXPECT_FALSE(ctrl().resolveShortcutAction("  "));
    // The two keys are F2, held by clear_cart after it replaced print_invoice, and SHIFT+CTRL+F2.
    EXPECT_EQ(ctrl().shortcutMap().size(), 2);
}

TEST_F(PosControllerTest, OneShortcutChangeSavesTheWholeTableAndTakesTheServersAnswer)
{
    loadShortcuts({shortcut("print_invoice", "F2"), shortcut("clear_cart", "F4")});
    // Sends the received table back under `data`. The controller takes its new state from the
    // reply, so the lookups below see the saved change only because the server returned it.
    server.on("PUT", "/api/pos/v1/settings/shortcuts", [](const test::RecordedRequest &request) {
        test::ScriptedReply reply;
        kit::Json echoed = kit::parseJson(request.body).value_or(kit::Json());
        reply.body = kit::dumpJson({{"data", echoed["shortcuts"]}});
        return reply;
    });

    EXPECT_EQ(test::run(ctrl().updateSingleShortcut("clear_cart", false, QStringLiteral(""))), setting_change::Next::apply);
    // Both rows are sent although one changed, and the label is left out.
    EXPECT_EQ(bodyOf(server.lastRequest()),
              kit::Json::parse(R"({"shortcuts": [{"action_key": "print_invoice", "shortcut": "F2", "is_enabled": true},
                                                {"action_key": "clear_cart", "shortcut": "F4", "is_enabled": false}]})"))
        << "an empty text keeps the old shortcut";
    EXPECT_FALSE(ctrl().resolveShortcutAction("F4"));

    // Switches the shortcut on again with a new text. It is found under CTRL+DELETE, so the looser
    // spelling was normalized on the way.
    EXPECT_EQ(test::run(ctrl().updateSingleShortcut("clear_cart", true, QStringLiteral("control + delete"))), setting_change::Next::apply);
    EXPECT_EQ(ctrl().resolveShortcutAction("CTRL+DELETE"), "clear_cart");

    // From here the save fails, and the switching off asked for next must not reach the shortcut
    // map.
    answer("PUT", "/settings/shortcuts", {}, 500);
    EXPECT_EQ(test::run(ctrl().updateSingleShortcut("print_invoice", false, std::nullopt)), setting_change::Next::refused);
    EXPECT_EQ(ctrl().resolveShortcutAction("F2"), "print_invoice") << "a refused save changes nothing";
}

TEST_F(PosControllerTest, VisibilitySwitchesFollowOnlyTheServersReply)
{
    // The reply names one switch only, and the two it leaves out read as off.
    answer("GET", "/settings", {{"success", true}, {"data", {{"visibility", {{"show_products", true}}}}}});
    test::run(ctrl().loadPosVisibilitySettings());
    EXPECT_TRUE(ctrl().showProducts());
    EXPECT_FALSE(ctrl().showTables());
    EXPECT_FALSE(ctrl().showServiceStaff());
    EXPECT_EQ(ctrl().visibilityStatus(), StatusRequest::success);

    // The number 1 and the text "true" are both refused. Products were shown before, so the switch
    // going off shows that a value of the wrong type does not keep the old one.
    answer("GET", "/settings", {{"data", {{"visibility", {{"show_products", 1}, {"show_tables", "true"}}}}}});
    test::run(ctrl().loadPosVisibilitySettings());
    EXPECT_FALSE(ctrl().showProducts()) << "only JSON true counts";

    // A text where a map belongs is treated as a faulty reply and shows in the status.
    answer("GET", "/settings", {{"data", "hidden"}});
    test::run(ctrl().loadPosVisibilitySettings());
    EXPECT_EQ(ctrl().visibilityStatus(), StatusRequest::serverException);

    answer("PUT", "/settings", {{"data", {{"visibility", {{"show_tables", true}}}}}});
    // Two of the three switches are given, and the third is left out of the request. Hiding
    // products is sent with the opposite sense: false for showing becomes true for
    // `hide_product_suggestion`.
    EXPECT_EQ(test::run(ctrl().updatePosVisibilitySettings(false, true, std::nullopt)), setting_change::Next::apply);
    EXPECT_EQ(bodyOf(server.lastRequest()), kit::Json({{"hide_product_suggestion", true}, {"show_tables", true}}));
    EXPECT_TRUE(ctrl().showTables());
    EXPECT_FALSE(ctrl().showProducts());

    // Asks for the products to be shown, so a value set ahead of the reply would show up as true
    // below.
    answer("PUT", "/settings", {}, 403);
    EXPECT_EQ(test::run(ctrl().updatePosVisibilitySettings(true, std::nullopt, std::nullopt)), setting_change::Next::refused);
    EXPECT_FALSE(ctrl().showProducts()) << "never changed before the reply";
}

TEST_F(PosControllerTest, TheStoredLocationAndRegisterStateStartTheContext)
{
    struct Case {
        std::optional<qint64> stored;
        qint64 expected;
    };
    // Only a positive id is accepted from the preferences. A missing value, 0 and -3 fall back to
    // location 1, while 6 is kept.
    for (const Case &c : {Case{std::nullopt, 1}, Case{0, 1}, Case{-3, 1}, Case{6, 6}}) {
        // Without this, a value from the round before could remain in the case where nothing is
        // stored.
        env.prefs().remove("location_id");
        if (c.stored)
            env.prefs().setInt("location_id", *c.stored);
        env.prefs().setBool("is_pos_register_open", true);
        PosController fresh(kit::Container::instance());
        fresh.onReady();
        // Both values are read straight after the start, before the wait below lets a server reply
        // change them. They therefore come from the preferences.
        EXPECT_EQ(fresh.locationId(), c.expected);
        EXPECT_TRUE(fresh.isCashRegisterOpen());
        // Lets the register check finish while this controller still exists; it goes out of scope
        // at the end of the round.
        ASSERT_TRUE(waitUntil([&fresh] { return fresh.isRegisterStatusChecked(); }));
    }
}

TEST_F(PosControllerTest, LocationsCorrectAnUnknownCurrentLocation)
{
    // The current location is not among 7 and 9, so the first one in the list takes over. It is
    // stored and announced once.
    answer("GET", "/locations", envelope({{{"id", 7}, {"name", "North"}}, {{"id", 9}, {"name", "South"}}}));
    QList<qint64> seen;
    QObject::connect(&ctrl(), &PosController::locationIdChanged, &ctrl(), [this, &seen] { seen << ctrl().locationId(); });
    test::run(ctrl().loadLocations());
    EXPECT_EQ(ctrl().locationId(), 7);
    EXPECT_EQ(env.prefs().getInt("location_id"), 7);
    EXPECT_EQ(seen, QList<qint64>{7});
    EXPECT_FALSE(ctrl().isLoadingLocations());

    ctrl().changeLocation(7);
    EXPECT_EQ(seen, QList<qint64>{7}) << "the same location changes nothing";

    // An empty list is a valid reply: it replaces the two known locations and brings a warning,
    // while the current id stays 7.
    answer("GET", "/locations", envelope(kit::Json::array()));
    test::run(ctrl().loadLocations());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "no_locations_available"));
    EXPECT_EQ(ctrl().locations().size(), 0);

    // With no locations loaded, choosing the current one still stores it.
    env.prefs().remove("location_id");
    ctrl().changeLocation(7);
    EXPECT_EQ(env.prefs().getInt("location_id"), 7);

    // The silent failure is tried first because the notices are not cleared in between. In the
    // other order the notice from the refused reply would still be there and break this check.
    answer("GET", "/locations", {}, 500);
    test::run(ctrl().loadLocations());
    EXPECT_FALSE(notices.has(Kind::errorSnackbar, "error", "failed_to_load_locations")) << "a server failure is not reported";
    answer("GET", "/locations", {{"success", false}});
    test::run(ctrl().loadLocations());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "failed_to_load_locations"));
}

TEST_F(PosControllerTest, TheRegisterCheckKeepsTheKnownStateUnlessTheServerSaysClosed)
{
    // The stored state says open, so the closed state below can only come from the check, which
    // also writes it back to the preferences.
    env.prefs().setBool("is_pos_register_open", true);
    ctrl().onReady();
    ASSERT_TRUE(waitUntil([this] { return ctrl().isRegisterStatusChecked(); }));
    EXPECT_FALSE(ctrl().isCashRegisterOpen()) << "no register reply: failure, so closed";
    EXPECT_EQ(env.prefs().getBool("is_pos_register_open"), false);

    struct Case {
        const char *name;
        kit::Json reply;
        int status;
        bool openBefore;
        bool openAfter;
        StatusRequest result;
    };
    // An open register goes on to load the locations, so a list is served for that load to end
    // with.
    answer("GET", "/locations", envelope({{{"id", 1}, {"name", "Main Branch"}}}));
    // A reply of 403 or 503 says nothing about the register, so the known state stays. A
    // successful reply without a register closes it, even though `is_open` is true in that reply.
    const Case cases[] = {
        {"open", {{"success", true}, {"data", {{"register", {{"id", 1}}}, {"is_open", true}}}}, 200, false, true, StatusRequest::success},
        {"forbidden keeps it open", {}, 403, true, true, StatusRequest::forbidden},
        {"server failure keeps it open", {}, 503, true, true, StatusRequest::serverfailure},
        {"no register: closed", {{"success", true}, {"data", {{"is_open", true}}}}, 200, true, false, StatusRequest::failure},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the state before the check through a record, so that each case starts from its own
        // value and not from the result of the last one.
        PosCashRegisterModel record;
        record.isOpen = c.openBefore;
        ctrl().updateCashRegisterStatus(record);
        answer("GET", "/cash-register/status", c.reply, c.status);
        test::run(ctrl().refreshCashRegisterStatus());
        // An open register goes on to load the locations, which report their own status: let
        // that finish here rather than land in the middle of the next case.
        ASSERT_TRUE(waitUntil([this] { return !ctrl().isLoadingLocations(); }));
        EXPECT_EQ(ctrl().isCashRegisterOpen(), c.openAfter);
        EXPECT_EQ(ctrl().statusRequest(), c.result);
        EXPECT_TRUE(ctrl().isRegisterStatusChecked());
    }
}

TEST_F(PosControllerTest, AnOpenRegisterLoadsLocationsCustomersAndRulesAndTheRefreshReloadsAll)
{
    // The replies must be scripted before the engine starts, because its first loads use them.
    serveOpenRegister();
    startEngine();
    EXPECT_TRUE(context->isCashRegisterOpen());
    EXPECT_EQ(env.prefs().getBool("is_pos_register_open"), true);
    EXPECT_EQ(context->locations().size(), 1);
    EXPECT_EQ(customers->customers().size(), 2);

    test::run(context->refreshAllData());
    // Some requests may still be on their way when the refresh ends, so the test waits for this
    // one before it looks at the others.
    ASSERT_TRUE(waitUntil([this] { return requestsTo("GET", "/restaurant/waiters").size() >= 1; }));
    for (const char *path : {"/settings", "/locations", "/cash-register/status", "/products/suggestion", "/products/featured/1",
                             "/customers", "/customers/default", "/discounts", "/restaurant/tables"})
        EXPECT_FALSE(requestsTo("GET", path).isEmpty()) << path;
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "data_refreshed_successfully"));
    EXPECT_EQ(context->statusRequest(), StatusRequest::success);
}

} // namespace
