#pragma once
#include <QObject>

// Holds the signed-in user for the headers of the staff and customer drawers, and forgets it
// when a sign-out clears the session.
class CustomDrawerController : public QObject
{
    Q_OBJECT
public:
    explicit CustomDrawerController(QObject *parent = nullptr);

    // Removes the profile keys the drawer headers show (name, e-mail, picture).
    Q_INVOKABLE void clearUserData();
};
