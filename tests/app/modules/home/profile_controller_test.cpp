// The profile: reading the server's object, saving and its outcomes, deleting the account.
#include "app/core/config/app_settings.h"
#include "app/core/services/biometric_service.h"
#include "app/data/repositories/accounting/profile/profile_repository.h"
#include "app/core/services/session_service.h"
#include "app/modules/home/controllers/custom_drawer_controller.h"
#include "app/modules/home/controllers/profile_controller.h"
#include "app/modules/home/controllers/profile_preferences.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/secure_store.h"
#include "support/auth_fixture.h"
#include "support/held_look_ups.h"
#include "support/served_state.h"

#include <optional>

namespace {

using feedback::Kind;

kit::Json profileData()
{
    return {{"id", 15}, {"first_name", "Sara"}, {"last_name", "Ali"}, {"email", "sara@example.com"}, {"contact_no", "0500"}};
}

class ProfileTest : public test::AuthFixture
{
protected:
    std::unique_ptr<ProfileControllerImp> loaded()
    {
        server.on("GET", "/api/v1/profile", 200, json({{"success", true}, {"data", profileData()}}));
        auto controller = std::make_unique<ProfileControllerImp>();
        test::run(controller->fetchProfile());
        // A failed load is reported with EXPECT because ASSERT returns from the function without a
        // value, which a function returning a pointer cannot do. Callers therefore go on with the
        // controller even after a failure here.
        EXPECT_EQ(controller->status(), StatusRequest::success);
        return controller;
    }
    // The profile loaded, in edit with the name "Sara Omar", the server ready to save it.
    std::unique_ptr<ProfileControllerImp> renamedToSaraOmar()
    {
        auto controller = loaded();
        controller->toggleEditMode();
        controller->setNameText(QStringLiteral("Sara Omar"));
        // The save is answered with the full profile, so the reply must carry Omar as well: a
        // reply still saying Ali would contradict the name typed.
        kit::Json data = profileData();
        data["last_name"] = "Omar";
        server.on("POST", "/api/v1/profile", 200, json({{"success", true}, {"data", data}}));
        return controller;
    }
};

TEST(ProfileRepository, ReadsTheServersProfileObject)
{
    // The verified flag is strict about kind: true and the text "1" count, the number 1 does not.
    // Names are joined with a space and trimmed only at the ends, so " A " and "B" give " A  B"
    // and then "A  B" with both inner spaces. A missing field reads as an empty text, not as a
    // failure.
    const struct {
        const char *what;
        kit::Json data;
        const char *name;
        const char *phone;
        const char *id;
        bool verified;
    } cases[] = {
        {"first name only", {{"first_name", "Sara"}}, "Sara", "", "", false},
        {"no names", {{"email", "x@y.zz"}}, "", "", "", false},
        {"contact_number when contact_no is null", {{"contact_no", nullptr}, {"contact_number", "0555"}}, "", "0555", "", false},
        {"a numeric id", {{"id", 15}, {"is_verified", 1}}, "", "", "15", false},
        {"verified as \"1\"", {{"is_verified", "1"}}, "", "", "", true},
        {"verified as true", {{"is_verified", true}, {"first_name", " A "}, {"last_name", "B"}}, "A  B", "", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const UserModel user = ProfileRepository::readUser(c.data);
        EXPECT_EQ(user.name, QString::fromUtf8(c.name));
        EXPECT_EQ(user.phone, QString::fromUtf8(c.phone));
        EXPECT_EQ(user.id, QString::fromUtf8(c.id));
        EXPECT_EQ(user.isVerified, c.verified);
    }
}

// The results are those of one cut at the first space: "Sara Ali Omar" gives "Sara" and "Ali
// Omar". Nothing is trimmed, so the second space in "Sara  Ali" goes to the last name as " Ali".
TEST(ProfileRepository, SplitsTheNameAtEverySingleSpace)
{
    const struct {
        const char *name, *first, *last;
    } cases[] = {
        {"Sara Ali Omar", "Sara", "Ali Omar"},
        {"Sara", "Sara", ""},
        {"Sara  Ali", "Sara", " Ali"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [first, last] = ProfileRepository::splitName(QString::fromUtf8(c.name));
        EXPECT_EQ(first, QString::fromUtf8(c.first));
        EXPECT_EQ(last, QString::fromUtf8(c.last));
    }
}

TEST(ProfileForm, EmailRule)
{
    // The rule is wider than a plain name@host: a bracketed IP address and a quoted local part
    // with a space both pass. Otherwise the host needs a dot and a last label of more than one
    // letter, which refuses localhost and example.c.
    const struct {
        const char *email;
        bool valid;
    } cases[] = {
        {"sara@example.com", true}, {"sara.ali@mail.example.sa", true}, {"sara@[192.168.1.10]", true},
        {"\"sara ali\"@example.com", true}, {"sara@localhost", false}, {"sara@example.c", false},
        {"sara..ali@example.com", false}, {"sara@", false}, {"", false}, {"sa ra@example.com", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.email);
        EXPECT_EQ(ProfileControllerImp::isValidEmail(QString::fromUtf8(c.email)), c.valid);
    }
}

TEST_F(ProfileTest, SaveSendsTheSplitNameAndShowsTheRightOutcome)
{
    // The outcomes differ by cause, not only by HTTP status: a 200 with success false is a
    // refusal, and an e-mail error in a 422 gets its own message. Offline, the prepared 200 is
    // never reached.
    const struct {
        const char *what;
        int status;
        kit::Json reply;
        bool offline;
        StatusRequest expected;
        const char *title;
        const char *message;
    } cases[] = {
        {"the e-mail is taken", 422, {{"success", false}, {"errors", {{"email", {"taken"}}}}}, false, StatusRequest::validationError,
         "Error", "الايميل موجود بالفعل"},
        {"refused without errors", 200, {{"success", false}}, false, StatusRequest::failure, "Error", "error_occurred_during_edit"},
        {"offline", 200, {{"success", true}}, true, StatusRequest::offlinefailure, "no_internet_connection", "check_internet_connection"},
        {"server error", 500, kit::Json::object(), false, StatusRequest::serverfailure, "Error", "error_occurred_during_edit"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto controller = loaded();
        controller->toggleEditMode();
        controller->setNameText(QStringLiteral("Sara Ali Omar"));
        server.on("POST", "/api/v1/profile", c.status, json(c.reply));
        if (c.offline)
            env.goOffline();
        // Cleared after loaded(), so the notice found below can only come from this save.
        notices.clear();
        test::run(controller->updateProfile());
        EXPECT_EQ(controller->status(), c.expected);
        EXPECT_TRUE(controller->editMode());
        EXPECT_TRUE(notices.has(Kind::errorSnackbar, QString::fromUtf8(c.title), QString::fromUtf8(c.message)));
        // Offline the save does not reach the server, so its last request is still the profile
        // read. For the others the whole body is compared: it has three keys, and the phone number
        // is not among them.
        if (!c.offline) {
            EXPECT_EQ(bodyJson(server.lastRequest()),
                      kit::Json({{"first_name", "Sara"}, {"last_name", "Ali Omar"}, {"email", "sara@example.com"}}));
        }
        // Points the reachability test at a reachable host again; the server error case, which
        // follows the offline one, has to get through to the server.
        AppSettings::instance().set(AppSettings::ReachabilityHost, QStringLiteral("localhost"));
    }
}

TEST_F(ProfileTest, ASuccessfulSaveShowsTheNewNameAndRemembersIt)
{
    auto controller = renamedToSaraOmar();
    test::run(controller->updateProfile());
    EXPECT_EQ(controller->status(), StatusRequest::success);
    EXPECT_FALSE(controller->editMode());
    EXPECT_EQ(controller->userName(), QStringLiteral("Sara Omar"));
    EXPECT_EQ(env.prefs().getString(QStringLiteral("name")), QStringLiteral("Sara Omar"));
    EXPECT_TRUE(notices.has(Kind::successSnackbar, QStringLiteral("Success"), QStringLiteral("profile_updated_successfully")));

    // An invalid form sends nothing.
    controller->toggleEditMode();
    // Both fields are wrong at once, and both errors must appear after one press: the check does
    // not stop at the first. The request count is taken just before the press because the earlier
    // load and save are already in it.
    controller->setEmailText(QStringLiteral("sara@localhost"));
    controller->setNameText(QString());
    const int before = server.requestCount();
    test::run(controller->updateProfile());
    EXPECT_EQ(server.requestCount(), before);
    EXPECT_EQ(controller->nameError(), QStringLiteral("name_is_required"));
    EXPECT_EQ(controller->emailError(), QStringLiteral("enter_a_valid_email"));
}

// Save pressed, then the profile left while the reachability test before its request runs (a
// slow name server): the edit goes out once all the same, without the screen, and the user is told
// it was saved.
TEST_F(ProfileTest, AnEditLeftWhileItsRequestWaitsGoesOutOnceAndIsTold)
{
    auto controller = renamedToSaraOmar();
    server.clearRequests();
    // Held in an optional so that reset() can release the look-ups in the middle of the test, at a
    // point where the controller is already gone.
    std::optional<test::HeldLookUps> lookUps(std::in_place);
    QCoro::Task<void> saving = controller->updateProfile();
    ASSERT_FALSE(saving.isReady());
    // The coroutine is suspended inside the controller's own method when the controller is
    // destroyed. From here on it may use nothing that belongs to the controller, yet the request
    // must still go out.
    controller.reset();
    EXPECT_EQ(server.requestCount(), 0);
    lookUps.reset();
    test::run(std::move(saving));
    // The notice is titled "success" in lower case, not "Success" as for a save whose screen is
    // still there. The wait covers work that may still be running after the task itself has ended.
    ASSERT_TRUE(test::waitUntil([this] { return notices.has(Kind::successSnackbar, "success", "profile_updated_successfully"); }));
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(kit::parseJson(server.lastRequest().body).value_or(kit::Json())["last_name"], "Omar");
}

TEST_F(ProfileTest, DeletingTheAccountLeavesNoSignInBehind)
{
    // Sign-in data is planted in three places: the preferences, the key-value store and the secure
    // store. The printers and the language are there for contrast: the preferences are emptied
    // completely, printers included, while the key-value store loses the token and keeps
    // languageCode.
    env.prefs().setString(QStringLiteral("token"), QStringLiteral("tok"));
    env.prefs().setString(QStringLiteral("last_employee_username"), QStringLiteral("sara"));
    env.prefs().setString(QStringLiteral("pos_saved_printers_v1"), QStringLiteral("[]"));
    env.keyValue().write(QStringLiteral("token"), "tok");
    env.keyValue().write(QStringLiteral("languageCode"), "en");
    test::run(biometric().saveEmployeeCredentials(QStringLiteral("sara"), QStringLiteral("secret1")));
    open(QStringLiteral("/home_view"));

    // A failure keeps everything.
    auto controller = loaded();
    server.on("DELETE", "/api/v1/profile/delete-account", 200, json({{"success", false}}));
    test::run(controller->deleteAccount());
    EXPECT_EQ(controller->status(), StatusRequest::failure);
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, QStringLiteral("خطأ"), QStringLiteral("حدث خطأ أثناء حذف الحساب")));
    EXPECT_EQ(env.prefs().getString(QStringLiteral("token")), QStringLiteral("tok"));

    server.on("DELETE", "/api/v1/profile/delete-account", 200, json({{"success", true}}));
    test::run(controller->deleteAccount());
    EXPECT_EQ(currentRoute(), QStringLiteral("/customer-login"));
    EXPECT_TRUE(env.prefs().keys().isEmpty());
    EXPECT_EQ(env.keyValue().readString(QStringLiteral("token"), QStringLiteral("absent")), QStringLiteral("absent"));
    EXPECT_EQ(env.keyValue().readString(QStringLiteral("languageCode")), QStringLiteral("en"));
    EXPECT_FALSE(env.secure().read(BiometricService::passwordKey(QStringLiteral("sara"))));
    EXPECT_FALSE(env.secure().read(BiometricService::usernameKey(QStringLiteral("sara"))));
    EXPECT_TRUE(notices.has(Kind::successSnackbar, QStringLiteral("تم الحذف"), QStringLiteral("تم حذف حسابك بنجاح")));
}

// The profile the server holds: a save sets the names and e-mail address sent and answers with
// the profile; a deletion takes it away (reading it is then refused).
class ServedProfile : public test::ServedState
{
public:
    explicit ServedProfile(test::LoopbackServer &server) : ServedState(server, profileData())
    {
        // The held state doubles as the sign of a deleted account: the deletion below sets it to
        // null, and this handler then answers with success false instead of an empty profile.
        show(QStringLiteral("/api/v1/profile"), [](const kit::Json &held) {
            return held.is_null() ? kit::Json{{"success", false}, {"message", "Unauthenticated."}} : kit::Json{{"success", true}, {"data", held}};
        });
        // contact_no stays as it was, because a save does not send it.
        change(QStringLiteral("POST"), QStringLiteral("/api/v1/profile"), [](kit::Json &held, const kit::Json &body) {
            held["first_name"] = body["first_name"];
            held["last_name"] = body["last_name"];
            held["email"] = body["email"];
        }, [](const kit::Json &held) { return kit::Json{{"success", true}, {"data", held}}; });
        change(QStringLiteral("DELETE"), QStringLiteral("/api/v1/profile/delete-account"), [](kit::Json &held, const kit::Json &) {
            held = nullptr;
        }, kit::Json{{"success", true}});
    }
};

TEST_F(ProfileTest, ASaveWhoseAnswerIsLostIsLookedForBeforeItIsSentAgain)
{
    for (const test::LostAnswer &lost : test::lostAnswers()) {
        SCOPED_TRACE(lost.name);
        ServedProfile profile(server);
        auto controller = std::make_unique<ProfileControllerImp>();
        test::run(controller->fetchProfile());
        controller->toggleEditMode();
        controller->setNameText(QStringLiteral("Sara Omar"));

        notices.clear();
        // Arranges for the next change to go without its proper answer; lost.made says whether the
        // server applies the change all the same.
        profile.loseNextAnswer(lost.reply, lost.made);
        test::run(controller->updateProfile());
        EXPECT_TRUE(toldMayHaveBeenSaved());
        EXPECT_TRUE(controller->editMode());
        // The screen shows what the server holds.
        EXPECT_EQ(controller->userName(), lost.made ? QStringLiteral("Sara Omar") : QStringLiteral("Sara Ali"));

        controller->setNameText(QStringLiteral("Sara Omar"));
        notices.clear();
        test::run(controller->updateProfile());
        // The count includes the change whose answer was lost, applied or not. Made, the second
        // press finds the name on the server and sends nothing, so it stays 1; not made, the edit
        // goes out again and it becomes 2.
        EXPECT_EQ(profile.changesReceived(), lost.made ? 1 : 2);
        EXPECT_EQ(toldFoundSaved(), lost.made);
        EXPECT_FALSE(controller->editMode());
        EXPECT_EQ(controller->userName(), QStringLiteral("Sara Omar"));
    }
}

TEST_F(ProfileTest, ADeletionWhoseAnswerIsLostIsNotSentAgainWhileTheProfileCannotBeRead)
{
    for (const test::LostAnswer &lost : test::lostAnswers()) {
        SCOPED_TRACE(lost.name);
        // Set again in each round, since a round that ends in a real deletion leaves the
        // preferences empty and the router at /customer-login.
        env.prefs().setString(QStringLiteral("token"), QStringLiteral("tok"));
        open(QStringLiteral("/home_view"));
        ServedProfile profile(server);
        auto controller = std::make_unique<ProfileControllerImp>();
        test::run(controller->fetchProfile());

        notices.clear();
        profile.loseNextAnswer(lost.reply, lost.made);
        test::run(controller->deleteAccount());
        EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
        EXPECT_FALSE(notices.has(Kind::errorSnackbar, QStringLiteral("خطأ"), QStringLiteral("حدث خطأ أثناء حذف الحساب")));
        // Nothing kept for the account is dropped while it is not known to be gone.
        EXPECT_EQ(env.prefs().getString(QStringLiteral("token")), QStringLiteral("tok"));
        EXPECT_EQ(currentRoute(), QStringLiteral("/home_view"));

        // Deleted, the profile no longer reads and nothing tells: nothing is sent. Still there,
        // it is sent again.
        notices.clear();
        test::run(controller->deleteAccount());
        EXPECT_EQ(profile.changesReceived(), lost.made ? 1 : 2);
        // A refused read is no proof of the deletion, so the change stays in doubt and the user
        // stays on /home_view. Only a deletion that is answered leads to /customer-login.
        EXPECT_EQ(notices.has(Kind::lastingNotice, "warning", "change_still_in_doubt"), lost.made);
        EXPECT_EQ(currentRoute(), lost.made ? QStringLiteral("/home_view") : QStringLiteral("/customer-login"));
    }
}

// The drawer header's user: the server's profile, remembered; when the server fails, what the
// preferences remember, or "Guest"; gone at sign-out.
TEST_F(ProfileTest, TheDrawerShowsTheServersUserOrTheRememberedOne)
{
    struct Case {
        const char *what;
        int status;
        const char *storedName; // nullptr: none stored
        const char *name;
        const char *email;
    } const cases[] = {
        {"the server's profile", 200, "Old", "Sara Ali", "sara@example.com"},
        {"a failed read with a remembered user", 500, "Old", "Old", "old@example.com"},
        {"a failed read with nothing remembered", 500, nullptr, "Guest", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one set of preferences. The last one needs nothing remembered, and
        // without this it would show the name stored for the case before.
        profile_preferences::forget(env.prefs());
        if (c.storedName) {
            env.prefs().setString(QStringLiteral("name"), QString::fromUtf8(c.storedName));
            env.prefs().setString(QStringLiteral("email"), QStringLiteral("old@example.com"));
        }
        server.on("GET", "/api/v1/profile", c.status,
                  c.status == 200 ? json({{"success", true}, {"data", profileData()}}) : json({{"success", false}}));
        CustomDrawerController drawer;
        EXPECT_FALSE(drawer.userLoaded());
        test::run(drawer.fetchUserData());
        // Loaded means that the read has ended, not that it succeeded: it is true after a 500 as
        // well, with the remembered user or Guest.
        ASSERT_TRUE(drawer.userLoaded());
        EXPECT_EQ(drawer.userName(), QString::fromUtf8(c.name));
        EXPECT_EQ(drawer.userEmail(), QString::fromUtf8(c.email));
        // Only a read from the server is remembered.
        EXPECT_EQ(env.prefs().getString(QStringLiteral("name")),
                  c.status == 200 ? std::optional(QStringLiteral("Sara Ali"))
                                  : (c.storedName ? std::optional(QString::fromUtf8(c.storedName)) : std::nullopt));
    }
}

TEST_F(ProfileTest, SigningOutEmptiesTheDrawerAndForgetsTheRememberedUser)
{
    server.on("GET", "/api/v1/profile", 200, json({{"success", true}, {"data", profileData()}}));
    CustomDrawerController drawer;
    test::run(drawer.fetchUserData());
    ASSERT_TRUE(drawer.userLoaded());
    int changes = 0;
    // Connected after the first load, so the count starts at zero and the single signal counted is
    // that of the sign-out.
    QObject::connect(&drawer, &CustomDrawerController::userChanged, [&] { ++changes; });

    auto *session = kit::Container::instance().find<SessionService>();
    ASSERT_NE(session, nullptr);
    // The session's signal is emitted directly, which tests the drawer's own reaction without
    // going through a whole sign-out.
    Q_EMIT session->userCleared();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(drawer.userLoaded());
    for (const char *key : {"name", "email", "profile_image_url"})
        EXPECT_FALSE(env.prefs().getString(QString::fromLatin1(key))) << key;
}

} // namespace
