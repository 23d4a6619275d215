#include "app/modules/budget/controllers/budget_controller.h"

#include "app/core/functions/user_feedback.h"
#include "app/data/models/accounting/accounting_json.h"
#include "app/data/repositories/accounting/budget/budget_repository.h"
#include "kit/clock.h"
#include "kit/log.h"

#include <QPointer>

namespace {
Q_LOGGING_CATEGORY(lcBudget, "qalvorin.accounts.budget")
}

BudgetControllerImp::BudgetControllerImp(BudgetRepository *repository, QObject *parent)
    : QObject(parent), m_repository(repository), m_selectedYear(QString::number(kit::Clock::instance().now().date().year()))
{
}

void BudgetControllerImp::onInit()
{
    initializeYears();
    getBudgetData();
}

void BudgetControllerImp::initializeYears()
{
    const int year = kit::Clock::instance().now().date().year();
    m_years.clear();
    for (int y = year - 5; y <= year + 5; ++y)
        m_years << QString::number(y);
    if (!m_years.contains(m_selectedYear))
        m_selectedYear = m_years.constFirst();
    Q_EMIT updated();
}

void BudgetControllerImp::setStatus(StatusRequest status)
{
    m_status = status;
    Q_EMIT updated();
}

QCoro::Task<void> BudgetControllerImp::getBudgetData()
{
    QPointer<BudgetControllerImp> self(this);
    setStatus(StatusRequest::loading);
    const JsonResult result = co_await m_repository->getBudgetData(m_selectedYear);
    if (!self)
        co_return;
    std::optional<BudgetResponseModel> loaded;
    StatusRequest status = result.status();
    if (result.isSuccess()) {
        const kit::Json *data = accounting::read::present(result.value(), "data");
        if (data && data->is_object())
            loaded = BudgetResponseModel::fromJson(*data);
        if (!loaded) {
            KIT_LOG(lcBudget, QStringLiteral("❌ The budget reply could not be read"));
            status = StatusRequest::serverfailure;
        }
    }
    m_budgetData = std::move(loaded);
    m_grid.reset(m_budgetData ? m_budgetData->rows : QList<BudgetRow>{});
    setStatus(status);
}

void BudgetControllerImp::onYearChanged(const QString &year)
{
    if (year.isEmpty() || year == m_selectedYear)
        return;
    m_selectedYear = year;
    Q_EMIT updated();
    getBudgetData();
}

QCoro::Task<void> BudgetControllerImp::saveBudgetAsync()
{
    if (m_status == StatusRequest::loading)
        co_return;
    // A month that is not a number would be saved as empty: refuse instead (the grid marks it).
    if (m_grid.hasInvalidCells()) {
        feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("please_enter_valid_amount"));
        co_return;
    }
    BudgetSaveModel model;
    model.budget = m_grid.entries();
    model.financialYear = m_selectedYear.toInt();
    QPointer<BudgetControllerImp> self(this);
    setStatus(StatusRequest::loading);
    const JsonResult result = co_await m_repository->createOrUpdateBudget(std::move(model));
    if (!self)
        co_return;
    if (result.isSuccess() && accounting::read::isTrue(result.value(), "success")) {
        setStatus(StatusRequest::success);
        feedback::successSnackbar(QStringLiteral("Success"), QStringLiteral("budget_saved_successfully"));
        co_await getBudgetData();
        co_return;
    }
    // A refusal the server explained (a reply object) keeps the grid and its inputs on screen.
    setStatus(result.isFailure() ? result.failure() : StatusRequest::validationError);
    feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("budget_save_failed"));
}
