#include "app/modules/financial_goals/controllers/financial_goals_controller.h"

#include "app/core/class/crud.h"
#include "app/core/class/http_transport.h"
#include "app/core/config/app_config.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/my_services.h"
#include "app/modules/financial_goals/controllers/add_financial_goal_view_state.h"
#include "app/modules/financial_goals/controllers/financial_goal_detail_view_state.h"
#include "app/routes/app_pages.h"
#include "kit/key_value_store.h"
#include "kit/log.h"
#include "kit/preferences_store.h"
#include "kit/property.h"
#include "kit/router.h"

#include <QPointer>

namespace {

Q_LOGGING_CATEGORY(lcGoals, "qalvorin.goals")

const QString kError = QStringLiteral("خطأ");
const QString kSuccess = QStringLiteral("نجاح");
const QString kSignIn = QStringLiteral("يرجى تسجيل الدخول");

// What the list shows of a goal.
QList<kit::RecordListModel<FinancialGoalModel>::Role> goalRoles()
{
    using goal_math::progress;
    using goal_math::saved;
    using goal_math::target;
    return {
        {"goalName", [](const FinancialGoalModel &g) { return QVariant(g.goalName); }},
        // The first ten characters of the end date (its date part), "-" without one.
        {"endDate", [](const FinancialGoalModel &g) { return QVariant(g.endDate ? g.endDate->left(10) : QStringLiteral("-")); }},
        {"savedText", [](const FinancialGoalModel &g) { return QVariant(goal_math::wholeAmount(saved(g))); }},
        {"targetText", [](const FinancialGoalModel &g) { return QVariant(goal_math::wholeAmount(target(g))); }},
        {"progress", [](const FinancialGoalModel &g) { return QVariant(progress(saved(g), target(g))); }},
        {"completed", [](const FinancialGoalModel &g) { return QVariant(goal_math::isCompleted(g)); }},
    };
}

// A reply that is a list of goals; nullopt when it is no list or a goal in it does not read.
std::optional<QList<FinancialGoalModel>> readGoals(const QByteArray &body)
{
    const std::optional<kit::Json> reply = kit::parseJson(body);
    if (!reply || !reply->is_array())
        return std::nullopt;
    QList<FinancialGoalModel> goals;
    for (const kit::Json &element : *reply) {
        std::optional<FinancialGoalModel> goal = FinancialGoalModel::fromJson(element);
        if (!goal)
            return std::nullopt;
        goals.append(std::move(*goal));
    }
    return goals;
}

bool isSuccessful(int status) { return status >= 200 && status <= 299; }

// What the log says of a request that got no usable answer.
QString errorText(const HttpResponse &response)
{
    return response.answered() ? QStringLiteral("HTTP status %1").arg(response.status) : response.errorString;
}

} // namespace

struct FinancialGoalsController::Request {
    QByteArray verb;
    QString path;
    std::optional<kit::Json> body{};
    int successStatus = 200;
    QString successMessage{};
    QString failureMessage{};
    QString logPrefix{};
    bool warnWithoutToken = false; // tell the user to sign in when there is no token
};

FinancialGoalsController::FinancialGoalsController(QObject *parent) : QObject(parent), m_goals(goalRoles()) {}

FinancialGoalsController::~FinancialGoalsController() = default;

void FinancialGoalsController::onInit() { fetchGoals(); }

QUrl FinancialGoalsController::addGoalPage() { return AppPages::page(QStringLiteral("modules/financial_goals/views/AddFinancialGoalView.qml")); }

QUrl FinancialGoalsController::goalDetailPage()
{
    return AppPages::page(QStringLiteral("modules/financial_goals/views/FinancialGoalDetailView.qml"));
}

void FinancialGoalsController::setLoading(bool loading)
{
    kit::assign(this, m_isLoading, loading, &FinancialGoalsController::isLoadingChanged);
}

void FinancialGoalsController::setError(bool error) { kit::assign(this, m_hasError, error, &FinancialGoalsController::hasErrorChanged); }

QString FinancialGoalsController::authToken()
{
    const QString stored = keyValueStore().readString(QStringLiteral("token"));
    if (!stored.isEmpty())
        return stored;
    if (kit::PreferencesStore *prefs = MyServices::preferences()) {
        for (const QString &key : {QStringLiteral("token"), QStringLiteral("access_token")})
            if (prefs->containsKey(key))
                return prefs->string(key);
    }
    return {};
}

QCoro::Task<HttpResponse> FinancialGoalsController::send(Request request, QString token)
{
    const QUrl url(AppConfig::url(request.path));
    kit::HeaderList headers{{QStringLiteral("Accept"), QStringLiteral("application/json")}};
    QByteArray body;
    if (request.body) {
        headers.append({QStringLiteral("Content-Type"), QStringLiteral("application/json")});
        body = kit::dumpJson(*request.body);
    }
    HttpRequest http{request.verb, url, withBearer(url, std::move(headers), token), body, nullptr, kRequestTimeLimitMs};
    co_return co_await sendHttp(std::move(http));
}

QCoro::Task<void> FinancialGoalsController::fetchGoals()
{
    QPointer<FinancialGoalsController> self(this);
    const QString failure = QStringLiteral("فشل تحميل الأهداف المالية");
    setLoading(true);
    setError(false);
    const QString token = authToken();
    if (token.isEmpty()) {
        feedback::plainSnackbar(kError, kSignIn);
        setError(true);
        setLoading(false);
        co_return;
    }
    Request request{"GET", QStringLiteral("/api/goals")};
    const HttpResponse response = co_await send(std::move(request), token);
    if (!self)
        co_return;
    if (response.answered() && response.status == 200) {
        std::optional<QList<FinancialGoalModel>> goals = readGoals(response.body);
        if (goals) {
            m_goals.replace(std::move(*goals));
        } else {
            KIT_LOG(lcGoals, QStringLiteral("Error fetching goals: the reply is not a list of goals"));
            feedback::plainSnackbar(kError, failure);
            setError(true);
        }
    } else if (response.answered() && isSuccessful(response.status)) {
        setError(true);
    } else {
        KIT_LOG(lcGoals, QStringLiteral("Error fetching goals: ") + errorText(response));
        feedback::plainSnackbar(kError, failure);
        setError(true);
    }
    setLoading(false);
}

QCoro::Task<bool> FinancialGoalsController::addGoal(QString goalName, QString startDate, QString endDate, double targetAmount,
                                                    double monthlySaving, double incomeAmount, double deductionPercent)
{
    QPointer<FinancialGoalsController> self(this);
    const QString failure = QStringLiteral("فشل إضافة الهدف المالي");
    setLoading(true);
    const QString token = authToken();
    if (token.isEmpty()) {
        feedback::plainSnackbar(kError, kSignIn);
        setLoading(false);
        co_return false;
    }
    kit::Json body = kit::Json::object();
    body["goal_name"] = kit::toStd(goalName);
    body["target_amount"] = targetAmount;
    body["start_date"] = kit::toStd(startDate);
    body["end_date"] = kit::toStd(endDate);
    body["monthly_saving"] = monthlySaving;
    body["income_amount"] = incomeAmount;
    body["deduction_percent"] = deductionPercent;
    Request request{"POST", QStringLiteral("/api/goals"), std::move(body)};
    const HttpResponse response = co_await send(std::move(request), token);
    if (!self)
        co_return false;
    bool created = false;
    if (response.answered() && response.status == 201) {
        const std::optional<kit::Json> reply = kit::parseJson(response.body);
        std::optional<FinancialGoalModel> goal = reply ? FinancialGoalModel::fromJson(*reply) : std::nullopt;
        if (goal) {
            m_goals.append(std::move(*goal));
            feedback::plainSnackbar(kSuccess, QStringLiteral("تم إضافة الهدف المالي"), feedback::Tone::positive);
            created = true;
        } else {
            KIT_LOG(lcGoals, QStringLiteral("Error adding goal: the reply is not a goal"));
            feedback::plainSnackbar(kError, failure);
        }
    } else {
        if (!response.answered() || !isSuccessful(response.status))
            KIT_LOG(lcGoals, QStringLiteral("Error adding goal: ") + errorText(response));
        feedback::plainSnackbar(kError, failure);
    }
    setLoading(false);
    co_return created;
}

QCoro::Task<bool> FinancialGoalsController::command(Request request)
{
    QPointer<FinancialGoalsController> self(this);
    setLoading(true);
    const QString token = authToken();
    if (token.isEmpty()) {
        if (request.warnWithoutToken)
            feedback::plainSnackbar(kError, kSignIn);
        setLoading(false);
        co_return false;
    }
    const HttpResponse response = co_await send(request, token);
    if (!self)
        co_return false;
    bool done = false;
    if (response.answered() && response.status == request.successStatus) {
        co_await fetchGoals();
        if (!self)
            co_return false;
        feedback::plainSnackbar(kSuccess, request.successMessage);
        done = true;
    } else {
        if (!response.answered() || !isSuccessful(response.status))
            KIT_LOG(lcGoals, request.logPrefix + errorText(response));
        feedback::plainSnackbar(kError, request.failureMessage);
    }
    setLoading(false);
    co_return done;
}

QCoro::Task<bool> FinancialGoalsController::updateGoal(qint64 goalId, QString endDate, double targetAmount)
{
    kit::Json body = kit::Json::object();
    body["target_amount"] = targetAmount;
    body["end_date"] = kit::toStd(endDate);
    Request request{"PUT", QStringLiteral("/api/goals/%1").arg(goalId), std::move(body), 200, QStringLiteral("تم تحديث الهدف"),
                    QStringLiteral("فشل تحديث الهدف"), QStringLiteral("Error updating goal: ")};
    co_return co_await command(std::move(request));
}

QCoro::Task<bool> FinancialGoalsController::deleteGoal(qint64 goalId)
{
    Request request{"DELETE", QStringLiteral("/api/goals/%1").arg(goalId), std::nullopt, 200, QStringLiteral("تم حذف الهدف"),
                    QStringLiteral("فشل حذف الهدف"), QStringLiteral("Error deleting goal: ")};
    co_return co_await command(std::move(request));
}

QCoro::Task<void> FinancialGoalsController::pauseGoal(qint64 goalId)
{
    Request request{"POST", QStringLiteral("/api/goals/%1/pause").arg(goalId), std::nullopt, 200, QStringLiteral("تم إيقاف الهدف مؤقتًا"),
                    QStringLiteral("فشل إيقاف الهدف"), QStringLiteral("Error pausing goal: ")};
    co_await command(std::move(request));
}

QCoro::Task<void> FinancialGoalsController::addAmountToGoal(qint64 goalId, double amount)
{
    kit::Json body = kit::Json::object();
    body["amount"] = amount;
    Request request{"POST", QStringLiteral("/api/goals/%1/add-amount").arg(goalId), std::move(body), 200,
                    QStringLiteral("تم إضافة المبلغ بنجاح"), QStringLiteral("فشل إضافة المبلغ"), QStringLiteral("Error adding amount: "),
                    true};
    co_await command(std::move(request));
}

QCoro::Task<void> FinancialGoalsController::openAddGoalAsync()
{
    kit::Router *router = nav::router();
    if (!router)
        co_return;
    QPointer<AddFinancialGoalViewState> form(new AddFinancialGoalViewState(*this, this));
    co_await router->pushForResult(addGoalPage(), form.data());
    if (form)
        form->deleteLater();
}

QCoro::Task<void> FinancialGoalsController::openGoalAsync(int row)
{
    kit::Router *router = nav::router();
    if (!router || !m_goals.contains(row))
        co_return;
    QPointer<FinancialGoalDetailViewState> detail(new FinancialGoalDetailViewState(*this, m_goals.at(row), this));
    detail->start();
    co_await router->pushForResult(goalDetailPage(), detail.data());
    if (detail)
        detail->deleteLater();
}
