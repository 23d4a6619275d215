// The cashier's commands on the cart's selected line, the dialogs they open, the till's
// shortcuts that act on the sale, and the way through the past sales' receipts.
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/printing/utils/print_format.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "kit/awaitable.h"
#include "kit/log.h"
#include "kit/property.h"

#include <QPointer>

// Defined in pos_sale_controller.cpp and only declared here, so both files write to one log
// channel.
Q_DECLARE_LOGGING_CATEGORY(lcPosSale)

namespace {

void warnCashier(const QString &message) { feedback::warningSnackbar(QStringLiteral("warning"), message); }

} // namespace

void PosSaleController::selectCartItem(int index)
{
    // An index outside the cart is ignored and the earlier selection stays.
    if (m_cart.lineIndexValid(index))
        m_cart.setSelectedLineIndex(index);
}

// Guards the commands on the selected line. True means the selected index is valid, so callers may
// use it with at() directly; on false the cashier has already been warned and callers just return.
bool PosSaleController::requireSelection()
{
    if (m_cart.lineIndexValid(m_cart.selectedLineIndex()))
        return true;
    warnCashier(QStringLiteral("يرجى تحديد صنف من السلة أولاً"));
    return false;
}

void PosSaleController::increaseSelectedCartItemQty()
{
    if (!requireSelection())
        return;
    const int index = m_cart.selectedLineIndex();
    // The stock check and its warning are those of any quantity change.
    m_cart.updateProductQuantity(index, m_cart.cartLines().at(index)->quantity() + 1);
}

void PosSaleController::decreaseSelectedCartItemQty()
{
    if (!requireSelection())
        return;
    const int index = m_cart.selectedLineIndex();
    // A line never goes to zero or below this way: 2.5 becomes 1.5, while 1 or 0.5 would give 0 or
    // -0.5 and the line is removed instead.
    const double quantity = m_cart.cartLines().at(index)->quantity() - 1;
    if (quantity > 0)
        m_cart.updateProductQuantity(index, quantity);
    else
        removeSelectedCartItem();
}

void PosSaleController::removeSelectedCartItem()
{
    if (!requireSelection())
        return;
    const int index = m_cart.selectedLineIndex();
    m_cart.removeProductFromCart(index);
    // Counted after the removal to keep the selection within the cart. With three lines, removing
    // index 2 leaves two, so index 1 is selected; removing index 1 keeps 1, which is now the line
    // that followed. An emptied cart gets -1.
    const int count = int(m_cart.cartLines().size());
    if (count == 0)
        m_cart.setSelectedLineIndex(-1);
    else if (index >= count)
        m_cart.setSelectedLineIndex(count - 1);
}

QString PosSaleController::quantityDialogText(double quantity)
{
    // As the receipts print it: 0.125 kg stays 0.125 beside its total, and saving the dialog
    // unchanged keeps it.
    return PrintFormat::quantity(quantity);
}

QString PosSaleController::lineDiscountDialogText(double amount) { return kit::formatFixed(amount, 2); }

void PosSaleController::showEditSelectedQuantityDialog()
{
    if (!requireSelection())
        return;
    const int index = m_cart.selectedLineIndex();
    // The index travels with the text, and submitQuantityDialog takes an index back, so the entry
    // is not tied to whatever line is selected when the dialog is saved.
    Q_EMIT quantityDialogRequested(index, quantityDialogText(m_cart.cartLines().at(index)->quantity()));
}

void PosSaleController::showLineDiscountDialog()
{
    if (!requireSelection())
        return;
    const int index = m_cart.selectedLineIndex();
    Q_EMIT lineDiscountDialogRequested(index, lineDiscountDialogText(m_cart.cartLines().at(index)->lineDiscountAmount()));
}

bool PosSaleController::submitQuantityDialog(int index, const QString &text)
{
    const std::optional<double> value = pos::typedAmount(text);
    // Zero is refused here, unlike in decreaseSelectedCartItemQty, where reaching zero removes the
    // line.
    if (!value || *value <= 0) {
        warnCashier(QStringLiteral("please_enter_valid_amount"));
        return false;
    }
    m_cart.updateProductQuantity(index, *value);
    // True means the text was a usable amount. What the cart made of the quantity is not reported
    // back.
    return true;
}

bool PosSaleController::submitLineDiscountDialog(int index, const QString &text)
{
    // An emptied field is no discount; anything else must read.
    const std::optional<double> value = text.trimmed().isEmpty() ? std::optional<double>(0.0) : pos::typedAmount(text);
    // Zero is allowed and takes the discount away, so an empty field passes as 0 while -1 or
    // unreadable text is warned about.
    if (!value || *value < 0) {
        warnCashier(QStringLiteral("please_enter_valid_amount"));
        return false;
    }
    // Here the cart's own answer is passed on, so false can also mean that the cart did not apply
    // the discount.
    return m_cart.applyLineDiscount(index, *value);
}

void PosSaleController::openInvoiceDiscountFromShortcut()
{
    // Without a registered owner the request is not signalled, and the cashier is told so instead
    // of seeing nothing happen.
    if (!m_invoiceDiscountOwner) {
        warnCashier(QStringLiteral("نافذة خصم الفاتورة غير جاهزة حالياً"));
        return;
    }
    Q_EMIT invoiceDiscountDialogRequested();
}

void PosSaleController::openMultiPaymentFromShortcut()
{
    if (!m_multiPaymentOwner) {
        warnCashier(QStringLiteral("نافذة الدفع المتعدد غير جاهزة حالياً"));
        return;
    }
    Q_EMIT multiPaymentDialogRequested();
}

void PosSaleController::clearInvoiceDiscountDialogOwner(QObject *owner)
{
    // Only the present owner can withdraw. If a new dialog host registers before the old one signs
    // off, the late call from the old one leaves the new registration in place.
    if (m_invoiceDiscountOwner == owner)
        m_invoiceDiscountOwner.clear();
}

void PosSaleController::clearMultiPaymentDialogOwner(QObject *owner)
{
    // Same rule as for the invoice discount: a late call from a former owner changes nothing.
    if (m_multiPaymentOwner == owner)
        m_multiPaymentOwner.clear();
}

QCoro::Task<void> PosSaleController::reprintLastSaleShortcut()
{
    QPointer<PosSaleController> self(this);
    // Both are needed: the sale names what to print and the snapshot holds the lines and figures
    // taken when it was sent.
    if (!m_history.selectedSale() || !m_printing.lastPrintSnapshot()) {
        warnCashier(QStringLiteral("لا توجد فاتورة سابقة لإعادة طباعتها"));
        co_return;
    }
    // Copied before the wait, since another sale may finish during printing and replace both.
    const PosSaleModel sale = *m_history.selectedSale();
    const PrintSnapshot snapshot = *m_printing.lastPrintSnapshot();
    try {
        // The cashier's receipt again, nothing else: the kitchen has the order already (its
        // ticket is printed again only where the cashier asks for it by name).
        co_await m_printing.printCashierReceiptChain(sale, snapshot);
    } catch (...) {
        // Printing may fail after the controller is gone; then nobody is told.
        if (!self)
            co_return;
        KIT_LOG(lcPosSale, QStringLiteral("❌ Error reprinting last sale: ") + kit::describeException(std::current_exception()));
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("تعذر إعادة الطباعة"));
    }
}

void PosSaleController::showInvoiceTotalShortcut()
{
    feedback::successSnackbar(QStringLiteral("total"), kit::formatFixed(m_cart.finalTotal(), 2));
}

// ---- invoice position ------------------------------------------------------------------------------

void PosSaleController::updateCashierInvoiceNavigationState()
{
    // Next means a higher index. With three sales, position 0 gives next only, 1 gives both and 2
    // gives previous only. Position -1, an empty list or a position past the end gives neither.
    const int count = int(m_history.salesList().size());
    const bool within = m_invoicePosition >= 0 && m_invoicePosition < count;
    m_hasNextInvoice = within && m_invoicePosition < count - 1;
    m_hasPreviousInvoice = within && m_invoicePosition > 0;
    Q_EMIT invoiceNavigationChanged();
}

void PosSaleController::setCurrentCashierSaleById(qint64 saleId)
{
    // Reset first, so an id that is not in the list leaves no position and turns both directions
    // off.
    m_invoicePosition = -1;
    const QList<PosSaleModel> &sales = m_history.salesList();
    for (int i = 0; i < sales.size(); ++i) {
        if (sales[i].id == saleId) {
            m_invoicePosition = i;
            break;
        }
    }
    updateCashierInvoiceNavigationState();
}

QCoro::Task<void> PosSaleController::openLatestSaleReceiptFromCashier()
{
    QPointer<PosSaleController> self(this);
    // Must be lowered again on every way out while the controller lives, including the exception
    // below, or it would stay raised.
    kit::assign(this, m_openingLatestReceipt, true, &PosSaleController::openingLatestReceiptChanged);
    try {
        co_await m_history.loadSalesList(true);
    } catch (...) {
        if (self)
            kit::assign(this, m_openingLatestReceipt, false, &PosSaleController::openingLatestReceiptChanged);
        // Passed on to whoever awaits this, after the flag is down.
        throw;
    }
    // A reload that started meanwhile (a location or register change) owns the list now: the
    // latest sale is the first of its page.
    while (self && m_history.salesStatus() == StatusRequest::loading)
        co_await kit::nextSignal(&m_history, &PosHistoryLogic::salesStatusChanged);
    if (!self)
        co_return;
    // Listed rows are used whatever the status says. An empty list is reported as having no sales
    // only after a successful load; with another status, such as a failure, no message comes from
    // here.
    if (!m_history.salesList().isEmpty()) {
        const PosSaleModel latest = m_history.salesList().first();
        m_history.setSelectedSale(latest);
        m_invoicePosition = 0;
        updateCashierInvoiceNavigationState();
        QVariantMap arguments{{QStringLiteral("sale_id"), latest.id},
                              {QStringLiteral("location_id"), m_posController ? m_posController->locationId() : 0},
                              {QStringLiteral("design"), QVariant()}};
        // Above the cashier screen, which keeps its carts until the receipt goes back to it.
        nav::toNamed(QStringLiteral("/pos/sales/") + QString::number(latest.id) + QStringLiteral("/receipt-html"), arguments);
    } else if (m_history.salesStatus() == StatusRequest::success) {
        // The button cannot do its work: it says why rather than doing nothing.
        warnCashier(QStringLiteral("no_sales_found"));
    }
    kit::assign(this, m_openingLatestReceipt, false, &PosSaleController::openingLatestReceiptChanged);
}

// The sale is taken by value because the coroutine may still be running after the caller's own
// object is gone.
QCoro::Task<void> PosSaleController::printCashierReceiptFromSalesList(PosSaleModel sale)
{
    co_await m_printing.printCashierReceiptWithPreference(sale.id, sale);
}
