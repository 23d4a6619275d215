/*
 * Mirrors three profile fields into a preferences store and rebuilds a partial user from them,
 * with one set of keys shared by writing, reading and removal.
 */
#include "app/modules/home/controllers/profile_preferences.h"

#include "kit/preferences_store.h"

namespace profile_preferences {

namespace {
const QString kName = QStringLiteral("name");
const QString kEmail = QStringLiteral("email");
const QString kImage = QStringLiteral("profile_image_url");
} // namespace

void remember(kit::PreferencesStore &prefs, const UserModel &user)
{
    prefs.setString(kName, user.name);
    prefs.setString(kEmail, user.email);
    // A user without an image overwrites the stored one with an empty string, so an earlier
    // picture does not linger.
    prefs.setString(kImage, user.profileImage.value_or(QString()));
}

UserModel read(const kit::PreferencesStore &prefs)
{
    UserModel user;
    user.name = prefs.string(kName, QStringLiteral("Guest"));
    user.email = prefs.string(kEmail);
    user.profileImage = prefs.string(kImage);
    return user;
}

void forget(kit::PreferencesStore &prefs)
{
    for (const QString &key : {kName, kEmail, kImage})
        prefs.remove(key);
}

} // namespace profile_preferences
