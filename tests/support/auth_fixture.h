#pragma once
// What the sign-in tests share: a stand-in for the platform's user verification, a recorder of
// the snackbars and dialogs, and a fixture with a loopback server, fresh stores, the request
// classes, the biometric and session services and a router with the sign-in routes.
#include "app/core/functions/user_feedback.h"
#include "app/core/services/user_verifier.h"
#include "kit/json.h"
#include "kit/router.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QStringList>
#include <QUrlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class BiometricService;

namespace test {

// Answers as told and records what it was asked.
class FakeUserVerifier : public UserVerifier
{
public:
    struct State {
        bool supported = true;
        QList<BiometricKind> kinds{BiometricKind::fingerprint};
        bool canCheck = true;
        bool verdict = true;
        std::optional<UserVerifierError> platformError; // thrown by every call when set
        bool throwOther = false;                        // a std::runtime_error from every call
        QStringList reasons;
        QList<AuthenticationOptions> options;
    };

    explicit FakeUserVerifier(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    QCoro::Task<bool> isDeviceSupported() override;
    QCoro::Task<QList<BiometricKind>> getAvailableBiometrics() override;
    QCoro::Task<bool> canCheckBiometrics() override;
    QCoro::Task<bool> authenticate(QString reason, AuthenticationOptions options) override;

private:
    void maybeThrow() const;
    std::shared_ptr<State> m_state;
};

// Records every snackbar and dialog while alive.
class NoticeCapture
{
public:
    NoticeCapture();
    ~NoticeCapture();
    const QList<feedback::Notice> &notices() const { return m_notices; }
    std::optional<feedback::Notice> last() const;
    bool has(feedback::Kind kind, const QString &title, const QString &message) const;
    void clear() { m_notices.clear(); }

private:
    QList<feedback::Notice> m_notices;
    feedback::Listener m_previous;
};

class AuthFixture : public ::testing::Test
{
protected:
    AuthFixture();
    ~AuthFixture() override;
    // The routes the test set up answer no more: what they use may go with the test.
    void TearDown() override { server.stopAnswering(); }

    kit::Router &router() { return *m_router; }
    // Opens `route` alone on the stack with fresh bindings (leaving through a bare route, so
    // that reopening the route on top does not keep its old registrations).
    void open(const QString &route, const QVariant &arguments = {});
    QString currentRoute() const;
    QStringList stackNames() const;
    QVariantMap currentArguments() const;
    BiometricService &biometric() { return *m_biometric; }
    // For a request the server has taken and never answers: `status` stays loading until
    // thirty seconds have passed, then gives `after`.
    static void expectLoadingForThirtySeconds(VirtualTime &time, const std::function<StatusRequest()> &status,
                                              StatusRequest after);

    // The user was told that a change may have been saved, and nothing of a failure.
    ::testing::AssertionResult toldMayHaveBeenSaved() const;
    // The user was told that an earlier attempt had been saved.
    bool toldFoundSaved() const;

    // A JSON reply body.
    static QByteArray json(const kit::Json &value) { return kit::dumpJson(value); }
    // The fields of a form-encoded body.
    static QUrlQuery form(const QByteArray &body);
    static kit::Json bodyJson(const RecordedRequest &request);
    // Routes named in `table`, each with its binding (or none) and a screen that is never loaded.
    using RouteRow = QPair<const char *, kit::BindingFn>;
    static QList<kit::RouteDefinition> testRoutes(const QList<RouteRow> &table);

    // Where the saved credentials go: this machine has a keyring (and, unless a test says
    // otherwise, user verification), so fingerprint sign-in can work.
    MemoryKeyring keyring;
    LoopbackServer server;
    AppEnvironment env;
    std::shared_ptr<FakeUserVerifier::State> verifier = std::make_shared<FakeUserVerifier::State>();
    NoticeCapture notices;

private:
    kit::Router *m_router = nullptr;
    BiometricService *m_biometric = nullptr;
};

} // namespace test
