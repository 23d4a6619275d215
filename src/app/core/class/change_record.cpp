#include "app/core/class/change_record.h"

#include "app/core/functions/user_feedback.h"
#include "kit/container.h"
#include "kit/json_file.h"
#include "kit/log.h"
#include "kit/store_paths.h"
#include "kit/translations.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <utility>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcChanges, "qalvorin.changes")

// Separates the parts of an entry's key.
constexpr QChar kKeyPart(0x1f);

const char *verdictName(Appeared verdict)
{
    switch (verdict) {
    case Appeared::yes:
        return "yes";
    case Appeared::no:
        return "no";
    case Appeared::cannotTell:
        break;
    }
    return "cannotTell";
}

std::optional<Appeared> verdictNamed(const kit::Json &name)
{
    if (!name.is_string())
        return std::nullopt;
    const std::string text = name.get<std::string>();
    if (text == "yes")
        return Appeared::yes;
    if (text == "no")
        return Appeared::no;
    return Appeared::cannotTell;
}

QString recordedText(const kit::Json &entry, const char *key)
{
    const auto found = entry.find(key);
    return found != entry.end() && found->is_string() ? kit::fromStd(found->get<std::string>()) : QString();
}

kit::Json toJson(const RecordedChange &change)
{
    kit::Json entry = kit::Json::object();
    entry["owner"] = kit::toStd(change.owner);
    entry["guard"] = kit::toStd(change.guard);
    entry["area"] = kit::toStd(change.area);
    entry["label"] = kit::toStd(change.label);
    entry["wholeArea"] = change.wholeArea;
    entry["print"] = change.print.toStdString();
    entry["sentAt"] = change.sentAt.isValid() ? kit::Json(kit::toStd(change.sentAt.toString(Qt::ISODateWithMs))) : kit::Json();
    entry["undated"] = change.undated.toStdString();
    entry["likeRecord"] = kit::toStd(change.likeRecord);
    entry["verdict"] = change.verdict ? kit::Json(verdictName(*change.verdict)) : kit::Json();
    entry["look"] = change.look;
    entry["form"] = change.form;
    return entry;
}

std::optional<RecordedChange> fromJson(const kit::Json &entry)
{
    if (!entry.is_object())
        return std::nullopt;
    RecordedChange change;
    change.owner = recordedText(entry, "owner");
    change.guard = recordedText(entry, "guard");
    change.area = recordedText(entry, "area");
    if (change.guard.isEmpty() || change.area.isEmpty())
        return std::nullopt;
    change.label = recordedText(entry, "label");
    const auto whole = entry.find("wholeArea");
    change.wholeArea = whole != entry.end() && whole->is_boolean() && whole->get<bool>();
    change.print = recordedText(entry, "print").toLatin1();
    change.sentAt = QDateTime::fromString(recordedText(entry, "sentAt"), Qt::ISODateWithMs);
    change.undated = recordedText(entry, "undated").toLatin1();
    change.likeRecord = recordedText(entry, "likeRecord");
    if (const auto verdict = entry.find("verdict"); verdict != entry.end())
        change.verdict = verdictNamed(*verdict);
    if (const auto look = entry.find("look"); look != entry.end() && look->is_object())
        change.look = *look;
    if (const auto form = entry.find("form"); form != entry.end())
        change.form = *form;
    return change;
}

// An owner's parts: "server|business|user" (the user's part may hold the separator itself).
struct OwnerParts {
    QStringView server;
    QStringView business;
    QStringView user;

    static std::optional<OwnerParts> of(const QString &owner)
    {
        const qsizetype first = owner.indexOf(QLatin1Char('|'));
        const qsizetype second = first < 0 ? -1 : owner.indexOf(QLatin1Char('|'), first + 1);
        if (second < 0)
            return std::nullopt;
        const QStringView whole(owner);
        return OwnerParts{whole.left(first), whole.mid(first + 1, second - first - 1), whole.mid(second + 1)};
    }
};

// Whether a file can be made in `folder`, or in the nearest folder above it that exists when it
// does not (where it would be made): the same for root as for anyone. Nothing is left behind.
bool takesFiles(const QString &folder)
{
    QString at = QFileInfo(folder).absoluteFilePath();
    while (!QFileInfo::exists(at)) {
        const QString up = QFileInfo(at).path();
        if (up == at)
            return false;
        at = up;
    }
    if (!QFileInfo(at).isDir())
        return false;
    QTemporaryFile probe(QDir(at).filePath(QStringLiteral(".probe-XXXXXX")));
    return probe.open();
}

} // namespace

namespace {
ChangeRecord *g_setInstead = nullptr;
} // namespace

ChangeRecord &ChangeRecord::instance()
{
    return g_setInstead ? *g_setInstead : *kit::Container::instance().findOrPut<ChangeRecord>(true);
}

void ChangeRecord::setInstance(ChangeRecord *record) { g_setInstead = record; }

QString ChangeRecord::defaultFile() { return kit::StorePaths::file(QStringLiteral("changes_in_doubt.json")); }

ChangeRecord::ChangeRecord(QString file, QObject *parent) : QObject(parent), m_file(std::move(file))
{
    read(true);
    m_folderWritable = takesFiles(QFileInfo(m_file).absolutePath());
    if (!m_folderWritable)
        KIT_LOG(lcChanges, QStringLiteral("⚠️ Nothing can be written in the folder of the record of changes in doubt: ") + QFileInfo(m_file).absolutePath());
    m_troubled = !m_readable || !m_folderWritable;
}

QByteArray ChangeRecord::printHash(const QByteArray &print)
{
    return print.isEmpty() ? QByteArray() : QCryptographicHash::hash(print, QCryptographicHash::Sha256).toHex();
}

QString ChangeRecord::keyOf(const QString &owner, const QString &guard, const QString &area)
{
    return owner + kKeyPart + guard + kKeyPart + area;
}

bool ChangeRecord::read(bool tell)
{
    kit::JsonFile file(m_file);
    const kit::Json object = file.load();
    if (file.damaged()) {
        // Kept aside, the path is free and the record goes on; otherwise nothing is written over it.
        m_keptAside = file.setAside();
        m_readable = !m_keptAside.isEmpty();
        if (tell || m_readable)
            tellDamage();
        if (!m_readable)
            return false;
    }
    m_readable = true;
    QList<RecordedChange> entries;
    if (const auto listed = object.find("changes"); listed != object.end() && listed->is_array())
        for (const kit::Json &entry : *listed)
            if (std::optional<RecordedChange> change = fromJson(entry))
                entries << *change;
    // What this process held while the file could not be read stands over the file's.
    for (RecordedChange &held : m_changes) {
        entries.removeIf([&held](const RecordedChange &e) { return e.owner == held.owner && e.guard == held.guard && e.area == held.area; });
        entries << std::move(held);
    }
    m_changes = std::move(entries);
    return true;
}

void ChangeRecord::tellDamage()
{
    KIT_LOG(lcChanges, m_readable ? QStringLiteral("⚠️ The record of changes in doubt could not be read; kept aside as ") + m_keptAside
                                  : QStringLiteral("⚠️ The record of changes in doubt cannot be read, and is left as it is: ") + m_file);
    feedback::lastingNotice(QStringLiteral("warning"), trouble().text());
}

void ChangeRecord::readAgain()
{
    // What this process holds is the record: the file is read only to see that it is still the
    // record's, so that nothing another program put there is written over unseen.
    kit::JsonFile file(m_file);
    file.load();
    if (!file.damaged())
        return;
    if (file.setAside().isEmpty()) {
        // Nothing but a file is in its place (a folder, a socket): the write fails on it. A file
        // that could not be read or moved is left as it is, as at the start.
        if (!QFileInfo(m_file).isFile())
            return;
        m_readable = false;
    } else {
        m_keptAside = file.setAside();
    }
    tellDamage();
    Q_EMIT troubleFound();
}

bool ChangeRecord::write()
{
    // A file that could not be read is read again first: mended meanwhile, it takes the record.
    if (!m_readable) {
        if (read(false))
            KIT_LOG(lcChanges, QStringLiteral("The record of changes in doubt can be read again: ") + m_file);
    } else {
        readAgain();
    }
    if (!m_readable) {
        KIT_LOG(lcChanges, QStringLiteral("❌ The record of changes in doubt still cannot be read; nothing is written over it: ") + m_file);
        m_troubled = true;
        return false;
    }
    kit::Json entries = kit::Json::array();
    for (const RecordedChange &change : std::as_const(m_changes))
        entries.push_back(toJson(change));
    if (kit::JsonFile(m_file).save(kit::Json{{"changes", entries}})) {
        m_folderWritable = true;
        if (std::exchange(m_troubled, false))
            Q_EMIT takesChangesAgain();
        return true;
    }
    KIT_LOG(lcChanges, QStringLiteral("❌ The record of changes in doubt could not be written: ") + m_file);
    m_troubled = true;
    return false;
}

ChangeRecord::Trouble ChangeRecord::trouble() const
{
    if (!m_readable) {
        // A folder in the file's place, or a file this user may not read (or that did not parse and
        // could not be moved).
        const bool folder = QFileInfo(m_file).isDir();
        return {folder ? QStringLiteral("change_record_is_a_folder") : QStringLiteral("change_record_unreadable"), m_file, {}};
    }
    if (!m_folderWritable)
        return {QStringLiteral("data_folder_unwritable"), QFileInfo(m_file).absolutePath(), {}};
    if (!m_keptAside.isEmpty())
        return {QStringLiteral("change_record_damaged"), m_file, m_keptAside};
    return {};
}

QString ChangeRecord::Trouble::text() const
{
    if (key.isEmpty())
        return {};
    return kit::Translations::fill(feedback::translate(key), {{QStringLiteral("path"), path}, {QStringLiteral("aside"), aside}});
}

bool ChangeRecord::sameUser(const QString &held, const QString &owner)
{
    if (held == owner)
        return true;
    const std::optional<OwnerParts> mine = OwnerParts::of(held);
    const std::optional<OwnerParts> asked = OwnerParts::of(owner);
    // An entry of a known business is that business's alone: the user signed in without it
    // cannot tell whose it is.
    return mine && asked && mine->business.isEmpty() && mine->server == asked->server && mine->user == asked->user;
}

bool ChangeRecord::belongs(const QString &held, const QString &owner) const
{
    if (sameUser(held, owner))
        return true;
    return owner == m_signedIn
        && std::any_of(m_formerly.cbegin(), m_formerly.cend(), [&held](const QString &former) { return sameUser(held, former); });
}

void ChangeRecord::adopt(const QString &owner, const QStringList &formerly)
{
    m_signedIn = owner;
    m_formerly = formerly;
    if (!OwnerParts::of(owner))
        return;
    bool adopted = false;
    for (RecordedChange &held : m_changes) {
        // Only an entry whose business was not known, or of a former owner: one of another
        // business stays its own.
        if (held.owner == owner || !belongs(held.owner, owner))
            continue;
        // A doubt of the business already in the same place stands; this one stays found as the user's.
        const bool placed = std::any_of(m_changes.cbegin(), m_changes.cend(), [&](const RecordedChange &other) {
            return other.owner == owner && other.guard == held.guard && other.area == held.area;
        });
        if (placed)
            continue;
        if (Look look = m_looks.take(keyOf(held.owner, held.guard, held.area)))
            m_looks.insert(keyOf(owner, held.guard, held.area), std::move(look));
        KIT_LOG(lcChanges, QStringLiteral("A change in doubt sent before the stores knew its user as now is theirs under ") + owner
                               + QStringLiteral(": ") + held.shown());
        held.owner = owner;
        adopted = true;
    }
    if (!adopted)
        return;
    write();
    Q_EMIT changed();
}

const RecordedChange *ChangeRecord::find(const QString &owner, const QString &guard, const QString &area) const
{
    for (const RecordedChange &change : m_changes)
        if (change.guard == guard && change.area == area && belongs(change.owner, owner))
            return &change;
    return nullptr;
}

QList<RecordedChange> ChangeRecord::of(const QString &owner, const QString &guard) const
{
    QList<RecordedChange> mine;
    for (const RecordedChange &change : m_changes)
        if ((guard.isEmpty() || change.guard == guard) && belongs(change.owner, owner))
            mine << change;
    return mine;
}

void ChangeRecord::place(RecordedChange change)
{
    const auto same = [this, &change](const RecordedChange &held) {
        return held.guard == change.guard && held.area == change.area && belongs(held.owner, change.owner);
    };
    for (const RecordedChange &held : std::as_const(m_changes))
        if (same(held))
            m_looks.remove(keyOf(held.owner, held.guard, held.area));
    m_looks.remove(keyOf(change.owner, change.guard, change.area));
    m_changes.removeIf(same);
    m_changes << std::move(change);
}

void ChangeRecord::keep(RecordedChange change)
{
    place(std::move(change));
    write();
    Q_EMIT changed();
}

bool ChangeRecord::keepBeforeSending(const RecordedChange &change)
{
    const QList<RecordedChange> held = m_changes;
    const QHash<QString, Look> looks = m_looks;
    place(change);
    if (write()) {
        Q_EMIT changed();
        return true;
    }
    m_changes = held;
    m_looks = looks;
    KIT_LOG(lcChanges, QStringLiteral("❌ Not sent: the record of changes in doubt could not take it: ") + change.shown());
    // A file that cannot be read is told as it is: what is wrong, where, and what to do.
    feedback::lastingNotice(QStringLiteral("warning"), m_readable ? feedback::translate(QStringLiteral("change_not_sent_unrecorded")) : trouble().text());
    Q_EMIT notWritten();
    return false;
}

bool ChangeRecord::drop(const QString &owner, const QString &guard, const QString &area)
{
    const auto mine = [&](const RecordedChange &held) { return held.guard == guard && held.area == area && belongs(held.owner, owner); };
    for (const RecordedChange &held : std::as_const(m_changes))
        if (mine(held))
            m_looks.remove(keyOf(held.owner, held.guard, held.area));
    const qsizetype dropped = m_changes.removeIf(mine);
    if (dropped == 0)
        return false;
    write();
    Q_EMIT changed();
    return true;
}

void ChangeRecord::update(const QString &owner, const QString &guard, const QString &area,
                          const std::function<void(RecordedChange &)> &change)
{
    for (RecordedChange &held : m_changes) {
        if (held.guard == guard && held.area == area && belongs(held.owner, owner)) {
            change(held);
            write();
            Q_EMIT changed();
            return;
        }
    }
}

Look ChangeRecord::liveLook(const RecordedChange &change) const
{
    return m_looks.value(keyOf(change.owner, change.guard, change.area));
}

void ChangeRecord::setLiveLook(const RecordedChange &change, Look look)
{
    m_looks.insert(keyOf(change.owner, change.guard, change.area), std::move(look));
}
