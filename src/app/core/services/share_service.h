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
};
