#pragma once
// Several products of the loaded catalogue ticked at once, found by name, SKU or barcode, and
// put into the cart together (or handed to a return without an invoice). It sends no request
// of its own.
#include "app/data/models/pos/pos_product_model.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class PosProductController;
class PosSaleController;

class PosMultiProductSelectorState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cashier screen")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    // [{variationId, name, sku, barcode, price, selected}] for the current search text.
    Q_PROPERTY(QVariantList filteredProducts READ filteredProductsVariant NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
public:
    PosMultiProductSelectorState(PosProductController *catalogue, PosSaleController *sale, QObject *parent = nullptr);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    // The loaded products, in catalogue order, whose name, SKU or barcode contains the
    // trimmed search text in any letter case; all of them for an empty text.
    QList<PosProductModel> filteredProducts() const;
    QVariantList filteredProductsVariant() const;
    int selectedCount() const { return int(m_selected.size()); }
    Q_INVOKABLE void toggleSelection(qint64 variationId, bool selected);
    // Every selected product of the whole loaded list, in catalogue order: a choice hidden by
    // the search text stays chosen.
    QList<PosProductModel> selectedProducts() const;
    Q_INVOKABLE QVariantList selectedVariationIds() const;
    // Every selected product of the whole loaded list, in catalogue order, into the cart;
    // the number of products handed over.
    QCoro::Task<int> addSelectedProducts();
    Q_INVOKABLE void addSelected();
    // The dialog is done with it: it goes once the current event is handled.
    Q_INVOKABLE void dispose() { deleteLater(); }

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    QList<PosProductModel> loaded() const;

    QPointer<PosProductController> m_catalogue;
    QPointer<PosSaleController> m_sale;
    QString m_searchText;
    QSet<qint64> m_selected;
};
