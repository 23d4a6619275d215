/*
 * Runs the open cart: products become lines or raise the quantity of a matching one, edits change
 * a line, and each change ends in calculateTotals, which derives the subtotal, tax, discount and
 * final total from the lines and the invoice discount. Cashier edits first ask refusesChange,
 * which can hold the cart still while its sale is unsettled. Payments and change depend on the
 * final total, so they are brought up to date after it. Adding a product and editing modifiers are
 * coroutines that may wait for a dialog, and they check the cart again when they resume.
 */
#include "app/modules/pos/sale/controllers/cart/pos_cart_logic.h"

#include "app/core/functions/user_feedback.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/cart/pos_cart_totals.h"
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "app/modules/pos/sale/controllers/pos_discount_rules.h"
#include "app/modules/pos/sale/controllers/payments/pos_money.h"
#include "app/modules/pos/sale/controllers/pos_product_catalogue.h"
#include "kit/awaitable.h"
#include "kit/log.h"
#include "kit/property.h"

#include <QLocale>
#include <QMetaMethod>
#include <QPointer>
#include <QSet>
#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcSale, "qalvorin.pos.sale_cart")
Q_LOGGING_CATEGORY(lcCartRules, "qalvorin.pos.discount_rules")

void say(const QString &message) { KIT_LOG(lcSale, message); }

// Uses the fewest digits that read back as the same double, so 0.1 is logged as 0.1.
QString num(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }
QString num(const std::optional<double> &value) { return value ? num(*value) : QStringLiteral("null"); }
QString id(const std::optional<qint64> &value) { return value ? QString::number(*value) : QStringLiteral("null"); }

QString describe(const PosProductModel &p)
{
    return p.name + QStringLiteral(" | productId=") + QString::number(p.productId) + QStringLiteral(" | variationId=")
           + QString::number(p.variationId) + QStringLiteral(" | taxId=") + id(p.taxId);
}

} // namespace

PosPaymentRowsModel::PosPaymentRowsModel(QObject *parent)
    : kit::RecordListModel<PosPaymentRow>(
          {
              {"method", [](const PosPaymentRow &r) { return QVariant(r.method); }},
              {"accountId", [](const PosPaymentRow &r) { return kit::variantOf(r.accountId); }},
              {"accountName", [](const PosPaymentRow &r) { return kit::variantOf(r.accountName); }},
              {"amount", [](const PosPaymentRow &r) { return QVariant(r.amount); }},
              {"paidOn", [](const PosPaymentRow &r) { return kit::variantOf(r.paidOn); }},
              {"note", [](const PosPaymentRow &r) { return kit::variantOf(r.note); }},
          },
          parent)
{
}

PosCartLogic::PosCartLogic(kit::Container &container, QObject *parent) : QObject(parent), m_container(container) {}

// ---- adding a product ------------------------------------------------------------------------

bool PosCartLogic::hasBrand(const PosProductModel &product)
{
    // A brand counts when either the id field or the nested brand carries a non-zero id; 0 means
    // no brand.
    return (product.brandId && *product.brandId != 0) || (product.brand && product.brand->id != 0);
}

// The limit itself is allowed: with 3 available, a quantity of 3 passes and 4 is refused. Products
// not held to stock are never refused.
bool PosCartLogic::stockRefuses(const PosProductModel &product, double quantity)
{
    return product.heldToStock() && quantity > product.qtyAvailable;
}

void PosCartLogic::warnInsufficientStock() { feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("insufficient_stock")); }

// Gives a product without a brand the one selected in the catalogue filter, working on a copy. The
// product comes back unchanged when it has a brand, when there is no catalogue, or when no brand
// is selected.
PosProductModel PosCartLogic::ensureBrandFromSelectedFilter(const PosProductModel &product) const
{
    if (hasBrand(product))
        return product;
    const PosProductCatalogue *catalogue = m_container.find<PosProductCatalogue>();
    const std::optional<qint64> selected = catalogue ? catalogue->selectedBrandId() : std::nullopt;
    if (!selected || *selected == 0)
        return product;
    const qint64 brandId = *selected;
    PosProductBrand brand;
    brand.id = brandId;
    // The name stays at its default when the selected brand is not in the catalogue's list; the id
    // is set either way.
    for (const PosProductBrand &known : catalogue->brands()) {
        if (known.id == brandId) {
            brand.name = known.name;
            break;
        }
    }
    PosProductModel fixed = product;
    fixed.brandId = brandId;
    fixed.brand = brand;
    say(QStringLiteral("🛒 ensureBrandFromSelectedFilter rebuilt product | name=") + describe(fixed));
    return fixed;
}

// Works in a fixed order: price check, modifier dialog, brand, stock, cart state, then merge or
// new line. The cart is not touched before the last step, so each earlier exit leaves its lines as
// they were.
QCoro::Task<void> PosCartLogic::addProductToCart(PosProductModel product)
{
    // The cart may be destroyed while the dialog is open; this pointer is checked before any
    // member is used again.
    QPointer<PosCartLogic> self(this);
    say(QStringLiteral("🛒 SALE CONTROLLER: addProductToCart called | name=") + describe(product) + QStringLiteral(" | taxRate=")
        + num(product.taxRate) + QStringLiteral(" | sellPrice=") + num(product.sellingPrice) + QStringLiteral(" | sellPriceIncTax=")
        + num(product.sellingPriceIncTax) + QStringLiteral(" | qty=1.0"));
    // Only logged, the product still goes in: for example a price of 100 and 115 with tax, but no
    // taxId.
    if (!product.taxId && product.sellingPrice < product.sellingPriceIncTax)
        say(QStringLiteral("⚠️ PRODUCT ENTERED CART WITHOUT taxId BUT WITH TAXED PRICE | name=") + product.name
            + QStringLiteral(" | productId=") + QString::number(product.productId) + QStringLiteral(" | variationId=")
            + QString::number(product.variationId) + QStringLiteral(" | sellPrice=") + num(product.sellingPrice)
            + QStringLiteral(" | sellPriceIncTax=") + num(product.sellingPriceIncTax));

    // A price that is not a usable amount would make every total of the cart NaN or infinite.
    if (!pos::isUsableAmount(product.sellingPrice) || !pos::isUsableAmount(product.sellingPriceIncTax)) {
        say(QStringLiteral("❌ SALE CONTROLLER: product refused, its price is not a finite amount | name=") + describe(product));
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("something_went_wrong"));
        co_return;
    }

    QList<PosModifierVariation> options;
    if (product.hasModifiers()) {
        // No result means the dialog was cancelled or could not be shown, and nothing is added. An
        // empty list is a valid answer: the product without extras.
        const std::optional<QList<PosModifierVariation>> chosen = co_await openModifierDialog(product);
        if (!self || !chosen)
            co_return;
        options = *chosen;
    }

    // Done before the discount lookup and the merge, so both work with the completed product.
    const PosProductModel fixed = ensureBrandFromSelectedFilter(product);
    say(QStringLiteral("🛒 fixedProduct before cart insert | name=") + describe(fixed) + QStringLiteral(" | taxRate=") + num(fixed.taxRate)
        + QStringLiteral(" | sellPrice=") + num(fixed.sellingPrice) + QStringLiteral(" | sellPriceIncTax=") + num(fixed.sellingPriceIncTax));

    // Covers a first unit; an increment is checked again below with the line's full new quantity.
    if (stockRefuses(fixed, 1.0)) {
        say(QStringLiteral("⚠️ SALE CONTROLLER: Insufficient stock | required=1.0 | available=") + num(fixed.qtyAvailable));
        warnInsufficientStock();
        co_return;
    }

    // The cart's sale is in doubt: what the cashier scans is the next customer's, in a cart of
    // its own.
    if (refusesChange(false) && m_openFresh) {
        m_openFresh();
        feedback::infoSnackbar(QStringLiteral("info"), QStringLiteral("sale_in_doubt_new_cart"));
    }
    // Asked again because opening a fresh cart may have lifted the refusal. If the cart is still
    // closed, the product is not added.
    if (refusesChange())
        co_return;
    // Read only now, since opening a fresh cart above may have changed the lines.
    const QList<PosCartLine> &lines = m_lines.items();
    int found = -1;
    for (int i = 0; i < lines.size(); ++i) {
        // A line of the sale on its way is what the server is being told; it stays as sent.
        if (m_linesInFlight.contains(lines[i]))
            continue;
        // Lines merge only when both the variation and the chosen modifiers match, so the same
        // item with and without an extra stays on two lines.
        if (lines[i]->product().variationId == fixed.variationId && areModifiersEqual(lines[i]->modifiers(), options)) {
            found = i;
            break;
        }
    }

    if (found < 0) {
        say(QStringLiteral("✨ SALE CONTROLLER: Adding new item to cart"));
        // A product's own fixed discount takes precedence, so the rules are not searched for it.
        const bool ownFixed = fixed.discount && fixed.discount->type == QLatin1String("fixed");
        const std::optional<PosDiscountRules::StartingDiscount> starting =
            PosDiscountRules::startingLineDiscount(fixed, ownFixed ? std::nullopt : findBestDiscount(fixed));
        if (starting && starting->ownDiscount)
            KIT_LOG(lcCartRules, QStringLiteral("🎁 DISCOUNT: Using fixed server-provided discount: ") + starting->name);
        const double discount = starting ? starting->amount : 0;
        PosCartLine line = PosCartLinesModel::makeLine(fixed, fixed.sellingPrice, 1.0, discount, options);
        say(QStringLiteral("🛒 NEW CART ITEM CREATED | name=") + describe(fixed) + QStringLiteral(" | initialPrice=") + num(fixed.sellingPrice));
        m_lines.append(std::move(line));
        say(QStringLiteral("🔄 SALE CONTROLLER: Updating totals | cartSize=") + QString::number(m_lines.size()));
        calculateTotals();
        say(QStringLiteral("✅ SALE CONTROLLER: addProductToCart completed | subtotal=") + QString::number(m_subtotal, 'f', 2)
            + QStringLiteral(" | finalTotal=") + QString::number(m_finalTotal, 'f', 2));
        co_return;
    }

    // Held by value, not by reference: the row may be given a new object below while this one is
    // still being read.
    const PosCartLine existing = lines[found];
    say(QStringLiteral("➕ SALE CONTROLLER: Incrementing quantity for existing item | existingTaxId=") + id(existing->product().taxId)
        + QStringLiteral(" | incomingTaxId=") + id(fixed.taxId));
    const double quantity = existing->quantity() + 1;
    // Measured against the stock figure of the product just added, not the one stored in the line:
    // a line of 2 needs 3 available.
    if (stockRefuses(fixed, quantity)) {
        say(QStringLiteral("⚠️ SALE CONTROLLER: Insufficient stock for increment"));
        warnInsufficientStock();
        co_return;
    }
    existing->updateQuantity(quantity);
    // The line was created before a brand was known. It is replaced by a new object with the
    // branded product, keeping its price before discount, quantity, line discount and modifiers.
    if (!hasBrand(existing->product()) && hasBrand(fixed)) {
        m_lines.set(found, PosCartLinesModel::makeLine(fixed, existing->unitPriceBeforeDiscount(), quantity, existing->lineDiscountAmount(),
                                                       existing->modifiers()));
    }
    // Fetched again from the model, because the row may now hold the replacement.
    const PosCartLine &now = m_lines.at(found);
    say(QStringLiteral("🛒 Existing cart item updated | name=") + now->product().name + QStringLiteral(" | taxId=") + id(now->product().taxId));
    calculateTotals();
}

// Order does not matter: options 5, 8 equal 8, 5. Only ids are compared, not names or prices.
bool PosCartLogic::areModifiersEqual(const QList<PosModifierVariation> &a, const QList<PosModifierVariation> &b)
{
    if (a.size() != b.size())
        return false;
    QSet<qint64> left, right;
    for (const PosModifierVariation &option : a)
        left.insert(option.id);
    for (const PosModifierVariation &option : b)
        right.insert(option.id);
    return left == right;
}

// A failure in the rules is logged and treated as no discount, so it cannot stop a product from
// being added.
std::optional<PosDiscountModel> PosCartLogic::findBestDiscount(const PosProductModel &product) const
{
    try {
        const PosDiscountController *rules = m_container.find<PosDiscountController>();
        if (!rules)
            return std::nullopt;
        int qualifying = 0;
        const std::optional<PosDiscountModel> found = PosDiscountRules::bestRule(product, rules->discounts(), pos::now(), &qualifying);
        if (!found)
            return std::nullopt;
        const PosDiscountModel &best = *found;
        KIT_LOG(lcCartRules, QStringLiteral("🎁 DISCOUNT MATCH: Found ") + QString::number(qualifying)
                                   + QStringLiteral(" matching discounts for ") + product.name + QStringLiteral(". Selected: ") + best.name
                                   + QStringLiteral(" (Amount: ") + num(best.discountAmount) + QStringLiteral(")"));
        return best;
    } catch (...) {
        KIT_LOG(lcCartRules, QStringLiteral("❌ DISCOUNT ERROR: findBestDiscount failed: ") + kit::describeException(std::current_exception()));
        return std::nullopt;
    }
}

QCoro::Task<std::optional<QList<PosModifierVariation>>> PosCartLogic::openModifierDialog(PosProductModel product,
                                                                                          QList<PosModifierVariation> initialSelected,
                                                                                          bool isEditMode)
{
    // Without a connected view nobody could answer, and the wait below would not end.
    if (!isSignalConnected(QMetaMethod::fromSignal(&PosCartLogic::modifierDialogRequested))) {
        say(QStringLiteral("⚠️ SALE CONTROLLER: no view shows the modifier dialog"));
        co_return std::nullopt;
    }
    QPointer<PosCartLogic> self(this);
    // Owned by the cart, so destroying the cart destroys the state too, which then answers with a
    // cancel and ends the wait.
    QPointer<ModifierSelectionDialogState> state = new ModifierSelectionDialogState(std::move(product), initialSelected, isEditMode, this);
    // Listening from before the view opens it: the view may close the dialog while opening it.
    kit::QueuedAnswer<bool> confirmed;
    // Limits the connection to this coroutine. Declared after the answer, it is destroyed first,
    // so the lambda cannot write to an answer that is gone.
    QObject watch;
    connect(state, &ModifierSelectionDialogState::closed, &watch, [&confirmed](bool ok) { confirmed.give(ok); });
    Q_EMIT modifierDialogRequested(state);
    const bool chosen = co_await confirmed;
    // Either object may have been destroyed during the wait, so both are checked before the
    // selection is read.
    if (!self || !state)
        co_return std::nullopt;
    std::optional<QList<PosModifierVariation>> result;
    if (chosen)
        result = state->allSelected();
    // Deleted later rather than at once, after the selection has been copied out. Its destructor
    // stays silent, as the dialog is already answered.
    state->deleteLater();
    co_return result;
}

// ---- line edits --------------------------------------------------------------------------------

void PosCartLogic::updateProductQuantity(int index, double quantity)
{
    // The negated comparison also rejects NaN. The refusal is asked last, so invalid input never
    // reaches it.
    if (!lineIndexValid(index) || !(quantity > 0) || !pos::isUsableAmount(quantity) || refusesChange())
        return;
    const PosCartLine &line = m_lines.at(index);
    if (stockRefuses(line->product(), quantity)) {
        warnInsufficientStock();
        return;
    }
    line->updateQuantity(quantity);
    calculateTotals();
}

void PosCartLogic::removeProductFromCart(int index)
{
    if (!lineIndexValid(index) || refusesChange())
        return;
    m_lines.removeAt(index);
    calculateTotals();
}

bool PosCartLogic::applyLineDiscount(int index, double amount)
{
    if (!lineIndexValid(index) || !pos::isUsableAmount(amount) || refusesChange())
        return false;
    const PosCartLine &line = m_lines.at(index);
    // A discount equal to the price is allowed: 10 on a price of 10 passes, 10.01 is refused with
    // a warning.
    if (PosMoney::exact(amount) > PosMoney::exact(line->priceBeforeDiscount())) {
        feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("line_discount_above_price"));
        return false;
    }
    line->updateLineDiscount(amount);
    calculateTotals();
    return true;
}

void PosCartLogic::updateLineInclusivePrice(int index, double price)
{
    if (!lineIndexValid(index) || !pos::isUsableAmount(price) || refusesChange())
        return;
    m_lines.at(index)->updateFromInclusivePrice(price);
    calculateTotals();
}

QCoro::Task<void> PosCartLogic::editCartItemModifiers(int index)
{
    if (!lineIndexValid(index) || !m_lines.at(index)->product().hasModifiers() || refusesChange())
        co_return;
    QPointer<PosCartLogic> self(this);
    // The line is held by pointer, since its index may shift while the dialog is open.
    const PosCartLine line = m_lines.at(index);
    const std::optional<QList<PosModifierVariation>> chosen = co_await openModifierDialog(line->product(), line->modifiers(), true);
    if (!self || !chosen)
        co_return;
    // Asked again because the cart's sale may have been sent while the dialog was open.
    if (refusesChange())
        co_return;
    line->updateModifiers(*chosen);
    calculateTotals();
}

// ---- totals, discount, payments ----------------------------------------------------------------

void PosCartLogic::calculateTotals()
{
    // Any discount type other than the exact text "percentage" is passed on as not a percentage.
    const PosCartTotals t = PosCartTotals::of(m_lines.items(), m_discountType == QLatin1String("percentage"), m_discountValue);
    const double subtotal = t.subtotal.toDouble();
    const double tax = t.tax.toDouble();
    const double discount = t.invoiceDiscount.toDouble();
    const double discountBeforeTax = t.discountBeforeTax.toDouble();
    const double total = t.finalTotal.toDouble();
    if (subtotal == m_subtotal && tax == m_taxAmount && discount == m_invoiceDiscountAmount && discountBeforeTax == m_discountBeforeTax
        && total == m_finalTotal)
        return;
    // The five values are all stored before the signal, so a listener never sees a mix of old and
    // new totals. Nothing is emitted when none of them changed.
    m_subtotal = subtotal;
    m_taxAmount = tax;
    m_invoiceDiscountAmount = discount;
    m_discountBeforeTax = discountBeforeTax;
    m_finalTotal = total;
    Q_EMIT totalsChanged();
}

void PosCartLogic::applyOverallDiscount(const QString &type, double value)
{
    if (!pos::isUsableAmount(value) || refusesChange())
        return;
    kit::assign(this, m_discountType, type, &PosCartLogic::discountTypeChanged);
    kit::assign(this, m_discountValue, value, &PosCartLogic::discountValueChanged);
    calculateTotals();
    // Must follow calculateTotals, because it copies the new final total into the payment.
    syncSinglePaymentWithFinalTotal();
}

void PosCartLogic::syncSinglePaymentWithFinalTotal()
{
    if (m_payments.isEmpty())
        return;
    double rest = 0;
    for (int i = 1; i < m_payments.size(); ++i)
        rest += m_payments.at(i).amount;
    // The first payment follows the total only while it carries the whole sum. Rows of 100 and 0
    // with a new total of 90 become 90 and 0; rows of 60 and 40 are a deliberate split and stay,
    // and only the change is recalculated.
    if (m_payments.size() == 1 || rest == 0) {
        PosPaymentRow first = m_payments.at(0);
        first.amount = m_finalTotal;
        m_payments.set(0, first);
    }
    calculateChangeReturn(totalPaid());
}

double PosCartLogic::totalPaid() const
{
    double paid = 0;
    for (const PosPaymentRow &row : m_payments.items())
        paid += row.amount;
    return paid;
}

void PosCartLogic::setChange(double change) { kit::assign(this, m_change, change, &PosCartLogic::changeReturnChanged); }

void PosCartLogic::calculateChangeReturn(double paid)
{
    // Nothing due means no change, so a total of 0 with 50 paid shows 0.
    if (m_finalTotal <= 0 || !pos::isUsableAmount(paid)) {
        setChange(0);
        return;
    }
    // Change is handed over against the total as shown, in whole cents.
    setChange(PosMoney::settle(m_finalTotal, PosMoney::exact(paid)).change.toDouble());
}

void PosCartLogic::setSelectedLineIndex(int index)
{
    kit::assign(this, m_selectedLineIndex, index, &PosCartLogic::selectedLineIndexChanged);
}

void PosCartLogic::clearCart()
{
    if (refusesChange())
        return;
    m_lines.clear();
    startAfresh();
}

// Resets what belongs to one sale: payments, change, invoice discount and selected line. It leaves
// the lines alone, so callers must settle them first for the totals computed here to be right.
void PosCartLogic::startAfresh()
{
    m_payments.clear();
    setChange(0);
    kit::assign(this, m_discountValue, 0.0, &PosCartLogic::discountValueChanged);
    kit::assign(this, m_discountType, QStringLiteral("fixed"), &PosCartLogic::discountTypeChanged);
    calculateTotals();
    setSelectedLineIndex(-1);
}

// Lines are matched by object, not by product, so the same product on an unsold line stays. The
// payments and invoice discount are reset even when lines remain, since they belonged to the sale
// just made.
void PosCartLogic::clearSoldLines(const QList<PosCartLine> &sold)
{
    QList<PosCartLine> rest;
    for (const PosCartLine &line : m_lines.items())
        if (!sold.contains(line))
            rest << line;
    if (rest.isEmpty()) {
        m_lines.clear();
        startAfresh();
        return;
    }
    m_lines.replace(std::move(rest));
    startAfresh();
}

void PosCartLogic::replaceCartLines(QList<PosCartLine> lines)
{
    m_lines.replace(std::move(lines));
    calculateTotals();
}

// While the cart refuses changes, the given rows are dropped and the present payments stay.
void PosCartLogic::setPayments(QList<PosPaymentRow> rows)
{
    if (!refusesChange(false))
        m_payments.replace(std::move(rows));
}

// The second callback is used by addProductToCart to move to another cart when this one refuses
// changes; it may be left empty, and the product is then refused.
void PosCartLogic::closeWhile(std::function<bool(bool tell)> closed, std::function<void()> openFresh)
{
    m_closed = std::move(closed);
    m_openFresh = std::move(openFresh);
}

// All rows are read before any is applied, so one unreadable row leaves the present payments
// untouched. The result tells whether the rows could be read.
bool PosCartLogic::setPaymentRows(const QVariantList &rows)
{
    QList<PosPaymentRow> read;
    for (const QVariant &value : rows) {
        QString error;
        const std::optional<PosPaymentRow> row = PosPaymentRow::fromVariantMap(value.toMap(), &error);
        if (!row) {
            say(QStringLiteral("⚠️ SALE CONTROLLER: payment rows refused: ") + error);
            return false;
        }
        read << *row;
    }
    setPayments(std::move(read));
    return true;
}
