/*
 * Asks the exchange-rate service for the latest rates, reading its address and key from the
 * settings on each call, so a change needs no restart. getRates lets ratesUrl build the address
 * and sends nothing when that comes back empty.
 */
#include "app/data/datasource/remote/currency/currency_data.h"

#include "app/core/class/crud.h"
#include "app/core/config/app_settings.h"
#include "kit/log.h"

#include <QUrl>

namespace {
Q_LOGGING_CATEGORY(lcRates, "qalvorin.currency.rates")

QCoro::Task<JsonResult> failed(StatusRequest status) { co_return fail(status); }

// The service's address as set, without a trailing "/".
QString baseAddress()
{
    QString base = AppSettings::instance().value(AppSettings::ExchangeRateBaseUrl);
    // ratesUrl adds its own slash, so "host//" becomes "host"; an address of "/" alone becomes
    // empty and counts as not set.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}
} // namespace

CurrencyData::MissingSettings CurrencyData::missingSettings()
{
    return {baseAddress().isEmpty(), AppSettings::instance().value(AppSettings::ExchangeRateKey).isEmpty()};
}

QString CurrencyData::ratesUrl(const QString &baseCode)
{
    const QString base = baseAddress();
    const QString key = AppSettings::instance().value(AppSettings::ExchangeRateKey);
    if (base.isEmpty() || key.isEmpty())
        return {};
    // A code is a single segment whatever it holds: "/", "?" or "#" in it cannot reach
    // another path or add a query.
    const auto segment = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    // Base "host", key "K" and code "A/B" give "host/v6/K/latest/A%2FB".
    return base + QStringLiteral("/v6/") + segment(key) + QStringLiteral("/latest/") + segment(baseCode);
}

QCoro::Task<JsonResult> CurrencyData::getRates(QString baseCode)
{
    const QString url = ratesUrl(baseCode);
    if (url.isEmpty()) {
        KIT_LOG(lcRates, QStringLiteral("Exchange-rate service not configured"));
        // This method is not a coroutine, so the failure is wrapped in a task by failed().
        return failed(StatusRequest::serverfailure);
    }
    return m_crud.getData(url);
}
