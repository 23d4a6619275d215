#pragma once
// A till whose first sale's answer is lost and whose history cannot tell: the server's list of
// sales is down, or it lists the sale without naming who made it (the cashier may then pick it).
// Every later sale is answered.
#include "kit/json.h"
#include "support/business_server.h"

#include <QDateTime>
#include <memory>
#include <mutex>
#include <optional>

namespace test {

struct FirstSaleLost {
    std::mutex guard;
    std::optional<kit::Json> recorded;
    bool historyNamesNobody = false;
    int posts = 0;
};

// Serves POST and GET /sales so on `business` (which serves the till already).
inline std::shared_ptr<FirstSaleLost> loseTheFirstSale(BusinessServer &business, bool historyNamesNobody)
{
    auto shop = std::make_shared<FirstSaleLost>();
    shop->historyNamesNobody = historyNamesNobody;
    business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), [shop](const RecordedRequest &request) {
        const kit::Json body = kit::parseJson(request.body).value_or(kit::Json::object());
        kit::Json lines = kit::Json::array();
        for (const kit::Json &line : body.value("products", kit::Json::array()))
            lines.push_back({{"product", {{"id", line["product_id"]}, {"name", "P"}}},
                             {"variation", {{"id", line["variation_id"]}}},
                             {"quantity", line["quantity"]}});
        const std::lock_guard lock(shop->guard);
        const int n = ++shop->posts;
        const kit::Json recorded = {{"id", 90 + n}, {"invoice_no", "INV-" + std::to_string(90 + n)}, {"final_total", body["final_total"]},
                                    {"transaction_date", QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()},
                                    {"location", {{"id", 1}, {"name", "Main"}}}, {"sell_lines", lines}};
        if (n > 1)
            return ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", recorded}})};
        if (shop->historyNamesNobody)
            shop->recorded = recorded;
        return ScriptedReply{.closeUnanswered = true};
    });
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales"), [shop](const RecordedRequest &) {
        const std::lock_guard lock(shop->guard);
        if (shop->posts > 0 && !shop->historyNamesNobody)
            return ScriptedReply{500, R"({"message":"down"})"};
        kit::Json listed = kit::Json::array();
        if (shop->recorded)
            listed.push_back(*shop->recorded);
        return ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", listed}})};
    });
    return shop;
}

} // namespace test
