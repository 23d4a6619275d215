#pragma once
// What the printing tests of the cashier controller share: the engine against the loopback
// business server, two loopback thermal printers (cashier and kitchen), the machine's
// printer registry, and a dialog host that answers the print confirmation as told.
#include "app/core/services/dialog_host.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/modules/pos/controllers/pos_sale_controller.h"
#include "kit/preferences_store.h"
#include "support/loopback_printer.h"
#include "support/pos_fixture.h"

#include <QMetaObject>
#include <memory>

namespace test {

inline SavedPrinter printerAt(const QString &id, int port, int paper = 80)
{
    return SavedPrinter(id, QStringLiteral("Printer ") + id, PrinterConnectionType::network, QStringLiteral("127.0.0.1"), port, paper);
}

// An ESC/POS job that reached its end: the feed and the full cut.
inline bool isWholeJob(const QByteArray &job) { return job.endsWith(QByteArray("\x1dV0")); }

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

class PosPrintFixture : public PosFixture
{
protected:
    PosPrintFixture() : m_dialogs(std::make_unique<DialogHost>())
    {
        m_dialogs->mount();
        QObject::connect(m_dialogs.get(), &DialogHost::openRequested, m_dialogs.get(),
                         [this](int id, const QString &kind, const QVariantMap &properties) {
                             if (kind != DialogHost::ConfirmKind)
                                 return;
                             ++confirmationsAsked;
                             lastConfirmation = properties.value(QStringLiteral("message")).toString();
                             const bool answer = confirmAnswer;
                             QMetaObject::invokeMethod(
                                 m_dialogs.get(),
                                 [host = m_dialogs.get(), id, answer] {
                                     if (answer)
                                         host->reportAction(id, QStringLiteral("confirm"));
                                     host->close(id);
                                 },
                                 Qt::QueuedConnection);
                         });
    }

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

    // One product in the cart, paid in cash, sold.
    std::optional<PosSaleModel> sell(const PosProductModel &product)
    {
        run(sale->addProductToCart(product));
        sale->setPayments({sale->paymentRowFor(QStringLiteral("cash"), 11, sale->finalTotal())});
        return run(sale->createSale());
    }

    bool confirmAnswer = true;
    int confirmationsAsked = 0;
    QString lastConfirmation;
    LoopbackPrinter cashierPrinter;
    LoopbackPrinter kitchenPrinter;

private:
    std::unique_ptr<DialogHost> m_dialogs;
};

} // namespace test
