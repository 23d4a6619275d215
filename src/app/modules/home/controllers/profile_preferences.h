#pragma once
// The copy of the signed-in user's profile kept in the preferences ("name", "email",
// "profile_image_url"): written after each profile read or save, read back by the drawer
// headers when the server cannot be reached, removed at sign-out.
#include "app/data/models/profile/user_model.h"

namespace kit {
class PreferencesStore;
}

namespace profile_preferences {

void remember(kit::PreferencesStore &prefs, const UserModel &user);
// The user as far as the preferences know it: "Guest" without a stored name.
UserModel read(const kit::PreferencesStore &prefs);
void forget(kit::PreferencesStore &prefs);

} // namespace profile_preferences
