#include "app/modules/pos/cashier/controllers/pos_scan_landing.h"

#include "app/core/functions/user_feedback.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/clock.h"
#include "kit/log.h"
#include "kit/translations.h"

Q_LOGGING_CATEGORY(lcPosBarcode, "qalvorin.pos.barcode")

PosScanLanding::PosScanLanding(kit::Container &container, PosSaleController *sale, QObject *parent)
    : QObject(parent), m_container(container), m_sale(sale)
{
}

std::optional<PosProductModel> PosScanLanding::findLoadedProduct(const QString &code)
{
    auto *catalogue = m_container.find<PosProductController>();
    if (!catalogue)
        return std::nullopt;
    if (catalogue != m_indexedCatalogue) {
        // Each new page of the catalogue is indexed again at the next scan.
        if (m_indexedCatalogue)
            disconnect(m_indexedCatalogue, nullptr, this, nullptr);
        m_indexedCatalogue = catalogue;
        connect(catalogue, &PosProductController::productsChanged, this, [this] { m_codeIndexStale = true; });
        m_codeIndexStale = true;
    }
    if (m_codeIndexStale) {
        m_codeIndex.rebuild(catalogue->products());
        m_codeIndexStale = false;
    }
    return m_codeIndex.find(code);
}

QCoro::Task<void> PosScanLanding::land(QString code, bool held, std::function<bool()> dialogOpen)
{
    QPointer<PosScanLanding> self(this);
    KIT_LOG(lcPosBarcode, QStringLiteral("📦 POS BARCODE SCANNED => ") + code);
    std::exception_ptr failure;
    try {
        std::optional<PosProductModel> product = findLoadedProduct(code);
        QPointer<PosProductController> catalogue = m_container.find<PosProductController>();
        // The till is opening: its catalogue's first load is due (it starts once the register is
        // known open). The code waits for it, a while.
        QPointer<PosController> context = m_container.find<PosController>();
        const auto firstLoadDue = [&catalogue, &context] {
            return catalogue && context && catalogue->productsStatus() == StatusRequest::none
                   && (!context->isRegisterStatusChecked() || context->isCashRegisterOpen());
        };
        for (qint64 waited = 0; !product && firstLoadDue() && waited < kFirstLoadDueMs; waited += PosProductController::kLoadLookMs) {
            co_await kit::sleep(PosProductController::kLoadLookMs);
            if (!self)
                co_return;
        }
        if (!product && catalogue && catalogue->productsStatus() == StatusRequest::loading) {
            // The catalogue is being loaded again: the code is looked for in what that load brings.
            co_await catalogue->productsLoaded();
            if (!self)
                co_return;
            product = findLoadedProduct(code);
        }
        if (!product && catalogue) {
            // The server's suggestions match by its own rule; only the product whose code is
            // exactly the scanned one is taken.
            const std::optional<PosProductModel> suggested = co_await catalogue->findProductByBarcodeFromApi(code);
            if (suggested && PosProductCodeIndex::matches(*suggested, code))
                product = suggested;
        }
        if (!self)
            co_return;
        if (!product) {
            KIT_LOG(lcPosBarcode, QStringLiteral("⚠️ POS BARCODE NOT FOUND => ") + code);
            feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("no_product_found"));
            co_return;
        }
        std::optional<PosProductModel> details;
        if (catalogue)
            details = co_await catalogue->getProductDetails(int(product->variationId));
        if (!self)
            co_return;
        const PosProductModel chosen = details.value_or(*product);
        if (held && chosen.hasModifiers() && dialogOpen && dialogOpen()) {
            // Its extras would be asked in a dialog over the one open: it waits for the
            // cashier to close that one and scan it again.
            KIT_LOG(lcPosBarcode, QStringLiteral("⚠️ POS BARCODE NOT ADDED UNDER A DIALOG => ") + code);
            feedback::warningSnackbar(QStringLiteral("warning"), kit::Translations::fill(feedback::translate(QStringLiteral("scan_not_added_dialog_open")),
                                                                                         {{QStringLiteral("code"), code}}));
        } else if (m_sale) {
            co_await m_sale->cart()->addProductToCart(chosen);
            if (!self)
                co_return;
            KIT_LOG(lcPosBarcode, QStringLiteral("✅ POS BARCODE ADDED TO CART => ") + chosen.name + QStringLiteral(" | SKU: ")
                                       + chosen.sku.value_or(QString()));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && failure) {
        KIT_LOG(lcPosBarcode, QStringLiteral("❌ POS BARCODE ERROR => ") + kit::describeException(failure));
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("something_went_wrong"));
    }
}
