/*
 * Loads the contacts, products and payment methods as three independent GET requests, each
 * returned as the client's own task, so they can be awaited in any order.
 */
#include "app/data/datasource/remote/accounting/invoice_data_source.h"

#include "app/core/class/crud.h"
#include "app/core/config/app_config.h"

QCoro::Task<JsonResult> InvoiceDataSource::getContacts() { return m_crud->getData(AppConfig::url(QStringLiteral("/api/v1/accounting/data/contacts"))); }

QCoro::Task<JsonResult> InvoiceDataSource::getProducts() { return m_crud->getData(AppConfig::url(QStringLiteral("/api/v1/accounting/data/products"))); }

QCoro::Task<JsonResult> InvoiceDataSource::getPaymentMethods()
{
    return m_crud->getData(AppConfig::url(QStringLiteral("/api/v1/accounting/data/payment-methods")));
}
