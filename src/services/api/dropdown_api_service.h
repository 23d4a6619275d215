#pragma once
#include "kit/json.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

class Crud;

// The dropdown lists of the reminder links; every failure gives an empty list.
class DropdownApiService
{
public:
    explicit DropdownApiService(Crud &crud) : m_crud(crud) {}

    QCoro::Task<QList<kit::Json>> getDropdownData(QString url);
    QCoro::Task<QList<kit::Json>> getTasksForDropdown();
    QCoro::Task<QList<kit::Json>> getInvoicesForDropdown();
    QCoro::Task<QList<kit::Json>> getCustomersForDropdown();

private:
    Crud &m_crud;
};
