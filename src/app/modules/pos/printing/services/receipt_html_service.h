#pragma once
// Fetches a sale's receipt as the business server renders it in HTML, in a design the caller
// may name. Stateless; never throws.
#include "app/core/class/request_result.h"
#include "app/data/models/pos/pos_receipt_html_model.h"

#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

class ReceiptHtmlService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The transport's failure as it comes; a reply whose `success` is neither true nor 1, or
    // that holds no HTML (none, empty or blank), is failure; a reply that cannot be read is
    // serverException.
    QCoro::Task<Result<PosReceiptHtmlModel>> getReceiptHtml(qint64 saleId, qint64 locationId,
                                                            std::optional<QString> design = std::nullopt) const;
};
