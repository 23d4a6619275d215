#pragma once
// The kitchen order ticket: items, quantities and modifiers for a table, a waiter and an
// order, in an Arabic-only form or an Arabic and English form.
#include "app/core/printing/documents/kitchen_ticket_document.h"
#include "app/core/printing/models/print_line.h"

#include <QList>
#include <QString>

struct KotTicketTemplate {
    // The time printed is the moment the ticket is built.
    static QList<PrintLine> build(const KitchenTicketDocument &document, int paperSize);

    static QString itemDisplayName(const KitchenTicketItem &item);
    static QString headerArabic(int paperSize);
    static QString headerArabicEnglish(int paperSize);
    static QString resolveBilingualTitle(const QString &title);
};
