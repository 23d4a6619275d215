/*
 * Holds the working selection of the modifier dialog until it is answered. Earlier choices are
 * grouped by their set on construction, toggles then edit those groups, and the total, the counts
 * and the final list are read from the same groups on each call. An answer goes out as one closed
 * signal, whichever of confirm, cancel or destruction comes first. The selection stays readable
 * after closing, so the listener fetches it from allSelected.
 */
#include "app/modules/pos/sale/controllers/cart/modifier_selection_dialog_state.h"

#include <QVariantMap>
#include <algorithm>

ModifierSelectionDialogState::ModifierSelectionDialogState(PosProductModel product, const QList<PosModifierVariation> &initialSelected,
                                                           bool isEditMode, QObject *parent)
    : QObject(parent), m_product(std::move(product)), m_isEditMode(isEditMode)
{
    for (const PosModifierVariation &option : initialSelected) {
        if (!option.parentSetId || *option.parentSetId == 0)
            continue;
        const int at = indexOfSet(*option.parentSetId);
        if (at < 0)
            m_selectedBySet.append({*option.parentSetId, {option}});
        else
            m_selectedBySet[at].second.append(option);
    }
}

// The signal still reaches its listeners here, because QObject drops the connections only in its
// own destructor, which runs later. Code waiting for an answer is therefore released when the
// dialog is destroyed unanswered.
ModifierSelectionDialogState::~ModifierSelectionDialogState() { cancel(); }

int ModifierSelectionDialogState::indexOfSet(qint64 setId) const
{
    for (int i = 0; i < m_selectedBySet.size(); ++i) {
        if (m_selectedBySet[i].first == setId)
            return i;
    }
    return -1;
}

QVariantList ModifierSelectionDialogState::sets() const
{
    QVariantList out;
    for (const PosModifierSet &set : m_product.modifiers) {
        QVariantList options;
        for (const PosModifierVariation &option : set.variations)
            options << QVariantMap{{QStringLiteral("optionId"), option.id},
                                   {QStringLiteral("name"), option.name},
                                   {QStringLiteral("sellPrice"), option.sellPrice}};
        out << QVariantMap{{QStringLiteral("setId"), set.id}, {QStringLiteral("name"), set.name}, {QStringLiteral("options"), options}};
    }
    return out;
}

// Ids that match no set of the product, or no option of that set, change nothing and emit nothing.
void ModifierSelectionDialogState::toggleModifier(qint64 setId, qint64 optionId)
{
    const PosModifierSet *set = nullptr;
    for (const PosModifierSet &candidate : m_product.modifiers) {
        if (candidate.id == setId) {
            set = &candidate;
            break;
        }
    }
    if (!set)
        return;
    const PosModifierVariation *option = nullptr;
    for (const PosModifierVariation &candidate : set->variations) {
        if (candidate.id == optionId) {
            option = &candidate;
            break;
        }
    }
    if (!option)
        return;

    const int at = indexOfSet(setId);
    QList<PosModifierVariation> chosen = at < 0 ? QList<PosModifierVariation>() : m_selectedBySet[at].second;
    const auto found = std::find_if(chosen.begin(), chosen.end(), [optionId](const PosModifierVariation &o) { return o.id == optionId; });
    if (found == chosen.end()) {
        // The parent set id must travel with the copy: the constructor groups by it when the
        // dialog is reopened for editing and drops options without one.
        PosModifierVariation copy;
        copy.id = option->id;
        copy.name = option->name;
        copy.sellPrice = option->sellPrice;
        copy.parentSetId = set->id;
        copy.parentSetName = set->name;
        chosen.append(copy);
    } else {
        chosen.erase(found);
    }
    // A set with nothing ticked keeps no entry. With sets A and B ticked in that order, unticking
    // the last option of A and ticking it again gives the order B, A.
    if (!chosen.isEmpty()) {
        if (at < 0)
            m_selectedBySet.append({setId, chosen});
        else
            m_selectedBySet[at].second = chosen;
    } else if (at >= 0) {
        m_selectedBySet.removeAt(at);
    }
    Q_EMIT selectionChanged();
}

bool ModifierSelectionDialogState::isSelected(qint64 setId, qint64 optionId) const
{
    const int at = indexOfSet(setId);
    if (at < 0)
        return false;
    for (const PosModifierVariation &option : m_selectedBySet[at].second) {
        if (option.id == optionId)
            return true;
    }
    return false;
}

int ModifierSelectionDialogState::selectedCountForSet(qint64 setId) const
{
    const int at = indexOfSet(setId);
    return at < 0 ? 0 : int(m_selectedBySet[at].second.size());
}

// Summed afresh from the ticked options: extras of 1.5 and 2 give 3.5, and no selection gives 0.
double ModifierSelectionDialogState::totalExtrasPrice() const
{
    double total = 0;
    for (const auto &[setId, options] : m_selectedBySet) {
        for (const PosModifierVariation &option : options)
            total += option.sellPrice;
    }
    return total;
}

QList<PosModifierVariation> ModifierSelectionDialogState::allSelected() const
{
    QList<PosModifierVariation> out;
    for (const auto &[setId, options] : m_selectedBySet)
        out += options;
    return out;
}

void ModifierSelectionDialogState::confirm()
{
    if (m_closed)
        return;
    // Set before the signal, so a listener that calls confirm or cancel in response cannot cause a
    // second answer.
    m_closed = true;
    Q_EMIT closed(true);
}

void ModifierSelectionDialogState::cancel()
{
    if (m_closed)
        return;
    m_closed = true;
    Q_EMIT closed(false);
}
