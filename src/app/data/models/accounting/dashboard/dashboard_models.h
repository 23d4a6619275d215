#pragma once
// The accounting dashboard as the server computes it. Read-only records with strict readers:
// a required key that is missing, null or of another JSON kind makes fromJson throw
// DashboardReadError, and the whole reading fails.
#include "kit/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <stdexcept>

struct DashboardReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct HeaderStats {
    double totalBalance = 0;
    double totalIncome = 0;
    double totalExpenses = 0;
    double totalProfit = 0;
    static HeaderStats fromJson(const kit::Json &json);
};

struct QuickStats {
    qint64 totalInvoicesCount = 0;
    double outstandingDebts = 0;
    qint64 activeCustomersCount = 0;
    qint64 dueZakat = 0;
    static QuickStats fromJson(const kit::Json &json);
};

// The one lenient record: absent or null texts and progress values take their defaults.
struct PerformanceMetrics {
    QString performanceThisMonthText = QStringLiteral("0%");
    double performanceThisMonthProgress = 0;
    QString newCustomersThisMonthText = QStringLiteral("0");
    double newCustomersThisMonthProgress = 0;
    QString paidInvoicesPercentageText = QStringLiteral("0%");
    double paidInvoicesPercentageProgress = 0;
    static PerformanceMetrics fromJson(const kit::Json &json);
    QVariantMap toVariant() const;
};

struct PerformanceChartData {
    QString monthKey;
    double revenue = 0;
    double expenses = 0;
    static PerformanceChartData fromJson(const kit::Json &json);
    QVariantMap toVariant() const;
};

struct RecentInvoice {
    QString type;
    QString title;
    QString subtitle;
    double amount = 0;
    bool isIncome = false;
    static RecentInvoice fromJson(const kit::Json &json);
    QVariantMap toVariant() const;
};

struct RecentTransaction {
    QString title;
    QString category;
    double amount = 0;
    QDateTime date;
    bool isIncome = false;
    static RecentTransaction fromJson(const kit::Json &json);
    QVariantMap toVariant() const;
};

struct DashboardModel {
    HeaderStats headerStats;
    QuickStats quickStats;
    QList<RecentTransaction> recentTransactions;
    QList<RecentInvoice> recentInvoices;
    QList<PerformanceChartData> performanceChart;
    PerformanceMetrics performanceMetrics;
    static DashboardModel fromJson(const kit::Json &json);
};
