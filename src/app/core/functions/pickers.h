#pragma once
// The date and time pickers a controller awaits. Each opens on the root dialog host as a
// dialog page (so a test answers it through the host) and completes with what the user
// picked, or with nothing when the dialog closed without an answer or there is no overlay.
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>
#include <qcoro/qcorotask.h>

namespace pickers {

// The dialog pages, as the host's kinds.
inline const QString DateKind = QStringLiteral("qrc:/qt/qml/Qalvorin/app/shared/widgets/dialogs/DatePickerPage.qml");
inline const QString TimeKind = QStringLiteral("qrc:/qt/qml/Qalvorin/app/shared/widgets/dialogs/TimePickerPage.qml");
inline const QString ChoiceKind = QStringLiteral("qrc:/qt/qml/Qalvorin/app/shared/widgets/dialogs/ChoiceSheet.qml");

// One row of a choice sheet: texts already in the interface's language.
struct Choice {
    QString value;
    QString label;
    QString detail;        // a second line, or empty
    QString icon;          // a Material icon name, or empty
    QString color;         // a role of the theme for the icon, or empty
    bool dividerBefore = false;
};

// The texts the pages are given and report: "yyyy-MM-dd" days and "HH:mm" times, so no time
// zone moves them.
QString dayText(QDate day);
QString timeText(QTime time);

} // namespace pickers

// A day between `first` and `last` (both included), opening on `initial` (moved into the
// range when outside it). An answer outside the range or unreadable counts as none.
QCoro::Task<std::optional<QDate>> pickDate(QDate first, QDate last, QDate initial);

// An hour and a minute, opening on `initial` (midnight when invalid).
QCoro::Task<std::optional<QTime>> pickTime(QTime initial);

// A bottom sheet titled `title` with one row per choice; the value of the row tapped, or
// nothing when the sheet closed otherwise (or gave a value that is none of the choices).
QCoro::Task<std::optional<QString>> pickChoice(QString title, QList<pickers::Choice> choices);
