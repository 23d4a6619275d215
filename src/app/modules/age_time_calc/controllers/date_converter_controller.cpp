/*
 * Converts one typed date between the calendars for the converter page. convert() does the work:
 * it clears both result texts, splits the input at its slashes, reads three numbers and fills
 * either the output or the error. onInit and setConversionDirection call it themselves, whereas
 * setInputText only stores the text, so an edit needs a separate call.
 */
#include "app/modules/age_time_calc/controllers/date_converter_controller.h"

#include "app/modules/age_time_calc/controllers/gregorian_date.h"
#include "hijri/date_converter.h"
#include "kit/clock.h"
#include "kit/property.h"

#include <optional>
#include <stdexcept>

DateConverterController::DateConverterController() = default;

void DateConverterController::onInit()
{
    const QDate today = kit::Clock::instance().now().toLocalTime().date();
    // Year, month, day is the order in which convert() reads the parts back by position.
    setInputText(QStringLiteral("%1/%2/%3").arg(today.year()).arg(today.month()).arg(today.day()));
    convert();
}

void DateConverterController::setInputText(const QString &text)
{
    kit::assign(this, m_inputText, text, &DateConverterController::inputTextChanged);
}

void DateConverterController::setOutputText(const QString &text)
{
    kit::assign(this, m_outputText, text, &DateConverterController::outputTextChanged);
}

void DateConverterController::setErrorText(const QString &text)
{
    kit::assign(this, m_errorText, text, &DateConverterController::errorTextChanged);
}

void DateConverterController::convert()
{
    // Clearing first keeps an old result from standing beside a new error; an empty input ends
    // with both texts empty.
    setErrorText({});
    setOutputText({});
    if (m_inputText.isEmpty())
        return;
    const QStringList fields = m_inputText.split(QLatin1Char('/'));
    // split keeps empty parts: "2024/3/" has three and passes here, to fail below as an invalid
    // date, while "2024/3" has two and gets the format message.
    if (fields.size() != 3) {
        setErrorText(m_isGregorianToHijri ? QStringLiteral("صيغة غير صحيحة (مثال: 2024/3/11)")
                                          : QStringLiteral("صيغة غير صحيحة (مثال: 1445/9/1)"));
        return;
    }
    const std::optional<qint64> year = readDatePart(fields[0]);
    const std::optional<qint64> month = readDatePart(fields[1]);
    const std::optional<qint64> day = readDatePart(fields[2]);
    try {
        // Thrown to reach the catch below, so that text that is no number and a date that is
        // refused get the same message.
        if (!year || !month || !day)
            throw std::invalid_argument("not a number");
        if (m_isGregorianToHijri) {
            // Out-of-range parts roll over: 2023/2/29 is converted as 2023/3/1.
            const std::optional<QDate> date = normalizedGregorianDate(*year, *month, *day);
            if (!date)
                throw std::invalid_argument(DateConverter::kBeforeEpochMessage);
            const HijriDate hijri = DateConverter::toHijri(QDateTime(*date, QTime(0, 0), Qt::LocalTime));
            setOutputText(QStringLiteral("%1/%2/%3").arg(hijri.year).arg(hijri.month).arg(hijri.day));
        } else {
            const QDate date = DateConverter::toGregorian({*year, *month, *day}).date();
            setOutputText(QStringLiteral("%1/%2/%3").arg(date.year()).arg(date.month()).arg(date.day()));
        }
    } catch (const std::invalid_argument &) {
        setErrorText(m_isGregorianToHijri ? QStringLiteral("تاريخ ميلادي غير صالح") : QStringLiteral("تاريخ هجري غير صالح"));
    }
}

void DateConverterController::setConversionDirection(bool gregorianToHijri)
{
    kit::assign(this, m_isGregorianToHijri, gregorianToHijri, &DateConverterController::isGregorianToHijriChanged);
    // The copy is needed because the next line overwrites the input. If the output was empty, the
    // input becomes empty and convert() leaves all the texts empty.
    const QString oldInput = m_inputText;
    setInputText(m_outputText);
    setOutputText(oldInput);
    convert();
}
