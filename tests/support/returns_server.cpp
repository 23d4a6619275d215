#include "support/returns_server.h"

#include "app/data/models/pos/pos_return_models.h"
#include "kit/clock.h"

#include <string>

namespace test {

ReturnsServer::ReturnsServer(LoopbackServer &server) : m_server(server)
{
    m_server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/validate-return/INV-77"), [this](const RecordedRequest &) {
        const std::lock_guard lock(m_guard);
        if (m_unreadable)
            return ScriptedReply{.status = 500, .body = "{}"};
        return ScriptedReply{.body = kit::dumpJson({{"success", true}, {"data", invoice()}})};
    });
    m_server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sell-returns"), [this](const RecordedRequest &) {
        const std::lock_guard lock(m_guard);
        if (m_unreadable)
            return ScriptedReply{.status = 500, .body = "{}"};
        kit::Json list = kit::Json::array();
        for (int i = int(m_refunds.size()) - 1; i >= 0; --i)
            list.push_back({{"id", 500 + i}, {"invoice_no", "RET-" + std::to_string(500 + i)}, {"final_total", m_refunds[i]},
                            {"contact", {{"id", 9}, {"name", "Sara"}}}});
        return ScriptedReply{.body = kit::dumpJson({{"success", true}, {"data", list}})};
    });
    m_server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sell-returns"), [this](const RecordedRequest &request) {
        const std::lock_guard lock(m_guard);
        const bool record = m_next.records;
        const std::optional<ScriptedReply> lost = m_next.lost;
        m_next = {};
        if (record) {
            const kit::Json body = kit::parseJson(request.body).value_or(kit::Json::object());
            for (const kit::Json &line : body.value("products", kit::Json::array()))
                m_returned[line.value("sell_line_id", 0)] += line.value("quantity", 0.0);
            m_refunds.push_back(body.value("final_total", body.value("payment", kit::Json::array()).empty()
                                                              ? 0.0
                                                              : body["payment"][0].value("amount", 0.0)));
        }
        if (lost)
            return *lost;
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

void ReturnsServer::returnElsewhere(int line, double quantity, double refund)
{
    const std::lock_guard lock(m_guard);
    m_returned[line] += quantity;
    m_refunds.push_back(refund);
}

void ReturnsServer::reset()
{
    const std::lock_guard lock(m_guard);
    m_returned = {{31, 1}};
    m_refunds.clear();
    m_next = {};
    m_unreadable = false;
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

QStringList ReturnsFixture::returnDates() const
{
    QStringList dates;
    for (const RecordedRequest &sent : requestsTo("POST", "/sell-returns"))
        dates << QString::fromStdString(kit::parseJson(sent.body)->value("transaction_date", std::string()));
    return dates;
}

QString ReturnsFixture::now() { return posReturnTimestamp(kit::Clock::instance().now()); }

} // namespace test
