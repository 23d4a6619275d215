/*
 * Exposes a list of texts and a load status to QML, both announced by the one changed signal.
 * onInit starts getData without awaiting it, so until the wait is over the list is empty and the
 * status says loading.
 */
#pragma once
// The diagnostic page: a generated list after a one-second wait.
#include "app/core/class/status_request.h"
#include "kit/container.h"

#include <QObject>
#include <QStringList>
#include <qcoro/qcorotask.h>
#include <QtQmlIntegration/qqmlintegration.h>

class TestController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router hands it to its screen")
    Q_PROPERTY(QStringList items READ items NOTIFY changed)
    Q_PROPERTY(StatusRequestNs::StatusRequest status READ status NOTIFY changed)
public:
    void onInit() override { getData(); }
    QStringList items() const { return m_items; }
    StatusRequest status() const { return m_status; }
    QCoro::Task<void> getData();

Q_SIGNALS:
    void changed();

private:
    QStringList m_items;
    StatusRequest m_status = StatusRequest::none;
};
