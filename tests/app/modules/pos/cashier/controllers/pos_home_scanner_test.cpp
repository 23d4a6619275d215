// The cashier screen's scanner capture in virtual time against the loopback business server:
// a burst and its Enter read as a code, held back from a dialog or a figure field, never read
// where the till does not take it; the server's suggestion taken only for the code scanned; and
// the code lookup in the catalogue.
#include "app/modules/pos/catalogue/controllers/pos_product_code_index.h"
#include "pos_home_fixture.h"

#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using test::makeProduct;
using test::oneProduct;
using test::PosHomeControllerTest;
using test::press;
using test::productJson;

TEST_F(PosHomeControllerTest, AScannerBurstWithEnterAddsTheProductOnce_ARepeatWithinHalfASecondDoesNot)
{
    start();
    answer("GET", "/products/suggestion", oneProduct(productJson(7, "12345")));
    answer("GET", "/products/row/7/1", envelope(productJson(7, "12345")));

    scan(QStringLiteral("12345"));
    ASSERT_TRUE(waitUntil([this] { return sale->cart()->cartLines().size() == 1; }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(sale->cart()->cartLines().first()->quantity(), 1);

    // The same code again 200 ms later: dropped. After 500 ms from the first: added again.
    time.advance(200);
    scan(QStringLiteral("12345"));
    ASSERT_TRUE(waitIdle());
    test::processEvents(50);
    EXPECT_EQ(sale->cart()->cartLines().first()->quantity(), 1);
    time.advance(400);
    scan(QStringLiteral("12345"));
    ASSERT_TRUE(waitUntil([this] { return sale->cart()->cartLines().first()->quantity() == 2; }));
}

TEST_F(PosHomeControllerTest, WithoutEnterTheCodeCompletes80msAfterItsLastCharacter_APauseStartsAFreshBuffer)
{
    start();
    scan(QStringLiteral("987"), 5, false);
    EXPECT_EQ(home->barcodeBuffer(), "987");
    time.advance(74); // 79 ms after the last character
    EXPECT_EQ(home->barcodeBuffer(), "987");
    time.advance(1);
    EXPECT_TRUE(home->barcodeBuffer().isEmpty()); // flushed into a lookup
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, "warning", "no_product_found"));

    // A slow typist: more than 100 ms between keys, each key starts over.
    home->handleKeyEvent(press(Qt::Key_4, QStringLiteral("4")));
    time.advance(50);
    home->handleKeyEvent(press(Qt::Key_2, QStringLiteral("2")));
    EXPECT_EQ(home->barcodeBuffer(), "42");
    home->clearBarcodeBuffer();
    home->handleKeyEvent(press(Qt::Key_4, QStringLiteral("4")));
    time.advance(60); // idle flush at 80 has not come, but the gap before the next key is 101
    home->handleKeyEvent(press(Qt::Key_1, QStringLiteral("1")));
    EXPECT_EQ(home->barcodeBuffer(), "41");
}

// The gaps are the keys' own: keys pressed 150 ms apart are a person's however fast they are
// handled.
TEST_F(PosHomeControllerTest, TheGapsBetweenKeysAreReadFromTheirOwnTimes)
{
    start();
    keysAt(QStringLiteral("41"), 150, false);
    EXPECT_EQ(home->barcodeBuffer(), "1") << "keys 150 ms apart by their times are no burst";
    home->clearBarcodeBuffer();
    keysAt(QStringLiteral("427"), 7, false);
    EXPECT_EQ(home->barcodeBuffer(), "427");
}

// A scanner's burst where its keys would press a dialog's button or fill a figure field is
// held back and read as a scan at its Enter: the product lands in the cart and the Enter reaches
// nothing. A short burst in a figure field, keys typed by hand, and a field of words or codes
// (a dialog's search) keep their keys.
TEST_F(PosHomeControllerTest, AScanPastADialogOrAFigureFieldLandsInTheCart_TypingKeepsItsKeys)
{
    start();
    answer("GET", "/products/suggestion", oneProduct(productJson(7, "628Q1000000011")));
    answer("GET", "/products/row/7/1", envelope(productJson(7, "628Q1000000011")));
    const auto allKept = [](const QList<bool> &kept) { return std::all_of(kept.begin(), kept.end(), [](bool k) { return k; }); };

    struct Case {
        const char *where;
        bool dialog;
        bool field;
        bool figure;
    };
    const Case cases[] = {{"a dialog's button", true, false, false}, {"a dialog's figure field", true, true, true}, {"a figure field of the till", false, true, true}};
    double added = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        dialog = c.dialog;
        fieldFocused = c.field;
        figureField = c.figure;
        stamp += 1000;
        time.advance(600); // past the repeat window
        EXPECT_TRUE(allKept(keysAt(QStringLiteral("628Q1000000011"), 7, true)));
        added += 1;
        ASSERT_TRUE(waitUntil([&] { return !sale->cart()->cartLines().isEmpty() && sale->cart()->cartLines().first()->quantity() == added; }));
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(home->barcodeBuffer().isEmpty());
    }

    // In a figure field: "20" and Enter typed in a hurry, keys typed by hand.
    dialog = false;
    fieldFocused = figureField = true;
    stamp += 1000;
    EXPECT_EQ(keysAt(QStringLiteral("20"), 7, true), (QList<bool>{true, true, false})) << "a short burst's Enter is the field's";
    EXPECT_TRUE(home->barcodeBuffer().isEmpty());
    stamp += 1000;
    EXPECT_EQ(keysAt(QStringLiteral("6281"), 150, true), (QList<bool>{true, true, true, true, false})) << "typed by hand";
    test::processEvents(20);
    EXPECT_EQ(sale->cart()->cartLines().first()->quantity(), added);
    // A field of words: a dialog's search takes the code as typed; nothing is held.
    dialog = true;
    figureField = false;
    stamp += 1000;
    const QList<bool> kept = keysAt(QStringLiteral("6281000000011"), 7, true);
    EXPECT_FALSE(std::any_of(kept.begin(), kept.end(), [](bool k) { return k; }));
    test::processEvents(20);
    EXPECT_EQ(sale->cart()->cartLines().first()->quantity(), added);
}

// The notice that a sale is done fades after the keyboard has left it: a scan then is the
// till's, read whole.
TEST_F(PosHomeControllerTest, WhileTheSaleNoticeFadesAScanIsReadWhole)
{
    start();
    answer("GET", "/products/suggestion", oneProduct(productJson(8, "123")));
    answer("GET", "/products/row/8/1", envelope(productJson(8, "123")));
    dialog = notice = keyboardLeft = true;
    QSignalSpy dismissed(home.get(), &PosHomeController::completionDialogDismissed);
    for (const bool kept : keysAt(QStringLiteral("123"), 7, true))
        EXPECT_FALSE(kept);
    ASSERT_TRUE(waitUntil([this] { return sale->cart()->cartLines().size() == 1; }));
    EXPECT_EQ(sale->cart()->cartLines().first()->product().variationId, 8);
    EXPECT_EQ(sale->cart()->cartLines().first()->quantity(), 1);
    EXPECT_EQ(dismissed.count(), 0) << "the notice was going already";
}

TEST_F(PosHomeControllerTest, NothingIsCapturedWhileADialogIsOpenOrAnotherScreenIsShownOrALineIsEdited)
{
    start();
    // Under a dialog the keys are held back until the burst shows what it is; without its
    // Enter it was typing, and the keys go back to the dialog: nothing is looked up.
    dialog = true;
    scan(QStringLiteral("555"), 5, false);
    time.advance(PosKeyReader::kHeldBurstEndMs);
    EXPECT_TRUE(home->barcodeBuffer().isEmpty());
    test::processEvents(20);
    EXPECT_TRUE(requestsTo("GET", "/products/suggestion").isEmpty());
    dialog = false;

    route = QStringLiteral("/pos/sales");
    scan(QStringLiteral("555"), 5, false);
    EXPECT_TRUE(home->barcodeBuffer().isEmpty());
    route = QStringLiteral("/pos/cashier");

    // A line edited in place: the burst is held a moment (closed by Enter it would be a scan),
    // then the till captures nothing of it.
    sale->setInlineEditing(true);
    scan(QStringLiteral("555"), 5, false);
    time.advance(PosKeyReader::kIdleFlushMs);
    EXPECT_TRUE(home->barcodeBuffer().isEmpty());
    test::processEvents(20);
    EXPECT_TRUE(requestsTo("GET", "/products/suggestion").isEmpty());
    sale->setInlineEditing(false);

    // Key repeats never count.
    home->handleKeyEvent(press(Qt::Key_7, QStringLiteral("7"), Qt::NoModifier, true));
    EXPECT_TRUE(home->barcodeBuffer().isEmpty());
}

TEST_F(PosHomeControllerTest, AServerSuggestionIsTakenOnlyWhenItsCodeIsTheScannedOne)
{
    start();
    // The server suggests a product whose code merely contains the scanned one.
    answer("GET", "/products/suggestion", oneProduct(productJson(8, "A-12")));
    scan(QStringLiteral("12"));
    ASSERT_TRUE(waitIdle());
    test::processEvents(50);
    EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
    EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, "warning", "no_product_found"));
    EXPECT_TRUE(requestsTo("GET", "/products/row/8/1").isEmpty());

    // A barcode equal to the code (surrounding blanks aside) is accepted.
    answer("GET", "/products/suggestion", oneProduct(productJson(9, "X-9", " 4006 ")));
    answer("GET", "/products/row/9/1", kit::Json::object(), 500);
    scan(QStringLiteral("4006"));
    ASSERT_TRUE(waitUntil([this] { return sale->cart()->cartLines().size() == 1; }));
    EXPECT_EQ(sale->cart()->cartLines().first()->product().variationId, 9); // the detail fetch failed: the suggestion is added
}

// A code the till reads while the catalogue is loaded again (its loaded products empty until the
// answer is in) is looked for in what that load brings, not only among the server's suggestions.
TEST_F(PosHomeControllerTest, ACodeReadWhileTheCatalogueLoadsAgainIsLookedUpInWhatTheLoadBrings)
{
    start();
    kit::Json page = oneProduct(productJson(8, "A-12"));
    page["data"]["data"].push_back(productJson(9, "4006"));
    test::ScriptedReply slow{200, kit::dumpJson(page)};
    slow.delayMs = 300;
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/products/suggestion"), slow);
    answer("GET", "/products/row/9/1", envelope(productJson(9, "4006")));
    catalogue->reload();
    ASSERT_TRUE(catalogue->products().isEmpty());
    scan(QStringLiteral("4006"));
    ASSERT_TRUE(waitUntil([this] {
        time.advance(PosProductController::kLoadLookMs);
        return !home->processingBarcode() && catalogue->productsStatus() != StatusRequest::loading;
    }));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(sale->cart()->cartLines().size(), 1) << "the code was looked for among the suggestions only";
    EXPECT_EQ(sale->cart()->cartLines().first()->product().variationId, 9);
}

// A code read as the till opens, before its catalogue's first load has begun (the catalogue is
// made as the till is built, its load due a moment later), waits for that load and is found in
// what it brings; the server's suggestion for the code, which names another product first, does
// not decide.
TEST_F(PosHomeControllerTest, ACodeReadBeforeTheCataloguesFirstLoadWaitsForIt)
{
    start();
    kit::Json page = oneProduct(productJson(8, "A-12"));
    page["data"]["data"].push_back(productJson(9, "4006"));
    answer("GET", "/products/suggestion", page);
    answer("GET", "/products/row/9/1", envelope(productJson(9, "4006")));
    kit::Container &di = kit::Container::instance();
    di.remove<PosProductController>();
    di.lazyPut<PosProductController>([] { return std::make_unique<PosProductController>(); }, true);
    catalogue = di.find<PosProductController>();
    ASSERT_EQ(catalogue->productsStatus(), StatusRequest::none);
    scan(QStringLiteral("4006"));
    ASSERT_TRUE(waitUntil([this] {
        time.advance(PosProductController::kLoadLookMs);
        return !home->processingBarcode();
    }));
    ASSERT_EQ(sale->cart()->cartLines().size(), 1) << "the code was looked up before the catalogue came";
    EXPECT_EQ(sale->cart()->cartLines().first()->product().variationId, 9);
    EXPECT_FALSE(notices.has(feedback::Kind::warningSnackbar, "warning", "no_product_found"));
}

TEST(PosProductCodes, AScannedCodeFindsTheFirstProductCarryingIt)
{
    auto product = [](qint64 id, std::optional<QString> sku, std::optional<QString> barcode) {
        PosProductModel p = test::makeProduct(id, 5);
        p.sku = std::move(sku);
        p.barcode = std::move(barcode);
        return p;
    };
    PosProductCodeIndex index;
    index.rebuild({product(1, QStringLiteral(" A1 "), std::nullopt), product(2, QStringLiteral("B2"), QStringLiteral("A1")),
                   product(3, QStringLiteral(""), QStringLiteral("  ")), product(4, QStringLiteral("c3"), QStringLiteral("999"))});
    struct Case {
        const char *code;
        std::optional<qint64> variation;
    };
    for (const Case c : {Case{"A1", 1}, Case{"B2", 2}, Case{"999", 4}, Case{"c3", 4}, Case{"C3", std::nullopt}, Case{"", std::nullopt},
                         Case{" A1 ", std::nullopt}}) {
        const std::optional<PosProductModel> found = index.find(QString::fromLatin1(c.code));
        EXPECT_EQ(found ? std::optional<qint64>(found->variationId) : std::nullopt, c.variation) << c.code;
    }
}

} // namespace
