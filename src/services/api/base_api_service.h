#pragma once
// The JSON client of the point of sale and the chat assistant: endpoints are appended to
// the API base, every request carries the JSON and bearer headers and has 30 seconds in
// all to complete, and replies map to a request result by their HTTP status.
#include "app/core/class/request_result.h"
#include "kit/log.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class BaseApiService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString lastServerErrorMessage READ lastServerErrorMessage NOTIFY lastServerErrorMessageChanged)
public:
    static QString baseUrl();

    static QCoro::Task<JsonResult> getData(QString endpoint);
    static QCoro::Task<JsonResult> postData(QString endpoint, kit::Json body);
    static QCoro::Task<JsonResult> putData(QString endpoint, kit::Json body);
    static QCoro::Task<JsonResult> deleteData(QString endpoint);

    // The message of the last 500, 502 or 503 reply of any request; never cleared.
    static QString lastServerErrorMessage();
    // The process-wide notifier for views that show the message.
    static BaseApiService *notifier();

    static kit::HeaderList headers();
    static JsonResult handleResponse(int status, const QByteArray &body, const QString &url);

Q_SIGNALS:
    void lastServerErrorMessageChanged();

private:
    static QCoro::Task<JsonResult> send(QByteArray verb, QString endpoint, std::optional<kit::Json> body);
};
