#pragma once
// The profile screen: the user the server holds, editing the name and e-mail address, a photo
// preview, and deleting the account.
#include "app/core/class/change_notice.h"
#include "app/core/class/change_guard.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/status_request.h"
#include "app/core/class/saves.h"
#include "app/data/models/profile/user_model.h"
#include "app/data/repositories/accounting/profile/profile_repository.h"
#include "kit/container.h"

#include <QObject>
#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>
#include <QtQmlIntegration/qqmlintegration.h>

class MyServices;

class ProfileControllerImp : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router hands it to its screen")
    Q_PROPERTY(StatusRequestNs::StatusRequest status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool editMode READ editMode NOTIFY editModeChanged)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY userChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY userChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY userChanged)
    Q_PROPERTY(QString userPhone READ userPhone NOTIFY userChanged)
    Q_PROPERTY(QString profileImage READ profileImage NOTIFY userChanged)
    Q_PROPERTY(QString selectedImage READ selectedImage WRITE setSelectedImage NOTIFY selectedImageChanged)
    // The edit form's fields and their messages (set when saving).
    Q_PROPERTY(QString nameText READ nameText WRITE setNameText NOTIFY formChanged)
    Q_PROPERTY(QString emailText READ emailText WRITE setEmailText NOTIFY formChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY formChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY formChanged)
    // A change of this screen in doubt and what became of the last one, until the user acts.
    Q_PROPERTY(ChangeNotice *changeNotice READ changeNotice CONSTANT)
public:
    ChangeNotice *changeNotice() { return &m_notice; }
    ProfileControllerImp();
    explicit ProfileControllerImp(ProfileRepository repository);

    void onInit() override;

    StatusRequest status() const { return m_status; }
    bool editMode() const { return m_editMode; }
    bool hasUser() const { return m_user.has_value(); }
    const std::optional<UserModel> &user() const { return m_user; }
    QString userName() const { return m_user ? m_user->name : QString(); }
    QString userEmail() const { return m_user ? m_user->email : QString(); }
    QString userPhone() const { return m_user ? m_user->phone : QString(); }
    QString profileImage() const { return m_user && m_user->hasProfileImage() ? *m_user->profileImage : QString(); }
    QString selectedImage() const { return m_selectedImage; }
    void setSelectedImage(const QString &path);
    QString nameText() const { return m_nameText; }
    void setNameText(const QString &text);
    QString emailText() const { return m_emailText; }
    void setEmailText(const QString &text);
    QString nameError() const { return m_nameError; }
    QString emailError() const { return m_emailError; }

    // The edit form's e-mail rule.
    static bool isValidEmail(const QString &email);

    Q_INVOKABLE void toggleEditMode();
    Q_INVOKABLE void save() { updateProfile(); }
    Q_INVOKABLE void confirmDeleteAccount() { deleteAccount(); }

    QCoro::Task<void> fetchProfile();
    QCoro::Task<void> updateProfile();
    QCoro::Task<void> deleteAccount();

Q_SIGNALS:
    void statusChanged();
    void editModeChanged();
    void userChanged();
    void selectedImageChanged();
    void formChanged();

private:
    void setStatus(StatusRequest status);
    void setUser(UserModel user);
    bool validateForm();
    void rememberUser(const UserModel &user);
    // The profile as the server holds it now: one record, the user's name and e-mail address.
    static QCoro::Task<std::optional<ListedRecords>> listedProfile(QPointer<ProfileControllerImp> self);

    ProfileRepository m_repository;
    MyServices *m_services;
    StatusRequest m_status = StatusRequest::loading;
    bool m_editMode = false;
    std::optional<UserModel> m_user;
    QString m_selectedImage;
    QString m_nameText, m_emailText, m_nameError, m_emailError;
    // Changes whose answer was lost, until the server shows whether they were made.
    ChangeGuard m_guard{saves::guard::profile};
    ChangeNotice m_notice{m_guard};
};
