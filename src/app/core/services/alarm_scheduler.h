#pragma once
// The program's alarms. The desktop has no alarm service that would start us at a given time,
// so the schedule is kept here, in one file beside the other stores: one-shot and periodic
// alarms, each under the namespace of its owner (the ledger's contact reminders and the
// reminders each number their alarms on their own, so equal numbers never meet). A due alarm
// is handed to its owner's handler while the program runs; alarms that fell due while it was
// closed are handed over once at the next start. Nothing starts the program for an alarm.
#include "kit/clock.h"
#include "kit/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

struct ScheduledAlarm {
    QString owner;
    int id = 0;
    QDateTime time;            // the next run, local time
    qint64 periodSeconds = 0;  // 0 for a one-shot alarm
    kit::Json params = kit::Json::object();
};

class AlarmScheduler : public QObject
{
    Q_OBJECT
public:
    // Runs when an alarm of the owner is due, with its number and the parameters it was armed with.
    using Handler = std::function<void(int id, const kit::Json &params)>;

    // The process's scheduler, over defaultFile().
    static AlarmScheduler &instance();
    // The file beside the other stores; looked up at each read and write when `file` is empty.
    explicit AlarmScheduler(QString file = {}, QObject *parent = nullptr);
    ~AlarmScheduler() override;
    static QString defaultFile();

    // Who shows the alarms of `owner`; an empty handler forgets the owner's.
    void setHandler(const QString &owner, Handler handler);

    // Reads the saved schedule and hands over at once what fell due while the program was closed:
    // a one-shot alarm once, a periodic alarm once, keeping its phase. Later calls do nothing.
    void start();
    bool isStarted() const { return m_started; }

    // Each answers whether the schedule changed and was saved. The same owner and number replace
    // the alarm armed before; a time already past is due at once.
    bool armOneShot(const QString &owner, int id, const QDateTime &time, kit::Json params);
    // First run at `firstRun`, then every `periodSeconds` (a fixed length of time).
    bool armPeriodic(const QString &owner, int id, const QDateTime &firstRun, qint64 periodSeconds, kit::Json params);
    // False when the owner had no alarm of that number.
    bool cancel(const QString &owner, int id);

    // The alarms still to come, soonest first; every owner's when `owner` is empty.
    QList<ScheduledAlarm> pending(const QString &owner = {}) const;

private:
    QString file() const;
    void ensureLoaded();
    bool put(ScheduledAlarm alarm);
    bool save(const QList<ScheduledAlarm> &schedule) const;
    void arm();
    void fireDue();

    QString m_file;
    QList<ScheduledAlarm> m_schedule;
    QHash<QString, Handler> m_handlers;
    kit::Timer m_timer;
    bool m_loaded = false;
    bool m_started = false;
};
