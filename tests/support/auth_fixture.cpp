/*
 * Gives the sign-in tests an application wired to a loopback server: the constructor puts the
 * request classes, services and router into the process-wide container, and the test then moves
 * between screens by route name. The fake verifier shares one State with the test, so a field
 * changed there alters the next answer the biometric service gets. Notices raised on the way land
 * in a recorder, which the checks at the end search afterwards.
 */
#include "support/auth_fixture.h"

#include "app/core/class/crud.h"
#include "app/core/services/biometric_service.h"
#include "app/core/services/session_service.h"
#include "app/modules/auth/bindings/auth_bindings.h"
#include "kit/container.h"
#include "kit/router.h"

#include <stdexcept>

namespace test {

// Called inside the coroutine bodies, so the exception is held by the task and rethrown where it
// is awaited, not at the call. With both faults set, platformError wins.
void FakeUserVerifier::maybeThrow() const
{
    if (m_state->platformError)
        throw *m_state->platformError;
    if (m_state->throwOther)
        throw std::runtime_error("verifier broke");
}

QCoro::Task<bool> FakeUserVerifier::isDeviceSupported()
{
    maybeThrow();
    co_return m_state->supported;
}

QCoro::Task<QList<BiometricKind>> FakeUserVerifier::getAvailableBiometrics()
{
    maybeThrow();
    // A copy: co_return of a non-const lvalue moves from it.
    QList<BiometricKind> kinds = m_state->kinds;
    co_return kinds;
}

QCoro::Task<bool> FakeUserVerifier::canCheckBiometrics()
{
    maybeThrow();
    co_return m_state->canCheck;
}

QCoro::Task<bool> FakeUserVerifier::authenticate(QString reason, AuthenticationOptions options)
{
    // Recorded before the possible throw, so a call that fails is still counted, and both lists
    // keep one entry per call at the same index.
    m_state->reasons << reason;
    m_state->options << options;
    maybeThrow();
    co_return m_state->verdict;
}

NoticeCapture::NoticeCapture()
{
    // The lambda holds this, so the recorder must not outlive its registration. Captures may nest,
    // but have to end in reverse order, since each one puts back the listener it found.
    m_previous = feedback::setListener([this](const feedback::Notice &notice) { m_notices << notice; });
}

NoticeCapture::~NoticeCapture() { feedback::setListener(m_previous); }

std::optional<feedback::Notice> NoticeCapture::last() const
{
    if (m_notices.isEmpty())
        return std::nullopt;
    return m_notices.last();
}

// All three parts must match exactly, and a notice from an earlier step counts as well: call
// clear() between steps that could raise the same one.
bool NoticeCapture::has(feedback::Kind kind, const QString &title, const QString &message) const
{
    for (const feedback::Notice &n : m_notices)
        if (n.kind == kind && n.title == title && n.message == message)
            return true;
    return false;
}

// Members are set up in declaration order, so the server already has its URL when env asks for it,
// and verifier and keyring exist before the body hands them on.
AuthFixture::AuthFixture() : env(server.baseUrl())
{
    kit::Container &di = kit::Container::instance();
    di.put(std::make_unique<Crud>(), true);
    di.put(std::make_unique<CrudJson>(), true);
    // The fake gets a copy of the shared pointer, so the test can go on steering it after the
    // service has taken ownership of the fake itself.
    m_biometric = di.put(std::make_unique<BiometricService>(std::make_unique<FakeUserVerifier>(verifier), &keyring), true);
    di.put(std::make_unique<SessionService>(), true);
    m_router = di.put(std::make_unique<kit::Router>(di), true);
    // The sign-in routes with their real bindings; the others bare.
    const QList<RouteRow> table{
        {"/splash", &SplashBinding::dependencies},
        {"/employee-login", &EmployeeLoginBinding::dependencies},
        {"/customer-login", &CustomerAuthBinding::dependencies},
        {"/customer-verify-otp", &CustomerAuthBinding::dependencies},
        {"/login_view", &LoginViewBindings::dependencies},
        {"/signup_view", &SignupBindings::dependencies},
        {"/verification_code_signup_view", &VerificationCodeSignupBinding::dependencies},
        {"/reset_password_view", &ResetPasswordBindings::dependencies},
        {"/verification_code_view", &VerificationCodeBinding::dependencies},
        {"/new_password_view", &NewPasswordBindings::dependencies},
        {"/biometric_auth_view", &BiometricAuthBinding::dependencies},
        {"/home_view", {}},
        {"/pos", {}},
        {"/customer-home", {}},
        {"/whatsapp_verification_view", {}},
    };
    m_router->setRoutes(testRoutes(table));
}

// A row such as {"/pos", {}} has an empty binding and gets no bindings at all; its screen URL
// becomes qrc:/test/pos.
QList<kit::RouteDefinition> AuthFixture::testRoutes(const QList<RouteRow> &table)
{
    QList<kit::RouteDefinition> routes;
    for (const auto &[name, binding] : table) {
        QList<kit::BindingFn> bindings;
        if (binding)
            bindings << binding;
        routes.append({QString::fromLatin1(name), QUrl(QStringLiteral("qrc:/test") + QString::fromLatin1(name)), bindings, {}});
    }
    return routes;
}

AuthFixture::~AuthFixture() = default;

void AuthFixture::open(const QString &route, const QVariant &arguments)
{
    // This bare route has to be in the table of every fixture that uses open().
    m_router->offAllNamed(QStringLiteral("/whatsapp_verification_view"));
    m_router->offAllNamed(route, arguments);
    processEvents();
}

QString AuthFixture::currentRoute() const { return m_router->currentRoute(); }

// Pins the limit to the millisecond: still loading at 29999 ms, changed at 30000 ms. Events are
// processed after each step, so that what the clock set off has run before the status is read.
void AuthFixture::expectLoadingForThirtySeconds(VirtualTime &time, const std::function<StatusRequest()> &status,
                                                StatusRequest after)
{
    time.advance(29999);
    processEvents(50);
    EXPECT_EQ(status(), StatusRequest::loading);
    time.advance(1);
    processEvents(50);
    EXPECT_EQ(status(), after);
}

QStringList AuthFixture::stackNames() const
{
    QStringList names;
    for (const kit::RouteEntry &entry : m_router->stack())
        names << entry.name;
    return names;
}

QVariantMap AuthFixture::currentArguments() const { return m_router->currentArguments().toMap(); }

// A body of a=x+y%2Bz becomes a=x%20y%2Bz, which keeps the blank and the plus apart; QUrlQuery
// does not read "+" as a blank itself.
QUrlQuery AuthFixture::form(const QByteArray &body)
{
    // Form encoding writes a blank as "+"; a literal "+" arrives as "%2B".
    return QUrlQuery(QString::fromUtf8(QByteArray(body).replace('+', "%20")));
}

kit::Json AuthFixture::bodyJson(const RecordedRequest &request) { return kit::parseJson(request.body).value_or(kit::Json()); }

::testing::AssertionResult AuthFixture::toldMayHaveBeenSaved() const
{
    // One failure notice anywhere in the recording fails the check, even when the right warning
    // was shown too.
    for (const feedback::Notice &notice : notices.notices())
        if (notice.kind == feedback::Kind::errorSnackbar || notice.kind == feedback::Kind::errorDialog)
            return ::testing::AssertionFailure() << "told of a failure: " << notice.title.toStdString() << " / " << notice.message.toStdString();
    // A snackbar, or the lasting notice of a screen that keeps its doubts on show.
    if (!notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("change_may_have_been_saved")) &&
        !notices.has(feedback::Kind::lastingNotice, QStringLiteral("warning"), QStringLiteral("change_may_have_been_saved")))
        return ::testing::AssertionFailure() << "not told that it may have been saved";
    return ::testing::AssertionSuccess();
}

// Unlike toldMayHaveBeenSaved(), this does not rule out that a failure was shown as well.
bool AuthFixture::toldFoundSaved() const
{
    return notices.has(feedback::Kind::infoSnackbar, QStringLiteral("info"), QStringLiteral("change_found_saved")) ||
           notices.has(feedback::Kind::lastingNotice, QStringLiteral("info"), QStringLiteral("change_found_saved"));
}

} // namespace test
