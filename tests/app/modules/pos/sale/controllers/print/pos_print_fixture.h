#pragma once
// What the printing tests of the cashier controller share: the engine against the loopback
// business server, two loopback thermal printers (cashier and kitchen), the machine's
// printer registry, and the answers to the print confirmation.
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/clock.h"
#include "kit/preferences_store.h"
#include "support/confirmation_answerer.h"
#include "support/loopback_printer.h"
#include "support/pos_fixture.h"


namespace test {

// How long a test waits for a printed job: rendering a receipt is slow in sanitizer builds.
inline constexpr int kPrintWaitMs = 20000;

inline SavedPrinter printerAt(const QString &id, int port, int paper = 80)
{
    return SavedPrinter(id, QStringLiteral("Printer ") + id, PrinterConnectionType::network, QStringLiteral("127.0.0.1"), port, paper);
}

// An ESC/POS job that reached its end: the feed and the full cut.
inline bool isWholeJob(const QByteArray &job) { return job.endsWith(QByteArray("\x1dV0")); }

// The position of the first captured log line holding every fragment, -1 when none does.
inline int lineOf(const LogCapture &log, const QStringList &fragments)
{
    const QStringList lines = log.lines();
    for (int i = 0; i < lines.size(); ++i) {
        bool all = true;
        for (const QString &fragment : fragments)
            all = all && lines[i].contains(fragment);
        if (all)
            return int(i);
    }
    return -1;
}

// A product of `brandId` (0 for none), priced 10 without tax.
inline PosProductModel brandProduct(qint64 variationId, qint64 brandId, const QString &name)
{
    PosProductModel product = makeProduct(variationId, 10);
    product.name = name;
    if (brandId != 0) {
        product.brandId = brandId;
        product.brand = PosProductBrand{brandId, QStringLiteral("Brand %1").arg(brandId)};
    }
    return product;
}

// Real timers with a fixed "now", for the whole life of the object: documents that print the
// time come out byte for byte the same, while the transports keep their real time limits.
class FrozenNow
{
public:
    FrozenNow() { kit::Clock::setInstance(&m_clock); }
    ~FrozenNow() { kit::Clock::setInstance(nullptr); }

private:
    class Clock : public kit::SystemClock
    {
    public:
        QDateTime now() const override { return QDateTime(QDate(2026, 1, 1), QTime(9, 0)); }
    };
    Clock m_clock;
};

class PosPrintFixture : public PosFixture
{
protected:
    PosPrinterStorage registry() { return PosPrinterStorage(env.prefs()); }

    // The cashier printer "1" and the kitchen printer "2" on the loopback printers, chosen
    // for their roles in the registry.
    void useBothPrinters()
    {
        PosPrinterStorage storage = registry();
        storage.savePrinters({printerAt(QStringLiteral("1"), cashierPrinter.port()), printerAt(QStringLiteral("2"), kitchenPrinter.port())});
        storage.setCashierPrinterId(QStringLiteral("1"));
        storage.setKitchenDefaultPrinterId(QStringLiteral("2"));
    }

    // The engine with its payment accounts, ready to sell.
    void startSelling()
    {
        startEngine();
        run(sale->payments()->loadPaymentOptions(1));
    }

    // One product in the cart, paid in cash, sold.
    std::optional<PosSaleModel> sell(const PosProductModel &product)
    {
        run(sale->cart()->addProductToCart(product));
        sale->cart()->setPayments({sale->payments()->paymentRowFor(QStringLiteral("cash"), 11, sale->cart()->finalTotal())});
        return run(sale->createSale());
    }

    ConfirmationAnswerer confirmations;
    LoopbackPrinter cashierPrinter;
    LoopbackPrinter kitchenPrinter;
};

} // namespace test
