/*
 * Lists the CUPS queues and submits raw jobs to them. Two plain functions make the blocking
 * libcups calls on a pool thread, and the coroutine methods await their futures and pass the
 * result on. They share no state of their own; every call goes to the default CUPS server.
 */
#include "app/core/printing/transport/raw_spooler.h"

#include <QtConcurrent/QtConcurrentRun>
#include <cups/cups.h>
#include <qcoro/qcorofuture.h>

namespace {

QStringList listDestinations()
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // An instance is a saved set of options for a queue that is listed anyway, so "office" and
        // "office/draft" give one name.
        if (!dests[i].instance)
            names << QString::fromUtf8(dests[i].name);
    }
    cupsFreeDests(count, dests);
    return names;
}

bool printRaw(const QString &printerName, const QByteArray &bytes, const QString &title)
{
    const QByteArray name = printerName.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    cups_option_t *options = nullptr;
    int optionCount = cupsAddOption("raw", "true", 0, &options);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    // CUPS numbers jobs from 1; 0 means that none was created.
    if (job <= 0)
        return false;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, jobTitle.constData(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
        return false;
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE) {
        // Ends the request already begun on the connection; the answer stays false whatever the
        // server replies.
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
        return false;
    }
    return cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) == IPP_STATUS_OK;
}

} // namespace

QCoro::Task<QStringList> CupsRawSpooler::installedPrinters()
{
    co_return co_await QtConcurrent::run(listDestinations);
}

QCoro::Task<bool> CupsRawSpooler::submitRaw(QString printerName, QByteArray bytes, QString title)
{
    co_return co_await QtConcurrent::run(printRaw, printerName, bytes, title);
}
