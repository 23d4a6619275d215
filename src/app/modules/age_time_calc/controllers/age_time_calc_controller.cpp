/*
 * Keeps a from-date and a to-date in two calendars and works out the span between them. onInit
 * fills in today, converts once and only then connects the date fields' signals to the two
 * converters, so that later edits, whether through a setter, stepField or submitField, flow into
 * the other calendar. Both converters share m_isUpdating, which stops the writes of one from
 * starting the other. calculate reads the fields as they stand; onInit connects no signal to it,
 * so it has to be called. A second controller, owned here, serves the date converter page while
 * that is open.
 */
#include "app/modules/age_time_calc/controllers/age_time_calc_controller.h"

#include "app/core/services/snackbar_host.h"
#include "app/modules/age_time_calc/controllers/gregorian_date.h"
#include "hijri/date_converter.h"
#include "kit/clock.h"
#include "kit/property.h"

#include <cmath>
#include <stdexcept>

AgeTimeCalcController::AgeTimeCalcController() = default;

AgeTimeCalcController::~AgeTimeCalcController() = default;

void AgeTimeCalcController::openDateConverter()
{
    // Opening again while the page is open keeps the present controller and whatever was typed
    // into it.
    if (m_dateConverter)
        return;
    m_dateConverter = std::make_unique<DateConverterController>();
    // Runs before the signal, so that a reader reacting to dateConverterChanged finds today's date
    // already converted.
    m_dateConverter->onInit();
    Q_EMIT dateConverterChanged();
}

void AgeTimeCalcController::closeDateConverter()
{
    if (!m_dateConverter)
        return;
    // The page lets go of it first, then it goes.
    std::unique_ptr<DateConverterController> page = std::move(m_dateConverter);
    // The move has left m_dateConverter null, so readers reacting to this signal get null while
    // the object itself is still alive in `page`.
    Q_EMIT dateConverterChanged();
    page->onClose();
    // release() gives up ownership, or the unique_ptr would delete the object as well;
    // deleteLater() keeps it alive until control returns to the event loop, so a handler still
    // running on it can finish.
    page.release()->deleteLater();
}

void AgeTimeCalcController::onInit()
{
    // The three setters run before any connection exists; otherwise a half-written to-date,
    // today's day with month 0 and year 0, would be converted.
    const QDate today = kit::Clock::instance().now().toLocalTime().date();
    setToDayGregorian(today.day());
    setToMonthGregorian(today.month());
    setToYearGregorian(today.year());
    // Called by hand because the connections below do not exist yet; it also gives the preset
    // from-date, 12 February 2004, its Hijri fields.
    convertGregorianToHijri();
    // Direct connections: a conversion's own writes arrive while isUpdating is still set.
    connect(this, &AgeTimeCalcController::fromDayGregorianChanged, this, &AgeTimeCalcController::convertGregorianToHijri, Qt::DirectConnection);
    connect(this, &AgeTimeCalcController::fromMonthGregorianChanged, this, &AgeTimeCalcController::convertGregorianToHijri, Qt::DirectConnection);
    connect(this, &AgeTimeCalcController::fromYearGregorianChanged, this, &AgeTimeCalcController::convertGregorianToHijri, Qt::DirectConnection);
    connect(this, &AgeTimeCalcController::toDayGregorianChanged, this, &AgeTimeCalcController::convertGregorianToHijri, Qt::DirectConnection);
    connect(this, &AgeTimeCalcController::toMonthGregorianChanged, this, &AgeTimeCalcController::convertGregorianToHijri, Qt::DirectConnection);
    connect(this, &AgeTimeCalcController::toYearGregorianChanged, this, &AgeTimeCalcController::convertGregorianToHijri, Qt::DirectConnection);
    connect(this, &AgeTimeCalcController::fromDayHijriChanged, this, &AgeTimeCalcController::convertHijriToGregorian, Qt::DirectConnection);
    connect(this, &AgeTimeCalcController::fromMonthHijriChanged, this, &AgeTimeCalcController::convertHijriToGregorian, Qt::DirectConnection);
    connect(this, &AgeTimeCalcController::fromYearHijriChanged, this, &AgeTimeCalcController::convertHijriToGregorian, Qt::DirectConnection);
    connect(this, &AgeTimeCalcController::toDayHijriChanged, this, &AgeTimeCalcController::convertHijriToGregorian, Qt::DirectConnection);
    connect(this, &AgeTimeCalcController::toMonthHijriChanged, this, &AgeTimeCalcController::convertHijriToGregorian, Qt::DirectConnection);
    connect(this, &AgeTimeCalcController::toYearHijriChanged, this, &AgeTimeCalcController::convertHijriToGregorian, Qt::DirectConnection);
}

// Like the other date setters, this does no range check; once onInit has run, its signal converts
// both dates again before the setter returns.
void AgeTimeCalcController::setToDayGregorian(qint64 value)
{
    kit::assign(this, m_toDayGregorian, value, &AgeTimeCalcController::toDayGregorianChanged);
}

void AgeTimeCalcController::setToMonthGregorian(qint64 value)
{
    kit::assign(this, m_toMonthGregorian, value, &AgeTimeCalcController::toMonthGregorianChanged);
}

void AgeTimeCalcController::setToYearGregorian(qint64 value)
{
    kit::assign(this, m_toYearGregorian, value, &AgeTimeCalcController::toYearGregorianChanged);
}

void AgeTimeCalcController::setFromDayGregorian(qint64 value)
{
    kit::assign(this, m_fromDayGregorian, value, &AgeTimeCalcController::fromDayGregorianChanged);
}

void AgeTimeCalcController::setFromMonthGregorian(qint64 value)
{
    kit::assign(this, m_fromMonthGregorian, value, &AgeTimeCalcController::fromMonthGregorianChanged);
}

void AgeTimeCalcController::setFromYearGregorian(qint64 value)
{
    kit::assign(this, m_fromYearGregorian, value, &AgeTimeCalcController::fromYearGregorianChanged);
}

void AgeTimeCalcController::setToDayHijri(qint64 value)
{
    kit::assign(this, m_toDayHijri, value, &AgeTimeCalcController::toDayHijriChanged);
}

void AgeTimeCalcController::setToMonthHijri(qint64 value)
{
    kit::assign(this, m_toMonthHijri, value, &AgeTimeCalcController::toMonthHijriChanged);
}

void AgeTimeCalcController::setToYearHijri(qint64 value)
{
    kit::assign(this, m_toYearHijri, value, &AgeTimeCalcController::toYearHijriChanged);
}

void AgeTimeCalcController::setFromDayHijri(qint64 value)
{
    kit::assign(this, m_fromDayHijri, value, &AgeTimeCalcController::fromDayHijriChanged);
}

void AgeTimeCalcController::setFromMonthHijri(qint64 value)
{
    kit::assign(this, m_fromMonthHijri, value, &AgeTimeCalcController::fromMonthHijriChanged);
}

void AgeTimeCalcController::setFromYearHijri(qint64 value)
{
    kit::assign(this, m_fromYearHijri, value, &AgeTimeCalcController::fromYearHijriChanged);
}

void AgeTimeCalcController::setIsGregorian(bool value)
{
    kit::assign(this, m_isGregorian, value, &AgeTimeCalcController::isGregorianChanged);
}

void AgeTimeCalcController::setIncludeFirstDay(bool value)
{
    kit::assign(this, m_includeFirstDay, value, &AgeTimeCalcController::includeFirstDayChanged);
}

// totalDaysText is formatted from the same member and shares this signal, so both properties
// refresh together.
void AgeTimeCalcController::setTotalDays(qint64 value)
{
    kit::assign(this, m_totalDays, value, &AgeTimeCalcController::totalDaysChanged);
}

void AgeTimeCalcController::setDifferences(const QString &gregorian, const QString &hijri)
{
    kit::assign(this, m_gregorianDifference, gregorian, &AgeTimeCalcController::gregorianDifferenceChanged);
    kit::assign(this, m_hijriDifference, hijri, &AgeTimeCalcController::hijriDifferenceChanged);
}

namespace {

QDateTime localMidnight(const QDate &date) { return QDateTime(date, QTime(0, 0), Qt::LocalTime); }

// Reads out-of-range parts the way calculate does: 31 February 2004 is converted as 2 March 2004.
// A date that cannot be built becomes the exception type the converters catch.
HijriDate hijriOf(qint64 year, qint64 month, qint64 day)
{
    const std::optional<QDate> date = normalizedGregorianDate(year, month, day);
    if (!date)
        throw std::invalid_argument(DateConverter::kBeforeEpochMessage);
    return DateConverter::toHijri(localMidnight(*date));
}

} // namespace

void AgeTimeCalcController::convertGregorianToHijri()
{
    // Without this return, writing the Hijri day alone would convert it back together with the old
    // Hijri month and year, and overwrite the Gregorian fields just edited.
    if (m_isUpdating)
        return;
    m_isUpdating = true;
    try {
        const HijriDate from = hijriOf(m_fromYearGregorian, m_fromMonthGregorian, m_fromDayGregorian);
        // The from-date is written before the to-date is looked at, so a rejected to-date does not
        // undo the from-date's new values.
        setFromDayHijri(from.day);
        setFromMonthHijri(from.month);
        setFromYearHijri(from.year);
        const HijriDate to = hijriOf(m_toYearGregorian, m_toMonthGregorian, m_toDayGregorian);
        setToDayHijri(to.day);
        setToMonthHijri(to.month);
        setToYearHijri(to.year);
    } catch (const std::invalid_argument &) {
        // The other calendar's boxes keep their values.
    }
    // Reached after a rejected date too, since the catch falls through to here; a flag left set
    // would turn away later conversions in both directions.
    m_isUpdating = false;
}

// The counterpart of convertGregorianToHijri. Both dates are converted even when one field of one
// date changed, because the signals do not say which field it was.
void AgeTimeCalcController::convertHijriToGregorian()
{
    if (m_isUpdating)
        return;
    m_isUpdating = true;
    try {
        const QDate from = DateConverter::toGregorian({m_fromYearHijri, m_fromMonthHijri, m_fromDayHijri}).date();
        setFromDayGregorian(from.day());
        setFromMonthGregorian(from.month());
        setFromYearGregorian(from.year());
        const QDate to = DateConverter::toGregorian({m_toYearHijri, m_toMonthHijri, m_toDayHijri}).date();
        setToDayGregorian(to.day());
        setToMonthGregorian(to.month());
        setToYearGregorian(to.year());
    } catch (const std::invalid_argument &) {
    }
    m_isUpdating = false;
}

// The unit words are fixed and do not change with the numbers; a negative number keeps its minus
// sign.
QString AgeTimeCalcController::differenceText(qint64 years, qint64 months, qint64 days)
{
    return QString::number(years) + QStringLiteral(" سنوات و ") + QString::number(months) + QStringLiteral(" أشهر و ")
        + QString::number(days) + QStringLiteral(" أيام");
}

void AgeTimeCalcController::calculate()
{
    const std::optional<QDate> from = normalizedGregorianDate(m_fromYearGregorian, m_fromMonthGregorian, m_fromDayGregorian);
    const std::optional<QDate> to = normalizedGregorianDate(m_toYearGregorian, m_toMonthGregorian, m_toDayGregorian);
    if (!from || !to) {
        // Both texts report the unusable date, and totalDays is not touched.
        setDifferences(QStringLiteral("تاريخ غير صالح"), QStringLiteral("تاريخ غير صالح"));
        return;
    }
    // Calendar days, not elapsed time: a span across a daylight-saving change is whole days.
    const qint64 total = from->daysTo(*to) + (m_includeFirstDay ? 1 : 0);
    // Equal dates give 0, or 1 with includeFirstDay; a to-date before the from-date makes the
    // total negative.
    setTotalDays(total);

    // Splits the day count by average lengths, 365.25 days a year and 30.44 a month, and not by
    // calendar months. For 5281 days: 14 years take 5113, the remaining 168 hold 5 months taking
    // 152, and 16 days are left. Days come from subtraction, so the three parts add up to the
    // total.
    const double t = double(total);
    const qint64 years = qint64(std::floor(t / 365.25));
    const qint64 a = qint64(std::floor(double(years) * 365.25));
    const qint64 months = qint64(std::floor(double(total - a) / 30.44));
    const qint64 e = qint64(std::floor(double(months) * 30.44));
    const qint64 days = total - a - e;

    // Subtracts the Hijri fields one by one, so includeFirstDay plays no part here. From
    // 20/12/1424 to 5/1/1446: days -15 borrow a month of 30 and become 15, months -11 drop to -12
    // and become 0, years 22 become 21.
    qint64 hijriDays = m_toDayHijri - m_fromDayHijri;
    qint64 hijriMonths = m_toMonthHijri - m_fromMonthHijri;
    qint64 hijriYears = m_toYearHijri - m_fromYearHijri;
    if (hijriDays < 0) {
        hijriMonths -= 1;
        hijriDays += 30;
    }
    // Must follow the day step, whose borrow can itself push the months below zero.
    if (hijriMonths < 0) {
        hijriYears -= 1;
        hijriMonths += 12;
    }
    setDifferences(differenceText(years, months, days), differenceText(hijriYears, hijriMonths, hijriDays));
}

// Looks a field up by its Q_PROPERTY name. `known` is false for a name that is no property and for
// one of another type, such as the bool isGregorian, so callers must test it before using the
// value.
qint64 AgeTimeCalcController::fieldValue(const QString &field, bool *known) const
{
    const QVariant value = property(field.toLatin1().constData());
    *known = value.isValid() && value.typeId() == QMetaType::LongLong;
    return value.toLongLong();
}

void AgeTimeCalcController::stepField(const QString &field, int delta, qint64 minimum, qint64 maximum)
{
    bool known = false;
    const qint64 value = fieldValue(field, &known);
    if (!known)
        return;
    // Each direction tests only the limit it heads for: with limits 1 to 31, a value of 40 can go
    // down to 39 but not up. setProperty calls the field's setter, so a step on a date field also
    // converts both dates.
    if (delta > 0 && value < maximum)
        setProperty(field.toLatin1().constData(), value + 1);
    else if (delta < 0 && value > minimum)
        setProperty(field.toLatin1().constData(), value - 1);
}

bool AgeTimeCalcController::submitField(const QString &field, const QString &text, qint64 minimum, qint64 maximum)
{
    bool known = false;
    fieldValue(field, &known);
    // An unknown field name returns false without a snackbar; the message below is about the
    // number typed.
    if (!known)
        return false;
    const std::optional<qint64> value = readDatePart(text);
    // The limits apply to this field alone, so with limits 1 to 31 day 31 is accepted whatever the
    // month.
    if (value && *value >= minimum && *value <= maximum) {
        setProperty(field.toLatin1().constData(), *value);
        return true;
    }
    // Without a messenger to show the message, the return value alone reports the rejection.
    if (rootMessengerKey) {
        SnackbarContent content;
        content.type = SnackbarType::error;
        content.title = QStringLiteral("خطأ");
        content.message = QStringLiteral("الرجاء إدخال رقم بين ") + QString::number(minimum) + QStringLiteral(" و ")
            + QString::number(maximum);
        rootMessengerKey->showSnackBar(content, nullptr);
    }
    return false;
}
