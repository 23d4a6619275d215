// The cashier's "choose products" picker through the real window: it lists the products the
// catalogue has loaded, finds them by name, SKU or barcode as they are typed into its field
// (which has the keyboard as soon as it opens), and puts the ticked ones into the cart.
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "support/business_server.h"
#include "support/quick_items.h"
#include "support/road_fixture.h"

#include <QQuickWindow>
#include <QTest>

namespace {

using test::RecordedRequest;

class ProductPickerRoadTest : public test::RoadFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    PosSaleController *sale() const { return kit::Container::instance().find<PosSaleController>(); }

    // Typed by hand, a key at a time with a person's pause before each: no scanner burst.
    void typeByHand(const QString &text)
    {
        constexpr int kHandPauseMs = 150;
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(window(), c.toLatin1(), Qt::NoModifier, kHandPauseMs);
            else
                QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_unknown, QString(c), Qt::NoModifier, kHandPauseMs);
        }
    }

    QQuickItem *searchField() const { return item(QStringLiteral("selectorSearchField")); }

    // The variation ids of the picker's rows, top to bottom.
    QList<qint64> rows() const
    {
        QList<QQuickItem *> found = test::visibleItems(window()->contentItem(), QStringLiteral("selectorRow"));
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        QList<qint64> ids;
        for (QQuickItem *row : found)
            ids << row->property("modelData").toMap().value(QStringLiteral("variationId")).toLongLong();
        return ids;
    }

    QQuickItem *row(qint64 variationId) const
    {
        for (QQuickItem *found : test::visibleItems(window()->contentItem(), QStringLiteral("selectorRow")))
            if (found->property("modelData").toMap().value(QStringLiteral("variationId")).toLongLong() == variationId)
                return found;
        return nullptr;
    }

    bool ticked(qint64 variationId) const
    {
        QQuickItem *found = row(variationId);
        return found && found->property("modelData").toMap().value(QStringLiteral("selected")).toBool();
    }

    // The field emptied with the keys, as a cashier does.
    void emptyTheField()
    {
        ASSERT_NE(searchField(), nullptr);
        for (qsizetype left = searchField()->property("text").toString().size(); left > 0; --left)
            key(Qt::Key_Backspace);
        ASSERT_TRUE(waitFor([&] { return searchField() && searchField()->property("text").toString().isEmpty(); }));
    }

    // Opens the picker from the product search's list button: its field has the keyboard and
    // is empty, and every loaded product is listed.
    void openThePicker()
    {
        ASSERT_TRUE(click(QStringLiteral("multiSelectButton")));
        ASSERT_TRUE(waitFor([&] { return searchField() && searchField()->hasActiveFocus(); })) << "the picker's field has no cursor";
        EXPECT_EQ(searchField()->property("text").toString(), QString()) << "text of an earlier opening is still there";
        ASSERT_TRUE(waitFor([&] { return rows() == QList<qint64>{101, 102, 103}; })) << "the picker does not list the catalogue";
    }

    qsizetype productRequests() const
    {
        qsizetype n = 0;
        for (const RecordedRequest &request : business.server.requests())
            n += request.path.contains(QLatin1String("/products")) ? 1 : 0;
        return n;
    }
};

TEST_P(ProductPickerRoadTest, ThePickerFindsTheLoadedProductsByNameSkuOrBarcodeAndAddsTheTickedOnes)
{
    business.servePos(true);
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
    ASSERT_NE(waitForItem(QStringLiteral("productCard2")), nullptr) << "the grid shows no products";
    ASSERT_TRUE(waitFor([this] { return sale() && sale()->selectedCustomer(); }));
    const qsizetype requestsBefore = productRequests();

    openThePicker();
    // By SKU in another letter case: the water (WTR-002); ticked by a tap on its row.
    typeByHand(QStringLiteral("wtr"));
    ASSERT_TRUE(waitFor([&] { return rows() == QList<qint64>{102}; })) << "a SKU typed finds nothing";
    click(row(102));
    ASSERT_TRUE(waitFor([&] { return ticked(102); }));
    EXPECT_TRUE(searchField()->hasActiveFocus()) << "ticking took the keyboard from the field";
    // By the whole barcode, typed into the field: the coffee, ticked by its box; the water,
    // hidden by the search, stays ticked.
    emptyTheField();
    ASSERT_TRUE(waitFor([&] { return rows() == QList<qint64>{101, 102, 103}; }));
    EXPECT_TRUE(ticked(102));
    typeByHand(QStringLiteral("6281000000011"));
    ASSERT_TRUE(waitFor([&] { return rows() == QList<qint64>{101}; })) << "a barcode typed finds nothing";
    QQuickItem *box = nullptr;
    for (QQuickItem *found : test::visibleItems(window()->contentItem(), QStringLiteral("selectorRowCheck")))
        box = found;
    ASSERT_NE(box, nullptr);
    click(box);
    ASSERT_TRUE(waitFor([&] { return ticked(101); }));
    EXPECT_TRUE(searchField()->hasActiveFocus()) << "ticking took the keyboard from the field";
    // By a part of the name.
    emptyTheField();
    typeByHand(QString::fromUtf8("مياه"));
    ASSERT_TRUE(waitFor([&] { return rows() == QList<qint64>{102}; })) << "a name typed finds nothing";
    EXPECT_TRUE(ticked(102));
    EXPECT_EQ(productRequests(), requestsBefore) << "the picker asked the server for products";

    QQuickItem *add = item(QStringLiteral("addSelectedButton"));
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->property("text").toString().contains(QLatin1String("(2)"))) << add->property("text").toString().toStdString();
    click(add);
    ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().size() == 2; })) << "the ticked products are not in the cart";
    EXPECT_EQ(sale()->cart()->cartLines().at(0)->product().variationId, 101);
    EXPECT_EQ(sale()->cart()->cartLines().at(1)->product().variationId, 102);
    ASSERT_TRUE(waitFor([&] { return !searchField(); })) << "the picker stayed open";

    // Opened again: afresh, nothing ticked; Escape closes it and the till has the keyboard back.
    openThePicker();
    EXPECT_FALSE(ticked(101) || ticked(102));
    EXPECT_FALSE(item(QStringLiteral("addSelectedButton"))->property("enabled").toBool());
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !searchField(); })) << "Escape did not close the picker";
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *focused = window()->activeFocusItem();
        return focused && (focused->objectName() == QLatin1String("barcodeKeyListener") || focused->objectName() == QLatin1String("productSearchField"));
    })) << "the till did not get the keyboard back";
    EXPECT_EQ(sale()->cart()->cartLines().size(), 2);
    EXPECT_EQ(productRequests(), requestsBefore);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ProductPickerRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
