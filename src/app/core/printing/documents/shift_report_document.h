#pragma once
// What the report of a cash-register shift prints: who, where and when, the cash and sales
// summaries and the totals per payment method.
#include <QList>
#include <QString>
#include <optional>

struct ShiftReportPaymentMethod {
    QString method;
    double sale = 0;
    // Printed only when above zero.
    double refund = 0;
    double expense = 0;
};

struct ShiftReportDocument {
    QString status;
    std::optional<QString> userName;
    std::optional<QString> locationName;
    // Dates and times are printed as given.
    QString openTime;
    std::optional<QString> closeTime;
    std::optional<double> closingAmount;
    // Printed when given and not empty.
    std::optional<QString> closingNote;
    double cashInHand = 0;
    double totalCash = 0;
    double totalRefund = 0;
    double totalExpense = 0;
    double totalSale = 0;
    double totalTax = 0;
    double totalDiscount = 0;
    // In the order they are printed.
    QList<ShiftReportPaymentMethod> paymentMethods;
};
