#pragma once
// The currency converter: an amount in one of 17 currencies shown in another at the latest
// rates of the exchange-rate service. Made by its page and living as long as the route; it
// has its own exchange-rate client over its own request class.
#include "app/core/class/crud.h"
#include "app/core/class/status_request.h"
#include "app/data/datasource/remote/currency/currency_data.h"
#include "kit/container.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class CurrencyConverterController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the currency converter page")
    Q_PROPERTY(QStringList currencies READ currencies CONSTANT)
    Q_PROPERTY(StatusRequestNs::StatusRequest statusRequest READ statusRequest NOTIFY statusRequestChanged)
    // The translation key of what the failure panel says besides its sign (the exchange-rate
    // service is not set), or the empty text.
    Q_PROPERTY(QString failureText READ failureText NOTIFY failureTextChanged)
    Q_PROPERTY(double amount READ amount NOTIFY amountChanged)
    Q_PROPERTY(QString amountText READ amountText NOTIFY amountChanged)
    // The translation key of what is wrong with the typed amount, or the empty text.
    Q_PROPERTY(QString amountError READ amountError NOTIFY amountErrorChanged)
    Q_PROPERTY(QString fromCurrency READ fromCurrency NOTIFY fromCurrencyChanged)
    Q_PROPERTY(QString toCurrency READ toCurrency NOTIFY toCurrencyChanged)
    Q_PROPERTY(double convertedAmount READ convertedAmount NOTIFY convertedAmountChanged)
    Q_PROPERTY(QString convertedAmountText READ convertedAmountText NOTIFY convertedAmountChanged)
public:
    explicit CurrencyConverterController(QObject *parent = nullptr);

    void onInit() override;

    static QStringList currencies();
    StatusRequest statusRequest() const { return m_statusRequest; }
    QString failureText() const { return m_failureText; }
    const QMap<QString, double> &rates() const { return m_rates; }
    double amount() const { return m_amount; }
    // The amount as the field starts with it: its shortest decimal text with at least one
    // fractional digit ("1.0", "12.5").
    QString amountText() const;
    QString amountError() const { return m_amountError; }
    QString fromCurrency() const { return m_fromCurrency; }
    QString toCurrency() const { return m_toCurrency; }
    double convertedAmount() const { return m_convertedAmount; }
    // Two decimals: "66.50".
    QString convertedAmountText() const;

    // The display symbol of a code; reads nothing of the controller.
    Q_INVOKABLE static QString getCurrencySymbol(const QString &code);

    Q_INVOKABLE void fetchRates() { fetchRatesAsync(); }
    Q_INVOKABLE void convert();
    // Blank text is 0; text the one reader of typed numbers refuses sets amountError and
    // leaves the amount as it was.
    Q_INVOKABLE void onAmountChanged(const QString &text);
    Q_INVOKABLE void onFromCurrencyChanged(const QString &code);
    Q_INVOKABLE void onToCurrencyChanged(const QString &code);
    Q_INVOKABLE void swapCurrencies();

    // Loads the rates of `fromCurrency`. Only the latest request counts: a reply to an earlier
    // one (for a base no longer chosen) is dropped.
    QCoro::Task<void> fetchRatesAsync();

Q_SIGNALS:
    void statusRequestChanged();
    void failureTextChanged();
    void amountChanged();
    void amountErrorChanged();
    void fromCurrencyChanged();
    void toCurrencyChanged();
    void convertedAmountChanged();

private:
    void setStatusRequest(StatusRequest status);

    Crud m_crud;
    CurrencyData m_currencyData{m_crud};
    StatusRequest m_statusRequest = StatusRequest::none;
    QString m_failureText;
    QMap<QString, double> m_rates;
    double m_amount = 1.0;
    QString m_amountError;
    QString m_fromCurrency = QStringLiteral("SAR");
    QString m_toCurrency = QStringLiteral("YER");
    double m_convertedAmount = 0.0;
    quint64 m_requestSerial = 0;
};
