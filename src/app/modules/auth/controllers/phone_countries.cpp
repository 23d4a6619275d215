/*
 * Answers lookups about dialling codes and number lengths from one constant table, and builds full
 * numbers with them. The order of the table matters, since its first entry also serves as the
 * fallback for unknown codes.
 */
#include "app/modules/auth/controllers/phone_countries.h"

#include <QVariantMap>

const QList<PhoneCountry> &phoneCountries()
{
    // Built once, on the first call, and kept until the program ends, so references to its entries
    // can be held. The list must not become empty, because the fallback takes its first element.
    static const QList<PhoneCountry> countries{
        {QStringLiteral("SA"), QStringLiteral("Saudi Arabia"), QStringLiteral("السعودية"), QStringLiteral("🇸🇦"), QStringLiteral("966"), 9, QStringLiteral("5X XXX XXXX")},
        {QStringLiteral("YE"), QStringLiteral("Yemen"), QStringLiteral("اليمن"), QStringLiteral("🇾🇪"), QStringLiteral("967"), 9, QStringLiteral("7X XXX XXXX")},
        {QStringLiteral("KW"), QStringLiteral("Kuwait"), QStringLiteral("الكويت"), QStringLiteral("🇰🇼"), QStringLiteral("965"), 8, QStringLiteral("X XXX XXXX")},
        {QStringLiteral("BH"), QStringLiteral("Bahrain"), QStringLiteral("البحرين"), QStringLiteral("🇧🇭"), QStringLiteral("973"), 8, QStringLiteral("XXXX XXXX")},
        {QStringLiteral("AE"), QStringLiteral("United Arab Emirates"), QStringLiteral("الإمارات"), QStringLiteral("🇦🇪"), QStringLiteral("971"), 9, QStringLiteral("5X XXX XXXX")},
        {QStringLiteral("QA"), QStringLiteral("Qatar"), QStringLiteral("قطر"), QStringLiteral("🇶🇦"), QStringLiteral("974"), 8, QStringLiteral("X XXX XXXX")},
        {QStringLiteral("OM"), QStringLiteral("Oman"), QStringLiteral("عُمان"), QStringLiteral("🇴🇲"), QStringLiteral("968"), 8, QStringLiteral("XXXX XXXX")},
    };
    return countries;
}

const PhoneCountry &phoneCountry(const QString &code)
{
    // The comparison is case-sensitive: "KW" finds Kuwait, while "kw" falls through to the first
    // entry.
    for (const PhoneCountry &country : phoneCountries())
        if (country.code == code)
            return country;
    return phoneCountries().first();
}

QVariantList phoneCountriesForViews()
{
    QVariantList list;
    for (const PhoneCountry &c : phoneCountries())
        list << QVariantMap{{QStringLiteral("code"), c.code},       {QStringLiteral("name"), c.name},
                            {QStringLiteral("arabicName"), c.arabicName}, {QStringLiteral("flag"), c.flag},
                            {QStringLiteral("dialCode"), c.dialCode}, {QStringLiteral("digits"), c.digits},
                            {QStringLiteral("hint"), c.hint}};
    return list;
}

QString fullPhoneNumber(const QString &countryCode, const QString &nationalNumber)
{
    // "KW" with "12345678" gives "+96512345678". The number is joined as it stands, without a
    // check of its length or characters.
    return QLatin1Char('+') + phoneCountry(countryCode).dialCode + nationalNumber;
}

bool isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Compares with ASCII digits on purpose of range: Arabic-Indic digits, which QChar::isDigit
    // would accept, are refused here.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
