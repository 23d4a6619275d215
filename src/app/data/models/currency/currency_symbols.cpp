/*
 * Maps currency codes to display symbols through one fixed table.
 */
#include "app/data/models/currency/currency_symbols.h"

#include <QHash>

QString currencySymbol(const QString &code)
{
    // Built once, on the first call, and only read afterwards. JPY and CNY share "¥", so a symbol
    // cannot be turned back into its code.
    static const QHash<QString, QString> symbols{
        {QStringLiteral("SAR"), QStringLiteral("ر.س")}, {QStringLiteral("YER"), QStringLiteral("ر.ي")},
        {QStringLiteral("USD"), QStringLiteral("$")},   {QStringLiteral("EUR"), QStringLiteral("€")},
        {QStringLiteral("KWD"), QStringLiteral("د.ك")}, {QStringLiteral("OMR"), QStringLiteral("ر.ع")},
        {QStringLiteral("QAR"), QStringLiteral("ر.ق")}, {QStringLiteral("AED"), QStringLiteral("د.إ")},
        {QStringLiteral("EGP"), QStringLiteral("ج.م")}, {QStringLiteral("GBP"), QStringLiteral("£")},
        {QStringLiteral("JPY"), QStringLiteral("¥")},   {QStringLiteral("CHF"), QStringLiteral("CHF")},
        {QStringLiteral("CAD"), QStringLiteral("C$")},  {QStringLiteral("AUD"), QStringLiteral("A$")},
        {QStringLiteral("CNY"), QStringLiteral("¥")},   {QStringLiteral("INR"), QStringLiteral("₹")},
        {QStringLiteral("TRY"), QStringLiteral("₺")},
    };
    // The code doubles as the fallback: "usd" in lower case is not in the table and comes back as
    // "usd".
    return symbols.value(code, code);
}
