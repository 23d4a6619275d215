/*
 * Asks the user for a day, a time or one of several choices by opening a dialog page and
 * suspending until it answers. The three coroutines follow one path: put the input into a property
 * map as plain text, await execDialog, then turn the answer back into a typed value. An invalid
 * answer variant means no choice was made. A valid one is still checked against what was offered
 * before it reaches the caller.
 */
#include "app/core/functions/pickers.h"

#include "app/core/services/dialog_host.h"
#include "kit/log.h"

#include <QVariantList>
#include <QVariantMap>
#include <algorithm>

namespace pickers {

QString dayText(QDate day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString timeText(QTime time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

} // namespace pickers

QCoro::Task<std::optional<QDate>> pickDate(QDate first, QDate last, QDate initial)
{
    // This check must come before the clamp below: std::clamp has undefined behaviour when its
    // lower bound is above its upper one. A range of a single day passes.
    if (!first.isValid() || !last.isValid() || last < first) {
        KIT_LOG(lcDialogs, QStringLiteral("⚠️ pickDate: no day between ") + pickers::dayText(first)
                               + QStringLiteral(" and ") + pickers::dayText(last));
        co_return std::nullopt;
    }
    // For a range of 10 to 20 March, an initial day of 25 March opens on the 20th, and an invalid
    // one opens on the 10th.
    const QDate opening = initial.isValid() ? std::clamp(initial, first, last) : first;
    QVariantMap properties{{QStringLiteral("first"), pickers::dayText(first)},
                           {QStringLiteral("last"), pickers::dayText(last)},
                           {QStringLiteral("initial"), pickers::dayText(opening)}};
    const QVariant answer = co_await execDialog(pickers::DateKind, std::move(properties));
    if (!answer.isValid())
        co_return std::nullopt;
    const QDate day = QDate::fromString(answer.toString(), QStringLiteral("yyyy-MM-dd"));
    // The page's answer is held to the same bounds as the request, so a caller never receives a
    // day outside the range.
    if (!day.isValid() || day < first || day > last)
        co_return std::nullopt;
    co_return day;
}

QCoro::Task<std::optional<QTime>> pickTime(QTime initial)
{
    // Seconds are dropped, as the "HH:mm" text carries none: 14:30:45 opens on 14:30.
    const QTime opening = initial.isValid() ? QTime(initial.hour(), initial.minute()) : QTime(0, 0);
    QVariantMap properties{{QStringLiteral("initial"), pickers::timeText(opening)}};
    const QVariant answer = co_await execDialog(pickers::TimeKind, std::move(properties));
    if (!answer.isValid())
        co_return std::nullopt;
    const QTime time = QTime::fromString(answer.toString(), QStringLiteral("HH:mm"));
    if (!time.isValid())
        co_return std::nullopt;
    co_return time;
}

// The title and choices are taken by value so that the coroutine's frame owns them: the choices
// are read again after the await, when a caller's temporaries may be gone.
QCoro::Task<std::optional<QString>> pickChoice(QString title, QList<pickers::Choice> choices)
{
    QVariantList rows;
    for (const pickers::Choice &choice : choices)
        rows << QVariantMap{{QStringLiteral("value"), choice.value},       {QStringLiteral("label"), choice.label},
                            {QStringLiteral("detail"), choice.detail},     {QStringLiteral("icon"), choice.icon},
                            {QStringLiteral("color"), choice.color},       {QStringLiteral("dividerBefore"), choice.dividerBefore}};
    QVariantMap properties{{QStringLiteral("title"), title}, {QStringLiteral("choices"), rows}};
    const QVariant answer = co_await execDialog(pickers::ChoiceKind, std::move(properties));
    if (!answer.isValid())
        co_return std::nullopt;
    const QString value = answer.toString();
    // The value must match a row exactly. Rows that share a value cannot be told apart by the
    // result.
    for (const pickers::Choice &choice : choices)
        if (choice.value == value)
            co_return value;
    co_return std::nullopt;
}
