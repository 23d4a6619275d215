/*
 * Registers scripted answers on a business server's loopback server for the staff office, a
 * customer's personal pages, the customer's sign-in and the outside services, and writes a
 * reminder into a key-value store. Nearly all answers are fixed JSON, made when the serving
 * function runs; the check of the sign-in code is the one that reads its request. A later
 * registration for the same method and path replaces the earlier one, so of the staff and the
 * personal set, which both answer the profile path, the one served last gives the profile. The
 * books and the reminder take their dates from kit::Clock.
 */
#include "support/office_server.h"

#include "app/core/config/app_settings.h"
#include "app/core/services/chatbot_api_service.h"
#include "kit/clock.h"
#include "kit/key_value_store.h"
#include "support/goal_store.h"
#include "support/journal_books.h"

#include <QDateTime>

namespace test {

namespace {

// The exchange-rate service's key segment for this run.
const QString kRatesKey = QStringLiteral("road-rates-key");

// The wrapping that many of the answers share. The goals, the dropdowns, the transactions and the
// journal entries are registered without it, so their bodies carry no `success`.
kit::Json envelope(const kit::Json &data) { return {{"success", true}, {"data", data}}; }

void get(BusinessServer &business, const QString &path, const kit::Json &body)
{
    // The body is turned into text here, once: changing the JSON afterwards does not alter what
    // the server answers.
    business.server.on(QStringLiteral("GET"), path, 200, kit::dumpJson(body));
}

void post(BusinessServer &business, const QString &path, const kit::Json &body)
{
    // The answer is the same whatever was posted, and nothing is kept from it; a test that cares
    // about the content reads the server's recorded requests.
    business.server.on(QStringLiteral("POST"), path, 200, kit::dumpJson(body));
}

// The chart's first five accounts of the shop's books: the two cash accounts, capital, sales
// and rent (the trial balances hold every account of the books).
kit::Json accounts()
{
    // The ids are referred to elsewhere: the budget rows name accounts 5 and 4 again by id and
    // name, so a change here has to be made there too.
    return kit::Json::array({
        {{"id", 1}, {"name", "الصندوق"}, {"code", "1010"}, {"type", "asset"}, {"status", "active"}},
        {{"id", 2}, {"name", "البنك الأهلي"}, {"code", "1020"}, {"type", "asset"}, {"status", "active"}},
        {{"id", 3}, {"name", "رأس المال"}, {"code", "3100"}, {"type", "equity"}, {"status", "active"}},
        {{"id", 4}, {"name", "المبيعات"}, {"code", "4100"}, {"type", "income"}, {"status", "active"}},
        {{"id", 5}, {"name", "مصروف الإيجار"}, {"code", "5100"}, {"type", "expense"}, {"status", "active"}},
    });
}

kit::Json budgetRow(qint64 account, const char *name, double monthly)
{
    // The same amount for each of the twelve months, so the year is twelve times it: 3000 a month
    // gives 36000 and 40000 gives 480000.
    kit::Json months = kit::Json::array();
    for (int m = 0; m < 12; ++m)
        months.push_back(monthly);
    return {{"account_id", account}, {"name", name}, {"monthly", months}, {"yearly", monthly * 12}};
}

} // namespace

// The dashboard's figures agree with each other, and a change to one has to be carried to the
// rest. The chart's revenue, 40000 + 42000 + 43000, is the total income of 125000; its expenses,
// 26000 + 25500 + 25249.25, are the 76749.25 of total expenses; the difference is the profit of
// 48250.75. Some rows differ in form: dates come with and without a time, and the second transfer
// has no note. The transactions give page 1 of 1, so there is no further page to ask for.
void serveStaffOffice(BusinessServer &business)
{
    get(business, QStringLiteral("/api/v1/profile"),
        envelope({{"id", 15},
                  {"first_name", "سارة"},
                  {"last_name", "علي"},
                  {"email", "sara@alnoor.example"},
                  {"contact_no", "0500000015"}}));

    get(business, QStringLiteral("/api/v1/accounting/dashboard"),
        envelope({{"header_stats", {{"total_balance", 48250.75}, {"total_income", 125000}, {"total_expenses", 76749.25}, {"total_profit", 48250.75}}},
                  {"quick_stats", {{"total_invoices_count", 36}, {"outstanding_debts", 4200}, {"active_customers_count", 18}, {"due_zakat", 1206}}},
                  {"recent_transactions",
                   kit::Json::array({{{"title", "فاتورة مبيعات INV-0041"}, {"category", "sales"}, {"amount", 1250.5},
                                      {"date", "2026-03-05T10:20:00"}, {"is_income", true}},
                                     {{"title", "إيجار المحل"}, {"category", "expense"}, {"amount", 3000}, {"date", "2026-03-01"},
                                      {"is_income", false}}})},
                  {"recent_invoices",
                   kit::Json::array({{{"type", "sale"}, {"title", "INV-0041"}, {"subtitle", "مؤسسة النور"}, {"amount", 1250.5}, {"is_income", true}}})},
                  {"performance_chart",
                   kit::Json::array({{{"month_key", "2026-01"}, {"revenue", 40000}, {"expenses", 26000}},
                                     {{"month_key", "2026-02"}, {"revenue", 42000}, {"expenses", 25500}},
                                     {{"month_key", "2026-03"}, {"revenue", 43000}, {"expenses", 25249.25}}})},
                  {"performance_metrics",
                   {{"performance_this_month_text", "12%"}, {"performance_this_month_progress", 0.12},
                    {"new_customers_this_month_text", "3"}, {"new_customers_this_month_progress", 0.3},
                    {"paid_invoices_percentage_text", "80%"}, {"paid_invoices_percentage_progress", 0.8}}}}));

    get(business, QStringLiteral("/api/v1/accounting/chart-of-accounts"), envelope(accounts()));
    // The reports read the shop's books over the last two months and a few days to come, the
    // reports' default period (the last 30 days) in the middle.
    const QDate today = kit::Clock::instance().now().date();
    // `today` is read once, so both ends of the period belong to the same day: on 2026-03-31 the
    // books are asked for from 2026-03-01. The other dates in this office are fixed and do not
    // move with the clock.
    JournalBooks::shop(today.addDays(-30), today).serveReports(business.server);
    get(business, QStringLiteral("/api/v1/accounting/settings/account-subtypes"), envelope({{{"id", 4}, {"name", "Current assets"}}}));
    get(business, QStringLiteral("/api/v1/accounting/settings/detail-types"), envelope({{{"id", 9}, {"name", "Cash on hand"}}}));

    get(business, QStringLiteral("/api/v1/accounting/transactions"),
        {{"data",
          kit::Json::array({{{"id", 41}, {"type", "sales"}, {"invoice_no", "INV-0041"}, {"final_total", 1250.5}, {"transaction_date", "2026-03-05 10:20:00"}},
                            {{"id", 42}, {"type", "expense"}, {"invoice_no", "EXP-0007"}, {"final_total", 3000}, {"transaction_date", "2026-03-01"}}})},
         {"meta", {{"pagination", {{"page", 1}, {"last_page", 1}}}}}});

    get(business, QStringLiteral("/api/v1/accounting/transfers"),
        envelope(kit::Json::array({{{"id", 7}, {"ref_no", "TR-7"}, {"date", "2026-03-02"}, {"amount", 5000}, {"from_account", "الصندوق"},
                                    {"to_account", "البنك الأهلي"}, {"added_by", "سارة"}, {"note", "إيداع"}},
                                   {{"id", 8}, {"ref_no", "TR-8"}, {"date", "2026-03-04"}, {"amount", 750}, {"from_account", "البنك الأهلي"},
                                    {"to_account", "الصندوق"}, {"added_by", "سارة"}}})));

    get(business, QStringLiteral("/api/v1/accounting/journal-entries"),
        {{"data", kit::Json::array({{{"id", 5}, {"ref_no", "JV-2026-005"}, {"date", "2026-03-05 10:20:00"}, {"lines", kit::Json::array()}},
                                    {{"id", 6}, {"ref_no", "JV-2026-006"}, {"date", "2026-03-06"}, {"lines", kit::Json::array()}}})}});

    get(business, QStringLiteral("/api/v1/accounting/budget"),
        envelope({{"year", "2026"},
                  {"rows", kit::Json::array({budgetRow(5, "مصروف الإيجار", 3000), budgetRow(4, "المبيعات", 40000)})}}));
}

// The balances add up across the answers. In SAR the debts of contacts 1 and 3, 1250 + 500, make
// the total of 1750, and contact 2's -300 is the credit of 300; in USD contact 1's 40 is the whole
// debt. The statements of contacts 1 and 3 list transactions that come to the same balances, so an
// amount changed in one place has to be changed in each. Contact 1's USD transaction gives its
// amount as the text "40" where the others give numbers, so both forms pass through the reader.
void servePersonal(BusinessServer &business)
{
    get(business, QStringLiteral("/api/v1/profile"),
        envelope({{"id", 42}, {"first_name", "خالد"}, {"last_name", "العمري"}, {"email", "khalid@example.com"}, {"contact_no", "0512345678"}}));
    get(business, QStringLiteral("/api/v1/personal-ledger"),
        envelope({{"currency_balances",
                   kit::Json::array({{{"currency", "SAR"}, {"total_debt", 1750}, {"total_credit", 300}},
                                     {{"currency", "USD"}, {"total_debt", 40}, {"total_credit", 0}}})},
                  {"contacts",
                   kit::Json::array({{{"id", 1}, {"name", "علي أحمد"}, {"phone", "0501234567"}, {"balances", {{"SAR", 1250}, {"USD", 40}}}},
                                     {{"id", 2}, {"name", "سالم التميمي"}, {"phone", "0552345678"}, {"balances", {{"SAR", -300}}}},
                                     {{"id", 3}, {"name", "هدى"}, {"phone", "0563456789"}, {"balances", {{"SAR", 500}}}}})}}));
    // Ali's statement: what he owes in SAR and in USD.
    get(business, QStringLiteral("/api/v1/personal-ledger/contacts/1"),
        envelope({{"contact", {{"id", 1}, {"name", "علي أحمد"}, {"phone", "0501234567"}, {"balances", {{"SAR", 1250}, {"USD", 40}}}}},
                  {"transactions",
                   kit::Json::array({{{"id", 31}, {"personal_contact_id", 1}, {"type", "debt"}, {"currency", "SAR"}, {"amount", 1250},
                                      {"transaction_date", "2026-03-05"}, {"notes", "إيجار مارس"}, {"attachment_url", nullptr}},
                                     {{"id", 32}, {"personal_contact_id", 1}, {"type", "debt"}, {"currency", "USD"}, {"amount", "40"},
                                      {"transaction_date", "2026-03-06"}, {"notes", nullptr}, {"attachment_url", nullptr}}})}}));
    // Huda's statement: one debt, all in SAR.
    get(business, QStringLiteral("/api/v1/personal-ledger/contacts/3"),
        envelope({{"contact", {{"id", 3}, {"name", "هدى"}, {"phone", "0563456789"}, {"balances", {{"SAR", 500}}}}},
                  {"transactions",
                   kit::Json::array({{{"id", 41}, {"personal_contact_id", 3}, {"type", "debt"}, {"currency", "SAR"}, {"amount", 500},
                                      {"transaction_date", "2026-03-08"}, {"notes", "سلفة"}, {"attachment_url", nullptr}}})}}));
    get(business, QStringLiteral("/api/v1/personal-ledger/activity-logs"),
        envelope({{"data",
                   kit::Json::array({{{"id", 2}, {"log_key", "logs.transaction_created"},
                                      {"metadata", {{"contactName", "علي أحمد"}, {"amount", 1250}, {"currency", "SAR"}, {"transactionType", "debt"}}},
                                      {"type", "PersonalTransaction"}, {"created_at", "2026-03-05T10:00:00Z"}}})}}));
    get(business, QStringLiteral("/api/user/attachments"),
        envelope(kit::Json::array({{{"id", 7}, {"file_name", "إيجار مارس.pdf"}, {"file_path", "storage/u/7/rent.pdf"},
                                    {"created_at", "2026-03-05T08:30:00.000000Z"}}})));
    get(business, QStringLiteral("/api/goals"), kit::Json::array({carGoal()}));
    get(business, QStringLiteral("/dropdown/customers"), {{"data", kit::Json::array({{{"id", 1}, {"name", "علي أحمد"}}})}});
    get(business, QStringLiteral("/dropdown/invoices"), {{"data", kit::Json::array({{{"id", "INV-0041"}, {"name", "INV-0041"}}})}});
    get(business, QStringLiteral("/dropdown/tasks"), {{"data", kit::Json::array()}});
}

void serveCustomerSignIn(BusinessServer &business)
{
    // Accepts any request for a code and remembers nothing, so the check below does not depend on
    // this call having been made.
    post(business, QStringLiteral("/api/v1/customer/send-otp"), {{"success", true}, {"message", "sent"}});
    // The handler runs for each request and captures nothing, so it keeps no reference to
    // `business`.
    business.server.on(QStringLiteral("POST"), QStringLiteral("/api/v1/customer/verify-otp"), [](const RecordedRequest &request) {
        // A body that does not parse becomes a null value, which is no object and ends in the 422
        // below.
        const kit::Json body = kit::parseJson(request.body).value_or(kit::Json());
        // The type is tested first because a lookup by key needs an object; a missing `otp` is
        // read as an empty string.
        const bool right = body.is_object() && body.value("otp", std::string()) == kCustomerCode;
        if (!right)
            return ScriptedReply{422, kit::dumpJson({{"success", false}, {"message", "invalid code"}})};
        // The user's id is the one servePersonal gives in its profile, 42, so the sign-in and the
        // profile speak of the same customer.
        return ScriptedReply{200, kit::dumpJson({{"success", true}, {"token", "customer-road-token"}, {"user", {{"id", 42}}}})};
    });
}

void serveOutsideServices(BusinessServer &business)
{
    // The settings are one shared instance, not part of `business`, so the address has to be set
    // again when another server takes over.
    AppSettings::instance().set(AppSettings::ExchangeRateBaseUrl, business.baseUrl());
    // The key is a segment of the request path: the routes below are built with the same constant,
    // and with another key in the settings no request would match them.
    AppSettings::instance().set(AppSettings::ExchangeRateKey, kRatesKey);
    // For "USD" the path is /v6/road-rates-key/latest/USD. A base without a call below has no
    // route here; EUR is only a target.
    const auto rates = [&](const char *base, const kit::Json &table) {
        get(business, QStringLiteral("/v6/%1/latest/%2").arg(kRatesKey, QLatin1String(base)), {{"result", "success"}, {"conversion_rates", table}});
    };
    // Each table is rounded by itself, so converting directly and by way of another currency
    // differ: 100 SAR are 6675 YER by this table, but 26.67 USD and then 6667.5 YER through the
    // dollar. An expected amount has to be worked out from the table of the base that is asked
    // for.
    rates("SAR", {{"SAR", 1}, {"USD", 0.2667}, {"YER", 66.75}, {"EUR", 0.245}});
    rates("USD", {{"USD", 1}, {"SAR", 3.75}, {"YER", 250}, {"EUR", 0.92}});
    rates("YER", {{"YER", 1}, {"SAR", 0.015}, {"USD", 0.004}, {"EUR", 0.0037}});
    // The assistant gives this one reply to whatever it is asked.
    post(business, ChatbotApiService::kEndpoint, {{"success", true}, {"reply", kAssistantReply}});
}

// Lets a test build the same rates path, to script another answer for it or to find its requests.
QString ratesKey() { return kRatesKey; }

void seedReminder(kit::KeyValueStore &store)
{
    // Tomorrow at nine by the app's clock lies more than nine hours ahead on an ordinary day,
    // however late it is now, so the reminder is not yet due: at 23:59 on 2026-03-05 it is set for
    // 09:00 on 2026-03-06.
    const QDateTime due(kit::Clock::instance().now().date().addDays(1), QTime(9, 0));
    // The value is a list, even for one reminder. Its time is written without a zone, as in
    // 2026-03-06T09:00:00.000, and the null link fields tie it to no other record.
    store.write(QStringLiteral("reminders"),
                          kit::Json::array({{{"id", "road-reminder-1"},
                                             {"title", "تحصيل دين علي"},
                                             {"description", "تذكير علي أحمد بالمبلغ المستحق"},
                                             {"dateTime", kit::toStd(due.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")))},
                                             {"repeatType", "none"},
                                             {"linkType", nullptr},
                                             {"linkId", nullptr}}}));
}

} // namespace test
