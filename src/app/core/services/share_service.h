#pragma once
// Hands a written file to the user. The desktop body opens the file's folder in the system
// file manager; callers await it before they report success.
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class ShareService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<void> shareFile(QString path);
    // The file with a text that goes with it: the desktop body puts the text on the
    // clipboard, to be pasted beside the file, and then shares the file.
    virtual QCoro::Task<void> shareFileWithText(QString path, QString text);
};
