#include "app/modules/financial_goals/controllers/financial_goal_detail_view_state.h"

#include "app/core/class/kept_form.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/feedback_dialogs.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/dialog_host.h"
#include "app/modules/financial_goals/controllers/financial_goals_controller.h"
#include "app/routes/app_pages.h"
#include "kit/router.h"

#include "kit/typed_number.h"

#include <QPointer>
#include <cmath>

namespace {

const QString kError = QStringLiteral("خطأ");
// The status word of a paused goal, as the server reports it.
const QString kPaused = QStringLiteral("paused");

} // namespace

FinancialGoalDetailViewState::FinancialGoalDetailViewState(FinancialGoalsController &goals, FinancialGoalModel goal, QObject *parent)
    : QObject(parent), m_goals(goals), m_goal(std::move(goal)), m_listedPaused(m_goal.status == kPaused)
{
    // Settled from the notice, the deposit typed is pressed again (while this page is open).
    goals.changeNotice()->setRetry([page = QPointer<FinancialGoalDetailViewState>(this)]() {
        return page && !page->m_depositAmount.text().trimmed().isEmpty() ? page->depositAsync() : ChangeNotice::nothingToPress();
    });
    // A deposit on this goal in doubt (sent before a restart included): the page holds it as sent.
    if (m_goal.id)
        if (const kit::Json kept = goals.changes().keptForm(QStringLiteral("goal/%1/deposit").arg(*m_goal.id)); kept.is_object())
            m_depositAmount.setText(kept_form::text(kept, "amount"));
}

ChangeNotice *FinancialGoalDetailViewState::changeNotice() const { return m_goals.changeNotice(); }

QUrl FinancialGoalDetailViewState::editDialogPage()
{
    return AppPages::page(QStringLiteral("modules/financial_goals/views/EditGoalDialog.qml"));
}

void FinancialGoalDetailViewState::show(double target, double saved)
{
    m_target = target;
    m_saved = saved;
    m_progress = goal_math::progress(saved, target);
    Q_EMIT amountsChanged();
}

void FinancialGoalDetailViewState::setPauseClosed(bool claimed, bool listedPaused)
{
    const bool wasClosed = pauseClosed();
    m_pauseClaimed = claimed;
    m_listedPaused = listedPaused;
    if (pauseClosed() != wasClosed)
        Q_EMIT pauseClosedChanged();
}

void FinancialGoalDetailViewState::start()
{
    show(goal_math::target(m_goal), FinancialGoalsController::fetchSavedAmount(m_goal));
    reload();
}

QCoro::Task<void> FinancialGoalDetailViewState::reload()
{
    QPointer<FinancialGoalDetailViewState> self(this);
    co_await m_goals.fetchGoals();
    if (!self)
        co_return;
    const FinancialGoalModel *current = &m_goal;
    for (const FinancialGoalModel &goal : m_goals.goals()) {
        if (goal.id == m_goal.id) {
            current = &goal;
            break;
        }
    }
    show(goal_math::target(*current), FinancialGoalsController::fetchSavedAmount(*current));
    setPauseClosed(m_pauseClaimed, current->status == kPaused);
}

QPair<QString, QString> FinancialGoalDetailViewState::milestone(double progress)
{
    const QString cheer = QStringLiteral("تحفيز");
    if (progress >= 1.0)
        return {QStringLiteral("🎉 مبروك!"), QStringLiteral("لقد أكملت هدفك المالي 100%")};
    if (progress >= 0.75)
        return {cheer, QStringLiteral("لقد وصلت 75% من هدفك!")};
    if (progress >= 0.5)
        return {cheer, QStringLiteral("لقد وصلت 50% من هدفك!")};
    if (progress >= 0.25)
        return {cheer, QStringLiteral("لقد وصلت 25% من هدفك!")};
    return {};
}

QCoro::Task<void> FinancialGoalDetailViewState::depositAsync()
{
    QPointer<FinancialGoalDetailViewState> self(this);
    const std::optional<double> amount = kit::typedNumber(m_depositAmount.text());
    if (!amount || !(*amount > 0)) {
        feedback::plainSnackbar(kError, QStringLiteral("يرجى إدخال مبلغ صالح"), feedback::Tone::negative);
        co_return;
    }
    if (!m_goal.id)
        co_return;
    // The figures count the deposit once the server has taken it; until then the amount stays
    // typed, so that pressing again looks for it before sending it again.
    const ChangeOutcome outcome = co_await m_goals.addAmountToGoal(*m_goal.id, *amount, m_depositAmount.text());
    if (!self || outcome == ChangeOutcome::onItsWay)
        co_return;
    if (outcome == ChangeOutcome::done) {
        m_depositAmount.clear();
        show(m_target, m_saved + *amount);
        const auto [title, message] = milestone(m_progress);
        if (!title.isEmpty())
            feedback::plainSnackbar(title, message, m_progress >= 1.0 ? feedback::Tone::positive : feedback::Tone::encouraging);
    } else if (outcome == ChangeOutcome::foundDone) {
        // Already counted by the reload after the lost answer; the word that it was found stays.
        m_depositAmount.clear();
    }
    reload();
}

QCoro::Task<void> FinancialGoalDetailViewState::pauseAsync()
{
    QPointer<FinancialGoalDetailViewState> self(this);
    if (!m_goal.id || pauseClosed())
        co_return;
    // Closed from the press: once made, the pause is not sent again from here, however fast the
    // server answered; refused or in doubt, it may be pressed again (the guard looks first).
    setPauseClosed(true, m_listedPaused);
    const ChangeOutcome paused = co_await m_goals.pauseGoal(*m_goal.id);
    if (!self)
        co_return;
    setPauseClosed(paused == ChangeOutcome::done || paused == ChangeOutcome::foundDone, m_listedPaused);
    if (paused != ChangeOutcome::onItsWay)
        co_await reload();
}

bool FinancialGoalDetailViewState::checkEdit(const QString &targetText, const QString &endDate) const
{
    if (kit::typedNumber(targetText) && !endDate.trimmed().isEmpty())
        return true;
    feedback::plainSnackbar(QStringLiteral("تنبيه"), QStringLiteral("يرجى إدخال بيانات صالحة"));
    return false;
}

QCoro::Task<void> FinancialGoalDetailViewState::editAsync()
{
    QPointer<FinancialGoalDetailViewState> self(this);
    // The target in its shortest exact form, a whole number with ".0".
    const QVariantMap proposal{{QStringLiteral("target"), kit::fromStd(kit::Json(m_target).dump())},
                               {QStringLiteral("endDate"), endDate()},
                               {QStringLiteral("goal"), QVariant::fromValue(static_cast<QObject *>(this))}};
    const QString dialog = editDialogPage().toString();
    const QVariant answer = co_await execDialog(dialog, proposal);
    const QVariantMap edited = answer.toMap();
    if (!self || edited.isEmpty())
        co_return;
    const std::optional<double> target = kit::typedNumber(edited.value(QStringLiteral("target")).toString());
    const QString end = edited.value(QStringLiteral("endDate")).toString().trimmed();
    if (!target || end.isEmpty())
        co_return;
    if (!m_goal.id) {
        feedback::plainSnackbar(kError, QStringLiteral("فشل التحديث"), feedback::Tone::negative);
        co_return;
    }
    const bool updated = co_await m_goals.updateGoal(*m_goal.id, end, *target);
    if (!self || !updated)
        co_return;
    show(*target, m_saved);
    co_await reload();
    if (self)
        feedback::plainSnackbar(QStringLiteral("نجاح"), QStringLiteral("تم تحديث الهدف بنجاح"), feedback::Tone::positive);
}

QCoro::Task<void> FinancialGoalDetailViewState::removeAsync()
{
    QPointer<FinancialGoalDetailViewState> self(this);
    const nav::Screen page = nav::Screen::onTop();
    const bool confirmed = co_await askConfirmation(QStringLiteral("تأكيد الحذف"),
                                                    QStringLiteral("هل أنت متأكد من حذف هذا الهدف؟ لا يمكن التراجع عن هذا الإجراء."),
                                                    QStringLiteral("نعم، احذف"), QStringLiteral("إلغاء"));
    if (!self || !confirmed)
        co_return;
    if (!m_goal.id) {
        feedback::plainSnackbar(kError, QStringLiteral("فشل حذف الهدف"), feedback::Tone::negative);
        co_return;
    }
    const bool deleted = co_await m_goals.deleteGoal(*m_goal.id);
    if (!self || !deleted)
        co_return;
    feedback::dismissSnackbars();
    // Back to the list that opened the goal; it already shows the list without it.
    page.leave(QStringLiteral("deleted"));
    feedback::plainSnackbar(QStringLiteral("تم"), QStringLiteral("تم حذف الهدف بنجاح"), feedback::Tone::positive);
}
