/*
 * Checks the selection a modifier dialog holds: what toggling adds and removes, which initial
 * options it opens with, and how it reports its end through the closed signal. The tests build a
 * ModifierSelectionDialogState from a product with two sets, drive it directly without a window,
 * and read the result from allSelected, the per-set count and the extras total. A choice is
 * identified by set id and option id together.
 */
#include "app/modules/pos/sale/controllers/cart/modifier_selection_dialog_state.h"
#include "support/pos_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

PosProductModel product()
{
    PosProductModel p = test::makeProduct(5, 10);
    // Option 101 sits in both sets at different prices, 1.5 and 4.0, so a mix-up of the sets would
    // show in the total.
    p.modifiers = {test::makeModifierSet(10, {{101, 1.5}, {102, 2.25}}), test::makeModifierSet(20, {{201, 3.0}, {101, 4.0}})};
    return p;
}

QList<qint64> ids(const QList<PosModifierVariation> &options)
{
    QList<qint64> out;
    for (const PosModifierVariation &option : options)
        out << option.id;
    return out;
}

TEST(ModifierSelectionDialogStateTest, SelectionKeepsTheOrderInWhichSetsWereFirstTicked)
{
    ModifierSelectionDialogState state(product(), {}, false);
    state.toggleModifier(10, 101);
    state.toggleModifier(20, 201);
    state.toggleModifier(10, 101);
    EXPECT_EQ(state.selectedCountForSet(10), 0) << "a set whose last option is unticked leaves the selection";
    state.toggleModifier(10, 101);
    EXPECT_EQ(ids(state.allSelected()), (QList<qint64>{201, 101})) << "the set ticked again comes last";
    EXPECT_EQ(state.allSelected().last().parentSetId, 10);
    EXPECT_EQ(state.allSelected().last().parentSetName, "Set 10");

    // The same option id in another set is another choice.
    state.toggleModifier(20, 101);
    EXPECT_TRUE(state.isSelected(20, 101));
    EXPECT_TRUE(state.isSelected(10, 101));
    EXPECT_FALSE(state.isSelected(10, 102));
    EXPECT_DOUBLE_EQ(state.totalExtrasPrice(), 3.0 + 4.0 + 1.5);

    // Options the product does not offer are not ticked.
    state.toggleModifier(30, 1);
    state.toggleModifier(10, 999);
    EXPECT_EQ(state.allSelected().size(), 3);
}

TEST(ModifierSelectionDialogStateTest, OpensWithTheInitialOptionsThatNameASet)
{
    QList<PosModifierVariation> initial = test::makeModifierSet(10, {{101, 1.5}, {102, 2.25}}).variations;
    PosModifierVariation withoutSet;
    withoutSet.id = 7;
    withoutSet.sellPrice = 9;
    PosModifierVariation setZero = withoutSet;
    setZero.parentSetId = 0;
    PosModifierVariation foreignSet = withoutSet;
    foreignSet.id = 8;
    foreignSet.parentSetId = 99;
    // Two of these three have no usable set id, one unset and one 0, and are dropped. The option
    // of set 99 is kept, so its 9 makes the total 1.5 + 2.25 + 9 = 12.75.
    initial << withoutSet << setZero << foreignSet;

    ModifierSelectionDialogState state(product(), initial, true);
    EXPECT_TRUE(state.isEditMode());
    EXPECT_EQ(ids(state.allSelected()), (QList<qint64>{101, 102, 8})) << "a set the product lacks still counts";
    EXPECT_DOUBLE_EQ(state.totalExtrasPrice(), 1.5 + 2.25 + 9);
    EXPECT_EQ(state.selectedCountForSet(10), 2);
}

TEST(ModifierSelectionDialogStateTest, ClosesOnceAndAnUnansweredDialogClosesWithoutAResult)
{
    // Held by pointer so the test can delete it and see what destruction emits: nothing more after
    // an answer, closed(false) without one.
    auto *state = new ModifierSelectionDialogState(product(), {}, false);
    QSignalSpy closed(state, &ModifierSelectionDialogState::closed);
    state->confirm();
    state->cancel();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_TRUE(closed.first().first().toBool());
    delete state;
    EXPECT_EQ(closed.count(), 1);

    auto *abandoned = new ModifierSelectionDialogState(product(), {}, false);
    QSignalSpy gone(abandoned, &ModifierSelectionDialogState::closed);
    delete abandoned;
    ASSERT_EQ(gone.count(), 1);
    EXPECT_FALSE(gone.first().first().toBool());
}

} // namespace
