#pragma once
// The sales-invoice editor's lists on the server; each operation yields the request result of
// Crud::getData unchanged.
#include "app/core/class/request_result.h"

#include <qcoro/qcorotask.h>

class Crud;

class InvoiceDataSource
{
public:
    explicit InvoiceDataSource(Crud *crud) : m_crud(crud) {}

    QCoro::Task<JsonResult> getContacts();
    QCoro::Task<JsonResult> getProducts();
    QCoro::Task<JsonResult> getPaymentMethods();

private:
    Crud *m_crud;
};
