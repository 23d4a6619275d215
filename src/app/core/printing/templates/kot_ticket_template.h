#pragma once
// The kitchen order ticket: items, quantities and modifiers for a table, a waiter and an
// order, in an Arabic-only form or an Arabic and English form.
#include "app/core/printing/models/print_line.h"

#include <QList>
#include <QString>

class PosCartItem;

struct KotTicketParams {
    QString invoiceNo;
    // Read while the lines are built; they must live until then.
    QList<const PosCartItem *> items;
    // "arabic_english" gives the bilingual form, anything else the Arabic-only one.
    QString receiptTemplate = QStringLiteral("arabic");
    QString tableName;
    QString title;
    QString waiterName;
};

struct KotTicketTemplate {
    // The time printed is the moment the ticket is built.
    static QList<PrintLine> build(const KotTicketParams &params, int paperSize);

    static QString itemDisplayName(const PosCartItem &item);
    static QString headerArabic(int paperSize);
    static QString headerArabicEnglish(int paperSize);
    static QString resolveBilingualTitle(const QString &title);
};
