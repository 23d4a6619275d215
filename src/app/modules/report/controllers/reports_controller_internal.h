#pragma once
// What both files of ReportsController use: the server's day format and the account types that
// make the assets and the liabilities (the balance sheet's sections and the cash flow's lines).
#include <QDate>
#include <QString>
#include <QStringList>

namespace reports_controller_detail {

inline QString day(QDate date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

inline const QStringList &assetTypes()
{
    static const QStringList types{QStringLiteral("asset"),         QStringLiteral("accounts_receivable"), QStringLiteral("current_assets"),
                                   QStringLiteral("inventory"),     QStringLiteral("fixed_assets"),        QStringLiteral("non_current_assets"),
                                   QStringLiteral("cash_and_cash_equivalents")};
    return types;
}

inline const QStringList &liabilityTypes()
{
    static const QStringList types{QStringLiteral("liability"), QStringLiteral("short_term_liabilities"), QStringLiteral("long_term_liabilities")};
    return types;
}

} // namespace reports_controller_detail
