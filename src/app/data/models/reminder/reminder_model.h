#pragma once
// A reminder kept on this machine: its title and description, when it is due (local time),
// how it repeats and, optionally, the customer, invoice or task of the server it points at.
// The record never changes; an edit replaces it.
#include "kit/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

struct ReminderModel {
    QString id;                       // a random UUID, made when the reminder is added
    QString title;
    QString description;              // may be empty, never null
    QDateTime dateTime;               // local time
    QString repeatType;               // "none", "daily", "weekly", "monthly" or "yearly"
    std::optional<QString> linkType;  // "customer", "invoice" or "task"
    std::optional<QString> linkId;

    // {"id", "title", "description", "dateTime", "repeatType", "linkType", "linkId"} in this
    // order; "dateTime" as local ISO-8601 text with milliseconds and no zone, the absent link
    // fields as null.
    kit::Json toMap() const;
    // nullopt when a text field is missing or not text, the date does not read, or a link
    // field is neither text nor null. A local time the clocks skip on its day reads as the
    // first local time after it, one they show twice as the first of the two.
    static std::optional<ReminderModel> fromMap(const kit::Json &map);

    // `day` at `time`, local time. A time the clocks skip that day (the spring change) becomes
    // the first whole minute after it that exists, and `moved` says so; a time they show twice
    // (the autumn change) is the first of the two. Invalid only when the day or the time is.
    static QDateTime existingLocalTime(QDate day, QTime time, bool *moved = nullptr);

    bool operator==(const ReminderModel &) const = default;
};
