/*
 * Simulates a shop's server for the returns of one sale and keeps what it recorded under one
 * mutex. A POST from the till and returnBy for other makers both end in record, which raises the
 * returned quantities, notes the refund and appends an entry to the list. The sale's lines are
 * computed from those quantities at each request, while the list can be paged, turned round or
 * frozen, so that the two can disagree. nextReturn scripts a single POST; the other settings hold
 * until changed or reset.
 */
#include "support/returns_server.h"

#include "app/data/models/pos/pos_return_models.h"
#include "support/business_server.h"
#include "kit/clock.h"

#include <QUrlQuery>
#include <algorithm>
#include <string>

namespace test {

// The routes capture this object, so it has to live as long as the server may still answer
// requests.
ReturnsServer::ReturnsServer(LoopbackServer &server) : m_server(server)
{
    m_server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/validate-return/INV-77"), [this](const RecordedRequest &) {
        const std::lock_guard lock(m_guard);
        if (m_unreadable)
            return ScriptedReply{.status = 500, .body = "{}"};
        return ScriptedReply{.body = kit::dumpJson({{"success", true}, {"data", invoice()}})};
    });
    m_server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sell-returns"), [this](const RecordedRequest &request) {
        const std::lock_guard lock(m_guard);
        if (m_unreadable)
            return ScriptedReply{.status = 500, .body = "{}"};
        const QUrlQuery query(request.query);
        // A missing or unreadable number becomes 0 and is raised to 1, so a request without
        // `per_page` gets one return a page.
        const int page = std::max(1, query.queryItemValue(QStringLiteral("page")).toInt());
        const int perPage = std::max(1, query.queryItemValue(QStringLiteral("per_page")).toInt());
        // Works on a copy, because m_listed has to stay oldest first for record to append to and
        // seedOtherReturns to prepend to.
        QList<kit::Json> ordered = m_lagging.value_or(m_listed);
        if (!m_oldestFirst)
            std::reverse(ordered.begin(), ordered.end());
        kit::Json list = kit::Json::array();
        // With five returns, newest first, page 2 of 2 a page skips two and gives the third and
        // second recorded. A page past the end is an empty list, still with success.
        for (const kit::Json &listed : ordered.mid((page - 1) * perPage, perPage))
            list.push_back(listed);
        return ScriptedReply{.body = kit::dumpJson({{"success", true}, {"data", list}})};
    });
    m_server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sell-returns"), [this](const RecordedRequest &request) {
        const std::lock_guard lock(m_guard);
        const bool records = m_next.records;
        const std::optional<ScriptedReply> lost = m_next.lost;
        // Cleared before the return is handled, so the script covers this POST only and the next
        // one is recorded and answered.
        m_next = {};
        if (records) {
            const kit::Json body = kit::parseJson(request.body).value_or(kit::Json::object());
            const kit::Json payment = body.value("payment", kit::Json::array());
            // The refund is the body's `final_total`, or else the amount of its first payment, or
            // else 0.
            const double refund = body.value("final_total", payment.empty() ? 0.0 : payment[0].value("amount", 0.0));
            // The server's own clock runs 3 seconds ahead: a return sent at 09:00:00 is dated
            // 09:00:03, whatever date it carries.
            const std::string date = m_stampsOwnTime ? posReturnTimestamp(kit::Clock::instance().now().addSecs(3)).toStdString()
                                                     : body.value("transaction_date", std::string());
            record(body.value("products", kit::Json::array()), date, refund, body.value("contact_id", qint64(0)), kCashierUserId);
        }
        if (lost)
            return *lost;
        // The id is fixed and is not the one the list gives the return, as those count up from
        // 500. A return scripted as not recorded and without a lost answer gets this reply too.
        return ScriptedReply{.body = kit::dumpJson({{"success", true}, {"data", {{"id", 600}}}})};
    });
    m_server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/payments/options"), 200,
                kit::dumpJson({{"success", true}, {"data", {{"payment_types", {{{"value", "cash"}, {"name", "Cash"}}}}}}}));
}

void ReturnsServer::nextReturn(bool records, std::optional<ScriptedReply> lost)
{
    const std::lock_guard lock(m_guard);
    m_next = {records, std::move(lost)};
}

void ReturnsServer::returnElsewhere(int line, double quantity, double refund, int secondsAhead)
{
    returnElsewhere({{line, quantity}}, refund, secondsAhead);
}

void ReturnsServer::returnElsewhere(const QList<std::pair<int, double>> &lines, double refund, int secondsAhead)
{
    returnBy(kOtherCashierId, std::nullopt, lines, refund, secondsAhead);
}

// Records directly and not through the POST route, so a return scripted with nextReturn stays in
// place, and the date follows `secondsAhead` even when the server stamps its own time.
void ReturnsServer::returnBy(qint64 maker, const std::optional<kit::Json> &location, const QList<std::pair<int, double>> &lines, double refund,
                             int secondsAhead)
{
    const std::lock_guard lock(m_guard);
    const std::string date = posReturnTimestamp(kit::Clock::instance().now().addSecs(secondsAhead)).toStdString();
    kit::Json returned = kit::Json::array();
    for (const auto &[line, quantity] : lines)
        returned.push_back({{"sell_line_id", line}, {"quantity", quantity}});
    // Customer 9 is the one of sale 77, so these returns belong to the same customer as the sale.
    record(returned, date, refund, 9, maker, location);
}

void ReturnsServer::setMakerShape(MakerShape shape)
{
    const std::lock_guard lock(m_guard);
    m_makerShape = std::move(shape);
}

void ReturnsServer::setListLags(bool lags)
{
    const std::lock_guard lock(m_guard);
    // Freezes a copy of the list as it stands. Returns recorded later still enter m_listed and the
    // sale's quantities, and show up in the list once the lag is lifted.
    m_lagging = lags ? std::optional<QList<kit::Json>>(m_listed) : std::nullopt;
}

// Touches neither the refunds nor the returned quantities of sale 77, so the ids that record gives
// out do not shift. The lines take the shape set at this moment, so setLines has to come first.
void ReturnsServer::seedOtherReturns(int count, bool oldestFirst)
{
    const std::lock_guard lock(m_guard);
    m_oldestFirst = oldestFirst;
    QList<kit::Json> earlier;
    earlier.reserve(count);
    for (int i = 0; i < count; ++i) {
        // These ids lie above those of the later returns, which start at 500, so here a higher id
        // does not mean a newer return.
        const qint64 id = 10000 + i;
        kit::Json line = {{"id", 900 + i}, {"product_id", 4}, {"variation_id", 6}, {"name", "Tea"}, {"quantity", 1}, {"quantity_returned", 1}};
        if (m_lines == Lines::ownIds) {
            line["id"] = 40000 + i;
            line["sell_line_id"] = 900 + i;
            line.erase("quantity_returned");
        }
        earlier.push_back({{"id", id}, {"invoice_no", "RET-" + std::to_string(id)}, {"transaction_date", "2025-12-20 10:00:00"},
                           {"final_total", 20}, {"contact", {{"id", 4}, {"name", "Omar"}}}, {"sell_lines", kit::Json::array({line})}});
    }
    // Put in front, as the list is kept oldest first.
    m_listed = earlier + m_listed;
}

// The caller must hold m_guard: the mutex is not recursive, so locking it again here would be an
// error. A line with a `sell_line_id` counts against sale 77; one without is listed by its product
// and changes no returned quantity.
void ReturnsServer::record(const kit::Json &lines, const std::string &date, double refund, qint64 contact, qint64 maker,
                           const std::optional<kit::Json> &location)
{
    // The number of refunds so far serves as the counter: the first return is 500, the next 501.
    // The refund is therefore appended only after the lines below have used the same count.
    const qint64 id = 500 + m_refunds.size();
    kit::Json returned = kit::Json::array();
    for (const kit::Json &line : lines) {
        const double quantity = line.value("quantity", 0.0);
        if (line.contains("sell_line_id")) {
            const int sold = line.value("sell_line_id", 0);
            m_returned[sold] += quantity;
            const kit::Json sale = invoice();
            for (const kit::Json &soldLine : sale.at("sell_lines"))
                if (soldLine["id"] == sold) {
                    // In this shape `quantity` is what was sold and `quantity_returned` what this
                    // return took: 2 of the 3 sold gives 3 and 2, without the one returned
                    // earlier.
                    kit::Json line = {{"id", sold}, {"product_id", soldLine["product_id"]}, {"variation_id", soldLine["variation_id"]},
                                      {"name", soldLine["name"]}, {"quantity", soldLine["quantity"]}, {"quantity_returned", quantity},
                                      {"unit_price", soldLine["unit_price"]}, {"unit_price_inc_tax", soldLine["unit_price_inc_tax"]}};
                    if (m_lines == Lines::ownIds) {
                        // The first return's lines get 7000, 7001 and so on, the second's start at
                        // 7010, which keeps them apart for up to ten lines a return. Here
                        // `quantity` is the amount returned.
                        line["id"] = 7000 + 10 * m_refunds.size() + returned.size();
                        line["sell_line_id"] = sold;
                        line["quantity"] = quantity;
                        line.erase("quantity_returned");
                    }
                    returned.push_back(line);
                }
        } else {
            returned.push_back({{"product_id", line.value("product_id", 0)}, {"variation_id", line.value("variation_id", 0)},
                                {"quantity", quantity}, {"quantity_returned", quantity}});
        }
    }
    m_refunds.push_back(refund);
    kit::Json listed = {{"id", id}, {"invoice_no", "RET-" + std::to_string(id)}, {"transaction_date", date}, {"final_total", refund},
                        {"contact", {{"id", contact}, {"name", "Sara"}}}, {"sell_lines", returned}};
    // Without a shape the plain id is written. A shape that returns no value leaves the key out,
    // while one that returns a JSON null writes null.
    if (const std::optional<kit::Json> madeBy = m_makerShape ? m_makerShape(maker) : std::optional<kit::Json>(maker))
        listed["created_by"] = *madeBy;
    if (location)
        listed["location_id"] = *location;
    m_listed.push_back(std::move(listed));
}

void ReturnsServer::reset()
{
    const std::lock_guard lock(m_guard);
    m_returned = {{31, 1}};
    m_refunds.clear();
    m_listed.clear();
    m_lagging.reset();
    m_oldestFirst = false;
    m_lines = Lines::soldLineIds;
    m_stampsOwnTime = false;
    m_makerShape = nullptr;
    m_next = {};
    m_unreadable = false;
}

void ReturnsServer::setLines(Lines lines)
{
    const std::lock_guard lock(m_guard);
    m_lines = lines;
}

void ReturnsServer::setStampsOwnTime(bool stamps)
{
    const std::lock_guard lock(m_guard);
    m_stampsOwnTime = stamps;
}

void ReturnsServer::setUnreadable(bool unreadable)
{
    const std::lock_guard lock(m_guard);
    m_unreadable = unreadable;
}

QList<double> ReturnsServer::refunds() const
{
    const std::lock_guard lock(m_guard);
    return m_refunds;
}

double ReturnsServer::returned(int line) const
{
    const std::lock_guard lock(m_guard);
    return m_returned.value(line);
}

kit::Json ReturnsServer::invoice() const
{
    return {{"id", 77}, {"invoice_no", "INV-77"}, {"transaction_date", "2026-01-01 08:30:00"}, {"final_total", 445},
            {"contact", {{"id", 9}, {"name", "Sara"}}},
            {"sell_lines",
             {{{"id", 31}, {"product_id", 4}, {"variation_id", 6}, {"name", "Tea"}, {"quantity", 3}, {"quantity_returned", m_returned.value(31)},
               {"available_quantity", 3 - m_returned.value(31)}, {"unit_price", 100}, {"unit_price_inc_tax", 115}},
              {{"id", 32}, {"product_id", 5}, {"variation_id", 7}, {"name", "Gift"}, {"quantity", 1}, {"available_quantity", 1},
               {"unit_price", 0}, {"unit_price_inc_tax", 0}},
              {{"id", 33}, {"product_id", 8}, {"variation_id", 9}, {"name", "Cup"}, {"quantity", 2}, {"quantity_returned", m_returned.value(33)},
               {"available_quantity", 2 - m_returned.value(33)}, {"unit_price", 50}, {"unit_price_inc_tax", 50}}}}};
}

// Reads the dates from the requests and not from the server's list, so they stay the till's own
// even when the server stamps its time. Each body has to be valid JSON; one without a date adds an
// empty text.
QStringList ReturnsFixture::returnDates() const
{
    QStringList dates;
    for (const RecordedRequest &sent : requestsTo("POST", "/sell-returns"))
        dates << QString::fromStdString(kit::parseJson(sent.body)->value("transaction_date", std::string()));
    return dates;
}

// Uses the same format as the dates the server writes, so the two can be compared as text.
QString ReturnsFixture::now() { return posReturnTimestamp(kit::Clock::instance().now()); }

} // namespace test
