#pragma once
// The durable record of changes in doubt.
//
// A guarded change is written here before its request goes out and leaves only when its
// outcome is known or its user settles it, so a closed form, a sign-out or a restart never
// forgets it. Each entry belongs to its owner (the user and business signed in when it was
// sent), to the guard that sent it (by name) and to an area of that guard. It holds how the
// user knows the change, the print of its request (a hash: no body, token or header), the time
// it was sent with, a like record a look named, the user's word, and how a look reads and
// judges (as data; null when the change's look cannot be told as data, and then, after a
// restart, nobody can tell without the user's word).
//
// One file in the data folder, readable by its user alone, written whole at each change. A
// file that cannot be read is told (a log line and a notice) and kept aside, never emptied.
#include "kit/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// What a look at the server says of a change in doubt.
enum class Appeared { yes, no, cannotTell };

// What a look saw, and the record it took for the change when its probe names one.
struct Sight {
    Appeared appeared = Appeared::cannotTell;
    QString taken;
};
using Look = std::function<QCoro::Task<Sight>()>;

struct RecordedChange {
    QString owner;
    QString guard;
    QString area;
    QString label;
    bool wholeArea = false;
    // The hash of the request's print; empty when the request went out without one.
    QByteArray print;
    QDateTime sentAt;
    QString likeRecord;
    std::optional<Appeared> verdict;
    // How a look reads and judges, as data (see change_probes.h); null when it cannot be told so.
    kit::Json look;
    // Not kept in the file: the request is on its way in this process (not in doubt yet).
    bool sending = false;

    QString shown() const { return label.isEmpty() ? area : label; }
};

class ChangeRecord : public QObject
{
    Q_OBJECT
public:
    // The record of the data folder (the container's, for the life of the process).
    static ChangeRecord &instance();
    // The file of the record in the data folder.
    static QString defaultFile();

    explicit ChangeRecord(QString file = defaultFile(), QObject *parent = nullptr);

    // The hash a request's print is kept by.
    static QByteArray printHash(const QByteArray &print);

    // The entry of `owner` in `area` of the guard `guard`; none when there is none.
    const RecordedChange *find(const QString &owner, const QString &guard, const QString &area) const;
    // Every entry of `owner` (of `guard` when given), in the order they were sent.
    QList<RecordedChange> of(const QString &owner, const QString &guard = {}) const;
    // Keeps `change` in place of any entry of its owner, guard and area, and writes the file.
    void keep(RecordedChange change);
    // Drops the entry; false when there was none.
    bool drop(const QString &owner, const QString &guard, const QString &area);
    // Changes the entry in place and writes the file; nothing when there is none.
    void update(const QString &owner, const QString &guard, const QString &area,
                const std::function<void(RecordedChange &)> &change);

    // The look of an entry made in this process (its probe's own), none after a restart.
    Look liveLook(const RecordedChange &change) const;
    void setLiveLook(const RecordedChange &change, Look look);

    // The file was damaged and was kept aside under this name (in place when it could not be
    // moved; empty when it was sound).
    QString keptAside() const { return m_keptAside; }

Q_SIGNALS:
    void changed();

private:
    static QString keyOf(const QString &owner, const QString &guard, const QString &area);
    void load();
    void write();

    QString m_file;
    QList<RecordedChange> m_changes;
    QHash<QString, Look> m_looks;
    QString m_keptAside;
    bool m_writable = true;
};
