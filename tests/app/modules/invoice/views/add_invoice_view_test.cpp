// The invoice editor on the real window against the loopback server, in Arabic and English,
// without a QML warning: the Excel button follows its rule, the product picker filters its
// choices. With QALVORIN_SCREENSHOTS set to a folder, each state is saved there as a picture.
#include "app/modules/invoice/controllers/invoice_controller.h"
#include "kit/container.h"
#include "support/notice_in_sight.h"
#include "support/quick_items.h"
#include "support/screen_fixture.h"

#include <QQuickWindow>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

class AddInvoiceViewTest : public ::testing::TestWithParam<const char *>, protected test::ScreenFixture
{
protected:
    AddInvoiceViewTest()
    {
        server.on("GET", "/api/v1/accounting/data/contacts", 200,
                  kit::dumpJson({{"success", true}, {"data", {{{"id", 5}, {"name", "مؤسسة النور"}, {"contact_id", "C-5"}}, {{"id", 6}, {"name", "Acme"}}}}}));
        server.on("GET", "/api/v1/accounting/data/products", 200,
                  kit::dumpJson({{"success", true},
                                 {"data",
                                  {{{"product_id", 1}, {"variation_id", 11}, {"name", "Fresh Milk 1L"}, {"sku", "M1"}, {"selling_price", 23}},
                                   {{"product_id", 2}, {"variation_id", 22}, {"name", "خبز"}, {"sku", "B2"}, {"selling_price", 4}}}}}));
        server.on("GET", "/api/v1/accounting/data/payment-methods", 200,
                  kit::dumpJson({{"success", true}, {"data", {{{"id", 1}, {"name", "Cash"}, {"account_id", 31}}}}}));
    }

    void start(const char *language)
    {
        ScreenFixture::start(QStringLiteral("/AddInvoiceView"), language,
                             [this] { return editor() && editor()->pageStatus() != StatusRequest::loading; });
        // The cards' entrance runs 800 ms after delays of up to 400.
        test::processEvents(1300);
    }

    InvoiceController *editor() { return kit::Container::instance().find<InvoiceController>(); }
};

TEST_P(AddInvoiceViewTest, ExcelRulePickerFilterAndNoWarnings)
{
    const QString language = QString::fromLatin1(GetParam());
    start(GetParam());
    ASSERT_EQ(editor()->pageStatus(), StatusRequest::success);
    QQuickItem *excel = item(QStringLiteral("excelButton"));
    ASSERT_TRUE(excel);
    EXPECT_FALSE(excel->isEnabled());
    shoot(QStringLiteral("invoice_editor_empty_") + language);

    editor()->selectProduct(0, 0);
    editor()->items().first()->setQuantity(QStringLiteral("3"));
    editor()->items().first()->setDiscount(QStringLiteral("2.3"));
    editor()->setDiscountText(QStringLiteral("5.75"));
    test::processEvents(50);
    EXPECT_TRUE(excel->isEnabled());
    shoot(QStringLiteral("invoice_editor_filled_") + language);
    QQuickItem *scroller = item(QStringLiteral("invoiceScroller"));
    ASSERT_TRUE(scroller);
    scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
    shoot(QStringLiteral("invoice_editor_summary_") + language);

    // A fixed discount of 10 on 74.50: the block reads figures that add up to the total it shows.
    editor()->items().first()->setQuantity(QStringLiteral("1"));
    editor()->items().first()->setPrice(QStringLiteral("74.50"));
    editor()->items().first()->setDiscount(QStringLiteral("0"));
    editor()->setDiscountText(QStringLiteral("10"));
    test::processEvents(50);
    const QList<QQuickItem *> figures = test::visibleItems(scroller, QStringLiteral("summaryValue"));
    ASSERT_EQ(figures.size(), 4);
    const char *expected[] = {"64.78", "8.69", "8.41", "64.50"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(figures.at(i)->property("text").toString().contains(QLatin1String(expected[i])))
            << figures.at(i)->property("text").toString().toStdString() << " for " << expected[i];
    shoot(QStringLiteral("invoice_editor_discount_") + language);
    scroller->setProperty("contentY", 0);

    // The product picker's sheet filters as the search text changes.
    QQuickItem *picker = item(QStringLiteral("productPicker"));
    ASSERT_TRUE(picker);
    QMetaObject::invokeMethod(item(QStringLiteral("pickerButton"), picker), "clicked");
    test::processEvents(400);
    QQuickItem *search = item(QStringLiteral("pickerSearch"));
    QQuickItem *choices = item(QStringLiteral("pickerChoices"));
    ASSERT_TRUE(search && choices);
    EXPECT_EQ(choices->property("count").toInt(), 2);
    search->setProperty("text", QStringLiteral("milk"));
    test::processEvents(50);
    EXPECT_EQ(choices->property("count").toInt(), 1);
    shoot(QStringLiteral("invoice_editor_picker_") + language);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// An invoice whose answer is lost, at 1366 x 768: the notice, its text and its buttons are whole
// inside the window (no line cut at its edge) and over none of the editor, also at its largest,
// and the save button is reached at the editor's end.
TEST_P(AddInvoiceViewTest, TheNoticeOfAnInvoiceInDoubtIsWholeInSight)
{
    start(GetParam());
    app->window()->resize(1366, 768);
    editor()->selectProduct(0, 0);
    // At the editor's end, where its save row is, as the user presses save.
    ASSERT_TRUE(test::waitUntil([this] { return test::outOfReach(item(QStringLiteral("saveButton")), app->window()->size()).isEmpty(); }))
        << "the save row is not reached";
    server.on("POST", "/api/v1/accounting/sells",
              test::ScriptedReply{.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = QStringLiteral("text/html")});
    editor()->save();
    ASSERT_TRUE(test::waitUntil([this] { return editor()->saveNotice()->inDoubt() && item(QStringLiteral("lookAgainButton"))
                                                 && editor()->saveStatus() != StatusRequest::loading; }));
    test::processEvents(200);
    // The notice come below the editor leaves its save row where the user was, in sight.
    for (const char *name : {"saveButton", "printButton"})
        EXPECT_EQ(test::outOfSight(item(QString::fromLatin1(name)), app->window()->size()), QStringList()) << name;
    EXPECT_EQ(test::noticeOutOfSight(item(QStringLiteral("changeDoubtNotice")), app->window()->size(),
                                     {item(QStringLiteral("invoiceScroller"))}),
              QStringList());
    shoot(QStringLiteral("invoice_editor_in_doubt_") + QString::fromLatin1(GetParam()));
    {
        const QStringList faults = test::largestNoticeFaults(item(QStringLiteral("changeDoubtNotice")), app->window()->size(), {item(QStringLiteral("invoiceScroller"))},
                                                             item(QStringLiteral("saveButton")));
        EXPECT_TRUE(faults.isEmpty()) << "at its largest:\n" << test::faultLines(faults);
    }
    shoot(QStringLiteral("invoice_editor_notice_at_its_largest_") + QString::fromLatin1(GetParam()));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, AddInvoiceViewTest, ::testing::Values("ar", "en"));

} // namespace
