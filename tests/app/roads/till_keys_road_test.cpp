// Keys at the till on the real window: what is typed in the till's fields stays in them while
// function keys and Ctrl combinations still run, and the payment bar shows what is paid.
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "cashier_road.h"

#include <algorithm>

namespace {

using test::CashierRoad;

class TillKeysRoadTest : public CashierRoad
{
protected:
    // The visible fields of that name, top to bottom (one per cart line).
    QList<QQuickItem *> fields(const QString &name) const
    {
        QList<QQuickItem *> found = test::visibleItems(window()->contentItem(), name);
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        return found;
    }
    // Clicks into the field and selects its whole text, as a cashier about to type over it.
    void typeOver(QQuickItem *field, const QString &text)
    {
        click(field);
        ASSERT_TRUE(test::waitUntil([&] { return field->hasActiveFocus(); }, kWaitMs))
            << qPrintable(field->objectName()) << " for " << qPrintable(text) << "; the keyboard is at " << focusedName();
        key(Qt::Key_A, Qt::ControlModifier);
        type(text);
    }
    QList<double> quantities() const
    {
        QList<double> out;
        for (const PosCartLine &line : sale()->cart()->cartLines())
            out << line->quantity();
        return out;
    }
    // What the item of that name shows: a summary card's value, a field's or a label's text.
    QString shown(const QString &name) const
    {
        QQuickItem *found = item(name);
        if (!found)
            return QStringLiteral("<none>");
        const QVariant value = found->property("value");
        return (value.isValid() ? value : found->property("text")).toString();
    }
    QString snackbarText() const
    {
        QQuickItem *message = item(QStringLiteral("snackbarMessage"));
        return message ? message->property("text").toString() : QString();
    }
};

TEST_F(TillKeysRoadTest, KeysTypedInTheTillsFieldsStayInThem_FunctionKeysAndCtrlStillRun_TheBarShowsWhatIsPaid)
{
    business.servePos(true);
    // Bare "+", "-" and Delete work the selected line, as many tills set them.
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/settings/shortcuts"), 200,
                       kit::dumpJson({{"success", true},
                                      {"data",
                                       {{{"action_key", "checkout_cash"}, {"shortcut", "F9"}, {"is_enabled", true}},
                                        {{"action_key", "decrease_selected_line_qty"}, {"shortcut", "-"}, {"is_enabled", true}},
                                        {{"action_key", "increase_selected_line_qty"}, {"shortcut", "+"}, {"is_enabled", true}},
                                        {{"action_key", "delete_selected_line"}, {"shortcut", "Delete"}, {"is_enabled", true}},
                                        {{"action_key", "increase_selected_line_qty"}, {"shortcut", "Ctrl+Q"}, {"is_enabled", true}}}}}));
    signInStaff(true);
    launch();
    reachTheCashierScreen();
    scan(QStringLiteral("6281000000011"), 1);
    scan(QStringLiteral("6281000000028"), 2);
    const QList<double> start{1, 1};

    // Escape closes the side menu.
    auto *drawer = kit::Container::instance().find<PosDrawerController>();
    ASSERT_TRUE(click(QStringLiteral("menuButton")));
    ASSERT_TRUE(test::waitUntil([&] { return drawer->isOpen(); }, kWaitMs));
    key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !drawer->isOpen(); }, kWaitMs));

    // A line's own fields: "-5", "+" and Delete are typing, whatever the shortcuts say.
    for (const QString &name : {QStringLiteral("quantityField"), QStringLiteral("discountField"), QStringLiteral("priceField")}) {
        ASSERT_TRUE(test::waitUntil([&] { return fields(name).size() == 2; }, kWaitMs)) << qPrintable(name);
        typeOver(fields(name).first(), QStringLiteral("-5+"));
        key(Qt::Key_Delete);
        EXPECT_EQ(quantities(), start) << qPrintable(name);
        key(Qt::Key_Tab);
        EXPECT_EQ(quantities(), start) << qPrintable(name);
    }
    // Refused, the discount and price typed stand and keep any sale from going: typed again.
    typeOver(fields(QStringLiteral("discountField")).first(), QStringLiteral("0"));
    typeOver(fields(QStringLiteral("priceField")).first(), QStringLiteral("12"));
    // The quantity field still sets the quantity, and Ctrl+Q still runs from it.
    typeOver(fields(QStringLiteral("quantityField")).first(), QStringLiteral("3"));
    ASSERT_TRUE(test::waitUntil([&] { return quantities() == QList<double>{3, 1}; }, kWaitMs));
    key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(test::waitUntil([&] { return quantities() == QList<double>{4, 1}; }, kWaitMs));

    // The paid input and the product search, with the first line still selected. No amount
    // below 0 is paid: it stays as typed, refused, and the whole total is still due.
    typeOver(item(QStringLiteral("paidField")), QStringLiteral("-5"));
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("paidCardNote")) != nullptr; }, kWaitMs))
        << "-5 was not refused: " << shown(QStringLiteral("paidField")).toStdString();
    EXPECT_EQ(shown(QStringLiteral("paidField")), QStringLiteral("-5"));
    EXPECT_EQ(quantities(), (QList<double>{4, 1}));
    typeOver(item(QStringLiteral("productSearchField")), QStringLiteral("DRK-004+"));
    key(Qt::Key_Delete);
    EXPECT_EQ(quantities(), (QList<double>{4, 1}));
    EXPECT_EQ(sale()->cart()->selectedLineIndex(), 0);
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    // A dialog's field: the invoice discount typed, then left with Escape.
    ASSERT_TRUE(click(QStringLiteral("discountStrip")));
    QQuickItem *discount = waitForItem(QStringLiteral("discountAmountField"));
    ASSERT_NE(discount, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return discount->hasActiveFocus(); }, kWaitMs));
    type(QStringLiteral("-5+"));
    key(Qt::Key_Delete);
    EXPECT_EQ(quantities(), (QList<double>{4, 1}));
    key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !item(QStringLiteral("discountAmountField")); }, kWaitMs));

    // F9 from the paid input: 50 handed over on 50.50 is refused, 60 sells and gives 9.50 back.
    typeOver(item(QStringLiteral("paidField")), QStringLiteral("50"));
    EXPECT_TRUE(test::waitUntil([&] { return shown(QStringLiteral("balanceCard")) == "0.50"; }, kWaitMs)) << shown(QStringLiteral("balanceCard")).toStdString();
    key(Qt::Key_F9);
    ASSERT_TRUE(test::waitUntil([&] { return snackbarText().contains(QLatin1String("0.50")); }, kWaitMs)) << snackbarText().toStdString();
    EXPECT_TRUE(business.posRequests("POST", "/sales").isEmpty());
    typeOver(item(QStringLiteral("paidField")), QStringLiteral("60"));
    EXPECT_TRUE(test::waitUntil([&] { return shown(QStringLiteral("balanceCard")) == "9.50"; }, kWaitMs)) << shown(QStringLiteral("balanceCard")).toStdString();
    key(Qt::Key_F9);
    ASSERT_TRUE(test::waitUntil([&] { return sale()->cart()->cartLines().isEmpty(); }, kWaitMs));
    ASSERT_EQ(business.posRequests("POST", "/sales").size(), 1);
    EXPECT_DOUBLE_EQ(business.bodyOf(business.posRequests("POST", "/sales").first())["final_total"].get<double>(), 50.5);
    // The next customer starts from an empty paid input and no change.
    ASSERT_TRUE(test::waitUntil([&] { return shown(QStringLiteral("paidField")).isEmpty(); }, kWaitMs));
    EXPECT_EQ(shown(QStringLiteral("balanceCard")), "0.00");

    // The cash button with too little typed is refused too.
    scan(QStringLiteral("6281000000028"), 1);
    typeOver(item(QStringLiteral("paidField")), QStringLiteral("1"));
    ASSERT_TRUE(click(QStringLiteral("cashButton")));
    ASSERT_TRUE(test::waitUntil([&] { return snackbarText().contains(QLatin1String("1.50")); }, kWaitMs)) << snackbarText().toStdString();
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 1);

    // The customer picked shows on the till.
    ASSERT_TRUE(click(QStringLiteral("quickAction_add_select_customer")));
    ASSERT_TRUE(click(QStringLiteral("customerCard2")));
    key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !item(QStringLiteral("PosCustomerListView")); }, kWaitMs));
    ASSERT_TRUE(test::waitUntil([&] { return shown(QStringLiteral("saleCustomerName")) == QStringLiteral("سارة أحمد"); }, kWaitMs))
        << shown(QStringLiteral("saleCustomerName")).toStdString();

    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

} // namespace
