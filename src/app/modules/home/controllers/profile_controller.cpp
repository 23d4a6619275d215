#include "app/modules/home/controllers/profile_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/biometric_service.h"
#include "app/core/services/my_services.h"
#include "app/modules/home/controllers/custom_drawer_controller.h"
#include "app/modules/home/controllers/profile_preferences.h"
#include "kit/key_value_store.h"
#include "kit/log.h"
#include "kit/preferences_store.h"

#include <QPointer>
#include <QRegularExpression>

ProfileControllerImp::ProfileControllerImp() : m_services(MyServices::find()) {}

ProfileControllerImp::ProfileControllerImp(ProfileRepository repository)
    : m_repository(std::move(repository)), m_services(MyServices::find())
{
}

void ProfileControllerImp::onInit() { fetchProfile(); }

void ProfileControllerImp::setStatus(StatusRequest status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void ProfileControllerImp::setUser(UserModel user)
{
    // Replaced and announced even when equal: the name may have changed.
    m_user = std::move(user);
    Q_EMIT userChanged();
}

void ProfileControllerImp::setSelectedImage(const QString &path)
{
    if (m_selectedImage == path)
        return;
    m_selectedImage = path;
    Q_EMIT selectedImageChanged();
}

void ProfileControllerImp::setNameText(const QString &text)
{
    if (m_nameText == text)
        return;
    m_nameText = text;
    Q_EMIT formChanged();
}

void ProfileControllerImp::setEmailText(const QString &text)
{
    if (m_emailText == text)
        return;
    m_emailText = text;
    Q_EMIT formChanged();
}

bool ProfileControllerImp::isValidEmail(const QString &email)
{
    static const QRegularExpression rule(QStringLiteral(
        R"re(^(([^<>()\[\]\\.,;:\s@"]+(\.[^<>()\[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$)re"));
    return rule.match(email).hasMatch();
}

bool ProfileControllerImp::validateForm()
{
    m_nameError = m_nameText.isEmpty() ? QStringLiteral("name_is_required") : QString();
    m_emailError = isValidEmail(m_emailText) ? QString() : QStringLiteral("enter_a_valid_email");
    Q_EMIT formChanged();
    return m_nameError.isEmpty() && m_emailError.isEmpty();
}

void ProfileControllerImp::toggleEditMode()
{
    m_editMode = !m_editMode;
    if (!m_editMode)
        setSelectedImage(QString());
    Q_EMIT editModeChanged();
}

void ProfileControllerImp::rememberUser(const UserModel &user)
{
    if (!m_services)
        return;
    profile_preferences::remember(m_services->sharedPreferences(), user);
}

QCoro::Task<void> ProfileControllerImp::fetchProfile()
{
    setStatus(StatusRequest::loading);
    QPointer<ProfileControllerImp> self(this);
    const Result<UserModel> result = co_await m_repository.getProfile();
    if (!self)
        co_return;
    if (result.isFailure()) {
        setStatus(result.failure());
        feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("Failed to load profile"));
        co_return;
    }
    setUser(result.value());
    m_nameText = m_user->name;
    m_emailText = m_user->email;
    Q_EMIT formChanged();
    setStatus(StatusRequest::success);
}

QCoro::Task<std::optional<UserModel>> ProfileControllerImp::readProfile()
{
    ProfileRepository repository;
    const Result<UserModel> result = co_await repository.getProfile();
    if (result.isFailure())
        co_return std::nullopt;
    co_return result.value();
}

QCoro::Task<void> ProfileControllerImp::updateProfile()
{
    // A save needs the edit form on screen: not during a request or a failure face.
    if (!m_editMode || m_status == StatusRequest::loading || !validateForm() || !m_user)
        co_return;
    setStatus(StatusRequest::loading);
    QPointer<ProfileControllerImp> self(this);
    const UserModel toSend = m_user->copyWith(m_nameText, m_emailText);
    // Saved: the server's profile carries the name and address sent (sending them again
    // changes nothing more, so anything else sends them).
    ChangeProbe<UserModel> look;
    look.known = [self]() { return self ? self->m_user : std::nullopt; };
    look.read = []() { return readProfile(); };
    look.appeared = [toSend](const std::optional<UserModel> &, const UserModel &now) {
        return now.name == toSend.name && now.email == toSend.email ? Appeared::yes : Appeared::no;
    };
    ProfileRepository *repository = &m_repository;
    const auto save = [repository, toSend]() { return repository->updateProfile(toSend); };
    const QString key = QStringLiteral("profile/") + toSend.name + QLatin1Char('|') + toSend.email;
    const GuardedChange<Result<UserModel>> change = co_await m_changes.send(key, look, save);
    if (!self)
        co_return;
    if (change.outcome == ChangeOutcome::unknown) {
        // The form stays as typed; the screen behind it shows what the server holds.
        feedback::tellChangeOutcome(change.outcome, change.sent);
        const bool editing = m_editMode;
        co_await fetchProfile();
        if (self && editing && !m_editMode)
            toggleEditMode();
        co_return;
    }
    if (change.outcome == ChangeOutcome::refused) {
        const StatusRequest status = change.answer.failure();
        setStatus(status);
        if (status == StatusRequest::validationError)
            feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("الايميل موجود بالفعل"));
        else if (status == StatusRequest::offlinefailure)
            feedback::errorSnackbar(QStringLiteral("no_internet_connection"), QStringLiteral("check_internet_connection"));
        else
            feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("error_occurred_during_edit"));
        co_return;
    }
    if (change.outcome == ChangeOutcome::done) {
        setUser(change.answer.value());
    } else {
        co_await fetchProfile();
        if (!self)
            co_return;
    }
    m_editMode = false;
    Q_EMIT editModeChanged();
    setSelectedImage(QString());
    setStatus(StatusRequest::success);
    if (change.outcome == ChangeOutcome::done)
        feedback::successSnackbar(QStringLiteral("Success"), QStringLiteral("profile_updated_successfully"));
    else
        feedback::tellChangeOutcome(change.outcome, change.sent);
    if (m_user)
        rememberUser(*m_user);
    kit::Container &di = kit::Container::instance();
    if (di.isRegistered<CustomDrawerController>()) {
        if (CustomDrawerController *drawer = di.find<CustomDrawerController>())
            drawer->fetchUserData();
    }
}

QCoro::Task<void> ProfileControllerImp::deleteAccount()
{
    if (m_status == StatusRequest::loading)
        co_return;
    setStatus(StatusRequest::loading);
    QPointer<ProfileControllerImp> self(this);
    // Deleted: the profile is no longer there; while it still reads, it was not; a profile that
    // cannot be read does not tell.
    ChangeProbe<UserModel> look;
    look.read = []() { return readProfile(); };
    look.appeared = [](const std::optional<UserModel> &, const UserModel &) { return Appeared::no; };
    look.known = [self]() { return self ? self->m_user : std::nullopt; };
    ProfileRepository *repository = &m_repository;
    const auto remove = [repository]() { return repository->deleteAccount(); };
    const QString key = QStringLiteral("profile/delete");
    const GuardedChange<Result<bool>> change = co_await m_changes.send(key, look, remove);
    if (!self)
        co_return;
    switch (change.outcome) {
    case ChangeOutcome::refused:
        setStatus(StatusRequest::failure);
        feedback::errorSnackbar(QStringLiteral("خطأ"), QStringLiteral("حدث خطأ أثناء حذف الحساب"));
        co_return;
    case ChangeOutcome::unknown:
        feedback::tellChangeOutcome(change.outcome, change.sent);
        co_await fetchProfile();
        co_return;
    case ChangeOutcome::done:
    case ChangeOutcome::foundDone:
        break;
    }
    co_await leaveDeletedAccount();
}

QCoro::Task<void> ProfileControllerImp::leaveDeletedAccount()
{
    setStatus(StatusRequest::success);
    // The account is gone: so is everything kept for it, the token copy of the key-value store
    // and the saved fingerprint credentials included.
    if (m_services) {
        kit::PreferencesStore &prefs = m_services->sharedPreferences();
        const std::optional<QString> employee = prefs.getString(QStringLiteral("last_employee_username"));
        prefs.clear();
        if (employee) {
            if (auto *biometric = kit::Container::instance().find<BiometricService>())
                co_await biometric->deleteEmployeeCredentials(*employee);
        }
    }
    keyValueStore().remove(QStringLiteral("token"));
    nav::offAllNamed(QStringLiteral("/customer-login"));
    feedback::successSnackbar(QStringLiteral("تم الحذف"), QStringLiteral("تم حذف حسابك بنجاح"));
}
