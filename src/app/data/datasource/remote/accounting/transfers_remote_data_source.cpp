/*
 * Lists, creates, changes and deletes transfers under one base address. Only the list is
 * interpreted here: the reply is checked and turned into records, while the write methods pass the
 * client's result on.
 */
#include "app/data/datasource/remote/accounting/transfers_remote_data_source.h"

#include "app/core/class/crud.h"
#include "app/core/config/app_config.h"
#include "app/data/models/accounting/accounting_json.h"
#include "kit/log.h"

namespace {
Q_LOGGING_CATEGORY(lcTransfersRemote, "qalvorin.accounts.transfers_remote")
}

QString TransfersRemoteDataSource::transfersUrl() { return AppConfig::url(QStringLiteral("/api/v1/accounting/transfers")); }

QCoro::Task<Result<QList<TransferListModel>>> TransfersRemoteDataSource::getTransfers()
{
    const JsonResult result = co_await m_crud->getData(transfersUrl());
    if (result.isFailure())
        co_return fail(result.failure());
    const kit::Json &reply = result.value();
    const kit::Json *data = accounting::read::present(reply, "data");
    // A reply counts only with a true "success" and an array in "data"; an empty array is a valid,
    // empty list.
    if (!accounting::read::isTrue(reply, "success") || !data || !data->is_array())
        co_return fail(StatusRequest::failure);
    QList<TransferListModel> rows;
    for (const kit::Json &element : *data) {
        // One unreadable row fails the whole list, so a caller never gets a partial list that
        // looks complete.
        auto row = TransferListModel::fromJson(element);
        if (!row) {
            KIT_LOG(lcTransfersRemote, QStringLiteral("❌ A transfer row could not be read"));
            co_return fail(StatusRequest::failure);
        }
        rows << std::move(*row);
    }
    co_return rows;
}

QCoro::Task<JsonResult> TransfersRemoteDataSource::createTransfer(TransferFormModel model)
{
    return m_crudJson->postData(transfersUrl(), model.toJson());
}

QCoro::Task<JsonResult> TransfersRemoteDataSource::updateTransfer(qint64 id, TransferFormModel model)
{
    // The id is appended as a path segment, so id 7 ends in "/transfers/7"; deleteTransfer()
    // builds the same address.
    return m_crudJson->putData(transfersUrl() + QLatin1Char('/') + QString::number(id), model.toJson());
}

QCoro::Task<JsonResult> TransfersRemoteDataSource::deleteTransfer(qint64 id)
{
    return m_crud->deleteData(transfersUrl() + QLatin1Char('/') + QString::number(id));
}
