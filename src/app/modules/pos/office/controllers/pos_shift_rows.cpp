/*
 * Flattens a shift details model into one QVariantMap for QML. view() walks the payment breakdown,
 * transactions, brands, products and service types in turn, and the small rules beside it supply
 * the titles, SKU prefixes and tones of those rows. No function keeps state or changes its input,
 * so they can be called in any order. Absent optional values become empty text or zero; the
 * closing amount and the advance also get a flag that tells absence from a real zero.
 */
#include "app/modules/pos/office/controllers/pos_shift_rows.h"

#include <QVariantList>

namespace shiftRows {

// "Shirt" with product variation "Size" and variation "L" gives "Shirt - Size - L"; with an empty
// product variation and "DUMMY" as the variation it is just "Shirt". The "DUMMY" test is
// case-sensitive.
QString productTitle(const ProductSalesModel &product)
{
    QStringList parts{product.productName};
    if (!product.productVariationName.isEmpty())
        parts << product.productVariationName;
    if (!product.variationName.isEmpty() && product.variationName != QStringLiteral("DUMMY"))
        parts << product.variationName;
    return parts.join(QStringLiteral(" - "));
}

// The separator belongs to the result, so the view can set other text right behind it and an empty
// SKU leaves no lone bullet.
QString skuPrefix(const QString &sku) { return sku.isEmpty() ? QString() : sku + QStringLiteral(" • "); }

QString paymentStatusTone(const QString &status)
{
    const QString lower = status.toLower();
    if (lower == QStringLiteral("paid"))
        return QStringLiteral("green");
    if (lower == QStringLiteral("due"))
        return QStringLiteral("orange");
    if (lower == QStringLiteral("partial"))
        return QStringLiteral("blue");
    return QStringLiteral("grey");
}

QString transactionTypeTone(const QString &type)
{
    // An exact match, unlike the payment status: "Sell_Return" would come out blue.
    return type == QStringLiteral("sell_return") ? QStringLiteral("orange") : QStringLiteral("blue");
}

QString shiftStatusTone(const QString &status)
{
    return status == QStringLiteral("open") ? QStringLiteral("green") : QStringLiteral("red");
}

// The limit itself still counts as narrow: 600 gives two columns, 601 gives three.
int paymentGridColumns(double width) { return width > 600 ? 3 : 2; }

// Only the first character changes, the rest keeps its case: "cash IN" becomes "Cash IN".
QString upperFirst(const QString &text) { return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1); }

namespace {
// One row shape for both method lists and the advance, so a view reads the same keys from each of
// them.
QVariantMap breakdownRow(const QString &key, const PaymentMethodBreakdown &b)
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("sale"), b.sale},
            {QStringLiteral("expense"), b.expense},
            {QStringLiteral("refund"), b.refund},
            {QStringLiteral("net"), b.net}};
}
} // namespace

QVariantMap view(const PosShiftDetailsModel &d)
{
    QVariantList methods;
    QVariantList withoutAdvance;
    QVariantMap advance;
    // The advance goes into the full list as well as into its own map: with cash, card and
    // advance, methods has three rows and withoutAdvance two. The rows keep the order in which the
    // breakdown is walked.
    for (const auto &[key, breakdown] : d.paymentMethodsBreakdown) {
        const QVariantMap row = breakdownRow(key, breakdown);
        methods << row;
        if (key == QStringLiteral("advance"))
            advance = row;
        else
            withoutAdvance << row;
    }
    QVariantList transactions;
    // Type and payment status go out as they came, next to their tones, so a view can show the
    // word and colour it without repeating the rules.
    for (const ShiftTransactionModel &t : d.allTransactions)
        transactions << QVariantMap{{QStringLiteral("invoiceNo"), t.invoiceNo},
                                    {QStringLiteral("contactLine"), QStringList{t.contactName, t.transactionDate}.join(QStringLiteral(" - "))},
                                    {QStringLiteral("type"), t.type},
                                    {QStringLiteral("typeTone"), transactionTypeTone(t.type)},
                                    {QStringLiteral("paymentStatus"), t.paymentStatus},
                                    {QStringLiteral("paymentTone"), paymentStatusTone(t.paymentStatus)},
                                    {QStringLiteral("finalTotal"), t.finalTotal}};
    QVariantList brands;
    for (const BrandSalesModel &b : d.productDetailsByBrand)
        brands << QVariantMap{{QStringLiteral("name"), b.brandName},
                              {QStringLiteral("totalQuantity"), b.totalQuantity},
                              {QStringLiteral("totalAmount"), b.totalAmount}};
    QVariantList products;
    for (const ProductSalesModel &p : d.productDetails)
        products << QVariantMap{{QStringLiteral("title"), productTitle(p)},
                                {QStringLiteral("skuPrefix"), skuPrefix(p.sku)},
                                {QStringLiteral("totalQuantity"), p.totalQuantity},
                                {QStringLiteral("totalAmount"), p.totalAmount}};
    QVariantList services;
    for (const ServiceTypeSalesModel &s : d.typesOfServiceDetails)
        services << QVariantMap{{QStringLiteral("name"), s.typesOfServiceName}, {QStringLiteral("totalSales"), s.totalSales}};
    // A closing amount of 0 stands for both "not entered" and "counted zero"; hasClosingAmount
    // tells them apart. hasAdvance can rest on the map being empty because breakdownRow() fills
    // five keys even when the amounts are zero. The key names are what QML looks up, so renaming
    // one here means renaming it there.
    return {
        {QStringLiteral("status"), d.status},
        {QStringLiteral("statusText"), d.status.toUpper()},
        {QStringLiteral("statusTone"), shiftStatusTone(d.status)},
        {QStringLiteral("userName"), d.userName.value_or(QString())},
        {QStringLiteral("locationName"), d.locationName.value_or(QString())},
        {QStringLiteral("openTime"), d.openTime},
        {QStringLiteral("closeTime"), d.closeTime.value_or(QString())},
        {QStringLiteral("cashInHand"), d.cashInHand},
        {QStringLiteral("totalSale"), d.totalSale},
        {QStringLiteral("totalExpense"), d.totalExpense},
        {QStringLiteral("totalRefund"), d.totalRefund},
        {QStringLiteral("expectedCashBalance"), d.expectedCashBalance},
        {QStringLiteral("expectedNetworkBalance"), d.expectedNetworkBalance},
        {QStringLiteral("hasClosingAmount"), d.closingAmount.has_value()},
        {QStringLiteral("closingAmount"), d.closingAmount.value_or(0)},
        {QStringLiteral("closingNote"), d.closingNote.value_or(QString())},
        {QStringLiteral("paymentMethods"), methods},
        {QStringLiteral("methodsWithoutAdvance"), withoutAdvance},
        {QStringLiteral("hasAdvance"), !advance.isEmpty()},
        {QStringLiteral("advance"), advance},
        {QStringLiteral("transactions"), transactions},
        {QStringLiteral("brands"), brands},
        {QStringLiteral("products"), products},
        {QStringLiteral("serviceTypes"), services},
        {QStringLiteral("totalTax"), d.transactionDetails.totalTax},
        {QStringLiteral("totalDiscount"), d.transactionDetails.totalDiscount},
        {QStringLiteral("totalShipping"), d.transactionDetails.totalShippingCharges},
        {QStringLiteral("netSales"), d.transactionDetails.totalSales},
    };
}

} // namespace shiftRows
