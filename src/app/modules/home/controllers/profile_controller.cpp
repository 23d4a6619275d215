#include "app/modules/home/controllers/profile_controller.h"

#include "app/core/class/change_probes.h"
#include "app/core/class/left_change.h"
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

namespace {

// The profile is the one record of its list; the keys of its two changes.
constexpr qint64 kProfileRecord = 1;
const QString kProfileEdit = QStringLiteral("profile/edit");
const QString kProfileDelete = QStringLiteral("profile/delete");

QString profilePrint(const QString &name, const QString &email) { return name + QLatin1Char('|') + email; }

} // namespace

ProfileControllerImp::ProfileControllerImp() : ProfileControllerImp(ProfileRepository()) {}

ProfileControllerImp::ProfileControllerImp(ProfileRepository repository)
    : m_repository(std::move(repository)), m_services(MyServices::find())
{
    // A look at a profile change in doubt after a restart reads the profile through this reader.
    listed_readers::add(QStringLiteral("profile"), [](const kit::Json &) -> ListedRecordsRead { return [] { return listedProfile(nullptr); }; });
}

void ProfileControllerImp::onInit()
{
    connect(&m_notice, &ChangeNotice::settledByHand, this, [this] { fetchProfile(); });
    fetchProfile();
}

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
    // An edit in doubt stays until its user settles it: the next save looks at it first.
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

QCoro::Task<void> ProfileControllerImp::updateProfile()
{
    // A save needs the edit form on screen: not during a request or a failure face.
    if (!m_editMode || m_status == StatusRequest::loading || !validateForm() || !m_user)
        co_return;
    setStatus(StatusRequest::loading);
    QPointer<ProfileControllerImp> self(this);
    const UserModel toSend = m_user->copyWith(m_nameText, m_emailText);
    ChangeProbe<ListedRecords> probe = change_probe::holds({{kProfileRecord, profilePrint(toSend.name, toSend.email)}},
                                                           ListedReader{QStringLiteral("profile")}, [self]() { return listedProfile(self); });
    // The request is its own from the press: it holds a repository of its own and goes through the
    // guard of its name kept for the process, so that a screen left while the guard looks before
    // sending (the reachability test included) sends it all the same, and tells how it ended.
    auto send = [repository = m_repository, toSend]() mutable { return repository.updateProfile(toSend); };
    const QString guardName = m_guard.name();
    const auto change = co_await lastingChangeGuard(guardName).send(ChangeKey(kProfileEdit, toSend.name), std::move(probe), send);
    if (!self) {
        left_change::tell(change, left_change::named(QStringLiteral("change_kind_profile_edit"), toSend.name),
                          QStringLiteral("profile_updated_successfully"), QStringLiteral("error_occurred_during_edit"));
        // The drawer shows the name the server holds now.
        kit::Container &di = kit::Container::instance();
        if (change.outcome == ChangeOutcome::done && di.isLive<CustomDrawerController>())
            if (CustomDrawerController *drawer = di.find<CustomDrawerController>())
                drawer->fetchUserData();
        co_return;
    }
    if (change.onItsWay())
        co_return;
    m_notice.tell(change);
    if (change.outcome == ChangeOutcome::earlierFoundDone || change.refusedAndTold()) {
        // An earlier edit was saved, or nothing was sent and the user was told why (one
        // refusal, one message): this one stays in the form for a press of its own.
        setStatus(StatusRequest::success);
        co_return;
    }
    if (change.outcome == ChangeOutcome::unknown) {
        // It may have been saved: the profile shows what the server holds.
        co_await fetchProfile();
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
        if (!self || !m_user)
            co_return;
    }
    m_editMode = false;
    Q_EMIT editModeChanged();
    setSelectedImage(QString());
    setStatus(StatusRequest::success);
    if (change.outcome == ChangeOutcome::done)
        feedback::successSnackbar(QStringLiteral("Success"), QStringLiteral("profile_updated_successfully"));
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
    auto send = [repository = &m_repository]() { return repository->deleteAccount(); };
    ChangeProbe<ListedRecords> gone =
        change_probe::removed(kProfileRecord, ListedReader{QStringLiteral("profile")}, [self]() { return listedProfile(self); });
    const auto change =
        co_await m_guard.send(kProfileDelete, std::move(gone), send);
    if (!self || change.onItsWay())
        co_return;
    m_notice.tell(change);
    if (change.outcome == ChangeOutcome::unknown) {
        // It may have been deleted: the screen shows what the server holds.
        co_await fetchProfile();
        co_return;
    }
    if (change.refusedAndTold()) {
        // Nothing was sent, and the user was told why: one refusal, one message.
        setStatus(StatusRequest::success);
        co_return;
    }
    if (change.outcome == ChangeOutcome::refused) {
        setStatus(StatusRequest::failure);
        feedback::errorSnackbar(QStringLiteral("خطأ"), QStringLiteral("حدث خطأ أثناء حذف الحساب"));
        co_return;
    }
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

QCoro::Task<std::optional<ListedRecords>> ProfileControllerImp::listedProfile(QPointer<ProfileControllerImp> self)
{
    // A copy of the screen's repository, or once the screen is gone one over the container's
    // requests: the screen may go while it reads.
    ProfileRepository repository = self ? self->m_repository : ProfileRepository();
    const Result<UserModel> result = co_await repository.getProfile();
    if (result.isFailure())
        co_return std::nullopt;
    co_return ListedRecords{{kProfileRecord, profilePrint(result.value().name, result.value().email)}};
}
