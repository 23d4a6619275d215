// The add-expense dialog at 1366 x 768, in Arabic and English: its fields scroll under a bar
// that lies beside them, never over a drop-down's arrow or a field's text (on the left in
// Arabic, where the drop-downs' arrows are).
#include "app/modules/pos/office/controllers/pos_expense_controller.h"
#include "app/my_app.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "support/loopback_server.h"
#include "support/quick_items.h"
#include "support/test_env.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

class ExpenseDialogScrollTest : public ::testing::TestWithParam<const char *>
{
protected:
    ExpenseDialogScrollTest() : env(server.baseUrl())
    {
        server.on("GET", "/api/pos/v1/locations", 200, kit::dumpJson({{"success", true}, {"data", {{{"id", 1}, {"name", "الفرع الرئيسي"}}}}}));
        connector("/expense", {{"data", {{"data", kit::Json::array()}, {"last_page", 1}}}});
        connector("/expense-categories", {{"data", {{{"id", 1}, {"name", "إيجار"}}}}});
        connector("/payment-methods-accounts", {{"data", {{{"key", "cash"}, {"name", "Cash"}, {"account", {{"id", 4}, {"name", "Drawer"}}}}}}});
        connector("/tax", {{"data", {{{"id", 3}, {"name", "VAT"}, {"amount", "15"}}}}});
    }
    void connector(const char *path, const kit::Json &body)
    {
        server.on(QStringLiteral("GET"), QStringLiteral("/connector/api") + QLatin1String(path), 200, kit::dumpJson(body));
    }
    QQuickItem *item(const QString &name) const { return test::visibleItem(app->window()->contentItem(), name); }
    static QRectF inScene(const QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

    // The drop-downs and text fields of the form, drawn.
    static void collectFields(QQuickItem *root, QList<QQuickItem *> &into)
    {
        for (QQuickItem *child : root->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->inherits("QQuickComboBox") || child->inherits("QQuickTextField") || child->inherits("QQuickTextArea"))
                into << child;
            else
                collectFields(child, into);
        }
    }

    test::LoopbackServer server;
    test::AppEnvironment env;
    std::unique_ptr<MyApp> app;
    QStringList warnings;
};

TEST_P(ExpenseDialogScrollTest, TheScrollBarLiesClearOfEveryField)
{
    env.keyValue().write(QStringLiteral("languageCode"), kit::Json(GetParam()));
    app = std::make_unique<MyApp>(QStringLiteral("/pos/expenses"));
    ASSERT_TRUE(app->build());
    test::collectQmlWarnings(app->engine(), warnings);
    app->window()->resize(1366, 768);
    app->window()->show();
    auto *expenses = kit::Container::instance().find<PosExpenseController>();
    ASSERT_TRUE(expenses);
    ASSERT_TRUE(test::waitUntil([&] { return expenses->expensesStatus() == StatusRequest::success && !expenses->taxRates().isEmpty(); }));
    QQuickItem *page = item(QStringLiteral("PosExpenseListView"));
    ASSERT_TRUE(page);
    QMetaObject::invokeMethod(page, "openDialog");
    QObject *dialog = page->findChild<QObject *>(QStringLiteral("expenseDialog"));
    ASSERT_TRUE(dialog);
    // Measured once the dialog has come in whole (its entrance scales it).
    ASSERT_TRUE(test::waitUntil([&] { return dialog->property("opened").toBool() && item(QStringLiteral("amountField")) != nullptr; }));

    QQuickItem *form = item(QStringLiteral("expenseForm"));
    ASSERT_TRUE(form);
    QQuickItem *bar = form->findChild<QQuickItem *>(QStringLiteral("formScrollBar"));
    ASSERT_TRUE(bar);
    // The fields do not all fit: the bar is there to be used.
    EXPECT_TRUE(test::waitUntil([&] { return bar->property("size").toDouble() < 1.0; })) << bar->property("size").toDouble();
    const QRectF barRect = inScene(bar);
    const QRectF formRect = inScene(form);
    EXPECT_GT(barRect.width(), 0);
    EXPECT_TRUE(formRect.contains(barRect)) << "the bar lies outside the form";
    const bool rightToLeft = QLatin1String(GetParam()) == QLatin1String("ar");
    EXPECT_EQ(barRect.center().x() < formRect.center().x(), rightToLeft) << "the bar is on the wrong side";

    QList<QQuickItem *> fields;
    collectFields(form, fields);
    EXPECT_GE(fields.size(), 10);
    for (QQuickItem *field : fields) {
        const QRectF rect = inScene(field);
        // The bar runs the form's height: a field it overlaps sideways lies under it when scrolled there.
        EXPECT_FALSE(rect.right() > barRect.left() && rect.left() < barRect.right()) << qPrintable(field->objectName()) << " " << field->metaObject()->className() << " at "
                                               << rect.left() << ".." << rect.right() << " under the bar at " << barRect.left() << ".."
                                               << barRect.right();
        EXPECT_GE(rect.left(), formRect.left()) << qPrintable(field->objectName());
        EXPECT_LE(rect.right(), formRect.right()) << qPrintable(field->objectName());
    }
    // The picture shows the bar as it is while the form scrolls.
    bar->setProperty("active", true);
    test::processEvents(300);
    test::saveScreenshot(app->window(), QStringLiteral("expense_dialog_scroll_bar_") + QLatin1String(GetParam()));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ExpenseDialogScrollTest, ::testing::Values("ar", "en"));

} // namespace
