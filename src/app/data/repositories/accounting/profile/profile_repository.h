#pragma once
// The profile user from the server's profile object: the name is composed of the first and
// last names, the phone taken from contact_no or contact_number. Each owner builds its own.
#include "app/core/class/request_result.h"
#include "app/data/datasource/remote/profile_remote.h"
#include "app/data/models/profile/user_model.h"

#include <QStringList>

class ProfileRepository
{
public:
    // Uses the Crud and CrudJson of the container.
    ProfileRepository();
    explicit ProfileRepository(ProfileRemote remote) : m_remote(remote) {}

    QCoro::Task<Result<UserModel>> getProfile();
    // Sends the user's name, split into first and last names, and e-mail address.
    QCoro::Task<Result<UserModel>> updateProfile(UserModel user);
    QCoro::Task<Result<bool>> deleteAccount();

    // "a b c" -> ("a", "b c"); "a" -> ("a", ""); "a  b" -> ("a", " b"): split at every single
    // space, the first piece and the rest joined by single spaces.
    static QPair<QString, QString> splitName(const QString &name);
    // Reads the user out of a profile object after composing its name and phone.
    static UserModel readUser(kit::Json data);

private:
    ProfileRemote m_remote;
};
