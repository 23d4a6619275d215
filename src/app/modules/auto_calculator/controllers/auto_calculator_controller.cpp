/*
 * Splits an entered amount into net, tax and total at the selected country's rate. The typed text,
 * the tax switch and the country choice each change one input, and calculate() derives the three
 * figures from those inputs alone, so running it twice does no harm. The country table supplies
 * the rate, the currency and the choices offered to QML, and the clipboard report is put together
 * from the figures last calculated.
 */
#include "app/modules/auto_calculator/controllers/auto_calculator_controller.h"

#include "app/core/services/snackbar_service.h"
#include "kit/decimal.h"
#include "kit/property.h"
#include "kit/typed_number.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>
#include <cmath>

// Built once, on the first call, so the returned reference stays valid between calls. The
// percentage in a label is fixed text apart from the rate; change both together.
const QList<AutoCalculatorController::Country> &AutoCalculatorController::countryTable()
{
    static const QList<Country> table{
        {QStringLiteral("SA"), 0.15, QStringLiteral("SAR"), QStringLiteral("SA (15% Tax)")},
        {QStringLiteral("AE"), 0.05, QStringLiteral("AED"), QStringLiteral("AE (5% Tax)")},
        {QStringLiteral("EG"), 0.14, QStringLiteral("EGP"), QStringLiteral("EG (14% Tax)")},
        {QStringLiteral("US"), 0.0, QStringLiteral("USD"), QStringLiteral("US (0% Tax)")},
        {QStringLiteral("GB"), 0.2, QStringLiteral("GBP"), QStringLiteral("GB (20% Tax)")},
    };
    return table;
}

AutoCalculatorController::AutoCalculatorController() = default;

// Connects the two inputs before the first calculation, so later changes to them refresh the
// figures. The country has no connection here, which is why onCountryChanged() calls calculate()
// itself.
void AutoCalculatorController::onInit()
{
    connect(this, &AutoCalculatorController::enteredAmountChanged, this, &AutoCalculatorController::calculate);
    connect(this, &AutoCalculatorController::isTaxIncludedChanged, this, &AutoCalculatorController::calculate);
    calculate();
}

QVariantList AutoCalculatorController::countries()
{
    QVariantList list;
    for (const Country &country : countryTable())
        list << QVariantMap{{QStringLiteral("code"), country.code}, {QStringLiteral("label"), country.label}};
    return list;
}

// A code that is not in the table is taxed at 0, the same as US.
double AutoCalculatorController::rateOf(const QString &code) const
{
    for (const Country &country : countryTable())
        if (country.code == code)
            return country.rate;
    return 0.0;
}

// The cast drops any fraction: 0.14 * 100 comes out a hair above 14 and gives 14.
int AutoCalculatorController::taxPercent() const { return int(rateOf(m_selectedCountry) * 100); }

QString AutoCalculatorController::amountText(double amount) { return kit::formatFixed(amount, 2); }

void AutoCalculatorController::setEnteredAmount(double amount)
{
    kit::assign(this, m_enteredAmount, amount, &AutoCalculatorController::enteredAmountChanged);
}

// Refused text changes only the error key, so the figures keep showing the last accepted amount;
// blank text counts as 0 and clears the error.
void AutoCalculatorController::setAmountText(const QString &text)
{
    const std::optional<double> value = text.trimmed().isEmpty() ? std::optional<double>(0.0) : kit::typedNumber(text);
    kit::assign(this, m_amountError, value ? QString() : QStringLiteral("please_enter_valid_amount"),
                &AutoCalculatorController::amountErrorChanged);
    if (value)
        setEnteredAmount(*value);
}

void AutoCalculatorController::calculate()
{
    const double rate = rateOf(m_selectedCountry);
    if (m_isTaxIncluded) {
        m_totalAmount = m_enteredAmount;
        if (rate > 0) {
            // At 0.15, an entered 115 gives a net of 100 and a tax of 15. Taking the tax as the
            // difference keeps net and tax adding up to the entered total.
            m_netAmount = m_enteredAmount / (1 + rate);
            m_taxAmount = m_totalAmount - m_netAmount;
        } else {
            m_netAmount = m_enteredAmount;
            m_taxAmount = 0;
        }
    } else {
        m_netAmount = m_enteredAmount;
        // At 0.14, an entered 200 gives a tax of 28 and a total of 228.
        m_taxAmount = m_netAmount * rate;
        m_totalAmount = m_netAmount + m_taxAmount;
    }
    // Sent once all three figures are set, so a reader never sees a mix of old and new ones.
    Q_EMIT resultChanged();
}

void AutoCalculatorController::toggleTaxType(bool included)
{
    kit::assign(this, m_isTaxIncluded, included, &AutoCalculatorController::isTaxIncludedChanged);
    calculate();
}

void AutoCalculatorController::onCountryChanged(const QString &code)
{
    if (code.isEmpty())
        return;
    QString currency = QStringLiteral("USD");
    for (const Country &country : countryTable())
        if (country.code == code)
            currency = country.currency;
    kit::assign(this, m_selectedCountry, code, &AutoCalculatorController::selectedCountryChanged);
    kit::assign(this, m_selectedCurrency, currency, &AutoCalculatorController::selectedCurrencyChanged);
    // Must follow the assignment of the country, because calculate() looks the rate up by the
    // stored code.
    calculate();
}

QString AutoCalculatorController::report() const
{
    const QString line = QStringLiteral("-----------------------\n");
    QString text;
    text += QStringLiteral("🧾 تفاصيل الضريبة:\n");
    text += line;
    text += QStringLiteral("📍 الدولة: ") + m_selectedCountry + QStringLiteral(" (") + QString::number(taxPercent())
        + QStringLiteral("%)\n");
    text += QStringLiteral("🔢 نوع المبلغ المدخل: ")
        + (m_isTaxIncluded ? QStringLiteral("شامل الضريبة") : QStringLiteral("غير شامل الضريبة")) + QLatin1Char('\n');
    text += line;
    text += QStringLiteral("💰 المبلغ الأساسي: ") + netText() + QLatin1Char(' ') + m_selectedCurrency + QLatin1Char('\n');
    text += QStringLiteral("🏛️ مبلغ الضريبة: ") + taxText() + QLatin1Char(' ') + m_selectedCurrency + QLatin1Char('\n');
    text += QStringLiteral("💵 الإجمالي النهائي: ") + totalText() + QLatin1Char(' ') + m_selectedCurrency + QLatin1Char('\n');
    text += QStringLiteral("🔗 ملاحظات: ") + (m_resultNotes.isEmpty() ? QStringLiteral("لا يوجد") : m_resultNotes)
        + QLatin1Char('\n');
    text += QStringLiteral("    ");
    return text;
}

void AutoCalculatorController::copyResult()
{
    // The clipboard pointer is checked before use, so the report is built only when there is one
    // to take it.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(report());
    SnackbarService::success(QStringLiteral("Copied_to_clipboard"), QStringLiteral("Details_copied_successfully"));
}
