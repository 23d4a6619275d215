/*
 * Fetches one receipt and hands it back only after the reply has passed four gates in turn: the
 * transport worked, the server's own success flag is set, the JSON parses into a model, and the
 * HTML isn't blank. Whatever stops it is logged in detail here, while the caller gets only a
 * status, so the log is the place to look for the server's message or the parse error.
 */
#include "app/modules/pos/printing/services/receipt_html_service.h"

#include "app/data/models/pos/pos_json.h"
#include "kit/log.h"
#include "services/api/pos_api_service.h"

namespace {
Q_LOGGING_CATEGORY(lcReceiptHtml, "qalvorin.printing.receipt_html")
}

QCoro::Task<Result<PosReceiptHtmlModel>> ReceiptHtmlService::getReceiptHtml(qint64 saleId, qint64 locationId,
                                                                            std::optional<QString> design) const
{
    try {
        KIT_LOG(lcReceiptHtml, QStringLiteral("🌐 ReceiptHtmlService: Fetching receipt HTML"),
                QStringLiteral("SaleId: %1, LocationId: %2, Design: %3")
                    .arg(saleId)
                    .arg(locationId)
                    .arg(design.value_or(QStringLiteral("null"))));
        // The API takes the location before the sale, the reverse of this method's parameters;
        // both are plain integers, so a swap would compile unnoticed.
        const JsonResult reply = co_await PosApiService::getReceiptHtml(int(locationId), int(saleId), design);
        if (reply.isFailure()) {
            KIT_LOG(lcReceiptHtml, QStringLiteral("❌ ReceiptHtmlService: Failed to get receipt HTML"),
                    QStringLiteral("Status: ") + statusText(reply.failure()));
            co_return fail(reply.failure());
        }
        const kit::Json &json = reply.value();
        // Checked before parsing, so that a refusal by the server is logged with its own message
        // instead of as an unreadable reply.
        if (!pos::flagOne(pos::at(json, "success"))) {
            const kit::Json &message = pos::at(json, "message");
            KIT_LOG(lcReceiptHtml, QStringLiteral("❌ ReceiptHtmlService: API returned error"),
                    QStringLiteral("Message: ")
                        + (message.is_null() ? QStringLiteral("Failed to load receipt HTML") : pos::textForm(message)));
            co_return fail(StatusRequest::failure);
        }
        QString error;
        // The ids come from the request, and `error` is filled for the log line below.
        std::optional<PosReceiptHtmlModel> model = PosReceiptHtmlModel::fromJson(json, saleId, locationId, &error);
        if (!model) {
            KIT_LOG(lcReceiptHtml, QStringLiteral("❌ ReceiptHtmlService: Error parsing response"), error);
            co_return fail(StatusRequest::serverException);
        }
        // A reply that holds no receipt is no receipt: shown or printed it would be a blank.
        if (model->htmlContent.trimmed().isEmpty()) {
            KIT_LOG(lcReceiptHtml, QStringLiteral("❌ ReceiptHtmlService: The reply holds no receipt HTML"),
                    QStringLiteral("InvoiceNo: ") + model->invoiceNo);
            co_return fail(StatusRequest::failure);
        }
        KIT_LOG(lcReceiptHtml, QStringLiteral("✅ ReceiptHtmlService: Receipt HTML loaded successfully"),
                QStringLiteral("InvoiceNo: ") + model->invoiceNo);
        co_return std::move(*model);
    } catch (...) {
        // Also catches what the awaited call throws, since co_await rethrows it inside this try.
        KIT_LOG(lcReceiptHtml, QStringLiteral("❌ ReceiptHtmlService: Exception occurred"),
                kit::describeException(std::current_exception()));
        co_return fail(StatusRequest::serverException);
    }
}
