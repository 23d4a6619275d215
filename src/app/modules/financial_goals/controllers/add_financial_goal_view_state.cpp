/*
 * Turns the texts of the goal form into numbers, refuses incomplete or unreadable input with a
 * warning and passes the rest to FinancialGoalsController::addGoal. The constructor ties the form
 * to the controller's change notice and refills the fields when a new goal is still in doubt.
 * Refilling and saving both go through fields(), so they use the same keys. The coroutines watch
 * what they wait for with a QPointer, since the form or a field can be gone when they resume.
 */
#include "app/modules/financial_goals/controllers/add_financial_goal_view_state.h"

#include "app/core/class/kept_form.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/dialog_host.h"
#include "app/modules/financial_goals/controllers/financial_goals_controller.h"
#include "app/routes/app_pages.h"
#include "kit/clock.h"
#include "kit/router.h"
#include "kit/typed_number.h"

#include <QPointer>

AddFinancialGoalViewState::AddFinancialGoalViewState(FinancialGoalsController &goals, QObject *parent)
    : QObject(parent), m_goals(goals)
{
    // The loading state lives in the controller, so its signal is passed on as this form's own.
    connect(&goals, &FinancialGoalsController::isLoadingChanged, this, &AddFinancialGoalViewState::isLoadingChanged);
    // Settled from the notice, the form is saved again (while it is open and a save is in doubt).
    goals.changeNotice()->setRetry([form = QPointer<AddFinancialGoalViewState>(this), &goals]() {
        // The controller's notice can outlive this form; the QPointer turns null with the form,
        // and the press then has nothing to do.
        return form && goals.changes().inDoubt(FinancialGoalsController::addArea()) ? form->saveAgain() : ChangeNotice::nothingToPress();
    });
    // A new goal in doubt (sent before a restart included): the form holds it as it was sent.
    const kit::Json kept = goals.changes().keptForm(FinancialGoalsController::addArea());
    if (kept.is_object())
        for (const auto &[field, key] : fields())
            field->setText(kept_form::text(kept, key));
}

// Renaming a key here would break the match with a form that was kept under the old one.
QList<std::pair<kit::FormTextField *, const char *>> AddFinancialGoalViewState::fields()
{
    return {{&m_goalName, "name"},           {&m_targetAmount, "target"},     {&m_startDate, "start"},
            {&m_endDate, "end"},             {&m_incomeAmount, "income"},     {&m_deductionPercent, "deduction"},
            {&m_monthlySaving, "monthly"}};
}

bool AddFinancialGoalViewState::isLoading() const { return m_goals.isLoading(); }

ChangeNotice *AddFinancialGoalViewState::changeNotice() const { return m_goals.changeNotice(); }

// Drops the bool of saveAsync, so that both branches of the retry give the same type of task.
QCoro::Task<void> AddFinancialGoalViewState::saveAgain() { co_await saveAsync(); }

QUrl AddFinancialGoalViewState::datePickerPage() { return AppPages::page(QStringLiteral("modules/financial_goals/views/GoalDateWheelSheet.qml")); }

QCoro::Task<bool> AddFinancialGoalViewState::saveAsync()
{
    QPointer<AddFinancialGoalViewState> self(this);
    // Its goal made, the form only waits to leave: a press meanwhile sends nothing.
    if (m_made)
        co_return false;
    // Taken before the first wait, so that leave() below means this form's screen and not one
    // opened later.
    const nav::Screen form = nav::Screen::onTop();
    const QString name = m_goalName.text().trimmed();
    const QString start = m_startDate.text().trimmed();
    const QString end = m_endDate.text().trimmed();
    // Every number typed must read: a blank optional field is 0, an unreadable one is refused.
    const auto typed = [](const kit::FormTextField &field) {
        return field.text().trimmed().isEmpty() ? std::optional<double>(0.0) : kit::typedNumber(field.text());
    };
    // Read without the blank-is-0 rule, because the target is required.
    const std::optional<double> target = kit::typedNumber(m_targetAmount.text());
    const std::optional<double> monthly = typed(m_monthlySaving);
    const std::optional<double> income = typed(m_incomeAmount);
    const std::optional<double> deduction = typed(m_deductionPercent);
    // An unreadable target counts as 0 here, so blank, unreadable, zero and negative targets all
    // get the same warning; the negated comparison also catches NaN.
    if (name.isEmpty() || !(target.value_or(0) > 0) || start.isEmpty() || end.isEmpty()) {
        feedback::plainSnackbar(QStringLiteral("تنبيه"), QStringLiteral("يرجى إدخال جميع البيانات الأساسية"), feedback::Tone::negative);
        co_return false;
    }
    if (!monthly || !income || !deduction) {
        feedback::plainSnackbar(QStringLiteral("تنبيه"), QStringLiteral("please_enter_valid_amount"), feedback::Tone::negative);
        co_return false;
    }
    kit::Json typedIn = kit::Json::object();
    // The texts go along exactly as typed, untrimmed, so that the form can be refilled with them
    // if the answer is lost.
    for (const auto &[field, key] : fields())
        typedIn[key] = kit::toStd(field->text());
    // The checks above guarantee that all four optionals hold a value here.
    const bool created = co_await m_goals.addGoal(name, start, end, *target, *monthly, *income, *deduction, std::move(typedIn));
    if (!self || !created)
        co_return false;
    m_made = true;
    feedback::plainSnackbar(QStringLiteral("تم بنجاح"), QStringLiteral("تم إضافة الهدف المالي بنجاح!"), feedback::Tone::positive);
    // The form may be destroyed during this wait, so only the local screen handle is used after
    // it, no member.
    co_await kit::sleep(300);
    // Back to the list below, unless the form has been left meanwhile.
    form.leave(true);
    co_return true;
}

// With today's day being 10, "2027-06" gives 2027, 6 and 10; "2027-x-05" gives 2027 and then
// today's month and day, because the reading stops at "x". A text without a dash gives today.
QVariantMap AddFinancialGoalViewState::pickerStart(const QString &fieldText, QDate today)
{
    int parts[3] = {today.year(), today.month(), today.day()};
    if (fieldText.contains(QLatin1Char('-'))) {
        const QStringList pieces = fieldText.split(QLatin1Char('-'));
        for (int i = 0; i < 3 && i < pieces.size(); ++i) {
            bool ok = false;
            const int value = pieces[i].toInt(&ok);
            if (!ok)
                break;
            parts[i] = value;
        }
    }
    return {{QStringLiteral("year"), parts[0]}, {QStringLiteral("month"), parts[1]}, {QStringLiteral("day"), parts[2]}};
}

QCoro::Task<void> AddFinancialGoalViewState::pickDateAsync(kit::FormTextField *field)
{
    QPointer<kit::FormTextField> target(field);
    if (!target)
        co_return;
    const QDate today = kit::Clock::instance().now().date();
    QVariantMap properties = pickerStart(target->text(), today);
    properties.insert(QStringLiteral("firstYear"), today.year());
    const QString sheet = datePickerPage().toString();
    const QVariant picked = co_await execDialog(sheet, properties);
    // A sheet closed without a choice returns no string, and the field then keeps its text.
    if (target && picked.typeId() == QMetaType::QString)
        target->setText(picked.toString());
}
