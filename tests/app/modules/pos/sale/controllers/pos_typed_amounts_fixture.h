#pragma once
// A till for amounts as the cashier types them: the sale engine and the payment bar against the
// loopback business server, every add-on a product offers taken, and a line's field typed and
// left to land.
#include "app/modules/pos/cashier/controllers/pos_home_bottom_bar_state.h"
#include "app/modules/pos/sale/controllers/cart/modifier_selection_dialog_state.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "pos_till_fixture.h"

namespace test {

class PosTypedAmountsTest : public PosTillFixture
{
protected:
    void start()
    {
        startTill();
        // The add-on dialog is answered with every add-on the product offers.
        QObject::connect(sale->cart(), &PosCartLogic::modifierDialogRequested, sale.data(), [](ModifierSelectionDialogState *state) {
            for (const QVariant &set : state->sets()) {
                const QVariantMap entry = set.toMap();
                for (const QVariant &option : entry.value(QStringLiteral("options")).toList())
                    state->toggleModifier(entry.value(QStringLiteral("setId")).toLongLong(),
                                          option.toMap().value(QStringLiteral("optionId")).toLongLong());
            }
            state->confirm();
        });
        server.clearRequests();
        notices.clear();
    }
    PosHomeBottomBarState *bar() const { return home->bottomBar(); }
    void typeInline(PosSaleController::InlineField field, const QString &text)
    {
        sale->editLineInline(0, field, text);
        time.advance(PosSaleController::kEditDebounceMs);
    }
};

} // namespace test
