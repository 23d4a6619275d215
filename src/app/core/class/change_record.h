#pragma once
// The durable record of changes in doubt.
//
// A guarded change is written here before its request goes out and leaves only when its
// outcome is known or its user settles it, so a closed form, a sign-out or a restart never
// forgets it. Each entry belongs to its owner (the user and business signed in when it was
// sent), to the guard that sent it (by name) and to an area of that guard. It holds how the
// user knows the change, the print of its request (a hash: no body, token or header), the time
// it was sent with, a like record a look named, the user's word, how a look reads and judges
// (as data; null when the change's look cannot be told as data, and then, after a restart,
// nobody can tell without the user's word), and what its form held as its user entered it (so
// that the form opened again after a restart holds it; never a token, header or password).
//
// An owner is "server|business|user" (see SessionService::signedInOwner), its business empty
// when the stores did not know it when the change was sent. A doubt stays its user's whatever
// the stores learn of them later: an entry of the same server and user whose business was not
// known is theirs, and so is one made while the stores knew the user by name alone (before a
// sign-in stored their id); each is written under the owner the stores know now once a sign-in
// (or the start) names it (adopt). An entry whose business is known is that business's alone:
// never another's, nor taken by a sign-in that does not name its business.
//
// One file in the data folder, readable by its user alone, written whole at each change. Each
// write reads the file again first. A file that cannot be read, at the start or damaged while
// the application runs (another program wrote into it), is told (a log line and a notice,
// saying what is wrong and where) and never written over: one that does not parse is kept aside
// under a name of its own and the record is written in its place; one that cannot be opened at
// all (a folder in its place, a file this user may not read) stays as it is, so the record takes
// changes again as soon as the path is mended, without a restart. A folder that takes no file
// is told at the start too. A change the file cannot take before it is sent (a
// full disk, a folder that cannot be written, a file that cannot be read) is not held at all
// and is not sent: held in memory alone, a lost answer would be forgotten at a restart. Any
// other write that fails is logged, and the process goes on with the record as it should be:
// the next write that the file takes carries the whole of it.
#include "kit/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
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
    // For a change whose request carries its time of sending: that time, and the hash of what
    // it sends besides it (see ChangeGuard::momentOf).
    QDateTime sentAt;
    QByteArray undated;
    QString likeRecord;
    std::optional<Appeared> verdict;
    // How a look reads and judges, as data (see change_probes.h); null when it cannot be told so.
    kit::Json look;
    // What the form held when the change was sent, as its user entered it (no token, header or
    // password); null when the form keeps nothing. See ChangeKey::form.
    kit::Json form;
    // Not kept in the file: the request is on its way in this process (not in doubt yet).
    bool sending = false;

    QString shown() const { return label.isEmpty() ? area : label; }
};

class ChangeRecord : public QObject
{
    Q_OBJECT
public:
    // The record of the data folder (the container's, for the life of the process), or the one
    // set in its place (tests: another device's record).
    static ChangeRecord &instance();
    static void setInstance(ChangeRecord *record);
    // The file of the record in the data folder.
    static QString defaultFile();

    explicit ChangeRecord(QString file = defaultFile(), QObject *parent = nullptr);

    // The hash a request's print is kept by.
    static QByteArray printHash(const QByteArray &print);

    // Whether an entry of `held` belongs to the user signed in as `owner`: the same owner, or the
    // same server and user when the entry's business was not known.
    static bool sameUser(const QString &held, const QString &owner);
    // `owner` is signed in, and was known before as `formerly` (the owners the stores gave the
    // same user with less known of them: by name, before their id was stored). Writes the
    // entries of that user whose business was not known, or that were made under a former
    // owner, under `owner`; an entry that cannot move (the owner has one in its place) stays
    // found as the user's.
    void adopt(const QString &owner, const QStringList &formerly = {});

    // Entries are asked for by the owner signed in, and found by their user (see sameUser).
    // The entry of `owner` in `area` of the guard `guard`; none when there is none.
    const RecordedChange *find(const QString &owner, const QString &guard, const QString &area) const;
    // Every entry of `owner` (of `guard` when given), in the order they were sent.
    QList<RecordedChange> of(const QString &owner, const QString &guard = {}) const;
    // Keeps `change` in place of any entry of its owner, guard and area, and writes the file (the
    // entry is held in this process alone when the file cannot be written).
    void keep(RecordedChange change);
    // Keeps a change about to be sent, as keep does, only when the file takes it. Otherwise the
    // record stays as it was, the change must not be sent, and the user is told why: false.
    bool keepBeforeSending(const RecordedChange &change);
    // Drops the entry; false when there was none.
    bool drop(const QString &owner, const QString &guard, const QString &area);
    // Changes the entry in place and writes the file; nothing when there is none.
    void update(const QString &owner, const QString &guard, const QString &area,
                const std::function<void(RecordedChange &)> &change);

    // The look of an entry made in this process (its probe's own), none after a restart.
    Look liveLook(const RecordedChange &change) const;
    void setLiveLook(const RecordedChange &change, Look look);

    // The file did not parse and was moved aside under this name; empty otherwise.
    QString keptAside() const { return m_keptAside; }
    // What is wrong with the file, as the user is told it: a translation key (empty when
    // nothing is) and where, as its placeholders "path" and "aside".
    struct Trouble {
        QString key;
        QString path;
        QString aside;
        QString text() const;
    };
    Trouble trouble() const;
    // The file could be read (or was missing) when last tried.
    bool readable() const { return m_readable; }

Q_SIGNALS:
    void changed();
    // A change was not sent: the record could not be written (see keepBeforeSending).
    void notWritten();
    // The file was found damaged while the application runs (told as at the start).
    void troubleFound();
    // A write went through after the record could not take one (or after a start that found
    // it unreadable or its folder unwritable): what was told of it is past.
    void takesChangesAgain();

private:
    static QString keyOf(const QString &owner, const QString &guard, const QString &area);
    // Reads the file, taking its entries in with those held in memory; false when it cannot be
    // read (nothing is written over it then). `tell`: a file found damaged is told.
    bool read(bool tell);
    // Reads the file again before a write: damaged meanwhile, it is kept aside and told.
    void readAgain();
    // Tells that the file could not be read (kept aside, or left as it is).
    void tellDamage();
    // Whether the entry of `held` is the signed-in user's as `owner` (see sameUser and adopt).
    bool belongs(const QString &held, const QString &owner) const;
    // Puts `change` in place of any entry of its owner, guard and area.
    void place(RecordedChange change);
    // Writes the file whole; false when it could not be written.
    bool write();

    QString m_file;
    QList<RecordedChange> m_changes;
    QHash<QString, Look> m_looks;
    QString m_keptAside;
    // The file could be read (or was missing): only then is it written.
    bool m_readable = true;
    // The record's folder took a file at the start; set again by the next write that goes through.
    bool m_folderWritable = true;
    // Something kept the record from taking changes since the last write that went through.
    bool m_troubled = false;
    // The user signed in, as adopt was last told, and the owners they were known as before.
    QString m_signedIn;
    QStringList m_formerly;
};
