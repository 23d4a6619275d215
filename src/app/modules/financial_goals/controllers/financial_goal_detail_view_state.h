#pragma once
// The screen of one savings goal: how far it has come, deposits with a word of encouragement
// at each quarter of the way, and editing, pausing and deleting it. The header keeps the goal
// as it was opened; target, saved amount and progress follow each deposit the server has
// taken and then the server's list. A deposit whose answer is lost keeps its amount typed
// and counts only once the list shows it.
#include "app/core/class/change_notice.h"
#include "app/data/models/financial_goals/financial_goal_model.h"
#include "kit/form_text_field.h"

#include <QObject>
#include <QPair>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class FinancialGoalsController;

class FinancialGoalDetailViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the savings goals' list")
    Q_PROPERTY(QString goalName READ goalName CONSTANT)
    // The end date's day ("2027-06-30" of "2027-06-30 00:00:00"); empty when the goal has none.
    Q_PROPERTY(QString endDate READ endDate CONSTANT)
    Q_PROPERTY(double target READ target NOTIFY amountsChanged)
    Q_PROPERTY(double saved READ saved NOTIFY amountsChanged)
    Q_PROPERTY(double progress READ progress NOTIFY amountsChanged)
    Q_PROPERTY(QString targetText READ targetText NOTIFY amountsChanged)
    Q_PROPERTY(QString savedText READ savedText NOTIFY amountsChanged)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY amountsChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY amountsChanged)
    Q_PROPERTY(bool reached READ reached NOTIFY amountsChanged)
    Q_PROPERTY(kit::FormTextField *depositAmount READ depositAmount CONSTANT)
    // The goals' changes in doubt (a deposit whose answer was lost) until the user settles them.
    Q_PROPERTY(ChangeNotice *changeNotice READ changeNotice CONSTANT)
    // The pause takes no press: one is on its way or was made, or the list shows the goal paused.
    Q_PROPERTY(bool pauseClosed READ pauseClosed NOTIFY pauseClosedChanged)
public:
    FinancialGoalDetailViewState(FinancialGoalsController &goals, FinancialGoalModel goal, QObject *parent = nullptr);

    // Shows the goal as it was opened and starts loading the server's.
    void start();

    QString goalName() const { return m_goal.goalName; }
    QString endDate() const { return goal_math::endDay(m_goal); }
    double target() const { return m_target; }
    double saved() const { return m_saved; }
    double progress() const { return m_progress; }
    QString targetText() const { return goal_math::wholeAmount(m_target); }
    QString savedText() const { return goal_math::wholeAmount(m_saved); }
    QString remainingText() const { return goal_math::wholeAmount(goal_math::remaining(m_target, m_saved)); }
    QString progressText() const { return goal_math::percent(m_progress); }
    bool reached() const { return m_progress >= 1.0; }
    kit::FormTextField *depositAmount() { return &m_depositAmount; }
    ChangeNotice *changeNotice() const;
    bool pauseClosed() const { return m_pauseClaimed || m_listedPaused; }

    Q_INVOKABLE void deposit() { depositAsync(); }
    Q_INVOKABLE void pause() { pauseAsync(); }
    Q_INVOKABLE void edit() { editAsync(); }
    Q_INVOKABLE void remove() { removeAsync(); }
    // The edit dialog's save button: false, with a warning, when the target is no number or
    // the end date is empty (the dialog stays open).
    Q_INVOKABLE bool checkEdit(const QString &targetText, const QString &endDate) const;

    // Loads the list and takes this goal's amounts from it (the goal as opened when the list
    // no longer holds it).
    QCoro::Task<void> reload();
    QCoro::Task<void> depositAsync();
    QCoro::Task<void> pauseAsync();
    QCoro::Task<void> editAsync();
    QCoro::Task<void> removeAsync();

    // The word of encouragement for a progress: {title, message}, empty below a quarter.
    static QPair<QString, QString> milestone(double progress);
    static QUrl editDialogPage();

Q_SIGNALS:
    void amountsChanged();
    void pauseClosedChanged();

private:
    void show(double target, double saved);
    void setPauseClosed(bool claimed, bool listedPaused);

    FinancialGoalsController &m_goals;
    const FinancialGoalModel m_goal;
    double m_target = 0;
    double m_saved = 0;
    double m_progress = 0;
    kit::FormTextField m_depositAmount;
    // A press of the pause on its way, or made: the same control never sends it again.
    bool m_pauseClaimed = false;
    bool m_listedPaused = false;
};
