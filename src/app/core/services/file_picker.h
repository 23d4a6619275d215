#pragma once
// Picking a file the user chooses: the desktop's stand-in for a phone's gallery and contact
// pickers. The desktop body opens the system's file dialog.
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class FilePicker : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The path of the chosen file, or nothing when the user cancelled. `nameFilters` as the
    // file dialog takes them ("Images (*.png *.jpg)").
    virtual QCoro::Task<std::optional<QString>> pickFile(QString title, QStringList nameFilters);
    // Several files at once, in the order the dialog gives them; empty when cancelled.
    virtual QCoro::Task<QStringList> pickFiles(QString title, QStringList nameFilters);
};
