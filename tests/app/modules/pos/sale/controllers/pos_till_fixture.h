#pragma once
// A till ready to sell against the loopback business server: an open register, the sale
// engine with its payment accounts, and the cashier screen's controller with its payment bar.
#include "app/modules/pos/cashier/controllers/pos_home_bottom_bar_state.h"
#include "app/modules/pos/cashier/controllers/pos_home_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "support/pos_fixture.h"

#include <memory>

namespace test {

class PosTillFixture : public PosFixture
{
protected:
    // Starts the till; the requests and notices of getting there are forgotten.
    void start()
    {
        startTill();
        server.clearRequests();
        notices.clear();
    }
    void startTill()
    {
        serveOpenRegister();
        startEngine();
        run(sale->payments()->loadPaymentOptions(1));
        home = std::make_unique<PosHomeController>();
        home->setEnvironment({[] { return QStringLiteral("/pos/cashier"); }, [] { return false; }, [] { return false; }});
        run(home->bottomBar()->loadPaymentOptions());
    }
    QList<RecordedRequest> salePosts() const { return requestsTo("POST", "/sales"); }

    VirtualTime time; // 2026-01-01 09:00
    std::unique_ptr<PosHomeController> home;
};

} // namespace test
