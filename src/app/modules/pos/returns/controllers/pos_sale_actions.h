#pragma once
// The gestures of the sales list and sale details screens on the sale history: the quick
// filter chips, the deletable active-filter chips, opening a sale, returning against it,
// reprinting its cashier receipt, its receipts and deleting it; and the selected sale as the
// details screen shows it. Every change goes to the history's own state.
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class PosSaleController;

class PosSaleActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *history READ history WRITE setHistory NOTIFY historyChanged)
    // Whether any filter or search chip is shown.
    Q_PROPERTY(bool hasActiveFilters READ hasActiveFilters NOTIFY filtersChanged)
    // The selected sale: {id, invoiceNo, dateText, status, paymentStatus, customerName (""
    // without a customer), hasCustomer, tableName, waiterName, lines: [{name, variation,
    // quantityText, unitPrice, lineTotal}], subtotal, discount, tax, shipping, total}, the
    // totals reading subtotal - discount + tax + shipping = total; empty without one.
    Q_PROPERTY(QVariantMap selectedSale READ selectedSaleView NOTIFY selectedSaleChanged)
public:
    explicit PosSaleActions(QObject *parent = nullptr);

    QObject *history() const;
    void setHistory(QObject *history);
    bool hasActiveFilters() const;

    // "كل الفواتير": both status filters off; reloads.
    Q_INVOKABLE void showAll();
    // A status chip ("final", "draft") or a payment chip ("paid", ...): on, or off when it
    // was on; reloads.
    Q_INVOKABLE void toggleStatus(const QString &status);
    Q_INVOKABLE void togglePaymentStatus(const QString &paymentStatus);
    // Deleting an active chip: "search" (no reload), "status", "payment_status", "from", "to".
    Q_INVOKABLE void removeFilter(const QString &which);
    // The search text and the four filters cleared; reloads.
    Q_INVOKABLE void clearAll();
    // The filters dialog's "clear_all": the four filters only; reloads.
    Q_INVOKABLE void clearFilters();
    // A day bound as typed: trimmed, none when blank.
    Q_INVOKABLE void setStartDate(const QString &text);
    Q_INVOKABLE void setEndDate(const QString &text);

    // Loads the sale's details (not awaited) and opens its details screen.
    Q_INVOKABLE void openDetails(qint64 saleId);
    // Validates the sale's invoice for a return and opens the return screen.
    Q_INVOKABLE void processReturn(qint64 saleId);
    Q_INVOKABLE void printCashierReceipt(qint64 saleId);

    QVariantMap selectedSaleView() const;
    // The details screen's actions on the selected sale.
    Q_INVOKABLE void openReceipt();
    Q_INVOKABLE void openHtmlReceipt();
    Q_INVOKABLE void returnSelectedSale();
    // Editing a draft is not offered yet: an information message.
    Q_INVOKABLE static void showEditNotice();
    // Deletes the sale; the details screen goes back once the server confirmed it.
    Q_INVOKABLE void deleteAndLeave(qint64 saleId);
    // Which actions a status offers ("draft": edit and delete; "final" or "completed":
    // return). Exact values only.
    Q_INVOKABLE static bool isEditable(const QString &status) { return status == QLatin1String("draft"); }
    Q_INVOKABLE static bool isReturnable(const QString &status)
    {
        return status == QLatin1String("final") || status == QLatin1String("completed");
    }

Q_SIGNALS:
    void historyChanged();
    void filtersChanged();
    void selectedSaleChanged();

private:
    QPointer<PosSaleController> m_sales;
};
