#pragma once
// Ready parts of a ChangeProbe for the commonest changes: a read that gives none when the
// server cannot be read, and the look for a record that a change adds to a list.
#include "app/core/class/change_guard.h"
#include "app/core/class/request_result.h"

#include <QList>
#include <QObject>
#include <algorithm>
#include <optional>
#include <qcoro/qcorotask.h>

// What a read of the server gave, none when it failed.
template <class T>
QCoro::Task<std::optional<T>> valueOrNone(QCoro::Task<Result<T>> reading)
{
    const Result<T> read = co_await std::move(reading);
    if (read.isFailure())
        co_return std::nullopt;
    co_return read.value();
}

// A change that adds a record to a list shows when `now` holds a record that `before` did
// not (told apart by `idOf`) and that is the one sent (`isIt`). With nothing known before,
// nothing can be told.
template <class Row, class IdOf, class IsIt>
Appeared newRecordShows(const std::optional<QList<Row>> &before, const QList<Row> &now, IdOf idOf, IsIt isIt)
{
    if (!before)
        return Appeared::cannotTell;
    for (const Row &row : now) {
        const bool old = std::any_of(before->cbegin(), before->cend(), [&](const Row &held) { return idOf(held) == idOf(row); });
        if (!old && isIt(row))
            return Appeared::yes;
    }
    return Appeared::no;
}

// The guard named `name` that lives with `owner`, made on first use: doubts that outlive the
// dialog or screen part that made them (the next opening finds them) and go with the owner.
inline ChangeGuard &changeGuardOf(QObject &owner, const QString &name)
{
    if (ChangeGuard *held = owner.findChild<ChangeGuard *>(name, Qt::FindDirectChildrenOnly))
        return *held;
    auto *made = new ChangeGuard(&owner);
    made->setObjectName(name);
    return *made;
}
