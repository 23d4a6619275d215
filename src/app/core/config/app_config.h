#pragma once
#include <QString>

// Full URLs on the business server: the server base (a setting) followed by a path.
namespace AppConfig {

QString serverBase();
QString url(const QString &path);

QString archivePersonalContact(qint64 id);
QString archiveAllPersonalContacts();
QString getPersonalContactDetails(qint64 id);
QString createPersonalTransaction();
QString updatePersonalTransaction(qint64 id);
QString getActivityLogs();
QString updateChartOfAccount(qint64 id);

} // namespace AppConfig
