/*
 * Reads one page of transactions from a JSON reply. TransactionListModel::fromJson hands each
 * element of "data" to TransactionModel::fromJson and gives up on the whole page at the first row
 * that fails, then takes the page numbers from "meta"."pagination".
 */
#include "app/data/models/accounting/transactions/transaction_models.h"

#include "app/data/models/accounting/accounting_json.h"

namespace rd = accounting::read;

std::optional<TransactionModel> TransactionModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    std::optional<qint64> id;
    std::optional<QString> type, invoiceNo, refNo, date;
    std::optional<double> total;
    // Reading into optionals keeps a missing total apart from a total of 0: the first is refused
    // below, the second is a valid row.
    if (!rd::integer(json, "id", id) || !rd::text(json, "type", type) || !rd::text(json, "invoice_no", invoiceNo)
        || !rd::text(json, "ref_no", refNo) || !rd::number(json, "final_total", total) || !rd::text(json, "transaction_date", date))
        return std::nullopt;
    if (!id || !type || !total || !date)
        return std::nullopt;
    TransactionModel row;
    row.id = *id;
    row.type = *type;
    // The invoice number wins, then the reference number, else the default "N/A" stays. A row with
    // only ref_no "PO-7" shows "PO-7" as its invoiceNo.
    if (invoiceNo)
        row.invoiceNo = *invoiceNo;
    else if (refNo)
        row.invoiceNo = *refNo;
    row.finalTotal = *total;
    row.transactionDate = *date;
    return row;
}

std::optional<TransactionListModel> TransactionListModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    TransactionListModel page;
    const kit::Json *data = nullptr;
    if (!rd::array(json, "data", data))
        return std::nullopt;
    // When the reader succeeds but data stays null, the page is simply empty and not an error.
    if (data) {
        for (const kit::Json &element : *data) {
            auto row = TransactionModel::fromJson(element);
            if (!row)
                return std::nullopt;
            page.data << std::move(*row);
        }
    }
    if (const kit::Json *meta = rd::present(json, "meta")) {
        if (!meta->is_object())
            return std::nullopt;
        if (const kit::Json *pagination = rd::present(*meta, "pagination")) {
            std::optional<qint64> number, last;
            // The kind of pagination is tested first, so the two reads run only on an object.
            if (!pagination->is_object() || !rd::integer(*pagination, "page", number) || !rd::integer(*pagination, "last_page", last))
                return std::nullopt;
            // A page number that is absent counts as 1, the same as the defaults that apply when
            // the reply has no meta or pagination at all.
            page.page = int(number.value_or(1));
            page.lastPage = int(last.value_or(1));
        }
    }
    return page;
}
