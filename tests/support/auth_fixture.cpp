#include "support/auth_fixture.h"

#include "app/core/class/crud.h"
#include "app/core/services/biometric_service.h"
#include "app/core/services/session_service.h"
#include "kit/container.h"
#include "kit/router.h"

#include <stdexcept>

namespace test {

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
    co_return m_state->kinds;
}

QCoro::Task<bool> FakeUserVerifier::canCheckBiometrics()
{
    maybeThrow();
    co_return m_state->canCheck;
}

QCoro::Task<bool> FakeUserVerifier::authenticate(QString reason, AuthenticationOptions options)
{
    m_state->reasons << reason;
    m_state->options << options;
    maybeThrow();
    co_return m_state->verdict;
}

NoticeCapture::NoticeCapture()
{
    m_previous = feedback::setListener([this](const feedback::Notice &notice) { m_notices << notice; });
}

NoticeCapture::~NoticeCapture() { feedback::setListener(m_previous); }

std::optional<feedback::Notice> NoticeCapture::last() const
{
    if (m_notices.isEmpty())
        return std::nullopt;
    return m_notices.last();
}

bool NoticeCapture::has(feedback::Kind kind, const QString &title, const QString &message) const
{
    for (const feedback::Notice &n : m_notices)
        if (n.kind == kind && n.title == title && n.message == message)
            return true;
    return false;
}

AuthFixture::AuthFixture() : env(server.baseUrl())
{
    kit::Container &di = kit::Container::instance();
    di.put(std::make_unique<Crud>(), true);
    di.put(std::make_unique<CrudJson>(), true);
    m_biometric = di.put(std::make_unique<BiometricService>(std::make_unique<FakeUserVerifier>(verifier)), true);
    di.put(std::make_unique<SessionService>(), true);
    m_router = di.put(std::make_unique<kit::Router>(di), true);
    QList<kit::RouteDefinition> routes;
    for (const char *name : {"/splash", "/employee-login", "/customer-login", "/customer-verify-otp", "/home_view", "/pos",
                             "/customer-home", "/login_view", "/signup_view", "/verification_code_signup_view",
                             "/reset_password_view", "/verification_code_view", "/new_password_view", "/biometric_auth_view",
                             "/whatsapp_verification_view"})
        routes.append({QString::fromLatin1(name), QUrl(QStringLiteral("qrc:/test") + QString::fromLatin1(name)), {}, {}});
    m_router->setRoutes(routes);
}

AuthFixture::~AuthFixture() = default;

QString AuthFixture::currentRoute() const { return m_router->currentRoute(); }

QStringList AuthFixture::stackNames() const
{
    QStringList names;
    for (const kit::RouteEntry &entry : m_router->stack())
        names << entry.name;
    return names;
}

QVariantMap AuthFixture::currentArguments() const { return m_router->currentArguments().toMap(); }

QUrlQuery AuthFixture::form(const QByteArray &body)
{
    // Form encoding writes a blank as "+"; a literal "+" arrives as "%2B".
    return QUrlQuery(QString::fromUtf8(QByteArray(body).replace('+', "%20")));
}

kit::Json AuthFixture::bodyJson(const RecordedRequest &request) { return kit::parseJson(request.body).value_or(kit::Json()); }

} // namespace test
