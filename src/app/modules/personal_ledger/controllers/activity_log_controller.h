#pragma once
// The activity log: the ledger's events as the server sends them, each a sentence of the
// current language, its icon and its date. Lives as long as its route.
#include "app/core/class/status_request.h"
#include "app/data/models/personal_ledger/activity_log_model.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class PersonalLedgerRepository;

class ActivityLogController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the activity log's binding")
    Q_PROPERTY(StatusRequestNs::StatusRequest statusRequest READ statusRequest NOTIFY statusRequestChanged)
    Q_PROPERTY(kit::ListModelBase *logs READ logsModel CONSTANT)
public:
    explicit ActivityLogController(PersonalLedgerRepository *repository, QObject *parent = nullptr);

    void onInit() override;

    StatusRequest statusRequest() const { return m_statusRequest; }
    const QList<ActivityLogModel> &logs() const { return m_logs.items(); }
    kit::ListModelBase *logsModel() { return &m_logs; }

    Q_INVOKABLE void fetchLogs() { fetchLogsAsync(); }
    QCoro::Task<void> fetchLogsAsync();

Q_SIGNALS:
    void statusRequestChanged();

private:
    void setStatusRequest(StatusRequest status);

    PersonalLedgerRepository *m_repository;
    StatusRequest m_statusRequest = StatusRequest::loading;
    kit::RecordListModel<ActivityLogModel> m_logs;
};
