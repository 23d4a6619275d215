#pragma once
// The savings goals: the list as the server last gave it, and every request to the goals'
// endpoints. Goals and deposits live only on the server; after nearly every change the whole
// list is loaded again. Failures are told by plain snackbars, never thrown. A change whose
// answer is lost is kept in doubt: the user is told it may have been saved, the list is
// loaded again, and the same change pressed again first looks at the list before it is sent.
#include "app/core/class/change_guard.h"
#include "app/core/class/change_notice.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/http_transport.h"
#include "app/core/class/saves.h"
#include "app/data/models/financial_goals/financial_goal_model.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class FinancialGoalsController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the savings goals' route")
    Q_PROPERTY(kit::ListModelBase *goals READ goalsModel CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
    // The goals' changes in doubt and what became of the last one, until the user acts.
    Q_PROPERTY(ChangeNotice *changeNotice READ changeNotice CONSTANT)
public:
    explicit FinancialGoalsController(QObject *parent = nullptr);
    ~FinancialGoalsController() override;

    void onInit() override;

    kit::ListModelBase *goalsModel() { return &m_goals; }
    const QList<FinancialGoalModel> &goals() const { return m_goals.items(); }
    bool isLoading() const { return m_isLoading; }
    bool hasError() const { return m_hasError; }

    // Replaces the list with the server's; a failure keeps it and sets hasError.
    QCoro::Task<void> fetchGoals();
    // True when the server created the goal (201), which is then appended to the list, or when
    // an earlier attempt in doubt shows in the list. `form`: the add form's fields as typed, kept
    // while the goal is in doubt.
    QCoro::Task<bool> addGoal(QString goalName, QString startDate, QString endDate, double targetAmount, double monthlySaving,
                              double incomeAmount, double deductionPercent, kit::Json form = {});
    // Update and delete: true when the server answered 200 or an earlier attempt in doubt
    // shows as made; the list is then loaded again (also when the answer was lost).
    QCoro::Task<bool> updateGoal(qint64 goalId, QString endDate, double targetAmount);
    QCoro::Task<bool> deleteGoal(qint64 goalId);
    QCoro::Task<ChangeOutcome> pauseGoal(qint64 goalId);
    // A deposit in doubt is recognised by the goal's saved amount. `typed`: the amount as its
    // user entered it, which the goal's page opened again holds (the amount's figures when empty).
    QCoro::Task<ChangeOutcome> addAmountToGoal(qint64 goalId, double amount, QString typed = {});
    // The changes whose answer was lost, until they are settled.
    const ChangeGuard &changes() const { return m_changes; }
    ChangeNotice *changeNotice() { return &m_notice; }
    // Where a new goal's save is kept in doubt.
    static QString addArea() { return QStringLiteral("goals/add"); }

    // The sum of the goal's deposits; sends nothing.
    static double fetchSavedAmount(const FinancialGoalModel &goal) { return goal_math::saved(goal); }

    // The bearer token: the key-value store's "token" when not empty, else the preferences'
    // "token" when set at all, else their "access_token", else empty.
    static QString authToken();

    // The retry button of the list.
    Q_INVOKABLE void reload() { fetchGoals(); }
    // Opens the add form above the list.
    Q_INVOKABLE void openAddGoal() { openAddGoalAsync(); }
    // Opens the goal of that row of the list.
    Q_INVOKABLE void openGoal(int row) { openGoalAsync(row); }
    // Opens the form of the change in doubt in `area` (a new goal, or a deposit on the goal's
    // page, "goal/<id>/deposit") holding what was sent: the start notice's entry of that change.
    Q_INVOKABLE void openFormOf(const QString &area) { openFormOfAsync(area); }

    static QUrl addGoalPage();
    static QUrl goalDetailPage();

Q_SIGNALS:
    void isLoadingChanged();
    void hasErrorChanged();

private:
    // What one request is: its verb and path below the API base, its body, the status that
    // counts as success and what the messages and the log say.
    struct Request;
    // Sends `request` with `token` as its bearer.
    static QCoro::Task<HttpResponse> send(Request request, QString token);
    // The goals on the server, read without touching the list; none when they cannot be read.
    static QCoro::Task<std::optional<QList<FinancialGoalModel>>> readServerGoals(QString token);
    // Update, delete, pause and deposit, guarded under `key` and looked for by `look` (kept as
    // data: it outlives a restart): the request, then the reload when it was made or may have been.
    QCoro::Task<ChangeOutcome> command(Request request, ChangeKey key, ChangeProbe<ListedRecords> look);
    // The goals as listed records (id; print of what `print` names: "name", "plan" or "status";
    // named), read by the reader "goals" for {"print": print}.
    static QCoro::Task<std::optional<ListedRecords>> listedGoals(QString print);
    // A goal's deposits as listed records (id, or place when the list gives none; amount in
    // cents; named), read by the reader "goal.deposits" for {"goal": id}.
    static QCoro::Task<std::optional<ListedRecords>> listedDeposits(qint64 goalId);
    QCoro::Task<void> openAddGoalAsync();
    QCoro::Task<void> openGoalAsync(int row);
    QCoro::Task<void> openFormOfAsync(QString area);
    void setLoading(bool loading);
    void setError(bool error);

    kit::RecordListModel<FinancialGoalModel> m_goals;
    bool m_loaded = false; // the list holds what the server gave
    ChangeGuard m_changes{saves::guard::financialGoals};
    ChangeNotice m_notice{m_changes};
    bool m_isLoading = true;
    bool m_hasError = false;
};
