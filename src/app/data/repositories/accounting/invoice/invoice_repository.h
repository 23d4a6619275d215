#pragma once
// The editor's lists as records: offlinefailure without network (the request class sends
// nothing then), the records when the reply's "success" is true and every "data" element
// reads, else serverfailure. Nothing of the repository is used once its request is sent, so
// a route closed meanwhile releases it safely.
#include "app/data/datasource/remote/accounting/invoice_data_source.h"
#include "app/data/models/accounting/invoice/invoice_models.h"

class InvoiceRepository
{
public:
    explicit InvoiceRepository(InvoiceDataSource *remote) : m_remote(remote) {}

    QCoro::Task<Result<QList<ContactModel>>> getContacts();
    QCoro::Task<Result<QList<ProductModel>>> getProducts();
    QCoro::Task<Result<QList<PaymentMethodModel>>> getPaymentMethods();

private:
    InvoiceDataSource *m_remote;
};
