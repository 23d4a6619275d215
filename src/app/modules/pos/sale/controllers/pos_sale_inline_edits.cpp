// The figures typed in the cart's lines (quantity, discount, price with tax): each lands a pause
// after its last keystroke, at once when its field is left, and before anything completes a sale.
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"

#include "app/core/functions/user_feedback.h"
#include "app/data/models/pos/pos_json.h"

#include <algorithm>

void PosSaleController::editLineInline(int index, int field, const QString &text)
{
    if (!m_cart.lineIndexValid(index))
        return;
    selectCartItem(index);
    setInlineEditing(true);
    // The edit belongs to the line it was typed on, not to its row: when the line is gone by
    // the time the edit lands (removed, the cart cleared, another session loaded) it is dropped.
    const std::weak_ptr<PosCartItem> target = m_cart.cartLines().at(index);
    // Typed anew: a refused text no longer stands in the field.
    forgetUnreadFigure(m_cart.cartLines().at(index), field);
    debounceUpdate([this, target, field, text] {
        const PosCartLine line = target.lock();
        const int at = line ? int(m_cart.cartLines().indexOf(line)) : -1;
        if (at < 0)
            return;
        // A field emptied to type anew waits for the digits; what cannot be read, or is no
        // value for the field, is refused aloud and the field shows the line's value again.
        if (text.trimmed().isEmpty())
            return;
        const std::optional<double> value = pos::typedAmount(text);
        bool taken = value && (field == QuantityField ? *value > 0 : *value >= 0);
        if (!taken) {
            feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("please_enter_valid_amount"));
        } else if (field == QuantityField) {
            m_cart.updateProductQuantity(at, *value);
            taken = line->quantity() == *value; // the stock may refuse it
        } else if (field == DiscountField) {
            taken = m_cart.applyLineDiscount(at, *value);
        } else if (field == PriceField) {
            m_cart.updateLineInclusivePrice(at, *value);
        }
        if (taken)
            return;
        m_unreadFigures.append({target, field});
        // Changed from elsewhere (plus or minus, a dialog, the same product scanned), the field
        // shows the line's figure again and its refused text no longer stands.
        const auto changed = field == QuantityField ? &PosCartItem::quantityChanged
                             : field == DiscountField ? &PosCartItem::lineDiscountAmountChanged
                                                      : &PosCartItem::unitPriceIncTaxChanged;
        connect(line.get(), changed, this, [this, target, field] { forgetUnreadFigure(target.lock(), field); }, Qt::SingleShotConnection);
        Q_EMIT lineEditRefused(at, field);
    });
}

void PosSaleController::settlePendingEdit()
{
    m_editDebounce.stop();
    std::function<void()> action = std::exchange(m_pendingEdit, nullptr);
    if (action)
        action();
}

bool PosSaleController::takeInFiguresBeingEdited()
{
    settlePendingEdit();
    const QList<PosCartLine> &lines = m_cart.cartLines();
    const bool unread = std::any_of(m_unreadFigures.cbegin(), m_unreadFigures.cend(), [&lines](const auto &figure) {
        const PosCartLine line = figure.first.lock();
        return line && lines.contains(line);
    });
    if (unread)
        feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("sale_refused_figure_not_taken"));
    return !unread;
}

void PosSaleController::forgetUnreadFigure(const PosCartLine &line, int field)
{
    m_unreadFigures.removeIf([&](const auto &unread) { return unread.second == field && unread.first.lock() == line; });
}

void PosSaleController::debounceUpdate(std::function<void()> action)
{
    m_pendingEdit = std::move(action);
    m_editDebounce.start(kEditDebounceMs);
}

void PosSaleController::debounceUpdate(const QJSValue &action)
{
    if (!action.isCallable())
        return;
    debounceUpdate([action]() mutable { action.call(); });
}
