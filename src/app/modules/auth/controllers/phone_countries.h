#pragma once
// The countries of the sign-in phone fields: seven countries of the Arabian Peninsula with
// their dialling codes and the exact number of national digits.
#include <QList>
#include <QString>
#include <QVariantList>

struct PhoneCountry {
    QString code;       // ISO "SA"
    QString name;       // "Saudi Arabia"
    QString arabicName; // "السعودية"
    QString flag;
    QString dialCode;   // "966"
    int digits;         // minimum and maximum length of the national number
    QString hint;       // "5X XXX XXXX"
};

const QList<PhoneCountry> &phoneCountries();
// The country of `code`; the first one (Saudi Arabia) when none matches.
const PhoneCountry &phoneCountry(const QString &code);
// The list for the views: maps with code, name, arabicName, flag, dialCode, digits, hint.
QVariantList phoneCountriesForViews();
// "+" + dialling code + national number.
QString fullPhoneNumber(const QString &countryCode, const QString &nationalNumber);
bool isDigits(const QString &text);
