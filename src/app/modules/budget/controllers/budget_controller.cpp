#include "app/modules/budget/controllers/budget_controller.h"

#include "app/core/class/change_probes.h"
#include "app/core/class/left_change.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/models/accounting/accounting_json.h"
#include "app/data/repositories/accounting/budget/budget_repository.h"
#include "kit/clock.h"
#include "kit/log.h"

#include <QPointer>

namespace {

Q_LOGGING_CATEGORY(lcBudget, "qalvorin.accounts.budget")

// What tells an account's budget: its twelve months (an empty one as 0).
QString monthsPrint(const std::array<std::optional<double>, 12> &months)
{
    QStringList texts;
    for (const std::optional<double> &month : months)
        texts << kit::formatFixed(month.value_or(0));
    return texts.join(QLatin1Char('|'));
}

ListedRecords budgetRecords(const QList<QPair<qint64, BudgetSaveEntry>> &entries)
{
    ListedRecords records;
    for (const auto &[account, entry] : entries)
        records << ListedRecord{account, monthsPrint(entry.months)};
    return records;
}

} // namespace

BudgetControllerImp::BudgetControllerImp(BudgetRepository *repository, QObject *parent)
    : QObject(parent), m_repository(repository), m_selectedYear(QString::number(kit::Clock::instance().now().date().year()))
{
    // A look at a year in doubt after a restart reads the year through this reader.
    listed_readers::add(QStringLiteral("budgetYear"), [](const kit::Json &params) -> ListedRecordsRead {
        return [year = kit::fromStd(params.value("year", std::string()))] { return listedYear(nullptr, year); };
    });
    // A month edited after a save is a new change: its Save opens again.
    connect(&m_grid, &QAbstractItemModel::dataChanged, this, [this] {
        m_entered = true;
        setSaved(false);
    });
}

void BudgetControllerImp::onInit()
{
    // Settled from the notice, the months entered are saved again: the press settles it on the
    // user's word. A grid as the server holds it (read again after the answer was lost, or after a
    // start) holds nothing of the change to send: the notice tells what a look finds.
    m_notice.setRetry([this]() { return m_entered ? saveBudgetAsync() : ChangeNotice::nothingToPress(); });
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
    m_entered = false;
    setStatus(status);
}

void BudgetControllerImp::setSaved(bool saved)
{
    if (m_saved == saved)
        return;
    m_saved = saved;
    Q_EMIT updated();
}

void BudgetControllerImp::onYearChanged(const QString &year)
{
    if (year.isEmpty() || year == m_selectedYear)
        return;
    m_selectedYear = year;
    m_saved = false;
    Q_EMIT updated();
    getBudgetData();
}

QCoro::Task<void> BudgetControllerImp::saveBudgetAsync()
{
    // A save on its way, or the grid just saved (a second click of the press that saved it lands
    // once its year has been read again): nothing to send.
    if (m_status == StatusRequest::loading || m_saved)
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
    // The year is saved when the server holds every account's months as sent.
    ChangeProbe<ListedRecords> probe = change_probe::holds(
        budgetRecords(model.budget), ListedReader{QStringLiteral("budgetYear"), kit::Json{{"year", kit::toStd(m_selectedYear)}}},
        [self, year = m_selectedYear]() { return listedYear(self, year); });
    auto save = [repository = m_repository, model]() { return repository->createOrUpdateBudget(model); };
    const ChangeKey key(QStringLiteral("budget/") + m_selectedYear, m_selectedYear);
    // Sent through the guard of its name kept for the process: a screen left while the guard looks
    // before sending (the reachability test included) sends it all the same, and tells how it ended.
    const QString guardName = m_guard.name();
    const auto change = co_await lastingChangeGuard(guardName).send(key, std::move(probe), save, successFlagOutcome);
    if (!self) {
        left_change::tell(change, left_change::named(QStringLiteral("change_kind_budget"), key.label), QStringLiteral("budget_saved_successfully"),
                          QStringLiteral("budget_save_failed"));
        co_return;
    }
    if (change.onItsWay())
        co_return;
    m_notice.tell(change);
    if (change.outcome == ChangeOutcome::earlierFoundDone) {
        // An earlier grid of the year was saved; this one stays for a press of its own.
        setStatus(StatusRequest::success);
        co_return;
    }
    if (change.outcome == ChangeOutcome::unknown) {
        // It may have been saved: the grid shows what the server holds.
        co_await getBudgetData();
        co_return;
    }
    if (changeMade(change.outcome)) {
        m_saved = true;
        setStatus(StatusRequest::success);
        if (change.outcome == ChangeOutcome::done)
            feedback::successSnackbar(QStringLiteral("Success"), QStringLiteral("budget_saved_successfully"));
        co_await getBudgetData();
        co_return;
    }
    if (change.refusedAndTold()) {
        // Nothing was sent, and the user was told why: one refusal, one message.
        setStatus(StatusRequest::success);
        co_return;
    }
    // A refusal the server explained (a reply object) keeps the grid and its inputs on screen.
    const JsonResult &result = change.answer;
    setStatus(result.isFailure() ? result.failure() : StatusRequest::validationError);
    feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("budget_save_failed"));
}

QCoro::Task<std::optional<ListedRecords>> BudgetControllerImp::listedYear(QPointer<BudgetControllerImp> self, QString year)
{
    // The screen's repository, or once the screen is gone the one registered now.
    BudgetRepository *repository = self ? self->m_repository : kit::Container::instance().find<BudgetRepository>();
    if (!repository)
        co_return std::nullopt;
    const JsonResult result = co_await repository->getBudgetData(std::move(year));
    if (result.isFailure())
        co_return std::nullopt;
    const kit::Json *data = accounting::read::present(result.value(), "data");
    const std::optional<BudgetResponseModel> loaded = data && data->is_object() ? BudgetResponseModel::fromJson(*data) : std::nullopt;
    if (!loaded)
        co_return std::nullopt;
    ListedRecords records;
    for (const BudgetRow &row : loaded->rows) {
        std::array<std::optional<double>, 12> months{};
        for (int m = 0; m < 12 && m < row.monthly.size(); ++m)
            months[m] = row.monthly.at(m);
        records << ListedRecord{row.accountId, monthsPrint(months)};
    }
    co_return records;
}
