#pragma once
// The print spooler's queues: the names of the installed printers and raw jobs that reach a
// printer byte for byte. A printer name is handed to the spooler's API as data, never
// through a shell.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

class RawSpooler
{
public:
    virtual ~RawSpooler() = default;
    virtual QCoro::Task<QStringList> installedPrinters() = 0;
    // True when the spooler accepted the job.
    virtual QCoro::Task<bool> submitRaw(QString printerName, QByteArray bytes, QString title) = 0;
};

// The CUPS queues of this machine (through libcups; no server means no printers). The
// blocking library calls run on a worker thread.
class CupsRawSpooler : public RawSpooler
{
public:
    QCoro::Task<QStringList> installedPrinters() override;
    QCoro::Task<bool> submitRaw(QString printerName, QByteArray bytes, QString title) override;
};
