// Keys typed while a sheet is open go to the sheet, never to the field that had the keyboard
// before it opened (a sheet with a search field of its own searches them); the sheet gives the
// keyboard back when it closes. Driven through the real window: the person clicks the field,
// types, opens the sheet, types and closes it with Escape.
#include "app/core/services/dialog_host.h"
#include "app/routes/app_pages.h"
#include "support/screen_fixture.h"

#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

namespace {

struct SheetCase {
    const char *route;
    const char *field;  // typed into before the sheet opens
    const char *opener;  // clicked to open the sheet ("within/name": the one inside `within`);
                         // none: a controller awaits the sheet `page`
    const char *page;    // below src/app
    const char *content; // an item the sheet shows
    const char *sheetField = nullptr; // the sheet's own field, which takes the keys as it opens
};
void PrintTo(const SheetCase &c, std::ostream *out) { *out << c.route << " " << (c.opener ? c.opener : c.page); }

const SheetCase kSheets[] = {
    // The date picker the controllers await, opened by the root dialog host.
    {"/add-personal-transaction", "formFieldInput", "dateBox", nullptr, "monthGrid"},
    // The month calendar a screen holds and opens itself.
    {"/transfer-form", "multiLine", "operationDateTile", nullptr, "monthGrid"},
    // The bottom sheets the controllers await: the goal form's date wheels, a list of choices.
    {"/add-personal-transaction", "formFieldInput", nullptr, "modules/financial_goals/views/GoalDateWheelSheet.qml", "yearWheel"},
    {"/add-personal-transaction", "formFieldInput", nullptr, "shared/widgets/dialogs/ChoiceSheet.qml", "choiceSheetTitle"},
    // The search picker of an invoice's product: its sheet searches what is typed.
    {"/AddInvoiceView", "invoiceName", "productPicker/pickerButton", nullptr, "pickerChoices", "pickerSearch"},
};

class SheetKeysTest : public ::testing::TestWithParam<std::tuple<SheetCase, const char *>>, protected test::ScreenFixture
{
protected:
    SheetKeysTest()
    {
        // The invoice's customers and products, so that its form shows.
        server.on("GET", "/api/v1/accounting/data/contacts", 200, R"({"success": true, "data": [{"id": 5, "name": "Acme"}]})");
        server.on("GET", "/api/v1/accounting/data/products", 200,
                  R"({"success": true, "data": [{"product_id": 1, "variation_id": 11, "name": "Fresh Milk 1L", "sku": "M1", "selling_price": 23}]})");
        server.on("GET", "/api/v1/accounting/data/payment-methods", 200, R"({"success": true, "data": [{"id": 1, "name": "Cash", "account_id": 31}]})");
    }
    const SheetCase &sheetCase() const { return std::get<0>(GetParam()); }
    QQuickWindow *window() const { return app->window(); }
    static QString text(QQuickItem *field) { return field->property("text").toString(); }
    // A click in the middle of `target`, scrolled into the window first.
    void click(QQuickItem *target)
    {
        for (QQuickItem *at = target->parentItem(); at; at = at->parentItem()) {
            if (!at->inherits("QQuickFlickable"))
                continue;
            auto *content = at->property("contentItem").value<QQuickItem *>();
            const qreal top = target->mapToItem(content, QPointF()).y();
            const qreal most = std::max<qreal>(0, at->property("contentHeight").toReal() - at->height());
            at->setProperty("contentY", std::clamp<qreal>(top - 40, 0, most));
            test::processEvents(50);
            break;
        }
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    void typeKeys(const char *keys)
    {
        for (const char *c = keys; *c; ++c)
            QTest::keyClick(window(), *c);
        test::processEvents(20);
    }
    // Drawn at full strength where it rests (a card that fades in as it enters has arrived).
    static bool arrived(const QQuickItem *item)
    {
        for (; item; item = item->parentItem())
            if (item->opacity() < 1)
                return false;
        return true;
    }
    // The item the opener names.
    QQuickItem *opener() const
    {
        const QString name = QString::fromLatin1(sheetCase().opener);
        if (!name.contains(QLatin1Char('/')))
            return item(name);
        QQuickItem *within = item(name.section(QLatin1Char('/'), 0, 0));
        return within ? item(name.section(QLatin1Char('/'), 1), within) : nullptr;
    }
    // Whether `item` lies within `ancestor`.
    static bool within(const QQuickItem *item, const QQuickItem *ancestor)
    {
        for (; item; item = item->parentItem())
            if (item == ancestor)
                return true;
        return false;
    }
    // The popup's own item that holds the sheet's content, once it shows; nullptr before.
    QQuickItem *openSheet() const
    {
        for (QQuickItem *at = item(QString::fromLatin1(sheetCase().content)); at; at = at->parentItem())
            if (at->inherits("QQuickPopupItem"))
                return at->opacity() == 1 ? at : nullptr;
        return nullptr;
    }
};

TEST_P(SheetKeysTest, KeysReachTheOpenSheetNotTheFieldBeneathAndTheFieldHasThemBackAfter)
{
    const SheetCase &c = sheetCase();
    start(QString::fromLatin1(c.route), std::get<1>(GetParam()), [&] { return item(QString::fromLatin1(c.field)) != nullptr; });
    window()->resize(1366, 768);
    test::processEvents(50);
    QQuickItem *field = item(QString::fromLatin1(c.field));
    ASSERT_NE(field, nullptr) << c.route;
    ASSERT_TRUE(test::waitUntil([&] { return arrived(field); })) << "the field is still on its way in";
    click(field);
    ASSERT_TRUE(test::waitUntil([&] { return field->hasActiveFocus(); })) << "a click does not give the field the keyboard";
    typeKeys("ab");
    ASSERT_EQ(text(field), QStringLiteral("ab"));

    std::optional<QCoro::Task<QVariant>> awaited;
    // Where the keyboard rests once the sheet closes: the field, or the button the person clicked
    // to open the sheet when a click gives it the keyboard.
    QQuickItem *keyboardAfter = field;
    if (c.opener) {
        QQuickItem *opener = this->opener();
        ASSERT_NE(opener, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return arrived(opener); })) << "the opener is still on its way in";
        if (opener->property("focusPolicy").toInt() & Qt::ClickFocus)
            keyboardAfter = opener;
        click(opener);
    } else {
        const QString page = QString::fromLatin1(c.page);
        QVariantMap properties;
        if (page.endsWith(QLatin1String("ChoiceSheet.qml")))
            properties = {{QStringLiteral("title"), QStringLiteral("Contact")},
                          {QStringLiteral("choices"), QVariantList{QVariantMap{{QStringLiteral("value"), QStringLiteral("0")},
                                                                               {QStringLiteral("label"), QStringLiteral("Sara")}}}}};
        awaited = execDialog(AppPages::page(page).toString(), properties);
    }
    QQuickItem *sheet = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (sheet = openSheet()) != nullptr; })) << "the sheet did not open";
    EXPECT_TRUE(test::waitUntil([&] { return within(window()->activeFocusItem(), sheet); }))
        << "the keyboard stayed at " << (window()->activeFocusItem() ? window()->activeFocusItem()->metaObject()->className() : "nothing");
    typeKeys("xyz");
    EXPECT_EQ(text(field), QStringLiteral("ab")) << "keys typed over the sheet reached the field beneath";
    if (c.sheetField) {
        QQuickItem *own = item(QString::fromLatin1(c.sheetField));
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(text(own), QStringLiteral("xyz")) << "keys typed as the sheet opened did not reach its own field";
    }
    shoot(QStringLiteral("sheet-keys-%1-%2").arg(QLatin1String(c.content), QLatin1String(std::get<1>(GetParam()))));

    // Escape closes the sheet it reaches; the keyboard is back where it was before it opened.
    QTest::keyClick(window(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return item(QString::fromLatin1(c.content)) == nullptr; })) << "Escape did not close the sheet";
    if (awaited) {
        EXPECT_FALSE(test::run(std::move(*awaited)).isValid()) << "a sheet closed by Escape gave an answer";
    }
    EXPECT_TRUE(test::waitUntil([&] { return keyboardAfter->hasActiveFocus(); }))
        << "the keyboard did not come back to " << keyboardAfter->objectName().toStdString();
    if (keyboardAfter == field) {
        typeKeys("c");
        EXPECT_EQ(text(field), QStringLiteral("abc"));
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetKeysTest, ::testing::Combine(::testing::ValuesIn(kSheets), ::testing::Values("ar", "en")),
                         [](const ::testing::TestParamInfo<SheetKeysTest::ParamType> &info) {
                             const SheetCase &c = std::get<0>(info.param);
                             std::string name = c.opener ? c.opener : c.content;
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name + "_" + std::get<1>(info.param);
                         });

} // namespace
