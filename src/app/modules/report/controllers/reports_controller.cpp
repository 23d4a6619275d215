/*
 * Runs the accounting reports: it holds the chosen type, period and account, fetches and parses
 * the matching data, and opens the view that shows it. showReport picks a fetch coroutine, which
 * returns an error text, or nothing when it succeeded or the controller is gone. On success the
 * fetch stores its rows first, then emits reportChanged, sets the status and pushes the screen.
 * The view methods and the Excel export read these stored members and fetch nothing, so a report
 * has to be shown before it can be exported. Each coroutine holds a QPointer to the controller and
 * tests it after waiting.
 */
#include "app/modules/report/controllers/reports_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/number_format.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/excel_export_service.h"
#include "app/core/services/share_service.h"
#include "app/modules/report/controllers/reports_controller_internal.h"
#include "kit/clock.h"
#include "kit/log.h"
#include "kit/translations.h"
#include "services/api/reports_api_service.h"

#include <QPointer>

namespace {

Q_LOGGING_CATEGORY(lcReports, "qalvorin.report.controller")

using reports_controller_detail::assetTypes;
using reports_controller_detail::day;
using reports_controller_detail::liabilityTypes;

// Balance sheet and ageing amounts: the ar_SA form with "ر.س" in Arabic, en_US with "SAR"; a
// minus stays beside its digits in both.
QString currency(double value)
{
    const kit::Translations *translations = kit::Container::instance().find<kit::Translations>();
    // A missing Translations object counts as Arabic.
    const bool arabic = !translations || translations->language() == QLatin1String("ar");
    const QString amount = ReportsController::money(value);
    return arabic ? amount + QStringLiteral(" ر.س") : QStringLiteral("SAR ") + amount;
}

} // namespace

const QString ReportsController::reportScreensFolder = QStringLiteral("modules/report/views/");

ReportsController::ReportsController(ReportsApiService *api, ExcelExportService *excel, ShareService *share, QObject *parent)
    : QObject(parent), m_api(api), m_excel(excel), m_share(share)
{
    // One reading of the clock serves both ends of the period, so they cannot fall on two sides of
    // midnight. 2592000 seconds are 30 times 86400, which puts the start 30 days back.
    const QDateTime now = kit::Clock::instance().now();
    m_endDate = now.date();
    m_startDate = now.addSecs(-2592000).date();
}

// Does not wait for the accounts; accountsChanged tells when they have arrived.
void ReportsController::onInit() { loadAccounts(); }

QVariantList ReportsController::reportTypes()
{
    // showReport, hasData and the export compare against these keys, so a new entry needs a branch
    // in each of them.
    static const std::pair<const char *, const char *> types[] = {
        {"trial_balance", "ميزان المراجعة"},          {"balance_sheet", "الميزانية العمومية"},   {"ledger", "كشف الحساب"},
        {"aging_ar", "أعمار الديون (العملاء)"},       {"aging_ap", "أعمار الديون (الموردين)"}, {"owner_equity", "بيان حقوق الملكية"},
        {"cash_flow", "بيان التدفقات النقدية"},
    };
    QVariantList out;
    // The labels hold Arabic and must be decoded as UTF-8; the keys are plain ASCII, for which
    // Latin-1 is enough.
    for (const auto &[key, label] : types)
        out << QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)}, {QStringLiteral("label"), QString::fromUtf8(label)}};
    return out;
}

void ReportsController::setStatus(StatusRequest status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void ReportsController::setReportType(const QString &type)
{
    if (m_reportType == type)
        return;
    m_reportType = type;
    Q_EMIT choiceChanged();
    // No stored rows change here, but hasData looks at a different member for each kind of report,
    // so its answer may.
    Q_EMIT reportChanged();
}

void ReportsController::setStartDate(const QDate &date)
{
    // An invalid date is ignored, which keeps the period usable for the day arithmetic of the
    // opening balance.
    if (!date.isValid() || m_startDate == date)
        return;
    m_startDate = date;
    Q_EMIT choiceChanged();
}

void ReportsController::setEndDate(const QDate &date)
{
    if (!date.isValid() || m_endDate == date)
        return;
    m_endDate = date;
    Q_EMIT choiceChanged();
}

QVariantList ReportsController::accountsView() const { return accountChoices(m_accounts); }
QVariant ReportsController::selectedAccountView() const { return accountIdValue(m_selectedAccount); }

void ReportsController::selectAccount(const QVariant &id)
{
    // No id clears the selection, after which showReport refuses the ledger.
    const std::optional<qint64> chosen = chosenAccountId(id);
    if (chosen == m_selectedAccount)
        return;
    m_selectedAccount = chosen;
    Q_EMIT choiceChanged();
}

// Judges by the count alone: a ledger of exactly ledgerPageSize entries already counts as cut off,
// since a full page may have more behind it.
bool ReportsController::ledgerTruncated() const { return m_ledgerEntries.size() >= ReportsApiService::ledgerPageSize; }

QCoro::Task<void> ReportsController::loadAccounts()
{
    QPointer<ReportsController> self(this);
    m_accountsLoading = true;
    // Sent once as loading starts and again at the end, when the list, if it could be read, is
    // already in place.
    Q_EMIT accountsChanged();
    ReportRead<QList<AccountListModel>> read = co_await m_api->fetchAccounts();
    if (!self)
        co_return;
    if (readFailed(read)) {
        // In a ReportRead, index 0 is the error text and index 1 the value; readFailed tells which
        // one to take.
        feedback::errorSnackbar(QStringLiteral("خطأ"), QStringLiteral("فشل تحميل الحسابات: ") + std::get<0>(read));
    } else {
        m_accounts = std::get<1>(std::move(read));
        // The first account is preselected so that a ledger can be asked for at once. An empty
        // list leaves the selection alone.
        if (!m_accounts.isEmpty()) {
            m_selectedAccount = m_accounts.first().id;
            Q_EMIT choiceChanged();
        }
    }
    m_accountsLoading = false;
    Q_EMIT accountsChanged();
}

void ReportsController::pushScreen(const QString &view)
{
    // The view name comes without its suffix: "LedgerView" becomes
    // modules/report/views/LedgerView.qml under the application's resource root.
    nav::push(QUrl(QStringLiteral("qrc:/qt/qml/Qalvorin/app/") + reportScreensFolder + view + QStringLiteral(".qml")), this);
}

QCoro::Task<void> ReportsController::showReport()
{
    QPointer<ReportsController> self(this);
    // Refused before the status changes, so there is no loading state to take back.
    if (m_reportType == QLatin1String("ledger") && !m_selectedAccount) {
        feedback::errorSnackbar(QStringLiteral("معلومات ناقصة"), QStringLiteral("يرجى اختيار حساب لتقرير كشف الحساب."));
        co_return;
    }
    setStatus(StatusRequest::loading);
    // The fetch coroutines take these texts by value, so each has its own copy that lasts across
    // its waits.
    const QString from = day(m_startDate);
    const QString to = day(m_endDate);
    std::optional<QString> error;
    // Both statements are computed from the same trial balances, so one coroutine serves them.
    if (m_reportType == QLatin1String("owner_equity") || m_reportType == QLatin1String("cash_flow"))
        error = co_await fetchManualReports(from, to);
    else if (m_reportType == QLatin1String("trial_balance"))
        error = co_await fetchTrialBalance(from, to);
    else if (m_reportType == QLatin1String("balance_sheet"))
        error = co_await fetchBalanceSheet(from, to);
    else if (m_reportType == QLatin1String("ledger"))
        error = co_await fetchLedger(from, to);
    else if (m_reportType == QLatin1String("aging_ar") || m_reportType == QLatin1String("aging_ap"))
        error = co_await fetchAgingReport();
    else
        error = QStringLiteral("نوع التقرير غير مدعوم");
    // Has to come before the error test: a fetch whose controller is gone also returns nothing,
    // just like one that succeeded.
    if (!self)
        co_return;
    // Success needs no step here, because the fetch has already set the status and pushed its
    // screen.
    if (error) {
        setStatus(StatusRequest::failure);
        feedback::errorSnackbar(QStringLiteral("خطأ"), QStringLiteral("فشل جلب بيانات التقرير:\nException: ") + *error);
    }
}

// The request and the parsing of its reply can both fail, and both come before the first
// assignment, so a failure leaves the earlier rows and totals in place.
QCoro::Task<std::optional<QString>> ReportsController::fetchTrialBalance(QString from, QString to)
{
    QPointer<ReportsController> self(this);
    ReportRead<kit::Json> reply = co_await m_api->fetchTrialBalanceReport(from, to);
    if (!self)
        co_return std::nullopt;
    if (readFailed(reply))
        co_return std::get<0>(reply);
    ReportRead<TrialBalanceReport> report = report_reply::trialBalance(std::get<1>(reply));
    if (readFailed(report))
        co_return std::get<0>(report);
    TrialBalanceReport &r = std::get<1>(report);
    m_trialBalanceRows = std::move(r.rows);
    // The totals are taken from the parsed report, not summed here. The view's total texts look
    // them up under these same two keys.
    m_trialBalanceTotals[QStringLiteral("debit")] = r.totalDebit;
    m_trialBalanceTotals[QStringLiteral("credit")] = r.totalCredit;
    // The data is in place before the signal, the status and the screen, so the pushed view finds
    // its rows ready.
    Q_EMIT reportChanged();
    setStatus(StatusRequest::success);
    pushScreen(QStringLiteral("TrialBalanceView"));
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> ReportsController::fetchBalanceSheet(QString from, QString to)
{
    QPointer<ReportsController> self(this);
    ReportRead<kit::Json> reply = co_await m_api->fetchBalanceSheetReport(from, to);
    if (!self)
        co_return std::nullopt;
    if (readFailed(reply))
        co_return std::get<0>(reply);
    ReportRead<QList<BalanceSheetAccount>> accounts = report_reply::balanceSheet(std::get<1>(reply));
    if (readFailed(accounts))
        co_return std::get<0>(accounts);
    // The accounts stay a flat list; balanceSheetSections groups them each time it is read.
    m_balanceSheetAccounts = std::get<1>(std::move(accounts));
    Q_EMIT reportChanged();
    setStatus(StatusRequest::success);
    pushScreen(QStringLiteral("BalanceSheetView"));
    co_return std::nullopt;
}

void ReportsController::setLedger(QList<LedgerEntry> entries, kit::Decimal opening)
{
    // Sorted once per fetch; the running balances belong to the sorted positions, and only
    // "debit" adds and only "credit" subtracts, in the balances as in the total. They start
    // from what the account held the day before the period, the statement's first row.
    m_ledgerEntries = sortedByDate(std::move(entries));
    m_ledgerOpening = opening;
    // Both lists are built by appending, so without clearing them a second fetch would add to the
    // first one's rows.
    m_ledgerBalances.clear();
    m_ledgerView.clear();
    const QString openingText = feedback::translate(QStringLiteral("opening_balance"));
    // This row makes the view one longer than the entries: entry i sits at view row i + 1, but its
    // balance is at position i of m_ledgerBalances.
    m_ledgerView << QVariantMap{
        {QStringLiteral("date"), day(m_startDate.addDays(-1))},
        {QStringLiteral("details"), openingText},
        {QStringLiteral("debit"), QStringLiteral("-")},
        {QStringLiteral("credit"), QStringLiteral("-")},
        {QStringLiteral("balance"), money(opening.toDouble())},
    };
    // With an opening of 100, a debit of 50 and then a credit of 30, the balances are 150 and 120,
    // and 120 becomes the total.
    kit::Decimal running = opening;
    for (const LedgerEntry &entry : std::as_const(m_ledgerEntries)) {
        const bool debit = entry.type == QLatin1String("debit");
        const bool credit = entry.type == QLatin1String("credit");
        const kit::Decimal amount = exactAmount(entry.amount);
        if (debit)
            running += amount;
        else if (credit)
            running = running - amount;
        // An entry that is neither debit nor credit repeats the previous balance, so the balances
        // stay aligned with the entries.
        m_ledgerBalances << running;
        // Without a reference the kind of movement stands in, a server word such as "journal_entry".
        const QString details = entry.reference ? *entry.reference : feedback::translate(entry.subType);
        // A dash fills the column the entry does not belong to, and also stands for an amount of
        // zero.
        m_ledgerView << QVariantMap{
            {QStringLiteral("date"), entry.dateText()},
            {QStringLiteral("details"), details},
            {QStringLiteral("debit"), debit && entry.amount > 0 ? money(entry.amount) : QStringLiteral("-")},
            {QStringLiteral("credit"), credit && entry.amount > 0 ? money(entry.amount) : QStringLiteral("-")},
            {QStringLiteral("balance"), money(running.toDouble())},
        };
    }
    // Without entries in the period the total equals the opening balance.
    m_ledgerTotal = running;
}

// Fills m_openingRows for the ledger and for the two computed statements. Callers must wait for it
// and check the returned error before they read the member, which keeps its older rows on failure.
QCoro::Task<std::optional<QString>> ReportsController::fetchOpeningRows()
{
    QPointer<ReportsController> self(this);
    const QString openingFrom = QStringLiteral("2000-01-01");
    // Ending one day before the start keeps the opening and the period from overlapping: for a
    // start on 1 March it ends on the last day of February.
    const QString openingEnd = day(m_startDate.addDays(-1));
    ReportRead<kit::Json> reply = co_await m_api->fetchTrialBalanceReport(openingFrom, openingEnd);
    if (!self)
        co_return std::nullopt;
    if (readFailed(reply))
        co_return std::get<0>(reply);
    ReportRead<TrialBalanceReport> opening = report_reply::trialBalance(std::get<1>(reply));
    if (readFailed(opening))
        co_return std::get<0>(opening);
    // Only the rows are kept; the totals of this trial balance are not needed.
    m_openingRows = std::get<1>(std::move(opening)).rows;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> ReportsController::fetchLedger(QString from, QString to)
{
    QPointer<ReportsController> self(this);
    // Copied before the first wait, so that a selection changed meanwhile cannot mix two accounts
    // in the entries, the opening balance and the name. Reading the optional without a test relies
    // on showReport having refused an empty selection.
    const qint64 accountId = *m_selectedAccount;
    ReportRead<kit::Json> reply = co_await m_api->fetchLedgerReport(accountId, from, to);
    if (!self)
        co_return std::nullopt;
    if (readFailed(reply))
        co_return std::get<0>(reply);
    ReportRead<QList<LedgerEntry>> entries = report_reply::ledger(std::get<1>(reply));
    if (readFailed(entries))
        co_return std::get<0>(entries);
    // The balance brought forward: the account's debits less its credits up to the day before
    // the period, from the same trial balance the computed statements start from.
    const std::optional<QString> openingError = co_await fetchOpeningRows();
    if (!self)
        co_return std::nullopt;
    if (openingError)
        co_return openingError;
    kit::Decimal opening;
    // Rows of the same account add up: debits of 500 and 200 and a credit of 100 open the ledger
    // at 600. A credit surplus gives a negative opening.
    for (const TrialBalanceRow &row : std::as_const(m_openingRows))
        if (row.accountId == accountId)
            opening += exactAmount(row.debit) - exactAmount(row.credit);
    // The entries are applied only once the opening balance has arrived too, so a failure in
    // either request leaves the previous ledger whole.
    setLedger(std::get<1>(std::move(entries)), opening);
    // Stands in when the id is not among the loaded accounts. The name is passed on to the Excel
    // export.
    m_ledgerAccountName = QStringLiteral("Ledger");
    for (const AccountListModel &account : std::as_const(m_accounts))
        if (account.id == accountId) {
            m_ledgerAccountName = account.name;
            break;
        }
    // A full page does not stop the report; it is shown with the entries received, and its total
    // covers only those.
    if (ledgerTruncated())
        KIT_LOG(lcReports, QStringLiteral("⚠️ The ledger of account %1 holds the server's first %2 entries only")
                               .arg(accountId)
                               .arg(ReportsApiService::ledgerPageSize));
    Q_EMIT reportChanged();
    setStatus(StatusRequest::success);
    pushScreen(QStringLiteral("LedgerView"));
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> ReportsController::fetchAgingReport()
{
    QPointer<ReportsController> self(this);
    // Kept apart from m_reportType because it describes the stored rows: the export goes by it for
    // the report's name, even if the choice has since moved between customers and suppliers.
    m_agingType = m_reportType == QLatin1String("aging_ap") ? QStringLiteral("ap") : QStringLiteral("ar");
    // The request carries no dates, so the chosen period has no effect on the ageing.
    ReportRead<kit::Json> reply = co_await m_api->fetchAgingReport(m_agingType);
    if (!self)
        co_return std::nullopt;
    if (readFailed(reply))
        co_return std::get<0>(reply);
    ReportRead<QList<AgingRow>> rows = report_reply::aging(std::get<1>(reply));
    if (readFailed(rows))
        co_return std::get<0>(rows);
    m_agingRows = std::get<1>(std::move(rows));
    Q_EMIT reportChanged();
    setStatus(StatusRequest::success);
    pushScreen(QStringLiteral("AgingReportView"));
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> ReportsController::fetchManualReports(QString from, QString to)
{
    QPointer<ReportsController> self(this);
    ReportRead<kit::Json> periodReply = co_await m_api->fetchTrialBalanceReport(from, to);
    if (!self)
        co_return std::nullopt;
    if (readFailed(periodReply))
        co_return std::get<0>(periodReply);
    ReportRead<TrialBalanceReport> period = report_reply::trialBalance(std::get<1>(periodReply));
    if (readFailed(period))
        co_return std::get<0>(period);
    // The period's rows wait in a local variable until the opening rows are there, as both
    // statements need the two sets.
    const QList<TrialBalanceRow> rows = std::get<1>(period).rows;
    const std::optional<QString> openingError = co_await fetchOpeningRows();
    if (!self)
        co_return std::nullopt;
    if (openingError)
        co_return openingError;
    // Computed for the cash flow as well, which takes the owner equity as an input and so must
    // come after it.
    m_ownerEquity = calculateOwnerEquity(rows, m_endDate, m_openingRows);
    if (m_reportType == QLatin1String("cash_flow"))
        m_cashFlow = calculateCashFlow(rows, m_openingRows, m_ownerEquity);
    Q_EMIT reportChanged();
    setStatus(StatusRequest::success);
    pushScreen(m_reportType == QLatin1String("cash_flow") ? QStringLiteral("CashFlowView") : QStringLiteral("OwnerEquityView"));
    co_return std::nullopt;
}

QString ReportsController::money(double value) { return numbers::signedGrouped2(value); }

// Looks only at the member that belongs to the chosen type; a type it does not know has no data.
bool ReportsController::hasData() const
{
    if (m_reportType == QLatin1String("trial_balance"))
        return !m_trialBalanceRows.isEmpty();
    if (m_reportType == QLatin1String("balance_sheet"))
        return !m_balanceSheetAccounts.isEmpty();
    // An account statement has its opening row even when nothing moved in the period.
    if (m_reportType == QLatin1String("ledger"))
        return !m_ledgerView.isEmpty();
    if (m_reportType == QLatin1String("aging_ar") || m_reportType == QLatin1String("aging_ap"))
        return !m_agingRows.isEmpty();
    if (m_reportType == QLatin1String("owner_equity"))
        return !m_ownerEquity.empty();
    if (m_reportType == QLatin1String("cash_flow"))
        return !m_cashFlow.empty();
    return false;
}

QCoro::Task<void> ReportsController::exportCurrentReportToExcel()
{
    QPointer<ReportsController> self(this);
    setStatus(StatusRequest::loading);
    std::optional<QString> path;
    QString reportName;
    bool known = true;
    // Nothing to export ends the run here. The flag separates a supported report that has not been
    // shown yet, which gets a warning, from an unsupported type, which gets an error.
    if (!hasData()) {
        known = m_reportType == QLatin1String("trial_balance") || m_reportType == QLatin1String("balance_sheet") || m_reportType == QLatin1String("ledger")
                || m_reportType.startsWith(QLatin1String("aging_")) || m_reportType == QLatin1String("owner_equity")
                || m_reportType == QLatin1String("cash_flow");
        if (known)
            feedback::warningSnackbar(QStringLiteral("تحذير"), QStringLiteral("لا توجد بيانات للتصدير. يرجى عرض التقرير أولاً."));
        else
            feedback::errorSnackbar(QStringLiteral("خطأ"), QStringLiteral("نوع التقرير غير مدعوم"));
        // Takes back the loading status set at the start, which would otherwise stay on.
        setStatus(StatusRequest::none);
        co_return;
    }
    if (m_reportType == QLatin1String("trial_balance")) {
        reportName = QStringLiteral("ميزان المراجعة");
        path = m_excel->exportTrialBalance(m_startDate, m_trialBalanceRows, m_endDate, m_trialBalanceTotals);
    } else if (m_reportType == QLatin1String("balance_sheet")) {
        reportName = QStringLiteral("الميزانية العمومية");
        path = m_excel->exportBalanceSheet(m_balanceSheetAccounts, m_startDate, m_endDate);
    } else if (m_reportType == QLatin1String("ledger")) {
        reportName = QStringLiteral("كشف الحساب");
        // The entries carry no running balance, so the opening and closing figures are passed
        // along with them.
        path = m_excel->exportLedger(m_ledgerAccountName, m_ledgerEntries, m_startDate, m_endDate, m_ledgerOpening.toDouble(), m_ledgerTotal.toDouble());
    } else if (m_reportType.startsWith(QLatin1String("aging_"))) {
        reportName = m_agingType == QLatin1String("ar") ? QStringLiteral("أعمار الديون - العملاء") : QStringLiteral("أعمار الديون - الموردين");
        path = m_excel->exportAgingReport(m_agingType, m_agingRows);
    } else if (m_reportType == QLatin1String("owner_equity")) {
        reportName = QStringLiteral("بيان حقوق الملكية");
        path = m_excel->exportOwnerEquity(m_ownerEquity, m_startDate, m_endDate);
    } else {
        // Only the cash flow can reach this branch, since hasData has already turned unknown types
        // away.
        reportName = QStringLiteral("بيان التدفقات النقدية");
        path = m_excel->exportCashFlow(m_cashFlow, m_startDate, m_endDate);
    }
    // No path means the export failed, and then nothing is shared.
    if (!path) {
        feedback::errorSnackbar(QStringLiteral("خطأ"), QStringLiteral("فشل تصدير التقرير"));
    } else {
        // The success message waits until sharing has finished, and the controller may be gone by
        // then.
        co_await m_share->shareFile(*path);
        if (!self)
            co_return;
        feedback::successSnackbar(QStringLiteral("نجح"), QStringLiteral("تم تصدير ") + reportName + QStringLiteral(" بنجاح"));
    }
    // The failed and the successful export both end here, which closes the loading state.
    setStatus(StatusRequest::none);
}

QVariantList ReportsController::trialBalanceView() const
{
    QVariantList out;
    // A row without a code shows three dashes, and an amount that is not above zero shows a single
    // one.
    for (const TrialBalanceRow &row : m_trialBalanceRows)
        out << QVariantMap{{QStringLiteral("code"), row.code.value_or(QStringLiteral("---"))},
                           {QStringLiteral("name"), row.name},
                           {QStringLiteral("debit"), row.debit > 0 ? money(row.debit) : QStringLiteral("-")},
                           {QStringLiteral("credit"), row.credit > 0 ? money(row.credit) : QStringLiteral("-")}};
    return out;
}

// A total that has not been set yet reads as zero.
QString ReportsController::trialBalanceDebitTotal() const { return money(m_trialBalanceTotals.value(QStringLiteral("debit"))); }
QString ReportsController::trialBalanceCreditTotal() const { return money(m_trialBalanceTotals.value(QStringLiteral("credit"))); }
QString ReportsController::ledgerTotalText() const { return money(m_ledgerTotal.toDouble()); }

QVariantList ReportsController::agingView() const
{
    QVariantList out;
    // Unlike the trial balance, each age band is written as an amount even when it is zero.
    for (const AgingRow &row : m_agingRows)
        out << QVariantMap{{QStringLiteral("name"), row.name},
                           {QStringLiteral("current"), currency(row.current)},
                           {QStringLiteral("days1To30"), currency(row.days1To30)},
                           {QStringLiteral("days31To60"), currency(row.days31To60)},
                           {QStringLiteral("days61To90"), currency(row.days61To90)},
                           {QStringLiteral("over90"), currency(row.over90)},
                           {QStringLiteral("total"), currency(row.totalDue)}};
    return out;
}

QVariantList ReportsController::balanceSheetSections() const
{
    struct Section {
        const char *title;
        const QStringList &types;
    };
    static const QStringList equityTypes{QStringLiteral("equity")};
    // The order here is the order on the sheet. An account whose subType is in none of the three
    // lists appears in no section and no total.
    const Section sections[] = {{"Assets", assetTypes()}, {"Liabilities", liabilityTypes()}, {"Equity", equityTypes}};
    QVariantList out;
    for (const Section &section : sections) {
        QVariantList groups;
        QStringList groupLabels;
        kit::Decimal total;
        bool any = false;
        for (const BalanceSheetAccount &account : m_balanceSheetAccounts) {
            if (!section.types.contains(account.subType))
                continue;
            any = true;
            // The total runs over the whole section, not one group: balances of 1000 and 250 under
            // two labels give two groups and a total of 1250.
            total += exactAmount(account.balance);
            const QString label = feedback::translate(account.subType);
            // Groups go by the translated label, so two subtypes with the same translation share
            // one. groupLabels runs parallel to groups, in the order the labels first appear,
            // which lets one index serve both.
            qsizetype index = groupLabels.indexOf(label);
            if (index < 0) {
                groupLabels << label;
                groups << QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("accounts"), QVariantList()}};
                index = groups.size() - 1;
            }
            // toMap and toList return copies, so the added account counts only after the list is
            // put back into the group and the group back into groups.
            QVariantMap group = groups.at(index).toMap();
            QVariantList accounts = group.value(QStringLiteral("accounts")).toList();
            accounts << QVariantMap{{QStringLiteral("name"), account.name}, {QStringLiteral("balance"), currency(account.balance)}};
            group[QStringLiteral("accounts")] = accounts;
            groups[index] = group;
        }
        // A flag decides instead of the total, because balances of 500 and -500 add up to zero and
        // their section must still be shown.
        if (!any)
            continue;
        out << QVariantMap{{QStringLiteral("title"), QString::fromLatin1(section.title)},
                           {QStringLiteral("groups"), groups},
                           {QStringLiteral("total"), currency(total.toDouble())}};
    }
    return out;
}
