#pragma once
// The printed report of a cash-register shift: who, where and when, the cash and sales
// summaries and the totals per payment method in the order given.
#include "app/core/printing/documents/shift_report_document.h"
#include "app/core/printing/models/print_line.h"

#include <QList>

struct ShiftReportTemplate {
    // The print time is the moment the report is built.
    static QList<PrintLine> build(int paperSize, const ShiftReportDocument &report);
};
