#pragma once
// The number texts of the POS back office: amounts with exactly two decimals (the figure's
// shortest text rounded to the cent, a half away from zero: kit::formatFixed, the one rounding
// of money on screen, paper and in workbooks), the same grouped by thousands
// ("#,##0.00" with ',' and '.' in both languages), and quantities in their shortest form
// with at least one decimal ("4.0", "2.5"). Never through the locale: the digits and
// separators are the same in Arabic and English. QML reads them through NumberFormat.
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace numbers {

// 1234.5 -> "1234.50", -0.004 -> "0.00".
QString fixed2(double value);
// The amount as fixed2 shows it, as a number: 0.105 -> 0.11 (what a workbook cell holds).
double cents(double value);
// 1234567.891 -> "1,234,567.89".
QString grouped2(double value);
// 4 -> "4.0", 2.5 -> "2.5", 0.125 -> "0.125".
QString quantity(double value);
// The amount text with `sign` ("-", "+ ") in front, both kept together as one left-to-right
// run (LRI ... PDI), so right-to-left text shows "-3.63", not "3.63-". An amount that reads as
// zero carries no sign: ("-", "0.00") -> "0.00".
QString withSign(const QString &sign, const QString &amount);
// fixed2 with a minus kept beside its digits: -3.63 -> the run "-3.63"; 3.63 -> "3.63".
QString signed2(double value);
// grouped2 with a minus kept beside its digits: -1500 -> the run "-1,500.00"; 1500 -> "1,500.00".
QString signedGrouped2(double value);

} // namespace numbers

class NumberFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static QString fixed2(double value) { return numbers::fixed2(value); }
    Q_INVOKABLE static QString grouped2(double value) { return numbers::grouped2(value); }
    Q_INVOKABLE static QString quantity(double value) { return numbers::quantity(value); }
    Q_INVOKABLE static QString withSign(const QString &sign, const QString &amount) { return numbers::withSign(sign, amount); }
    Q_INVOKABLE static QString signed2(double value) { return numbers::signed2(value); }
    Q_INVOKABLE static QString signedGrouped2(double value) { return numbers::signedGrouped2(value); }
    // The whole number typed (kit::typedNumberText: Arabic-Indic digits are digits), or
    // `fallback` for anything else.
    Q_INVOKABLE static int typedWhole(const QString &text, int fallback);
};
