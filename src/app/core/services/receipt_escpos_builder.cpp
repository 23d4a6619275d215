/*
 * Builds a whole receipt as one byte string by appending generator output in the order it prints,
 * from the store name down to the cut. One generator, set up for the paper width, serves every
 * row, including those made by the helpers. Amounts are printed as the payload gives them; nothing
 * is added up or checked here.
 */
#include "app/core/services/receipt_escpos_builder.h"

#include "app/core/printing/utils/print_format.h"

namespace {

bool blank(const QString &text) { return text.trimmed().isEmpty(); }

} // namespace

QString ReceiptEscPosBuilder::fmt(const QDateTime &value)
{
    return PrintFormat::dateTime(value, QStringLiteral("yyyy-MM-dd HH:mm"));
}

// The widths 4 and 8 add up to 12, as in all rows of this receipt. The colon is added here, so
// labels come without one.
QByteArray ReceiptEscPosBuilder::kv(EscPosGenerator &generator, const QString &label, const QString &value)
{
    return generator.row({EscPosColumn{label + QLatin1Char(':'), 4, EscPosStyles{EscPosAlign::left, true}},
                          EscPosColumn{value, 8, EscPosStyles{EscPosAlign::right, false}}});
}

// With big set, the label and amount both change style, and the amount is also enlarged; the 6 and
// 6 split stays the same.
QByteArray ReceiptEscPosBuilder::moneyRow(EscPosGenerator &generator, const QString &label, double amount, bool big)
{
    const EscPosStyles amountStyle = big ? EscPosStyles{EscPosAlign::right, true, 2, 2} : EscPosStyles{EscPosAlign::right, false};
    return generator.row({EscPosColumn{label, 6, EscPosStyles{EscPosAlign::left, big}},
                          EscPosColumn{PrintFormat::money(amount), 6, amountStyle}});
}

QByteArray ReceiptEscPosBuilder::buildReceiptBytes(const ReceiptPayload &p)
{
    const bool wide = p.paperMm == 80;
    EscPosGenerator g(EscPosGenerator::paperFor(p.paperMm), EscPosProfile::load(QStringLiteral("default")));
    const EscPosStyles centred{EscPosAlign::center};
    // Beside the quantity's 2, the item and total widths keep the sum at 12: 6 + 2 + 4 on 80 mm, 5
    // + 2 + 5 on any other paper. Heading and item rows must share them to line up.
    const int itemWidth = wide ? 6 : 5;
    const int totalWidth = wide ? 4 : 5;

    QByteArray out = g.text(p.storeName.trimmed(), EscPosStyles{EscPosAlign::center, true, 2, 2});
    if (!blank(p.headerLine1))
        out += g.text(p.headerLine1.trimmed(), centred);
    if (!blank(p.headerLine2))
        out += g.text(p.headerLine2.trimmed(), centred);
    out += g.hr(QLatin1Char('-'));
    // Printed even when the number is empty, unlike the cashier and customer rows, which are left
    // out when blank.
    out += kv(g, QStringLiteral("Invoice"), p.invoiceNo.trimmed());
    out += kv(g, QStringLiteral("Date"), fmt(p.dateTime));
    if (!blank(p.cashierName))
        out += kv(g, QStringLiteral("Cashier"), p.cashierName.trimmed());
    if (!blank(p.customerName))
        out += kv(g, QStringLiteral("Customer"), p.customerName.trimmed());
    out += g.hr(QLatin1Char('-'));
    out += g.row({EscPosColumn{QStringLiteral("Item"), itemWidth, EscPosStyles{EscPosAlign::left, true}},
                  EscPosColumn{QStringLiteral("Qty"), 2, EscPosStyles{EscPosAlign::right, true}},
                  EscPosColumn{QStringLiteral("Total"), totalWidth, EscPosStyles{EscPosAlign::right, true}}});
    out += g.hr(QLatin1Char('.'));
    for (const ReceiptLine &line : p.lines) {
        // Trimmed before cutting, so leading spaces do not use up the 26 or 18 characters a name
        // may keep.
        out += g.row({EscPosColumn{line.name.trimmed().left(wide ? 26 : 18), itemWidth, EscPosStyles{EscPosAlign::left, false}},
                      EscPosColumn{PrintFormat::whole(line.qty), 2, EscPosStyles{EscPosAlign::right, true}},
                      EscPosColumn{PrintFormat::money(line.total), totalWidth, EscPosStyles{EscPosAlign::right, true}}});
        // The table has no column for the unit price, so it goes on a line below, with the
        // quantity repeated.
        out += g.text(PrintFormat::whole(line.qty) + QStringLiteral(" x ") + PrintFormat::money(line.unitPrice));
        out += g.feed(1);
    }
    out += g.hr(QLatin1Char('-'));
    out += moneyRow(g, QStringLiteral("Subtotal"), p.subtotal);
    out += moneyRow(g, QStringLiteral("VAT"), p.vat);
    out += g.hr(QLatin1Char('='));
    out += moneyRow(g, QStringLiteral("TOTAL"), p.total, true);
    out += g.feed(1);
    out += g.text(blank(p.footer) ? QStringLiteral("THANK YOU") : p.footer.trimmed(), centred);
    out += g.feed(2);
    out += g.cut();
    return out;
}
