#pragma once
// The public exchange-rate service: the latest rates of every currency against one base. Its
// address and key are settings; the key is a segment of the request path, so the request
// URL is never logged in full, and the user's bearer token is never sent there.
#include "app/core/class/request_result.h"

#include <QString>
#include <qcoro/qcorotask.h>

class Crud;

class CurrencyData
{
public:
    explicit CurrencyData(Crud &crud) : m_crud(crud) {}

    // The decoded reply for `baseCode` (read it with CurrencyResponse::fromJson), or the
    // failure: offlinefailure, serverfailure (an HTTP error, or no address or key set),
    // serverException. Nothing is cached.
    QCoro::Task<JsonResult> getRates(QString baseCode);

    // Base address + "/v6/" + key + "/latest/" + code, the code as one path segment; empty
    // while the address or the key is not set.
    static QString ratesUrl(const QString &baseCode);

    // Which of the two settings is not set (both false: the service can be asked).
    struct MissingSettings {
        bool address = false;
        bool key = false;
    };
    static MissingSettings missingSettings();

private:
    Crud &m_crud;
};
