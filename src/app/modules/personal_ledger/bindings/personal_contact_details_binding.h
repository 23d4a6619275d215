#pragma once
// The binding of "/personal-contact-details": the statement's controller, with the launcher,
// print, share and notification layers it reaches the desktop through.
struct PersonalContactDetailsBinding {
    static void dependencies();
};
