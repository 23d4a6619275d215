#pragma once
// Holds the signed-in user for the headers of the staff and customer drawers: read from the
// server when the controller is created and after each profile save, from the preferences
// when the server cannot be reached, and forgotten when a sign-out clears the session.
#include "app/data/models/profile/user_model.h"
#include "app/data/repositories/accounting/profile/profile_repository.h"
#include "kit/container.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class CustomDrawerController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Handed to the drawers by their screen")
    Q_PROPERTY(bool userLoaded READ userLoaded NOTIFY userChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY userChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY userChanged)
public:
    CustomDrawerController();
    explicit CustomDrawerController(ProfileRepository repository);

    // Reads the profile once the container has built the controller (not awaited).
    void onInit() override;

    bool userLoaded() const { return m_user.has_value(); }
    QString userName() const { return m_user ? m_user->name : QString(); }
    QString userEmail() const { return m_user ? m_user->email : QString(); }
    const std::optional<UserModel> &user() const { return m_user; }

    // The profile from the server, kept in the preferences; on failure the user the
    // preferences remember ("Guest" when they hold no name).
    Q_INVOKABLE QCoro::Task<void> fetchUserData();
    // No user; the preferences' copy of the profile is removed.
    Q_INVOKABLE void clearUserData();

Q_SIGNALS:
    void userChanged();

private:
    void setUser(std::optional<UserModel> user);
    void connectToSession();

    ProfileRepository m_repository;
    std::optional<UserModel> m_user;
};
