/*
 * Loads the savings goals over HTTP, keeps them in a list model and sends each change through a
 * guard that tells a lost answer from a refusal. A change consists of a request, a key and a
 * probe; command() carries edits, deletions, pauses and deposits, while addGoal() has its own path
 * because it appends the goal from the reply. The probes reread the server's goals through the
 * readers registered in the constructor. Loads and changes share the loading flag, so each path
 * has to end it, unless an earlier press still runs and will do so.
 */
#include "app/modules/financial_goals/controllers/financial_goals_controller.h"

#include "app/core/class/change_probes.h"
#include "app/core/class/crud.h"
#include "app/core/class/http_transport.h"
#include "app/core/config/app_config.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/my_services.h"
#include "app/modules/financial_goals/controllers/add_financial_goal_view_state.h"
#include "app/modules/financial_goals/controllers/financial_goal_detail_view_state.h"
#include "app/routes/app_pages.h"
#include "kit/decimal.h"
#include "kit/key_value_store.h"
#include "kit/log.h"
#include "kit/preferences_store.h"
#include "kit/property.h"
#include "kit/router.h"

#include <QPointer>
#include <QRegularExpression>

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
    // Amounts and progress come from the same goal_math functions as on the goal's own page, so
    // the row and the page show the same figures.
    return {
        {"goalName", [](const FinancialGoalModel &g) { return QVariant(g.goalName); }},
        // The end date's day, "-" without one.
        {"endDate", [](const FinancialGoalModel &g) { return QVariant(g.endDate ? goal_math::endDay(g) : QStringLiteral("-")); }},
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
    // An empty array passes and gives an empty list, which means something else than nullopt: no
    // goals, not an unknown state.
    if (!reply || !reply->is_array())
        return std::nullopt;
    QList<FinancialGoalModel> goals;
    for (const kit::Json &element : *reply) {
        // Skipping just the unreadable goal would make it look deleted, both to the user and to
        // the probe that checks a deletion.
        std::optional<FinancialGoalModel> goal = FinancialGoalModel::fromJson(element);
        if (!goal)
            return std::nullopt;
        goals.append(std::move(*goal));
    }
    return goals;
}

// Callers use this to tell a success with an unexpected status from a real failure.
bool isSuccessful(int status) { return status >= 200 && status <= 299; }

// An amount in whole cents, rounded half away from zero; unreadable text counts 0.
std::int64_t cents(const std::optional<kit::Decimal> &amount)
{
    // Integer division cuts toward zero, so half a cent is added first, with the sign of the
    // amount. If kScale were 10000, a cent would be 100 units: 1.235 is 12350, plus 50 makes
    // 12400, giving 124 cents, and -1.235 gives -124.
    const std::int64_t units = amount ? amount->units() : 0;
    const std::int64_t unit = kit::Decimal::kScale / 100;
    return (units + (units < 0 ? -unit / 2 : unit / 2)) / unit;
}

// Goes through Decimal and the same rounding as the server's amounts, so that a typed amount and a
// listed one can be compared as whole cents.
std::int64_t centsOf(double amount) { return cents(kit::Decimal::fromJson(kit::Json(amount))); }

// The pointer leads into the given list and holds only while that list lives unchanged. It is null
// when no goal has the id; a goal without an id never matches.
const FinancialGoalModel *goalIn(const QList<FinancialGoalModel> &goals, qint64 id)
{
    for (const FinancialGoalModel &goal : goals)
        if (goal.id == id)
            return &goal;
    return nullptr;
}

// Registered in the constructor and referred to by goalsBy() under this one name; the two must
// agree for a probe to find its reader.
const QString kGoalsReader = QStringLiteral("goals");
// What a goal's print is made of, the reader's "print" parameter: its name (a new goal), its plan
// (target in cents and end day: an edit) or its status word (a pause).
const QString kByName = QStringLiteral("name");
const QString kByPlan = QStringLiteral("plan");
const QString kByStatus = QStringLiteral("status");
// The status word of a paused goal.
const QString kPaused = QStringLiteral("paused");

// Describes the reader as a name and JSON parameters instead of a function, so it is plain data
// that the registered factory turns back into a read.
ListedReader goalsBy(const QString &print) { return ListedReader{kGoalsReader, kit::Json{{"print", kit::toStd(print)}}}; }

// A target of 500.00 with the end "2027-06-30 00:00:00" gives "50000|2027-06-30". Cutting to ten
// characters drops the time, so an edit that sends only the day still equals what the server
// lists.
QString planPrint(std::int64_t targetCents, const QString &endDate) { return QString::number(targetCents) + QLatin1Char('|') + endDate.left(10); }

// Any word other than plan or status falls through to the goal's name.
QString goalPrint(const FinancialGoalModel &goal, const QString &print)
{
    if (print == kByPlan)
        return planPrint(cents(kit::Decimal::fromText(goal.targetAmount)), goal.endDate.value_or(QString()));
    return print == kByStatus ? goal.status : goal.goalName;
}

// What the log says of a request that got no usable answer.
QString errorText(const HttpResponse &response)
{
    return response.answered() ? QStringLiteral("HTTP status %1").arg(response.status) : response.errorString;
}

} // namespace

// What send() puts on the wire, followed by what command() needs to judge and report the answer.
// The requests below fill it by position, and several neighbouring fields have the same type, so
// reordering them would swap messages without an error from the compiler.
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

FinancialGoalsController::FinancialGoalsController(QObject *parent) : QObject(parent), m_goals(goalRoles())
{
    // The readers capture no controller and call only static functions, because nothing here takes
    // them out again when the controller is destroyed.
    listed_readers::add(QStringLiteral("goal.deposits"), [](const kit::Json &params) -> ListedRecordsRead {
        const qint64 goalId = params.value("goal", qint64(0));
        return [goalId] { return listedDeposits(goalId); };
    });
    listed_readers::add(kGoalsReader, [](const kit::Json &params) -> ListedRecordsRead {
        // A missing parameter gives an empty word, which goalPrint() treats as the name.
        const QString print = kit::fromStd(params.value("print", std::string()));
        return [print] { return listedGoals(print); };
    });
    // Once the user has settled a change by hand, the list is loaded again to show what the server
    // really holds.
    connect(&m_notice, &ChangeNotice::settledByHand, this, [this] { fetchGoals(); });
}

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

// Looks in the key-value store first, then in the preferences, where the first of the two keys
// that exists decides. Callers take an empty result as not signed in and send nothing.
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

// Request and token come by value: they live in the coroutine's own frame and stay valid while the
// request runs, even if the caller's copies are gone.
QCoro::Task<HttpResponse> FinancialGoalsController::send(Request request, QString token)
{
    const QUrl url(AppConfig::url(request.path));
    kit::HeaderList headers{{QStringLiteral("Accept"), QStringLiteral("application/json")}};
    QByteArray body;
    // Reads, deletions and pauses have no body and therefore announce no content type.
    if (request.body) {
        headers.append({QStringLiteral("Content-Type"), QStringLiteral("application/json")});
        body = kit::dumpJson(*request.body);
    }
    HttpRequest http{request.verb, url, withBearer(url, std::move(headers), token), body, nullptr, kRequestTimeLimitMs};
    co_return co_await sendHttp(std::move(http));
}

// Replaces the whole list with the server's. A failed load keeps the goals already shown and
// raises the error flag; as long as the controller still exists, each way out ends the loading.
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
            // The model is touched only after the entire reply has been read, so a bad reply
            // cannot leave it half filled.
            m_goals.replace(std::move(*goals));
            m_loaded = true;
        } else {
            KIT_LOG(lcGoals, QStringLiteral("Error fetching goals: the reply is not a list of goals"));
            feedback::plainSnackbar(kError, failure);
            setError(true);
        }
    } else if (response.answered() && isSuccessful(response.status)) {
        // A success other than 200 brings no list to read: the error flag is set, without a log
        // line or message.
        setError(true);
    } else {
        KIT_LOG(lcGoals, QStringLiteral("Error fetching goals: ") + errorText(response));
        feedback::plainSnackbar(kError, failure);
        setError(true);
    }
    setLoading(false);
}

// Returns true when this press made the goal or when the goal was found on the server after a lost
// answer. In both cases the form may close; with false it stays open and keeps its texts.
QCoro::Task<bool> FinancialGoalsController::addGoal(QString goalName, QString startDate, QString endDate, double targetAmount,
                                                    double monthlySaving, double incomeAmount, double deductionPercent, kit::Json form)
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
    ChangeKey key(addArea(), goalName);
    // These are the texts that keptForm() gives back to the add form when it is opened while the
    // goal is in doubt.
    key.form = std::move(form);
    // A goal of that name that was not there before; another device's like goal would look the
    // same, so the one found is named for the user to tell.
    ChangeProbe<ListedRecords> look = change_probe::added(goalName, goalsBy(kByName));
    // Used twice on the same reply: to judge whether the answer counts as done, and then to get
    // the goal for the list.
    const auto readGoal = [](const QByteArray &reply) {
        const std::optional<kit::Json> json = kit::parseJson(reply);
        return json ? FinancialGoalModel::fromJson(*json) : std::nullopt;
    };
    Request request{"POST", QStringLiteral("/api/goals"), std::move(body)};
    // Holds its own copies of request and token, so it does not depend on when the guard calls it.
    const auto sendIt = [request, token]() { return send(request, token); };
    // A creation has to answer 201 with a goal that reads; the status alone is not enough.
    const auto outcomeOf = [readGoal](const HttpResponse &r) { return changeOutcomeOf(r, 201, [readGoal](const QByteArray &b) { return readGoal(b).has_value(); }); };
    const GuardedChange<HttpResponse> change = co_await m_changes.send(key, look, sendIt, outcomeOf);
    if (!self)
        co_return false;
    bool created = false;
    switch (change.outcome) {
    case ChangeOutcome::onItsWay:
        // The press on its way ends the loading.
        co_return false;
    case ChangeOutcome::done:
        // Dereferencing relies on done being given only to a body that readGoal accepted, which
        // the check in outcomeOf is there for.
        m_goals.append(*readGoal(change.answer.body));
        feedback::plainSnackbar(kSuccess, QStringLiteral("تم إضافة الهدف المالي"), feedback::Tone::positive);
        created = true;
        break;
    // There is no reply to take the goal from, so the reload brings it into the list.
    case ChangeOutcome::foundDone:
        m_notice.tell(change);
        co_await fetchGoals();
        created = true;
        break;
    case ChangeOutcome::unknown:
    case ChangeOutcome::earlierFoundDone:
        // The guard can also end here after only looking at the server; then no answer was lost
        // and there is nothing to log.
        if (change.sent)
            KIT_LOG(lcGoals, QStringLiteral("Error adding goal: the answer was lost: ") + errorText(change.answer));
        // created stays false on this path, so the form remains open while the notice asks the
        // user to settle the change.
        m_notice.tell(change);
        co_await fetchGoals();
        break;
    case ChangeOutcome::refused:
        KIT_LOG(lcGoals, QStringLiteral("Error adding goal: ") + errorText(change.answer));
        // Kept back by the guard, which told why: one refusal, one message.
        if (!change.refusedAndTold())
            feedback::plainSnackbar(kError, failure);
        break;
    }
    // The controller may have been destroyed during a reload above. After done and refused there
    // was no reload, so this is what ends their loading.
    if (self)
        setLoading(false);
    co_return created;
}

// A read for the probes: it leaves the model, the flags and the user alone, since it may run with
// no controller at all. nullopt means that the server's state is not known.
QCoro::Task<std::optional<QList<FinancialGoalModel>>> FinancialGoalsController::readServerGoals(QString token)
{
    Request request{"GET", QStringLiteral("/api/goals")};
    const HttpResponse response = co_await send(std::move(request), token);
    if (!response.answered() || response.status != 200)
        co_return std::nullopt;
    co_return readGoals(response.body);
}

// Lists each goal with its id, the print that a probe compares and a readable name for the user. A
// failed read stays nullopt, because an empty list would claim that the server has no goals.
QCoro::Task<std::optional<ListedRecords>> FinancialGoalsController::listedGoals(QString print)
{
    const std::optional<QList<FinancialGoalModel>> goals = co_await readServerGoals(authToken());
    if (!goals)
        co_return std::nullopt;
    ListedRecords listed;
    for (const FinancialGoalModel &goal : *goals) {
        const QString target = kit::formatFixed(double(cents(kit::Decimal::fromText(goal.targetAmount))) / 100);
        listed << ListedRecord{goal.id.value_or(0), goalPrint(goal, print), recordNamed(goal.goalName, target, goal.endDate.value_or(QString()))};
    }
    co_return listed;
}

// Lists the deposits of one goal, with the amount in cents as the print: 25.50 becomes "2550", the
// form in which addAmountToGoal() looks for it.
QCoro::Task<std::optional<ListedRecords>> FinancialGoalsController::listedDeposits(qint64 goalId)
{
    const std::optional<QList<FinancialGoalModel>> goals = co_await readServerGoals(authToken());
    if (!goals)
        co_return std::nullopt;
    // A goal that is not in the reply gives nullopt and not an empty list: its absence does not
    // prove that no deposit was made.
    const FinancialGoalModel *goal = goalIn(*goals, goalId);
    if (!goal)
        co_return std::nullopt;
    ListedRecords listed;
    for (qsizetype i = 0; i < goal->transactions.size(); ++i) {
        const GoalTransactionModel &made = goal->transactions.at(i);
        const std::int64_t amount = cents(kit::Decimal::fromText(made.amount));
        const QString shown = recordNamed(made.id ? QStringLiteral("#%1").arg(*made.id) : goal->goalName,
                                          kit::formatFixed(double(amount) / 100), made.date.value_or(QString()));
        // A deposit without an id is listed under its position counted from 1, so the third one
        // gets 3.
        listed << ListedRecord{made.id.value_or(i + 1), QString::number(amount), shown};
    }
    co_return listed;
}

// The common path of edits, deletions, pauses and deposits: send through the guard, tell the
// notice, reload the list where the change was or may have been made, then report. The outcome is
// returned even if the controller is destroyed meanwhile, since it lives in the coroutine's frame.
QCoro::Task<ChangeOutcome> FinancialGoalsController::command(Request request, ChangeKey key, ChangeProbe<ListedRecords> look)
{
    QPointer<FinancialGoalsController> self(this);
    setLoading(true);
    const QString token = authToken();
    if (token.isEmpty()) {
        // Without a token nothing is sent and the change counts as refused; only a request that
        // asks for it, the deposit, shows the sign-in message.
        if (request.warnWithoutToken)
            feedback::plainSnackbar(kError, kSignIn);
        setLoading(false);
        co_return ChangeOutcome::refused;
    }
    // The request is copied, not moved, because its messages are still needed after the answer.
    const auto sendIt = [request, token]() { return send(request, token); };
    const int successStatus = request.successStatus;
    // The server answers in JSON: a success page of something else (a proxy's) does not tell.
    const auto outcomeOf = [successStatus](const HttpResponse &r) {
        return changeOutcomeOf(r, successStatus, [](const QByteArray &body) { return kit::parseJson(body).has_value(); });
    };
    const GuardedChange<HttpResponse> change = co_await m_changes.send(key, look, sendIt, outcomeOf);
    if (!self)
        co_return change.outcome;
    // The notice hears of every outcome here, whereas addGoal() tells it only of changes that were
    // found or are in doubt.
    m_notice.tell(change);
    switch (change.outcome) {
    case ChangeOutcome::onItsWay:
        // The press on its way ends the loading.
        co_return change.outcome;
    case ChangeOutcome::done:
    case ChangeOutcome::foundDone:
        co_await fetchGoals();
        if (!self)
            co_return change.outcome;
        // For a change that was only found afterwards the notice has already spoken, so no second
        // success message is shown.
        if (change.outcome == ChangeOutcome::done)
            feedback::plainSnackbar(kSuccess, request.successMessage);
        break;
    case ChangeOutcome::unknown:
    case ChangeOutcome::earlierFoundDone:
        if (change.sent)
            KIT_LOG(lcGoals, request.logPrefix + QStringLiteral("the answer was lost: ") + errorText(change.answer));
        // The notice says so until the user settles it.
        co_await fetchGoals();
        if (!self)
            co_return change.outcome;
        break;
    case ChangeOutcome::refused:
        // A refusal can come with a success status; that case is not logged as an error, though
        // the user may still get the failure message below.
        if (!change.answer.answered() || !isSuccessful(change.answer.status))
            KIT_LOG(lcGoals, request.logPrefix + errorText(change.answer));
        // Kept back by the guard, which told why: one refusal, one message.
        if (!change.refusedAndTold())
            feedback::plainSnackbar(kError, request.failureMessage);
        break;
    }
    // Needed after a refusal; on the other paths that get here fetchGoals() has already ended the
    // loading.
    setLoading(false);
    co_return change.outcome;
}

namespace {

// A change found on the server counts like an answered one. One that is refused, in doubt or still
// on its way does not, nor does an earlier one found done.
bool made(ChangeOutcome outcome) { return outcome == ChangeOutcome::done || outcome == ChangeOutcome::foundDone; }

} // namespace

// The print to look for is built by the same function as the listed ones: a target of 1500 with
// the end "2027-06-30" is looked for as "150000|2027-06-30".
QCoro::Task<bool> FinancialGoalsController::updateGoal(qint64 goalId, QString endDate, double targetAmount)
{
    kit::Json body = kit::Json::object();
    body["target_amount"] = targetAmount;
    body["end_date"] = kit::toStd(endDate);
    // Target and end date are part of the key, so that two different edits of one goal can be told
    // apart.
    const ChangeKey key(QStringLiteral("goal/%1/update").arg(goalId), kit::formatFixed(targetAmount) + QStringLiteral(" · ") + endDate);
    // The goal shows the new target and end date; sending the same edit again changes nothing
    // more, so anything else sends it.
    ChangeProbe<ListedRecords> look = change_probe::holds({{goalId, planPrint(centsOf(targetAmount), endDate)}}, goalsBy(kByPlan));
    Request request{"PUT", QStringLiteral("/api/goals/%1").arg(goalId), std::move(body), 200, QStringLiteral("تم تحديث الهدف"),
                    QStringLiteral("فشل تحديث الهدف"), QStringLiteral("Error updating goal: ")};
    const ChangeOutcome outcome = co_await command(std::move(request), key, std::move(look));
    co_return made(outcome);
}

QCoro::Task<bool> FinancialGoalsController::deleteGoal(qint64 goalId)
{
    // Success means here that the id is missing from the list, which is why a failed or partly
    // unreadable reply must never pass for a shorter list.
    ChangeProbe<ListedRecords> gone = change_probe::removed(goalId, goalsBy(kByName));
    Request request{"DELETE", QStringLiteral("/api/goals/%1").arg(goalId), std::nullopt, 200, QStringLiteral("تم حذف الهدف"),
                    QStringLiteral("فشل حذف الهدف"), QStringLiteral("Error deleting goal: ")};
    // The area alone is the key, as a deletion has no details to tell apart.
    const ChangeOutcome outcome = co_await command(std::move(request), QStringLiteral("goal/%1/delete").arg(goalId), std::move(gone));
    co_return made(outcome);
}

QCoro::Task<ChangeOutcome> FinancialGoalsController::pauseGoal(qint64 goalId)
{
    // The goal shows as paused.
    ChangeProbe<ListedRecords> look = change_probe::holds({{goalId, kPaused}}, goalsBy(kByStatus));
    // The caller gets the full outcome and not a bool, because the goal's page decides from it
    // whether its pause control opens again and whether to reload.
    Request request{"POST", QStringLiteral("/api/goals/%1/pause").arg(goalId), std::nullopt, 200, QStringLiteral("تم إيقاف الهدف مؤقتًا"),
                    QStringLiteral("فشل إيقاف الهدف"), QStringLiteral("Error pausing goal: ")};
    co_return co_await command(std::move(request), QStringLiteral("goal/%1/pause").arg(goalId), std::move(look));
}

// Sends the amount as a number, while the probe looks for it in whole cents. The typed text is
// kept only for refilling the page; when it is empty, the formatted amount takes its place.
QCoro::Task<ChangeOutcome> FinancialGoalsController::addAmountToGoal(qint64 goalId, double amount, QString typed)
{
    kit::Json body = kit::Json::object();
    body["amount"] = amount;
    const std::int64_t deposit = centsOf(amount);
    // The closing true asks for the sign-in message when there is no token.
    Request request{"POST", QStringLiteral("/api/goals/%1/add-amount").arg(goalId), std::move(body), 200,
                    QStringLiteral("تم إضافة المبلغ بنجاح"), QStringLiteral("فشل إضافة المبلغ"), QStringLiteral("Error adding amount: "),
                    true};
    // This area text is also built by the goal's page to find its kept deposit and matched by
    // openFormOfAsync(); all three have to change together.
    ChangeKey key(QStringLiteral("goal/%1/deposit").arg(goalId), kit::formatFixed(amount));
    // The goal's page opened again holds the deposit as it was sent.
    key.form = {{"amount", kit::toStd(typed.isEmpty() ? kit::formatFixed(amount) : typed)}};
    // A new deposit of the amount on the goal; another device's like deposit would look the
    // same, so the one found is named for the user to tell.
    ChangeProbe<ListedRecords> look =
        change_probe::added(QString::number(deposit), ListedReader{QStringLiteral("goal.deposits"), kit::Json{{"goal", goalId}}});
    co_return co_await command(std::move(request), key, std::move(look));
}

QCoro::Task<void> FinancialGoalsController::openAddGoalAsync()
{
    kit::Router *router = nav::router();
    if (!router)
        co_return;
    // The router takes ownership of the form state, which holds a reference to this controller and
    // so must not outlive it.
    co_await router->pushOwnedForResult(addGoalPage(), std::make_unique<AddFinancialGoalViewState>(*this, this));
}

// Leads from the area of a change to the screen that holds its form: the add form or the goal's
// page. Areas without a form, such as an edit, deletion or pause, open nothing.
QCoro::Task<void> FinancialGoalsController::openFormOfAsync(QString area)
{
    if (area == addArea()) {
        co_await openAddGoalAsync();
        co_return;
    }
    // "goal/42/deposit" matches and captures 42; the anchors keep out "goal/42/update" and longer
    // texts.
    static const QRegularExpression deposit(QStringLiteral("^goal/(\\d+)/deposit$"));
    const QRegularExpressionMatch match = deposit.match(area);
    if (!match.hasMatch())
        co_return;
    const qint64 goal = match.captured(1).toLongLong();
    // A function and not a stored number, because a reload replaces the list and may move the goal
    // to another row.
    const auto rowOf = [this, goal]() -> int {
        for (int row = 0; row < m_goals.size(); ++row)
            if (m_goals.at(row).id == goal)
                return row;
        return -1;
    };
    // The goal's page, once the list holds it.
    if (rowOf() < 0) {
        QPointer<FinancialGoalsController> self(this);
        co_await fetchGoals();
        if (!self)
            co_return;
    }
    // If the goal is still missing after the reload, or the reload failed, nothing is opened.
    if (const int row = rowOf(); row >= 0)
        co_await openGoalAsync(row);
}

QCoro::Task<void> FinancialGoalsController::openGoalAsync(int row)
{
    kit::Router *router = nav::router();
    // The row comes from outside and may no longer exist after a reload, so it is checked before
    // the goal is read.
    if (!router || !m_goals.contains(row))
        co_return;
    // The page state gets its own copy of the goal, so replacing the list later does not change or
    // invalidate it.
    auto detail = std::make_unique<FinancialGoalDetailViewState>(*this, m_goals.at(row), this);
    // Called before the push, so the page already has the amounts of the listed goal when it
    // appears; the server's follow once the load that this starts has ended.
    detail->start();
    co_await router->pushOwnedForResult(goalDetailPage(), std::move(detail));
}
