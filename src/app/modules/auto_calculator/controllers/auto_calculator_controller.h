#pragma once
// The VAT calculator: adds the tax of one of five countries to an amount or takes it out of
// an amount that includes it, and copies a short report of the figures to the clipboard.
// Nothing is stored or sent.
#include "kit/container.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

class AutoCalculatorController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the route's binding registers it")
    Q_PROPERTY(double enteredAmount READ enteredAmount WRITE setEnteredAmount NOTIFY enteredAmountChanged)
    // The translation key of what is wrong with the typed amount, or the empty text.
    Q_PROPERTY(QString amountError READ amountError NOTIFY amountErrorChanged)
    Q_PROPERTY(bool isTaxIncluded READ isTaxIncluded NOTIFY isTaxIncludedChanged)
    Q_PROPERTY(QString selectedCountry READ selectedCountry NOTIFY selectedCountryChanged)
    Q_PROPERTY(QString selectedCurrency READ selectedCurrency NOTIFY selectedCurrencyChanged)
    Q_PROPERTY(double netAmount READ netAmount NOTIFY resultChanged)
    Q_PROPERTY(double taxAmount READ taxAmount NOTIFY resultChanged)
    Q_PROPERTY(double totalAmount READ totalAmount NOTIFY resultChanged)
    // The amounts as shown: two decimals, a full stop, no grouping.
    Q_PROPERTY(QString netText READ netText NOTIFY resultChanged)
    Q_PROPERTY(QString taxText READ taxText NOTIFY resultChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY resultChanged)
    // The selected country's rate in whole percent (14 for Egypt).
    Q_PROPERTY(int taxPercent READ taxPercent NOTIFY selectedCountryChanged)
    // The country list: {code, label} in table order; the label is a translation key.
    Q_PROPERTY(QVariantList countries READ countries CONSTANT)
public:
    struct Country {
        QString code;
        double rate;
        QString currency;
        QString label;
    };
    static const QList<Country> &countryTable();

    AutoCalculatorController();

    void onInit() override;

    double enteredAmount() const { return m_enteredAmount; }
    QString amountError() const { return m_amountError; }
    void setEnteredAmount(double amount);
    bool isTaxIncluded() const { return m_isTaxIncluded; }
    QString selectedCountry() const { return m_selectedCountry; }
    QString selectedCurrency() const { return m_selectedCurrency; }
    double netAmount() const { return m_netAmount; }
    double taxAmount() const { return m_taxAmount; }
    double totalAmount() const { return m_totalAmount; }
    QString netText() const { return amountText(m_netAmount); }
    QString taxText() const { return amountText(m_taxAmount); }
    QString totalText() const { return amountText(m_totalAmount); }
    int taxPercent() const;
    QString resultNotes() const { return m_resultNotes; }
    static QVariantList countries();

    // The amount field's text read as a floating-point number (sign and exponent accepted);
    // 0 for anything else.
    // Blank text is 0; text the one reader of typed numbers refuses sets amountError and
    // leaves the entered amount as it was.
    Q_INVOKABLE void setAmountText(const QString &text);
    Q_INVOKABLE void calculate();
    Q_INVOKABLE void toggleTaxType(bool included);
    // An empty code does nothing; an unknown one gets "USD".
    Q_INVOKABLE void onCountryChanged(const QString &code);
    // Puts report() on the clipboard and shows the success snackbar.
    Q_INVOKABLE void copyResult();

    // The clipboard report, in Arabic.
    QString report() const;
    static QString amountText(double amount);

Q_SIGNALS:
    void enteredAmountChanged();
    void amountErrorChanged();
    void isTaxIncludedChanged();
    void selectedCountryChanged();
    void selectedCurrencyChanged();
    void resultChanged();

private:
    double rateOf(const QString &code) const;

    double m_enteredAmount = 0.0;
    QString m_amountError;
    bool m_isTaxIncluded = false;
    QString m_selectedCountry = QStringLiteral("SA");
    QString m_selectedCurrency = QStringLiteral("SAR");
    double m_netAmount = 0.0;
    double m_taxAmount = 0.0;
    double m_totalAmount = 0.0;
    QString m_resultNotes;
};
