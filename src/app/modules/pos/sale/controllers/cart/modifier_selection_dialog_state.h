#pragma once
// The state of the modifier dialog: the options ticked per modifier set, in the order they
// were ticked, the running total of the extras, and the outcome (the chosen options, or
// nothing when the cashier cancels). The dialog view draws it; the cart waits for `closed`.
#include "app/data/models/pos/pos_product_model.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class ModifierSelectionDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the cart")
    Q_PROPERTY(QString productName READ productName CONSTANT)
    Q_PROPERTY(bool isEditMode READ isEditMode CONSTANT)
    // One entry per modifier set of the product: {setId, name, options: [{optionId, name, sellPrice}]}.
    Q_PROPERTY(QVariantList sets READ sets CONSTANT)
    Q_PROPERTY(double totalExtrasPrice READ totalExtrasPrice NOTIFY selectionChanged)
public:
    // Options of `initialSelected` without a set id (none or 0) are left out.
    ModifierSelectionDialogState(PosProductModel product, const QList<PosModifierVariation> &initialSelected, bool isEditMode,
                                 QObject *parent = nullptr);
    // A dialog that goes away unanswered closes without a result.
    ~ModifierSelectionDialogState() override;

    QString productName() const { return m_product.name; }
    bool isEditMode() const { return m_isEditMode; }
    QVariantList sets() const;

    // Ticks the option when it is not ticked in its set, unticks it otherwise.
    Q_INVOKABLE void toggleModifier(qint64 setId, qint64 optionId);
    Q_INVOKABLE bool isSelected(qint64 setId, qint64 optionId) const;
    Q_INVOKABLE int selectedCountForSet(qint64 setId) const;
    double totalExtrasPrice() const;
    // The selected options of every set, sets in the order they were first ticked.
    QList<PosModifierVariation> allSelected() const;

    // Closes the dialog with the selection, or without a result.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void selectionChanged();
    void closed(bool confirmed);

private:
    int indexOfSet(qint64 setId) const;

    PosProductModel m_product;
    bool m_isEditMode = false;
    QList<QPair<qint64, QList<PosModifierVariation>>> m_selectedBySet;
    bool m_closed = false;
};
