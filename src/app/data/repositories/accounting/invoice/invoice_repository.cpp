/*
 * Fetches the invoice editor's three lists and turns each reply into typed records. Every getter
 * awaits its request and passes the result to readList, a free function that needs nothing from
 * the repository and settles on the rows, offlinefailure or serverfailure.
 */
#include "app/data/repositories/accounting/invoice/invoice_repository.h"

#include "app/data/models/accounting/accounting_json.h"
#include "kit/log.h"

namespace {

Q_LOGGING_CATEGORY(lcInvoiceRepository, "qalvorin.invoice.repository")

template <class T>
Result<QList<T>> readList(const JsonResult &result, const char *what)
{
    // The request class tests the network first: offline, nothing was sent.
    if (result.isFailure() && result.failure() == StatusRequest::offlinefailure)
        return fail(StatusRequest::offlinefailure);
    // The failure test comes first, so the value is looked at only when there is one.
    if (result.isFailure() || !accounting::read::isTrue(result.value(), "success"))
        return fail(StatusRequest::serverfailure);
    std::optional<QList<T>> rows = readInvoiceList<T>(result.value());
    // This tests the optional, not the list: an empty list that could be read is a success.
    if (!rows) {
        KIT_LOG(lcInvoiceRepository, QStringLiteral("❌ The %1 list could not be read").arg(QLatin1String(what)));
        return fail(StatusRequest::serverfailure);
    }
    return std::move(*rows);
}

} // namespace

QCoro::Task<Result<QList<ContactModel>>> InvoiceRepository::getContacts()
{
    const JsonResult result = co_await m_remote->getContacts();
    // The template argument picks the record type; the text only names the list in the log.
    co_return readList<ContactModel>(result, "contacts");
}

QCoro::Task<Result<QList<ProductModel>>> InvoiceRepository::getProducts()
{
    const JsonResult result = co_await m_remote->getProducts();
    co_return readList<ProductModel>(result, "products");
}

QCoro::Task<Result<QList<PaymentMethodModel>>> InvoiceRepository::getPaymentMethods()
{
    const JsonResult result = co_await m_remote->getPaymentMethods();
    co_return readList<PaymentMethodModel>(result, "payment methods");
}
