/*
 * Fetches the rates of the source currency and multiplies the typed amount by the target's rate.
 * The rates belong to one base, so a new source or a swap needs another request, while a new
 * amount or target is worked out at once from the rates already held. Both paths end in convert().
 */
#include "app/modules/currency_converter/controllers/currency_converter_controller.h"

#include "app/data/models/currency/currency_response.h"
#include "app/data/models/currency/currency_symbols.h"
#include "kit/decimal.h"
#include "kit/log.h"
#include "kit/property.h"
#include "kit/typed_number.h"

#include <QPointer>
#include <cmath>

namespace {
Q_LOGGING_CATEGORY(lcConverter, "qalvorin.currency.converter")
} // namespace

CurrencyConverterController::CurrencyConverterController(QObject *parent) : QObject(parent) {}

void CurrencyConverterController::onInit() { fetchRatesAsync(); }

QStringList CurrencyConverterController::currencies()
{
    return {QStringLiteral("SAR"), QStringLiteral("YER"), QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("KWD"),
            QStringLiteral("OMR"), QStringLiteral("QAR"), QStringLiteral("AED"), QStringLiteral("EGP"), QStringLiteral("GBP"),
            QStringLiteral("JPY"), QStringLiteral("CHF"), QStringLiteral("CAD"), QStringLiteral("AUD"), QStringLiteral("CNY"),
            QStringLiteral("INR"), QStringLiteral("TRY")};
}

QString CurrencyConverterController::amountText() const { return kit::fromStd(kit::Json(m_amount).dump()); }

QString CurrencyConverterController::convertedAmountText() const { return kit::formatFixed(m_convertedAmount, 2); }

QString CurrencyConverterController::getCurrencySymbol(const QString &code) { return currencySymbol(code); }

void CurrencyConverterController::setStatusRequest(StatusRequest status)
{
    kit::assign(this, m_statusRequest, status, &CurrencyConverterController::statusRequestChanged);
}

QCoro::Task<void> CurrencyConverterController::fetchRatesAsync()
{
    QPointer<CurrencyConverterController> self(this);
    // Each call takes the next number and compares it after the wait: if requests 1 and 2 are both
    // out, reply 1 finds m_requestSerial at 2 and is dropped, even when it arrives last. The
    // lifetime guard is tested before the number, as the number is itself a member.
    const quint64 serial = ++m_requestSerial;
    setStatusRequest(StatusRequest::loading);
    const JsonResult result = co_await m_currencyData.getRates(m_fromCurrency);
    // Gone with its page, or overtaken by a request for another base.
    if (!self || serial != m_requestSerial)
        co_return;
    if (result.isFailure()) {
        // Without the service's address or key no request went out: the panel names what is
        // missing.
        const CurrencyData::MissingSettings missing = CurrencyData::missingSettings();
        // The case of both settings missing is tested first, or the address text would hide the
        // missing key. With neither missing the text is empty and the status alone tells of the
        // failure.
        const QString text = missing.address && missing.key ? QStringLiteral("exchange_rates_not_configured")
                             : missing.address                ? QStringLiteral("exchange_rates_address_missing")
                             : missing.key                    ? QStringLiteral("exchange_rates_key_missing")
                                                              : QString();
        // Set ahead of the status, so that whoever reacts to the status finds the matching text.
        kit::assign(this, m_failureText, text, &CurrencyConverterController::failureTextChanged);
        setStatusRequest(result.failure());
        co_return;
    }
    const std::optional<CurrencyResponse> response = CurrencyResponse::fromJson(result.value());
    if (!response) {
        KIT_LOG(lcConverter, QStringLiteral("❌ The exchange-rate reply could not be read"));
        setStatusRequest(StatusRequest::serverfailure);
        co_return;
    }
    // A readable reply can still carry the service's own refusal, so this is checked apart from
    // parsing.
    if (!response->isSuccess()) {
        KIT_LOG(lcConverter, QStringLiteral("❌ The exchange-rate service answered: ") + response->result);
        setStatusRequest(StatusRequest::serverfailure);
        co_return;
    }
    // The rates must be in place before convert(), which reads them.
    m_rates = response->conversionRates;
    kit::assign(this, m_failureText, QString(), &CurrencyConverterController::failureTextChanged);
    setStatusRequest(StatusRequest::success);
    convert();
}

void CurrencyConverterController::convert()
{
    // A lookup with operator[] would insert a rate of 0 for an unknown code. Here a missing rate,
    // as before the first reply, leaves the last result standing. Otherwise 12.5 at a rate of 4
    // gives 50.
    const auto rate = m_rates.constFind(m_toCurrency);
    if (rate == m_rates.constEnd())
        return;
    kit::assign(this, m_convertedAmount, m_amount * *rate, &CurrencyConverterController::convertedAmountChanged);
}

void CurrencyConverterController::onAmountChanged(const QString &text)
{
    const std::optional<double> value = text.trimmed().isEmpty() ? std::optional<double>(0.0) : kit::typedNumber(text);
    // Assigned for good and bad text alike, so a valid amount clears an earlier error.
    kit::assign(this, m_amountError, value ? QString() : QStringLiteral("please_enter_valid_amount"),
                &CurrencyConverterController::amountErrorChanged);
    if (!value)
        return;
    kit::assign(this, m_amount, *value, &CurrencyConverterController::amountChanged);
    convert();
}

void CurrencyConverterController::onFromCurrencyChanged(const QString &code)
{
    if (code.isEmpty())
        return;
    // The code is stored first because the request reads m_fromCurrency. The task is not awaited:
    // it starts at once and runs up to its first wait. Choosing the same code again still sends a
    // request.
    kit::assign(this, m_fromCurrency, code, &CurrencyConverterController::fromCurrencyChanged);
    fetchRatesAsync();
}

void CurrencyConverterController::onToCurrencyChanged(const QString &code)
{
    if (code.isEmpty())
        return;
    kit::assign(this, m_toCurrency, code, &CurrencyConverterController::toCurrencyChanged);
    convert();
}

void CurrencyConverterController::swapCurrencies()
{
    // Both codes change before either signal, so no handler sees the same currency on both sides.
    // The result for the new pair is worked out when its rates arrive.
    std::swap(m_fromCurrency, m_toCurrency);
    Q_EMIT fromCurrencyChanged();
    Q_EMIT toCurrencyChanged();
    fetchRatesAsync();
}
