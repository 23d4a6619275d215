#pragma once
// What a kitchen order ticket prints: its title, the order's table, waiter and invoice, and
// the items with their modifiers and quantities.
#include <QList>
#include <QString>
#include <QStringList>

struct KitchenTicketItem {
    QString name;
    // Printed in the bilingual form under the name when it is another name.
    QString nameEn;
    // The chosen modifiers' names, joined to the name with " - ".
    QStringList modifiers;
    double quantity = 0;
};

struct KitchenTicketDocument {
    QString invoiceNo;
    QList<KitchenTicketItem> items;
    // "arabic_english" gives the bilingual form, anything else the Arabic-only one.
    QString receiptTemplate = QStringLiteral("arabic");
    QString tableName;
    QString title;
    QString waiterName;
};
