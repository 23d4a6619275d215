#include "app/core/class/change_record.h"

#include "app/core/functions/user_feedback.h"
#include "kit/container.h"
#include "kit/json_file.h"
#include "kit/log.h"
#include "kit/store_paths.h"

#include <QCryptographicHash>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcChanges, "qalvorin.changes")

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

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
    return change;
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

ChangeRecord::ChangeRecord(QString file, QObject *parent) : QObject(parent), m_file(std::move(file)) { load(); }

QByteArray ChangeRecord::printHash(const QByteArray &print)
{
    return print.isEmpty() ? QByteArray() : QCryptographicHash::hash(print, QCryptographicHash::Sha256).toHex();
}

QString ChangeRecord::keyOf(const QString &owner, const QString &guard, const QString &area)
{
    return owner + kKeyPart + guard + kKeyPart + area;
}

void ChangeRecord::load()
{
    kit::JsonFile file(m_file, kOwnerOnly);
    const kit::Json object = file.load();
    if (file.damaged()) {
        m_keptAside = file.setAside().isEmpty() ? m_file : file.setAside();
        // A file that could not be moved aside stays as it is: nothing is written over it.
        m_writable = !file.setAside().isEmpty();
        KIT_LOG(lcChanges, QStringLiteral("⚠️ The record of changes in doubt could not be read; kept aside as ") + m_keptAside);
        feedback::lastingNotice(QStringLiteral("warning"), feedback::translate(QStringLiteral("change_record_damaged")));
    }
    const auto entries = object.find("changes");
    if (entries == object.end() || !entries->is_array())
        return;
    for (const kit::Json &entry : *entries)
        if (std::optional<RecordedChange> change = fromJson(entry))
            m_changes << *change;
}

bool ChangeRecord::write()
{
    kit::Json entries = kit::Json::array();
    for (const RecordedChange &change : std::as_const(m_changes))
        entries.push_back(toJson(change));
    if (m_writable && kit::JsonFile(m_file, kOwnerOnly).save(kit::Json{{"changes", entries}}))
        return true;
    KIT_LOG(lcChanges, QStringLiteral("❌ The record of changes in doubt could not be written: ") + m_file);
    return false;
}

const RecordedChange *ChangeRecord::find(const QString &owner, const QString &guard, const QString &area) const
{
    for (const RecordedChange &change : m_changes)
        if (change.owner == owner && change.guard == guard && change.area == area)
            return &change;
    return nullptr;
}

QList<RecordedChange> ChangeRecord::of(const QString &owner, const QString &guard) const
{
    QList<RecordedChange> mine;
    for (const RecordedChange &change : m_changes)
        if (change.owner == owner && (guard.isEmpty() || change.guard == guard))
            mine << change;
    return mine;
}

void ChangeRecord::place(RecordedChange change)
{
    m_looks.remove(keyOf(change.owner, change.guard, change.area));
    const auto same = [&change](const RecordedChange &held) {
        return held.owner == change.owner && held.guard == change.guard && held.area == change.area;
    };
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
    feedback::lastingNotice(QStringLiteral("warning"), feedback::translate(QStringLiteral("change_not_sent_unrecorded")));
    Q_EMIT notWritten();
    return false;
}

bool ChangeRecord::drop(const QString &owner, const QString &guard, const QString &area)
{
    m_looks.remove(keyOf(owner, guard, area));
    const qsizetype dropped = m_changes.removeIf([&](const RecordedChange &held) {
        return held.owner == owner && held.guard == guard && held.area == area;
    });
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
        if (held.owner == owner && held.guard == guard && held.area == area) {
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
