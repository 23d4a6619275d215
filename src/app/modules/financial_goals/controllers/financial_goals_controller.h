#pragma once
// The savings goals: the list as the server last gave it, and every request to the goals'
// endpoints. Goals and deposits live only on the server; after nearly every change the whole
// list is loaded again. Failures are told by plain snackbars, never thrown.
#include "app/core/class/http_transport.h"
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
    // True when the server created the goal (201), which is then appended to the list.
    QCoro::Task<bool> addGoal(QString goalName, QString startDate, QString endDate, double targetAmount, double monthlySaving,
                              double incomeAmount, double deductionPercent);
    // Update and delete: true when the server answered 200; the list is then loaded again.
    QCoro::Task<bool> updateGoal(qint64 goalId, QString endDate, double targetAmount);
    QCoro::Task<bool> deleteGoal(qint64 goalId);
    QCoro::Task<void> pauseGoal(qint64 goalId);
    QCoro::Task<void> addAmountToGoal(qint64 goalId, double amount);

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
    // Update, delete, pause and deposit: the request, then the reload on success.
    QCoro::Task<bool> command(Request request);
    QCoro::Task<void> openAddGoalAsync();
    QCoro::Task<void> openGoalAsync(int row);
    void setLoading(bool loading);
    void setError(bool error);

    kit::RecordListModel<FinancialGoalModel> m_goals;
    bool m_isLoading = true;
    bool m_hasError = false;
};
