/*
 * Builds the kitchen's ticket as a list of print lines, in one of two forms chosen by the
 * document's template name. build() prepares what both forms share (rules, time, trimmed invoice
 * number, order number, table and waiter), then either finishes the Arabic form and returns early,
 * or goes on to the bilingual one. The helpers supply item names, quantity headers and the
 * bilingual title. Header and quantity widths are paired across methods, so a change to one needs
 * the same change in the other.
 */
#include "app/core/printing/templates/kot_ticket_template.h"

#include "app/core/printing/utils/order_no_util.h"
#include "app/core/printing/utils/print_format.h"
#include "kit/clock.h"

namespace {

bool present(const QString &text) { return !text.trimmed().isEmpty(); }

using PrintFormat::labelled;

const QString kKitchenOrder = QStringLiteral("طلب مطبخ");
const QString kBrandRoutingTest = QStringLiteral("اختبار ربط الماركات");

} // namespace

// Blank modifiers are dropped before joining, so no separator is left hanging. "Burger" with "No
// onion", " " and "Extra cheese" gives "Burger - No onion - Extra cheese", and without modifiers
// the name stands alone.
QString KotTicketTemplate::itemDisplayName(const KitchenTicketItem &item)
{
    const QString name = item.name.trimmed();
    QStringList modifiers;
    for (const QString &modifier : item.modifiers) {
        const QString trimmed = modifier.trimmed();
        if (!trimmed.isEmpty())
            modifiers << trimmed;
    }
    const QString joined = modifiers.join(QStringLiteral(" - "));
    return joined.isEmpty() ? name : name + QStringLiteral(" - ") + joined;
}

// Pads the label to the width build() gives the quantities of the Arabic form. The label has 6
// characters, so wide paper adds two spaces to reach 8, and narrow paper needs none because its
// quantities are padded to 6.
QString KotTicketTemplate::headerArabic(int paperSize)
{
    const QString label = QStringLiteral("الكمية");
    return paperSize == 80 ? label.rightJustified(8) : label;
}

// Two halves of equal width, 12 + 12 = 24 characters on wide paper and 8 + 8 = 16 on narrow. The
// bilingual quantities are right-justified to the same 24 or 16, which ends them at the character
// where "Qty" ends.
QString KotTicketTemplate::headerArabicEnglish(int paperSize)
{
    const int n = paperSize == 80 ? 12 : 8;
    return QStringLiteral("الكمية").leftJustified(n) + QStringLiteral("Qty").rightJustified(n);
}

QString KotTicketTemplate::resolveBilingualTitle(const QString &title)
{
    const QString t = title.trimmed();
    if (t.isEmpty())
        return kKitchenOrder + QStringLiteral(" / Kitchen Order");
    // Comes before the exact matches so that a title already in two parts does not get a second
    // English half: "Grill / Bar" stays as it is, while "Grill" becomes "Grill / Kitchen Order".
    // The search for the English words is case-sensitive.
    if (t.contains(QLatin1String("Kitchen Order")) || t.contains(QLatin1Char('/')))
        return t;
    if (t == kKitchenOrder)
        return kKitchenOrder + QStringLiteral(" / Kitchen Order");
    if (t == kBrandRoutingTest)
        return kBrandRoutingTest + QStringLiteral(" / Brand Routing Test");
    return t + QStringLiteral(" / Kitchen Order");
}

QList<PrintLine> KotTicketTemplate::build(const KitchenTicketDocument &p, int paperSize)
{
    const bool wide = paperSize == 80;
    // The match is exact. Any other template name, an empty one included, gives the Arabic form.
    const bool bilingual = p.receiptTemplate == QLatin1String("arabic_english");
    const QString rule(wide ? 46 : 30, QLatin1Char('-'));
    const QString doubleRule(wide ? 48 : 30, QChar(0x2550));
    // Read once, before the forms part, so both take the ticket's time from the same place.
    const QString time = PrintFormat::dateTimeRun(kit::Clock::instance().now(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString invoiceNo = present(p.invoiceNo) ? p.invoiceNo.trimmed() : QString();
    // The order number comes from the invoice number, so a ticket without an invoice number has
    // neither line.
    const QString orderNo = invoiceNo.isEmpty() ? QString() : OrderNoUtil::fromInvoiceNo(invoiceNo);
    const QString table = p.tableName.trimmed();
    const QString waiter = p.waiterName.trimmed();
    const auto C = PrintAlign::center;
    const auto R = PrintAlign::right;
    const auto L = PrintAlign::left;
    const auto LTR = Qt::LeftToRight;
    QList<PrintLine> lines;

    if (!bilingual) {
        const PrintTextStyle title{wide ? 38 : 32, 900, 1.05};
        const PrintTextStyle heading{wide ? 28 : 24, 900, 1.05};
        const PrintTextStyle body{wide ? 23 : 20, 900, 1.08};
        const PrintTextStyle small{wide ? 21 : 18, 900, 1.08};
        // The Arabic form prints the title as given. The default title for a blank one exists only
        // in resolveBilingualTitle(), which this form does not call.
        lines << printLine(p.title, title, C, 10) << printLine(doubleRule, small, C, 10)
              << printLine(QStringLiteral("الوقت: ") + time, body, R, 6);
        if (!invoiceNo.isEmpty())
            lines << printLine(labelled(QStringLiteral("رقم الفاتورة: "), invoiceNo), body, R, 6);
        if (!orderNo.isEmpty())
            lines << printLine(labelled(QStringLiteral("رقم الطلب: "), orderNo), body, R, 6);
        if (!table.isEmpty())
            lines << printLine(labelled(QStringLiteral("الطاولة: "), table), body, R, 6);
        if (!waiter.isEmpty())
            lines << printLine(labelled(QStringLiteral("الجرسون: "), waiter), body, R, 10);
        lines << printLine(rule, small, C, 12) << printLine(QStringLiteral("الأصناف"), heading, R, 6)
              << printLine(headerArabic(paperSize), small, L, 10, LTR) << printLine(rule, small, C, 12);
        for (const KitchenTicketItem &item : p.items) {
            // The name with its modifiers gets its own line and the quantity follows below. On
            // wide paper a one-character quantity gets seven spaces in front. A text longer than
            // the width is kept whole, since rightJustified() does not cut by default.
            lines << printLine(itemDisplayName(item), heading, R, 6, Qt::LayoutDirectionAuto, 4)
                  << printLine(PrintFormat::quantity(item.quantity).rightJustified(wide ? 8 : 6), body, L, 12, LTR)
                  << printLine(rule, small, C, 12);
        }
        lines << printLine(QStringLiteral("انتهى الطلب"), heading, C, 8) << printLine(doubleRule, small, C, 0);
        return lines;
    }

    // The bilingual form has its own, smaller styles, because each detail takes three lines
    // instead of one.
    const PrintTextStyle title{wide ? 34 : 29, 900, 1.08};
    const PrintTextStyle heading{wide ? 24 : 21, 900, 1.08};
    const PrintTextStyle body{wide ? 20 : 17, 800, 1.1};
    const PrintTextStyle small{wide ? 18 : 15, 700, 1.1};
    const PrintTextStyle english{wide ? 16 : 13, 700, 1.05};
    // Writes one detail as three lines: Arabic label at the right, value in the centre, English
    // label at the left. It appends to the list by reference, so the order of the calls is the
    // order on paper. Callers test for empty values first, as nothing is skipped here.
    const auto addTriInfo = [&](const QString &arabic, const QString &value, const QString &englishLabel) {
        lines << printLine(arabic, small, R, 1) << printLine(value, body, C, 1) << printLine(englishLabel, english, L, 5, LTR);
    };
    lines << printLine(resolveBilingualTitle(p.title), title, C, 8) << printLine(doubleRule, small, C, 8);
    addTriInfo(QStringLiteral("الوقت"), time, QStringLiteral("Time"));
    if (!invoiceNo.isEmpty())
        addTriInfo(QStringLiteral("رقم الفاتورة"), invoiceNo, QStringLiteral("Invoice No"));
    if (!orderNo.isEmpty())
        addTriInfo(QStringLiteral("رقم الطلب"), orderNo, QStringLiteral("Order No"));
    if (!table.isEmpty())
        addTriInfo(QStringLiteral("الطاولة"), table, QStringLiteral("Table"));
    if (!waiter.isEmpty())
        addTriInfo(QStringLiteral("الجرسون"), waiter, QStringLiteral("Waiter"));
    // The empty middle line gives the item heading the same three-line shape as the details above
    // it, with no value to show.
    lines << printLine(rule, small, C, 10) << printLine(QStringLiteral("الصنف"), heading, R, 1)
          << printLine(QString(), heading, C, 1) << printLine(QStringLiteral("Item"), english, L, 4, LTR)
          << printLine(headerArabicEnglish(paperSize), small, L, 10, LTR) << printLine(rule, small, C, 10);
    for (const KitchenTicketItem &item : p.items) {
        lines << printLine(itemDisplayName(item), heading, R, 2, Qt::LayoutDirectionAuto, 3);
        const QString nameEn = item.nameEn.trimmed();
        // Skips an English name that would only repeat the first line: "Tea" and " TEA " count as
        // the same. The comparison uses the bare item name, since the displayed one may carry
        // modifiers and would then never match.
        if (!nameEn.isEmpty() && nameEn.compare(item.name.trimmed(), Qt::CaseInsensitive) != 0)
            lines << printLine(nameEn, small, L, 4, LTR, 3);
        lines << printLine(PrintFormat::quantity(item.quantity).rightJustified(wide ? 24 : 16), body, L, 10, LTR)
              << printLine(rule, small, C, 10);
    }
    lines << printLine(QStringLiteral("انتهى الطلب / End of Order"), heading, C, 8) << printLine(doubleRule, small, C, 0);
    return lines;
}
