#pragma once
// The cart part of the cashier controller: the open cart and every rule that changes it:
// adding a product (modifier choice, merge with an equal line, stock check, starting
// discount), line edits, the invoice discount, the totals, the single payment kept equal to
// the total, and the change. Nothing here talks to the server.
#include "app/data/models/pos/pos_discount_model.h"
#include "app/modules/pos/sale/controllers/cart/modifier_selection_dialog_state.h"
#include "app/modules/pos/sale/controllers/payments/pos_payment_row.h"
#include "app/modules/pos/sale/controllers/cart/pos_cart_lines_model.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class PosPaymentRowsModel : public kit::RecordListModel<PosPaymentRow>
{
public:
    explicit PosPaymentRowsModel(QObject *parent = nullptr);
};

class PosCartLogic : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(kit::ListModelBase *cartLines READ cartLinesModel CONSTANT)
    Q_PROPERTY(double subtotal READ subtotal NOTIFY totalsChanged)
    Q_PROPERTY(double taxAmount READ taxAmount NOTIFY totalsChanged)
    // The invoice discount taken off, with tax (what the cashier asked for, held within the total).
    Q_PROPERTY(double invoiceDiscountAmount READ invoiceDiscountAmount NOTIFY totalsChanged)
    // Its part without tax: the totals block reads subtotal - this + tax = final total.
    Q_PROPERTY(double discountBeforeTax READ discountBeforeTax NOTIFY totalsChanged)
    Q_PROPERTY(double finalTotal READ finalTotal NOTIFY totalsChanged)
    Q_PROPERTY(QString discountType READ discountType NOTIFY discountTypeChanged)
    Q_PROPERTY(double discountValue READ discountValue NOTIFY discountValueChanged)
    Q_PROPERTY(kit::ListModelBase *payments READ paymentsModel CONSTANT)
    Q_PROPERTY(double changeReturn READ changeReturn NOTIFY changeReturnChanged)
    // -1 for none.
    Q_PROPERTY(int selectedLineIndex READ selectedLineIndex NOTIFY selectedLineIndexChanged)
public:
    explicit PosCartLogic(kit::Container &container, QObject *parent = nullptr);

    kit::ListModelBase *cartLinesModel() { return &m_lines; }
    const QList<PosCartLine> &cartLines() const { return m_lines.items(); }
    double subtotal() const { return m_subtotal; }
    double taxAmount() const { return m_taxAmount; }
    double invoiceDiscountAmount() const { return m_invoiceDiscountAmount; }
    double discountBeforeTax() const { return m_discountBeforeTax; }
    double finalTotal() const { return m_finalTotal; }
    QString discountType() const { return m_discountType; }
    double discountValue() const { return m_discountValue; }
    kit::ListModelBase *paymentsModel() { return &m_payments; }
    const QList<PosPaymentRow> &payments() const { return m_payments.items(); }
    double changeReturn() const { return m_change; }
    int selectedLineIndex() const { return m_selectedLineIndex; }

    // Asks for modifiers when the product has sets, merges an equal line by one unit, checks
    // the stock and starts a new line with its discount; completes when done.
    QCoro::Task<void> addProductToCart(PosProductModel product);
    // Every line operation does nothing for an index outside the cart lines.
    Q_INVOKABLE void updateProductQuantity(int index, double quantity);
    Q_INVOKABLE void removeProductFromCart(int index);
    // A discount per unit above what one unit costs with tax and its options is refused with
    // a warning, and the line keeps its discount; false then.
    Q_INVOKABLE bool applyLineDiscount(int index, double amount);
    Q_INVOKABLE void updateLineInclusivePrice(int index, double price);
    QCoro::Task<void> editCartItemModifiers(int index);
    Q_INVOKABLE void editModifiersOf(int index) { editCartItemModifiers(index); }
    Q_INVOKABLE void applyOverallDiscount(const QString &type, double value);
    Q_INVOKABLE void calculateChangeReturn(double paid);
    Q_INVOKABLE void clearCart();

    // Replaces the payment rows (the payment bar and its dialogs write them whole).
    void setPayments(QList<PosPaymentRow> rows);
    // The same from a view; a row that cannot be read leaves the rows as they were and gives
    // false (the reason is logged).
    Q_INVOKABLE bool setPaymentRows(const QVariantList &rows);
    // The sum of the rows' amounts.
    double totalPaid() const;

Q_SIGNALS:
    void totalsChanged();
    void discountTypeChanged();
    void discountValueChanged();
    void changeReturnChanged();
    void selectedLineIndexChanged();
    // The view shows the dialog for `state` and closes it through the state.
    void modifierDialogRequested(ModifierSelectionDialogState *state);

public:
    // ---- for the owner ----------------------------------------------------------------------
    bool lineIndexValid(int index) const { return index >= 0 && index < m_lines.size(); }
    void setSelectedLineIndex(int index);
    // Replaces the cart lines (a cashier session being loaded) and recomputes the totals.
    void replaceCartLines(QList<PosCartLine> lines);
    // The lines of the sale on its way to the server: a product added meanwhile starts a line
    // of its own instead of adding a unit to one of them. Empty when no sale is on its way.
    void setLinesInFlight(QList<PosCartLine> lines) { m_linesInFlight = std::move(lines); }
    // While the cart's sale is in doubt the cart takes no change: `closed` tells (and, asked to,
    // tells the cashier why). A product added then goes to a fresh cart that `openFresh` opens;
    // any other change is refused, the payments silently (paying is checking the sale again).
    void closeWhile(std::function<bool(bool tell)> closed, std::function<void()> openFresh);
    // clearCart() for a sold cart that gained lines while it was being sent: the sold lines go,
    // the others stay for the next sale; payments, change and invoice discount are reset.
    void clearSoldLines(const QList<PosCartLine> &sold);

private:
    bool refusesChange(bool tell = true) const { return m_closed && m_closed(tell); }
    void calculateTotals();
    // The best discount rule for the product, or none (see the rules of the discount list).
    std::optional<PosDiscountModel> findBestDiscount(const PosProductModel &product) const;
    static bool areModifiersEqual(const QList<PosModifierVariation> &a, const QList<PosModifierVariation> &b);
    // None when the dialog closes without a result.
    QCoro::Task<std::optional<QList<PosModifierVariation>>> openModifierDialog(PosProductModel product,
                                                                                QList<PosModifierVariation> initialSelected = {},
                                                                                bool isEditMode = false);
    void syncSinglePaymentWithFinalTotal();
    void setChange(double change);
    // The product with the catalogue's brand filter filled in when it has no brand.
    PosProductModel ensureBrandFromSelectedFilter(const PosProductModel &product) const;
    // No payments, no invoice discount, totals anew, no line selected: what follows emptied lines.
    void startAfresh();
    static bool hasBrand(const PosProductModel &product);
    static bool stockRefuses(const PosProductModel &product, double quantity);
    void warnInsufficientStock();

    kit::Container &m_container;
    std::function<bool(bool)> m_closed;
    std::function<void()> m_openFresh;
    PosCartLinesModel m_lines;
    QList<PosCartLine> m_linesInFlight;
    double m_subtotal = 0;
    double m_taxAmount = 0;
    double m_invoiceDiscountAmount = 0;
    double m_discountBeforeTax = 0;
    double m_finalTotal = 0;
    QString m_discountType = QStringLiteral("fixed");
    double m_discountValue = 0;
    PosPaymentRowsModel m_payments;
    double m_change = 0;
    int m_selectedLineIndex = -1;
};
