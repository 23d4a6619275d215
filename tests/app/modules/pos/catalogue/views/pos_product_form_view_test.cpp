// The product form screen on the real window against the loopback server: each of its states
// in Arabic and English without a QML warning, and the variation fields after a removal.
// With QALVORIN_SCREENSHOTS set to a folder, each state is also saved there as a picture.
#include "app/modules/pos/sale/controllers/pos_product_catalogue.h"
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_form_controller.h"
#include "app/my_app.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/router.h"
#include "kit/preferences_store.h"
#include "kit/translations.h"
#include "support/doubt_roads.h"
#include "support/loopback_server.h"
#include "support/notice_in_sight.h"
#include "support/quick_items.h"
#include "support/test_env.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Stands in for the catalogue with two fixed products, so the combo search has known hits. It has
// no details to give for any product, which leaves the listed records as the only source.
class StaticCatalogue : public PosProductCatalogue
{
public:
    QList<PosProductModel> products() const override
    {
        // The cost of 4 is what the combo test later expects as a total of 4.00 for one Water.
        // Only "Water" contains an "a" and only "Chips" contains "ch", which the searches below
        // rely on.
        return {*PosProductModel::fromJson({{"id", 201}, {"variation_id", 201}, {"name", "Water"}, {"sku", "w-1"}, {"cost_price", 4}}),
                *PosProductModel::fromJson({{"id", 202}, {"variation_id", 202}, {"name", "Chips"}, {"cost_price", 2.5}})};
    }
    QCoro::Task<std::optional<PosProductModel>> getProductDetails(int) override { co_return std::nullopt; }
};

// Runs the whole app against the loopback server, once per language code given as the parameter.
// The constructor scripts the server's answers, start() builds and shows the app on the form's
// route, and the tests then work through the form's controller, the visible items or real key
// events. Warnings from QML gather in one list that each test expects to be empty at its end.
class ProductFormViewTest : public ::testing::TestWithParam<const char *>
{
protected:
    ProductFormViewTest() : env(server.baseUrl())
    {
        // The lookups carry the values the tests count on: unit 1 is the default, and tax 3 finds
        // its rate of 15 under the text key "3". One branch id is a number and the other the text
        // "7", which the tests still address as 7.
        const kit::Json formData = {
            {"product_types", {{{"id", "single"}, {"name", "Single"}}, {{"id", "variable"}, {"name", "Variable"}}, {{"id", "combo"}, {"name", "Combo"}}}},
            {"barcode_types", {{{"id", "C128"}, {"name", "Code 128"}}}},
            {"barcode_default", "C128"},
            {"units", {{{"id", 1}, {"name", "قطعة"}}, {{"id", 2}, {"name", "كرتون"}}}},
            {"brands", {{{"id", 2}, {"name", "Acme"}}}},
            {"categories", {{{"id", 1}, {"name", "مشروبات"}}}},
            {"taxes", {{{"id", 3}, {"name", "VAT 15%"}}}},
            {"tax_attributes", {{"3", {{"data-rate", 15}}}}},
            {"business_locations", {{{"id", 1}, {"name", "الفرع الرئيسي"}}, {{"id", "7"}, {"name", "فرع الشمال"}}}},
            {"settings", {{"default_unit", 1}}},
        };
        server.on("GET", "/api/pos/v1/product-management/form-data", 200, kit::dumpJson({{"data", formData}}));
        // Opening product 9 fails unless a test scripts this path again, which gives the
        // failed-load state its cause.
        server.on("GET", "/api/pos/v1/product-management/9/edit-data", 500, "{}");
    }

    void start(const char *language)
    {
        // The language is stored before the app is created, so that it is there when the app
        // starts up.
        env.keyValue().write(QStringLiteral("languageCode"), kit::Json(language));
        app = std::make_unique<MyApp>(QStringLiteral("/pos-product-form"));
        // A failed ASSERT leaves only start(), not the test that called it, so the test goes on
        // without a loaded form.
        ASSERT_TRUE(app->build());
        // Collecting begins before the window is shown, so warnings raised while the form first
        // appears are caught too.
        test::collectQmlWarnings(app->engine(), warnings);
        app->window()->show();
        waitLoaded();
    }

    // Looked up anew on each call, because leaving the route and opening it again brings another
    // controller. A pointer kept from before such a change must not be used.
    PosProductFormController *form() { return kit::Container::instance().find<PosProductFormController>(); }

    void waitLoaded()
    {
        // Waits while the form is missing or still loading, for at most 500 rounds. A failed load
        // ends the wait as well, and running out of rounds raises no failure here, so the tests
        // check what they need themselves.
        for (int i = 0; i < 500 && (!form() || form()->statusRequest() == StatusRequest::loading); ++i)
            test::processEvents(10);
        test::processEvents(30);
    }

    // The visible item of that name anywhere in the window, popups included.
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const
    {
        // Names such as "removeValue" or "quantity" repeat in every row, so callers pass the row
        // as the place to search. Null means that no visible item has the name, which the tests
        // also use to prove that something is hidden.
        return test::visibleItem(under ? under : app->window()->contentItem(), name);
    }

    // Saves the window, scrolled to the item of that name when one is given.
    void shoot(const QString &name, const QString &scrollTo = {})
    {
        test::processEvents(50);
        QQuickItem *scroller = item(QStringLiteral("formScroller"));
        if (QQuickItem *target = scrollTo.isEmpty() ? nullptr : item(scrollTo); target && scroller) {
            // Measured against the scrolled content rather than the window, so the result does not
            // depend on how far the form is scrolled already.
            const qreal top = target->mapToItem(scroller->property("contentItem").value<QQuickItem *>(), QPointF()).y();
            const qreal most = scroller->property("contentHeight").toReal() - scroller->height();
            // Leaves 8 pixels above the target but stays within the scroll range. With content
            // 2000 high in a view of 700, a target at 1900 gives min(1892, 1300) = 1300. When the
            // content is shorter than the view, the limit is negative and the outer max keeps the
            // position at 0.
            scroller->setProperty("contentY", std::max<qreal>(0, std::min(top - 8, most)));
            test::processEvents(50);
        }
        test::saveScreenshot(app->window(), name);
    }

    // Edits the form's field directly, without the input item or any key event. Use typeKeys()
    // where the path from the keyboard through the input matters.
    static void type(kit::FormTextField *field, const QString &text) { field->edit(text, int(text.size()), int(text.size()), int(text.size())); }

    // What the person types into the input, key by key, replacing its text.
    void typeKeys(QQuickItem *input, const QString &text)
    {
        ASSERT_NE(input, nullptr);
        // Key events go to the window, which hands them to the item with focus, so without this
        // the text would land elsewhere.
        input->forceActiveFocus();
        // Selecting all and deleting comes before the loop, so an empty text still does something:
        // it leaves the input cleared.
        QTest::keyClick(app->window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(app->window(), Qt::Key_Delete);
        for (const QChar c : text) {
            // Qt's key codes for Latin letters and digits equal their upper-case ASCII codes, so
            // "a" is sent as 0x41, Qt::Key_A. Characters from 128 up, such as "٢", go as an
            // unknown key and reach the input through the event's text.
            const char32_t code = c.toUpper().unicode();
            QTest::sendKeyEvent(QTest::Click, app->window(), code < 128 ? Qt::Key(code) : Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        // Confirms that the input took each character as typed. A later refusal is then the form's
        // judgement, not the result of keys the input dropped.
        EXPECT_EQ(input->property("text").toString(), text) << input->objectName().toStdString();
    }

    // The message shown under a field, "" when none shows.
    QString shownError(const QString &name, QQuickItem *under = nullptr) const
    {
        QQuickItem *message = item(name, under);
        return message ? message->property("text").toString() : QString();
    }

    // Members are built in this order and destroyed in reverse. The server comes first because the
    // environment is made with its address, and the app comes after both so that it is gone before
    // they are.
    test::LoopbackServer server;
    test::AppEnvironment env;
    test::VirtualTime time;
    std::unique_ptr<MyApp> app;
    QStringList warnings;
};

TEST_P(ProductFormViewTest, EveryStateShowsWithoutWarnings)
{
    const char *language = GetParam();
    start(language);
    // The form is already open here. The catalogue only has to be in place before the combo steps
    // below search it.
    kit::Container::instance().put<PosProductCatalogue>(std::make_unique<StaticCatalogue>());
    PosProductFormController *f = form();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(item("title"), nullptr);
    // The same Arabic title is expected whichever language the test runs in.
    EXPECT_EQ(item("title")->property("text").toString(), "إضافة منتج");
    ASSERT_NE(item("singleSection"), nullptr);
    // The drop-downs show the chosen entries once the lookups arrive; no tax is chosen yet.
    EXPECT_EQ(item("productTypeBox")->property("displayText").toString(), "Single");
    // The unit comes from default_unit in the scripted settings. No default brand is given, so
    // that box shows its entry for none.
    EXPECT_EQ(item("unitBox")->property("displayText").toString(), "قطعة");
    EXPECT_EQ(item("brandBox")->property("displayText").toString(), "بدون");
    EXPECT_EQ(item("taxBox")->property("displayText").toString(), "");
    f->setTaxId(3);
    EXPECT_EQ(item("taxBox")->property("displayText").toString(), "VAT 15%");
    type(f->nameController(), QStringLiteral("عصير برتقال"));
    type(f->singleDppController(), QStringLiteral("10"));
    type(f->singleProfitController(), QStringLiteral("25"));
    // 10 plus 25 % is 12.50, and 15 % tax on that is 14.375, shown as 14.38.
    EXPECT_EQ(item("singleDspInput")->property("text").toString(), "12.50");
    EXPECT_EQ(item("singleDspIncTaxInput")->property("text").toString(), "14.38");
    shoot(QStringLiteral("%1-top").arg(language));
    f->toggleLocation(7);
    shoot(QStringLiteral("%1-branches").arg(language), QStringLiteral("branches"));
    shoot(QStringLiteral("%1-single").arg(language), QStringLiteral("singleSection"));

    f->setProductType(QStringLiteral("variable"));
    f->addVariableGroup();
    f->addVariationValue(0);
    f->addVariationValue(0);
    type(f->variationValueController(0, 0), QStringLiteral("صغير"));
    test::processEvents(30);
    ASSERT_NE(item("variableSection"), nullptr);
    // Only the section of the chosen type is visible, so switching to "variable" must take the
    // single product's prices away.
    EXPECT_EQ(item("singleSection"), nullptr);
    shoot(QStringLiteral("%1-variable").arg(language), QStringLiteral("variableSection"));

    f->setProductType(QStringLiteral("combo"));
    type(f->comboSearchController(), QStringLiteral("a"));
    // The first search adds a component and the second, just below, leaves its hits open, so that
    // one picture shows a filled row together with the list of hits.
    test::run(f->addComboProduct(f->comboSearchResults().first()));
    type(f->comboSearchController(), QStringLiteral("ch"));
    test::processEvents(30);
    ASSERT_NE(item("comboRow0"), nullptr);
    ASSERT_NE(item("comboHits"), nullptr);
    shoot(QStringLiteral("%1-combo").arg(language), QStringLiteral("comboSection"));

    // Emits the button's signal directly, so it works even when the button is scrolled out of
    // view.
    QMetaObject::invokeMethod(item("openingStockButton"), "clicked");
    test::processEvents(300);
    ASSERT_NE(item("sheetDone"), nullptr);
    shoot(QStringLiteral("%1-opening-stock").arg(language));

    // A product that fails to load: the failure with a retry, nothing to save.
    app->router().offAllNamed(QStringLiteral("/settings"));
    // The step to the settings route before this closes the form used so far, so product 9 opens
    // in a new one. Its edit data is answered with status 500.
    app->router().toNamed(QStringLiteral("/pos-product-form"), QVariantMap{{QStringLiteral("product_id"), 9}});
    waitLoaded();
    ASSERT_NE(item("retryButton"), nullptr);
    EXPECT_EQ(item("saveButton"), nullptr);
    EXPECT_EQ(item("title")->property("text").toString(), "تعديل منتج");
    shoot(QStringLiteral("%1-edit-failed").arg(language));

    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ProductFormViewTest, TheVariationSectionAfterARemoval)
{
    start(GetParam());
    PosProductFormController *f = form();
    f->setProductType(QStringLiteral("variable"));
    f->addVariableGroup();
    f->addVariationValue(0);
    f->addVariationValue(0);
    type(f->variationValueController(0, 0), QStringLiteral("S"));
    type(f->variationValueController(0, 1), QStringLiteral("L"));
    type(f->variationSellController(0, 1), QStringLiteral("30"));
    test::processEvents(30);
    ASSERT_NE(item("value1"), nullptr);

    // The search is limited to the first value's row, since every row has a button of this name.
    QMetaObject::invokeMethod(item("removeValue", item("value0")), "clicked");
    test::processEvents(50);
    EXPECT_EQ(item("value1"), nullptr);
    QQuickItem *remaining = item("value0");
    ASSERT_NE(remaining, nullptr);
    EXPECT_EQ(item("valueInput", remaining)->property("text").toString(), "L");
    // The input showed "30" as typed while the value stood second. After the move the field is
    // filled from the model, which gives two decimals.
    EXPECT_EQ(item("sellInput", remaining)->property("text").toString(), "30.00");

    // Typing into the field that moved up edits the value now at that place.
    type(f->variationProfitController(0, 0), QStringLiteral("x"));
    EXPECT_EQ(f->variationGroups().at(0).variations.at(0).value, "L");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ProductFormViewTest, APriceTypedThatCannotBeTakenIsRefusedOnItsFieldAndNothingIsSent)
{
    start(GetParam());
    PosProductFormController *f = form();
    ASSERT_NE(f, nullptr);
    f->setTaxId(3);
    type(f->nameController(), QStringLiteral("Cola"));
    type(f->singleDppController(), QStringLiteral("10"));
    type(f->singleProfitController(), QStringLiteral("25"));
    ASSERT_EQ(f->singleDspIncTaxController()->text(), "14.38");
    // Counted after the form has loaded, so that anything above this number was sent by one of the
    // refused saves.
    const qsizetype before = server.requests().size();

    // Hides the fixture's method of the same name, hence the explicit this-> in the call. It takes
    // the bare field name and adds "Input".
    const auto typeKeys = [&](const char *field, const QString &text) {
        this->typeKeys(item(QLatin1String(field) + QStringLiteral("Input")), text);
    };
    struct Case {
        const char *field;
        QString typed;
        const char *refusal;
    };
    const Case cases[] = {
        {"singleDpp", QStringLiteral("abc"), "please_enter_valid_amount"},
        {"singleDpp", QString(), "please_enter_valid_amount"},
        {"singleDspIncTax", QStringLiteral("-5"), "price_cannot_be_negative"},
        {"singleDsp", QStringLiteral("-4.35"), "price_cannot_be_negative"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field + (": " + c.typed).toStdString());
        // Typing a valid purchase price first replaces what the previous case left behind and
        // brings the linked prices back to 11.50, 12.50 and 14.38.
        typeKeys("singleDpp", QStringLiteral("10"));
        typeKeys(c.field, c.typed);
        QQuickItem *message = item(QLatin1String(c.field) + QStringLiteral("Error"));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->property("text").toString(), app->translations().tr(QLatin1String(c.refusal)));
        // The linked prices keep the values in force.
        EXPECT_EQ(f->singleDppIncTaxController()->text(), "11.50");
        // The field under test keeps its refused text, so it is left out and only the other prices
        // are compared.
        if (QLatin1String(c.field) != QLatin1String("singleDsp")) {
            EXPECT_EQ(f->singleDspController()->text(), "12.50");
        }
        if (QLatin1String(c.field) != QLatin1String("singleDspIncTax")) {
            EXPECT_EQ(f->singleDspIncTaxController()->text(), "14.38");
        }

        QMetaObject::invokeMethod(item(QStringLiteral("saveButton")), "clicked");
        EXPECT_EQ(server.requests().size(), before) << "nothing reaches the server";
        // A status of loading would mean that the save had started in spite of the refused price.
        EXPECT_NE(f->saveStatus(), StatusRequest::loading);
    }

    shoot(QStringLiteral("%1-refused-price").arg(GetParam()), QStringLiteral("singleSection"));

    // Arabic-Indic digits are digits: the refusal goes and the linked prices follow.
    typeKeys("singleDspIncTax", QStringLiteral("14.38"));
    typeKeys("singleDpp", QStringLiteral("١٢"));
    EXPECT_EQ(item(QStringLiteral("singleDppError")), nullptr);
    // "١٢" is read as 12, and with the profit of about 25 % in force the selling price before tax
    // shows as 15.00.
    EXPECT_EQ(f->singleDspController()->text(), "15.00");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ProductFormViewTest, ComboComponentsAndOpeningStockRefuseWhatCannotBeReadAndNothingIsSent)
{
    start(GetParam());
    kit::Container::instance().put<PosProductCatalogue>(std::make_unique<StaticCatalogue>());
    PosProductFormController *f = form();
    ASSERT_NE(f, nullptr);
    type(f->nameController(), QStringLiteral("Snack box"));
    // The branch must be chosen before the stock sheet is opened, as it supplies the sheet's row
    // 0.
    f->toggleLocation(7);
    f->setProductType(QStringLiteral("combo"));
    type(f->comboSearchController(), QStringLiteral("water"));
    test::run(f->addComboProduct(f->comboSearchResults().first()));
    test::processEvents(30);
    QQuickItem *row = item(QStringLiteral("comboRow0"));
    ASSERT_NE(row, nullptr);
    // One Water at its cost of 4. This is the total each refused entry below must leave unchanged.
    ASSERT_EQ(f->comboItemsPurchaseTotalText(), "4.00");
    const qsizetype before = server.requests().size();
    const auto tr = [&](const char *key) { return app->translations().tr(QLatin1String(key)); };
    const auto saveSendsNothing = [&] {
        QMetaObject::invokeMethod(item(QStringLiteral("saveButton")), "clicked");
        // Gives a request that was only queued by the click time to reach the server, where the
        // count would show it.
        test::processEvents(30);
        EXPECT_EQ(server.requests().size(), before) << "nothing reaches the server";
        EXPECT_NE(f->saveStatus(), StatusRequest::loading);
    };

    // The component's own fields: the row keeps its numbers, the combo its total.
    struct Case {
        const char *field;
        QString typed;
        const char *refusal;
    };
    const Case components[] = {
        {"quantity", QStringLiteral("abc"), "please_enter_valid_quantity"},
        {"quantity", QStringLiteral("0"), "please_enter_valid_quantity"},
        {"purchasePrice", QStringLiteral("4..5"), "please_enter_valid_amount"},
        {"purchasePrice", QStringLiteral("-3"), "price_cannot_be_negative"},
    };
    for (const Case &c : components) {
        SCOPED_TRACE(c.field + (": " + c.typed).toStdString());
        typeKeys(item(QLatin1String(c.field), row), c.typed);
        EXPECT_EQ(shownError(QLatin1String(c.field) + QStringLiteral("Error"), row), tr(c.refusal));
        EXPECT_EQ(f->comboItemsPurchaseTotalText(), "4.00");
        saveSendsNothing();
        // Puts back the starting 1 or 4, which must clear the message. Otherwise the refusal left
        // here would block the save in the next case and hide whether that case is refused for its
        // own reason.
        typeKeys(item(QLatin1String(c.field), row), QLatin1String(c.field) == QLatin1String("quantity") ? QStringLiteral("1") : QStringLiteral("4"));
        EXPECT_EQ(shownError(QLatin1String(c.field) + QStringLiteral("Error"), row), QString());
    }
    // Arabic-Indic digits are digits.
    typeKeys(item(QStringLiteral("quantity"), row), QStringLiteral("٢"));
    typeKeys(item(QStringLiteral("purchasePrice"), row), QStringLiteral("٢٫٥"));
    // Quantity 2 times price 2.5 is 5.00. The price was typed with the Arabic decimal separator
    // "٫", which has to be read like a point.
    EXPECT_EQ(f->comboItemsPurchaseTotalText(), "5.00");

    // The opening stock of the branch, typed in its sheet.
    QMetaObject::invokeMethod(item(QStringLiteral("openingStockButton")), "clicked");
    // The sheet's inputs exist only some time after the click, so the test waits for the first one
    // before typing.
    test::waitUntil([&] { return item(QStringLiteral("stockQuantity0Input")) != nullptr; });
    const Case stock[] = {
        {"stockQuantity0", QStringLiteral("2x"), "please_enter_valid_quantity"},
        {"stockPrice0", QString(), "please_enter_valid_amount"},
        {"stockPrice0", QStringLiteral("-1.5"), "price_cannot_be_negative"},
    };
    for (const Case &c : stock) {
        SCOPED_TRACE(c.field + (": " + c.typed).toStdString());
        typeKeys(item(QLatin1String(c.field) + QStringLiteral("Input")), c.typed);
        EXPECT_EQ(shownError(QLatin1String(c.field) + QStringLiteral("Error")), tr(c.refusal));
        saveSendsNothing();
        // A valid 3 clears the message and also stays in the field. After the last case both
        // quantity and price hold 3, which the payload check below reads back.
        typeKeys(item(QLatin1String(c.field) + QStringLiteral("Input")), QStringLiteral("٣"));
        EXPECT_EQ(shownError(QLatin1String(c.field) + QStringLiteral("Error")), QString());
    }
    ASSERT_EQ(f->buildOpeningStockPayload().size(), 1);
    EXPECT_EQ(f->buildOpeningStockPayload().first().quantity, 3);
    EXPECT_EQ(f->buildOpeningStockPayload().first().purchasePrice, 3);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// A combo opened for editing where no catalogue is loaded: its components' costs are said to
// be unknown on their rows and above the total, and its prices show as the server holds them.
TEST_P(ProductFormViewTest, AComboOpenedWithoutTheCatalogueSaysWhatItDoesNotKnow)
{
    start(GetParam());
    // Replaces the failing answer for product 9 before it is asked for. The prices agree with each
    // other: 14.5 plus 40 % is 20.3, and 15 % tax makes 14.5 into 16.68 and 20.3 into 23.35. The
    // component's variation 77 is the one whose cost the form cannot find.
    server.on("GET", "/api/pos/v1/product-management/9/edit-data", 200,
              kit::dumpJson({{"data", {{"product", {{"id", 9}, {"name", "Lunch box"}, {"type", "combo"}, {"unit_id", 1}, {"tax", 3},
                                                    {"combo", {{"item_level_purchase_price_total", 14.5}, {"purchase_price_inc_tax", 16.68},
                                                               {"profit_percent", 40}, {"selling_price", 20.3}, {"selling_price_inc_tax", 23.35},
                                                               {"composition", {{{"variation_id", 77}, {"quantity", 3}, {"unit_id", 1}}}}}}}}}}}));
    app->router().offAllNamed(QStringLiteral("/settings"));
    app->router().toNamed(QStringLiteral("/pos-product-form"), QVariantMap{{QStringLiteral("product_id"), 9}});
    waitLoaded();
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("comboRow0")) != nullptr; }));
    const auto tr = [&](const char *key) { return app->translations().tr(QLatin1String(key)); };
    EXPECT_EQ(shownError(QStringLiteral("comboCostNotice")), tr("combo_component_cost_unknown"));
    QQuickItem *row = item(QStringLiteral("comboRow0"));
    EXPECT_EQ(shownError(QStringLiteral("purchasePriceError"), row), tr("combo_component_cost_missing"));
    // An unknown cost is left empty and not shown as 0, which would read as a component that costs
    // nothing.
    EXPECT_EQ(item(QStringLiteral("purchasePrice"), row)->property("text").toString(), QString());
    // "20.3" and not "20.30": the price appears as the server sent it, without being worked out or
    // formatted again.
    EXPECT_EQ(item(QStringLiteral("comboSellInput"))->property("text").toString(), "20.3");
    shoot(QStringLiteral("%1-combo-costs-unknown").arg(GetParam()), QStringLiteral("comboSection"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// A new product an earlier run left in doubt, at 1366 x 768: the notice at its largest (a like
// record named, a message below it) lies whole in the window, clear of the fields and of the
// save button.
TEST_P(ProductFormViewTest, AProductInDoubtLeavesTheFormAndItsSaveInSight)
{
    // The token and the unfinished save are both left behind before the app starts, as an earlier
    // run would have left them.
    env.prefs().setString(QStringLiteral("token"), QStringLiteral("T"));
    test::leaveInDoubt(QStringLiteral("productSaves"), QStringLiteral("product/new"), QStringLiteral("Arabic coffee"));
    start(GetParam());
    app->window()->resize(1366, 768);
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("lookAgainButton")) && item(QStringLiteral("saveButton")); }));
    test::processEvents(100);
    // The helper returns one line for each thing wrong with the notice's place, so an empty list
    // is a pass. The form's scroller is given as what the notice must not cover, and the save
    // button as what must stay in reach.
    const QStringList faults = test::largestNoticeFaults(item(QStringLiteral("changeDoubtNotice")), app->window()->size(),
                                                         {item(QStringLiteral("formScroller"))}, item(QStringLiteral("saveButton")));
    EXPECT_TRUE(faults.isEmpty()) << test::faultLines(faults);
    test::saveScreenshot(app->window(), QStringLiteral("product_form_notice_at_its_largest_") + QLatin1String(GetParam()));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// Every test above runs once in Arabic and once in English. The code also goes into the picture
// names, so the two runs do not overwrite each other's files.
INSTANTIATE_TEST_SUITE_P(Languages, ProductFormViewTest, ::testing::Values("ar", "en"));

} // namespace
