#pragma once
// Full-URL request classes of sign-in, the home dashboard, the profile, bookkeeping, reports
// and the personal ledger. Crud and CrudJson first check that the network is reachable and
// give a request 30 seconds in all; an upload of CrudWithFile ends after 30 seconds without
// progress. A request that ends so gives serverException.
#include "app/core/class/request_result.h"
#include "kit/log.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

using FormFields = QList<QPair<QString, QString>>;

class Crud : public QObject
{
    Q_OBJECT
public:
    QCoro::Task<JsonResult> getData(QString url);
    QCoro::Task<JsonResult> postData(QString url, FormFields fields);
    QCoro::Task<JsonResult> deleteData(QString url);
};

class CrudJson : public QObject
{
    Q_OBJECT
public:
    QCoro::Task<JsonResult> postData(QString url, kit::Json body);
    QCoro::Task<JsonResult> putData(QString url, kit::Json body);

private:
    QCoro::Task<JsonResult> send(QByteArray verb, QString url, kit::Json body);
};

class CrudWithFile : public QObject
{
    Q_OBJECT
public:
    // Multipart POST of the text fields and, when `filePath` names an existing file, one file
    // part named "attachment". Updates send the field "_method" set to "PUT". A 2xx or 422
    // reply object is the result; other statuses are a server failure.
    QCoro::Task<JsonResult> postDataWithFile(QString url, FormFields fields, QString filePath = {});
};

// Whether `target` lies on the API base: the same scheme, host and port.
bool onApiBase(const QUrl &target);

// "Bearer " + the stored token, as stored, when the preference exists and `target` lies on the
// API base (same scheme, host and port): an outside service never sees the user's token.
// Noted on `logChannel` when one is given.
kit::HeaderList withBearer(const QUrl &target, kit::HeaderList headers, kit::Channel logChannel = nullptr);
// "Bearer " + `token` for the features that look their token up in an order of their own;
// likewise only when `target` lies on the API base.
kit::HeaderList withBearer(const QUrl &target, kit::HeaderList headers, const QString &token);

// The URL as the log may show it: every secret setting in it written "***".
QString loggableUrl(const QString &url);
