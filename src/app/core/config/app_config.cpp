/*
 * Joins the server base from the settings with endpoint paths. Every endpoint goes through url(),
 * which reads the base again on each call, so a base changed during the run applies to the next
 * URL built.
 */
#include "app/core/config/app_config.h"

#include "app/core/config/app_settings.h"

namespace AppConfig {

namespace {
const QString kLedger = QStringLiteral("/api/v1/personal-ledger");
}

QString serverBase() { return AppSettings::instance().value(AppSettings::ApiBaseUrl); }
// Plain concatenation: the path brings its own leading slash, and the base should end without one.
QString url(const QString &path) { return serverBase() + path; }

// Id 7 gives the path /api/v1/personal-ledger/contacts/7/archive after the base.
QString archivePersonalContact(qint64 id) { return url(kLedger + QStringLiteral("/contacts/") + QString::number(id) + QStringLiteral("/archive")); }
QString archiveAllPersonalContacts() { return url(QStringLiteral("/api/v1/personal-ledger/archive-all")); }
QString getPersonalContactDetails(qint64 id) { return url(kLedger + QStringLiteral("/contacts/") + QString::number(id)); }
QString createPersonalTransaction() { return url(QStringLiteral("/api/v1/personal-ledger/transactions")); }
QString updatePersonalTransaction(qint64 id) { return url(kLedger + QStringLiteral("/transactions/") + QString::number(id)); }
QString getActivityLogs() { return url(QStringLiteral("/api/v1/personal-ledger/activity-logs")); }
QString updateChartOfAccount(qint64 id) { return url(QStringLiteral("/api/v1/accounting/chart-of-accounts/") + QString::number(id)); }

} // namespace AppConfig
