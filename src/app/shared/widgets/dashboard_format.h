#pragma once
// The number and date texts, signs, icons and colours of the dashboard controls and the
// transaction rows: plain functions, and the same rules for QML through the DashboardFormat
// singleton.
#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace formats {

// "#,##0.00" in en_US: 1234.5 -> "1,234.50", -3 -> "-3.00".
QString amount(double value);
// The compact form of en_US: thousands as K, millions as M, billions as B, trillions as T.
// With `decimals` >= 0 the scaled number has exactly that many decimals (1234 -> "1.23K",
// 12.5 -> "12.50"); with -1 it keeps three significant digits without trailing zeros
// (1234 -> "1.23K", 1200 -> "1.2K", 12 -> "12").
QString compact(double value, int decimals = -1);
// An integer count: 12 -> "12".
QString count(qint64 value);

// The balance card's signs, through the one signed-number format (numbers::withSign): income
// and profit carry "+" or their own "-", expenses the opposite sign ("1.23K" -> "-1.23K"); a
// figure that reads as zero carries none.
QString incomeText(const QString &text);
QString expensesText(const QString &text);
QString profitText(const QString &text);

// A recent invoice: the amount "+ 1,234.50" or "- 10.00" follows the income flag (as does its
// colour); the arrow and its colour follow the type ("sell" up and a gain, anything else down
// and the error colour).
QString invoiceAmount(bool isIncome, double value);
bool isSale(const QString &type);
QString invoiceIcon(const QString &type);

// A transaction row: income shows the trending-down icon, the rest the trending-up icon.
QString transactionIcon(bool isIncome);
// "1,234.50 ر.س"
QString transactionAmount(double value);
// "5 مارس": the day and the Arabic month name.
QString transactionDate(const QDateTime &date);

// The chart: "SAR 12K" on the value axis, "March : 1200 SAR" in a tooltip.
QString chartAxisLabel(double value);
QString chartTooltip(const QString &category, double value);

} // namespace formats

class DashboardFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static QString amount(double value) { return formats::amount(value); }
    Q_INVOKABLE static QString compact(double value, int decimals = -1) { return formats::compact(value, decimals); }
    Q_INVOKABLE static QString incomeText(const QString &text) { return formats::incomeText(text); }
    Q_INVOKABLE static QString expensesText(const QString &text) { return formats::expensesText(text); }
    Q_INVOKABLE static QString profitText(const QString &text) { return formats::profitText(text); }
    Q_INVOKABLE static QString invoiceAmount(bool isIncome, double value) { return formats::invoiceAmount(isIncome, value); }
    Q_INVOKABLE static bool isSale(const QString &type) { return formats::isSale(type); }
    Q_INVOKABLE static QString invoiceIcon(const QString &type) { return formats::invoiceIcon(type); }
    Q_INVOKABLE static QString transactionIcon(bool isIncome) { return formats::transactionIcon(isIncome); }
    Q_INVOKABLE static QString transactionAmount(double value) { return formats::transactionAmount(value); }
    Q_INVOKABLE static QString transactionDate(const QDateTime &date) { return formats::transactionDate(date); }
    Q_INVOKABLE static QString chartAxisLabel(double value) { return formats::chartAxisLabel(value); }
    Q_INVOKABLE static QString chartTooltip(const QString &category, double value) { return formats::chartTooltip(category, value); }
};
