/*
 * Exposes cart lines to views as rows whose roles read the live line object on request, so no
 * values are stored here. Lines are built as shared objects by makeLine, and attach connects a
 * line's change signals to the model, which turns them into a change of the row the line occupies
 * at that moment. Detach undoes this for one line without touching the line itself, since other
 * holders may still use it.
 */
#include "app/modules/pos/sale/controllers/cart/pos_cart_lines_model.h"

#include <QQmlEngine>

PosCartLinesModel::PosCartLinesModel(QObject *parent)
    : kit::RecordListModel<PosCartLine>(
          {
              {"line", [](const PosCartLine &l) { return QVariant::fromValue<QObject *>(l.get()); }},
              {"name", [](const PosCartLine &l) { return QVariant(l->product().name); }},
              {"variationId", [](const PosCartLine &l) { return QVariant(l->product().variationId); }},
              {"quantity", [](const PosCartLine &l) { return QVariant(l->quantity()); }},
              {"unitPriceBeforeDiscount", [](const PosCartLine &l) { return QVariant(l->unitPriceBeforeDiscount()); }},
              {"lineDiscountAmount", [](const PosCartLine &l) { return QVariant(l->lineDiscountAmount()); }},
              {"unitPrice", [](const PosCartLine &l) { return QVariant(l->unitPrice()); }},
              {"unitPriceIncTax", [](const PosCartLine &l) { return QVariant(l->unitPriceIncTax()); }},
              {"itemTax", [](const PosCartLine &l) { return QVariant(l->itemTax()); }},
              {"lineTotal", [](const PosCartLine &l) { return QVariant(l->lineTotal()); }},
              {"lineTotalIncTax", [](const PosCartLine &l) { return QVariant(l->lineTotalIncTax()); }},
              {"modifiersText", [](const PosCartLine &l) { return QVariant(l->modifiersDisplayText()); }},
              // The English name under the name, only when the product has a non-blank one.
              {"englishName", [](const PosCartLine &l) { return QVariant(l->product().nameEn.value_or(QString()).trimmed()); }},
              {"hasModifierSets", [](const PosCartLine &l) { return QVariant(l->product().hasModifiers()); }},
          },
          parent)
{
}

PosCartLine PosCartLinesModel::makeLine(const PosProductModel &product, double price, double quantity, double discount,
                                        const QList<PosModifierVariation> &modifiers)
{
    PosCartLine line = std::make_shared<PosCartItem>(product, price, quantity, discount, modifiers);
    // The shared pointers decide the lifetime. Without this, the QML engine could take ownership
    // of a parentless object handed to it and delete it while the cart still holds it.
    QQmlEngine::setObjectOwnership(line.get(), QQmlEngine::CppOwnership);
    return line;
}

void PosCartLinesModel::attach(const PosCartLine &line)
{
    PosCartItem *item = line.get();
    // Every derived value follows one of the four inputs, and lineTotal follows all of them.
    const auto changed = [this, item] {
        // The row is looked up by object identity at each signal, because rows shift when lines
        // are added or removed. An index captured on attaching would soon point at another line. A
        // line that is no longer found reports nothing.
        const QList<PosCartLine> &lines = items();
        for (int row = 0; row < lines.size(); ++row) {
            if (lines[row].get() == item) {
                rowChanged(row);
                return;
            }
        }
    };
    connect(item, &PosCartItem::lineTotalChanged, this, changed);
    connect(item, &PosCartItem::quantityChanged, this, changed);
    connect(item, &PosCartItem::unitPriceIncTaxChanged, this, changed);
    connect(item, &PosCartItem::lineDiscountAmountChanged, this, changed);
    connect(item, &PosCartItem::modifiersChanged, this, changed);
}

// Cuts only the connections from this line to this model; other listeners of the shared line keep
// theirs.
void PosCartLinesModel::detach(const PosCartLine &line) { disconnect(line.get(), nullptr, this, nullptr); }
