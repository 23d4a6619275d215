#pragma once
// A receipt in the printer's own font, as ESC/POS text commands: title, header lines,
// invoice details, the item table, totals and a closing line. Latin-1 text only.
#include "app/core/printing/escpos/esc_pos_generator.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct ReceiptLine {
    QString name;
    double qty = 0;
    double unitPrice = 0;
    double total = 0;
};

struct ReceiptPayload {
    QString storeName;
    QString headerLine1;
    QString headerLine2;
    QString invoiceNo;
    QDateTime dateTime;
    QString cashierName;
    QString customerName;
    QList<ReceiptLine> lines;
    double subtotal = 0;
    // Carried, not printed.
    double discount = 0;
    double vat = 0;
    double total = 0;
    QString footer;
    int paperMm = 80;
};

struct ReceiptEscPosBuilder {
    // Fails on a character outside Latin-1, before anything can be sent.
    static QByteArray buildReceiptBytes(const ReceiptPayload &payload);

    static QByteArray kv(EscPosGenerator &generator, const QString &label, const QString &value);
    static QByteArray moneyRow(EscPosGenerator &generator, const QString &label, double amount, bool big = false);
    // "2024-03-05 09:07"
    static QString fmt(const QDateTime &value);
};
