#pragma once
// The age and date calculator: a from-date and a to-date held in both calendars at once, the
// days between them and the difference in years, months and days. Every change of a Gregorian
// field converts both dates to Hijri, every change of a Hijri field converts both back; while a
// conversion writes, `isUpdating` turns the other direction away, so a value the user chose
// (31 February, Hijri day 30 of a 29-day month) stays as chosen.
#include "kit/container.h"

#include "app/modules/age_time_calc/controllers/date_converter_controller.h"

#include <QObject>
#include <QString>
#include <memory>
#include <QtQmlIntegration/qqmlintegration.h>

class AgeTimeCalcController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the route's binding registers it")
    Q_PROPERTY(qint64 toDayGregorian READ toDayGregorian WRITE setToDayGregorian NOTIFY toDayGregorianChanged)
    Q_PROPERTY(qint64 toMonthGregorian READ toMonthGregorian WRITE setToMonthGregorian NOTIFY toMonthGregorianChanged)
    Q_PROPERTY(qint64 toYearGregorian READ toYearGregorian WRITE setToYearGregorian NOTIFY toYearGregorianChanged)
    Q_PROPERTY(qint64 fromDayGregorian READ fromDayGregorian WRITE setFromDayGregorian NOTIFY fromDayGregorianChanged)
    Q_PROPERTY(qint64 fromMonthGregorian READ fromMonthGregorian WRITE setFromMonthGregorian NOTIFY fromMonthGregorianChanged)
    Q_PROPERTY(qint64 fromYearGregorian READ fromYearGregorian WRITE setFromYearGregorian NOTIFY fromYearGregorianChanged)
    Q_PROPERTY(qint64 toDayHijri READ toDayHijri WRITE setToDayHijri NOTIFY toDayHijriChanged)
    Q_PROPERTY(qint64 toMonthHijri READ toMonthHijri WRITE setToMonthHijri NOTIFY toMonthHijriChanged)
    Q_PROPERTY(qint64 toYearHijri READ toYearHijri WRITE setToYearHijri NOTIFY toYearHijriChanged)
    Q_PROPERTY(qint64 fromDayHijri READ fromDayHijri WRITE setFromDayHijri NOTIFY fromDayHijriChanged)
    Q_PROPERTY(qint64 fromMonthHijri READ fromMonthHijri WRITE setFromMonthHijri NOTIFY fromMonthHijriChanged)
    Q_PROPERTY(qint64 fromYearHijri READ fromYearHijri WRITE setFromYearHijri NOTIFY fromYearHijriChanged)
    Q_PROPERTY(bool isGregorian READ isGregorian WRITE setIsGregorian NOTIFY isGregorianChanged)
    Q_PROPERTY(bool includeFirstDay READ includeFirstDay WRITE setIncludeFirstDay NOTIFY includeFirstDayChanged)
    Q_PROPERTY(qint64 totalDays READ totalDays NOTIFY totalDaysChanged)
    Q_PROPERTY(QString totalDaysText READ totalDaysText NOTIFY totalDaysChanged)
    Q_PROPERTY(QString gregorianDifference READ gregorianDifference NOTIFY gregorianDifferenceChanged)
    Q_PROPERTY(QString hijriDifference READ hijriDifference NOTIFY hijriDifferenceChanged)
    // The date converter page's controller while that page is open, else null.
    Q_PROPERTY(DateConverterController *dateConverter READ dateConverter NOTIFY dateConverterChanged)
public:
    AgeTimeCalcController();
    ~AgeTimeCalcController() override;

    // Today (local) as the to-date, both dates converted to Hijri, then the fields kept in step.
    void onInit() override;

    qint64 toDayGregorian() const { return m_toDayGregorian; }
    void setToDayGregorian(qint64 value);
    qint64 toMonthGregorian() const { return m_toMonthGregorian; }
    void setToMonthGregorian(qint64 value);
    qint64 toYearGregorian() const { return m_toYearGregorian; }
    void setToYearGregorian(qint64 value);
    qint64 fromDayGregorian() const { return m_fromDayGregorian; }
    void setFromDayGregorian(qint64 value);
    qint64 fromMonthGregorian() const { return m_fromMonthGregorian; }
    void setFromMonthGregorian(qint64 value);
    qint64 fromYearGregorian() const { return m_fromYearGregorian; }
    void setFromYearGregorian(qint64 value);
    qint64 toDayHijri() const { return m_toDayHijri; }
    void setToDayHijri(qint64 value);
    qint64 toMonthHijri() const { return m_toMonthHijri; }
    void setToMonthHijri(qint64 value);
    qint64 toYearHijri() const { return m_toYearHijri; }
    void setToYearHijri(qint64 value);
    qint64 fromDayHijri() const { return m_fromDayHijri; }
    void setFromDayHijri(qint64 value);
    qint64 fromMonthHijri() const { return m_fromMonthHijri; }
    void setFromMonthHijri(qint64 value);
    qint64 fromYearHijri() const { return m_fromYearHijri; }
    void setFromYearHijri(qint64 value);
    bool isGregorian() const { return m_isGregorian; }
    void setIsGregorian(bool value);
    bool includeFirstDay() const { return m_includeFirstDay; }
    void setIncludeFirstDay(bool value);
    qint64 totalDays() const { return m_totalDays; }
    QString totalDaysText() const { return QString::number(m_totalDays); }
    QString gregorianDifference() const { return m_gregorianDifference; }
    QString hijriDifference() const { return m_hijriDifference; }
    bool isUpdating() const { return m_isUpdating; }

    Q_INVOKABLE void convertGregorianToHijri();
    Q_INVOKABLE void convertHijriToGregorian();
    // Days between the dates and both differences.
    Q_INVOKABLE void calculate();

    // A date box's arrows: one step towards `delta`'s sign, only while the value stays within
    // [minimum, maximum] (a value already outside may step back towards the limits).
    Q_INVOKABLE void stepField(const QString &field, int delta, qint64 minimum, qint64 maximum);
    // A date box's number dialog: writes `text` to `field` when it is a whole number within
    // the limits and returns true; otherwise shows the error snackbar and returns false.
    Q_INVOKABLE bool submitField(const QString &field, const QString &text, qint64 minimum, qint64 maximum);

    // "14 سنوات و 5 أشهر و 16 أيام"
    DateConverterController *dateConverter() const { return m_dateConverter.get(); }
    // The date converter page opens over the calculator with a controller of its own, which
    // converts today's date at once; closing the page releases it.
    Q_INVOKABLE void openDateConverter();
    Q_INVOKABLE void closeDateConverter();

    static QString differenceText(qint64 years, qint64 months, qint64 days);

Q_SIGNALS:
    void toDayGregorianChanged();
    void toMonthGregorianChanged();
    void toYearGregorianChanged();
    void fromDayGregorianChanged();
    void fromMonthGregorianChanged();
    void fromYearGregorianChanged();
    void toDayHijriChanged();
    void toMonthHijriChanged();
    void toYearHijriChanged();
    void fromDayHijriChanged();
    void fromMonthHijriChanged();
    void fromYearHijriChanged();
    void isGregorianChanged();
    void includeFirstDayChanged();
    void totalDaysChanged();
    void gregorianDifferenceChanged();
    void hijriDifferenceChanged();
    void dateConverterChanged();

private:
    qint64 fieldValue(const QString &field, bool *known) const;
    void setTotalDays(qint64 value);
    void setDifferences(const QString &gregorian, const QString &hijri);

    qint64 m_toDayGregorian = 0;
    qint64 m_toMonthGregorian = 0;
    qint64 m_toYearGregorian = 0;
    qint64 m_fromDayGregorian = 12;
    qint64 m_fromMonthGregorian = 2;
    qint64 m_fromYearGregorian = 2004;
    qint64 m_toDayHijri = 0;
    qint64 m_toMonthHijri = 0;
    qint64 m_toYearHijri = 0;
    qint64 m_fromDayHijri = 0;
    qint64 m_fromMonthHijri = 0;
    qint64 m_fromYearHijri = 0;
    bool m_isUpdating = false;
    bool m_isGregorian = true;
    bool m_includeFirstDay = false;
    qint64 m_totalDays = 0;
    QString m_gregorianDifference;
    QString m_hijriDifference;
    std::unique_ptr<DateConverterController> m_dateConverter;
};
