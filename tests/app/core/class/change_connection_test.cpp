#include "services/api/base_api_service.h"
#include "services/api/pos_api_service.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kDone = R"({"success":true,"data":{}})";

class ChangeConnectionTest : public ::testing::Test
{
protected:
    test::LoopbackServer server{test::LoopbackServer::Connections::keptAlive};
    test::AppEnvironment env{server.baseUrl()};
};

// The server answers each request as if the connection stayed open, and closes it when the
// next request comes on it. The product form's two checks and its save go out back to back:
// one put on a connection an earlier answer left behind would be lost, and Qt may not send
// it again. Each goes out on a connection of its own, arrives once and is answered.
TEST_F(ChangeConnectionTest, ChangesBackToBackEachArriveOnceWhenTheServerClosesAfterEachAnswer)
{
    const test::ScriptedReply answerAndClose{.status = 200, .body = kDone, .keptThenClosed = true};
    for (const char *path : {"/api/pos/v1/product-management/check-name", "/api/pos/v1/product-management/check-sku",
                             "/api/pos/v1/product-management"})
        server.on("POST", QString::fromLatin1(path), answerAndClose);

    EXPECT_TRUE(test::run(PosApiService::checkProductName(QStringLiteral("Tea"), std::nullopt)).isSuccess());
    EXPECT_TRUE(test::run(PosApiService::checkProductSku(std::nullopt, QStringLiteral("T-1"))).isSuccess());
    EXPECT_TRUE(test::run(PosApiService::createPosProduct({{"name", "Tea"}, {"sku", "T-1"}})).isSuccess());

    QStringList arrived;
    for (const test::RecordedRequest &request : server.requests())
        arrived << request.path.section(QLatin1Char('/'), -1);
    EXPECT_EQ(arrived.join(QLatin1Char(' ')), QStringLiteral("check-name check-sku product-management"));
}

// Reads share a kept-alive connection; a request that changes something never goes out on
// it, and asks for its own to be closed after the answer.
TEST_F(ChangeConnectionTest, AChangeGoesOutOnAConnectionOfItsOwnAfterAKeptAliveRead)
{
    server.on("GET", "/api/pos/v1/sales", 200, R"({"success":true,"data":[]})");
    server.on("POST", "/api/pos/v1/sales", 200, kDone);

    EXPECT_TRUE(test::run(BaseApiService::getData(QStringLiteral("/api/pos/v1/sales"))).isSuccess());
    EXPECT_TRUE(test::run(BaseApiService::getData(QStringLiteral("/api/pos/v1/sales"))).isSuccess());
    EXPECT_TRUE(test::run(BaseApiService::postData(QStringLiteral("/api/pos/v1/sales"), {{"final_total", 115}})).isSuccess());

    const QList<test::RecordedRequest> received = server.requests();
    ASSERT_EQ(received.size(), 3);
    ASSERT_EQ(received[0].remotePort, received[1].remotePort) << "the reads share a connection kept alive";
    EXPECT_NE(received[2].remotePort, received[0].remotePort);
    EXPECT_EQ(received[2].header(QStringLiteral("Connection")).toLower(), QStringLiteral("close"));
    EXPECT_NE(received[0].header(QStringLiteral("Connection")).toLower(), QStringLiteral("close"));
}

} // namespace
