// The catalogue: tolerant product pages, product rows, suggestions with shared settings,
// featured items and the strict brand and category lists.
#include "app/data/repositories/pos/pos_product_repository.h"
#include "pos_remote_fixture.h"

using kit::Json;

namespace {

// Product calls run through the repository against the loopback server, so the remote data source
// and the repository are tested together. Each step sets a reply with answer(), waits for the call
// with test::run and then compares the result, the log lines of the two layers or the query the
// server received; the reply has to be set before the call. Product pages leave out entries they
// cannot read, while suggestions, featured items and categories fail as a whole on one bad entry.
// The conversion of a featured item is a static function and is tested without a server.
class PosProductDataTest : public PosRemoteTest
{
protected:
    // Reduces products to their names in order, so one comparison covers which entries were kept,
    // how many and in what sequence.
    static QStringList names(const QList<PosProductModel> &products)
    {
        QStringList out;
        for (const PosProductModel &product : products)
            out << product.name;
        return out;
    }
    PosProductRepository catalogue;
};

TEST_F(PosProductDataTest, ProductPagesSkipWhatCannotBeRead)
{
    // A missing names list means the call must fail, but line is expected in every case. In the
    // mixed list the text decodes to Sugar, 7 is dropped, Bad is refused and Salt is kept, leaving
    // two names. The index in the log counts the entries as the server sent them, dropped ones
    // included, so Bad is at index 2.
    struct Case {
        QByteArray reply;
        std::optional<QStringList> names;
        const char *line;
    } cases[] = {
        {R"({"status":"success","data":{"data":[{"id":1,"name":"Tea"},{"id":2,"name":"Milk"}],"meta":{"last_page":3}}})",
         QStringList{"Tea", "Milk"}, "📊 DATA SOURCE: Found paginated response structure | Meta: {\"last_page\":3}"},
        {R"({"success":true,"data":[{"id":1,"name":"Tea"}]})", QStringList{"Tea"},
         "✅ DATA SOURCE: Successfully parsed 1/1 products (success=true)"},
        // A text holding JSON is decoded; a number is dropped without a line; a product the
        // reader refuses is skipped with one.
        {R"({"status":"success","data":["{\"id\":3,\"name\":\"Sugar\"}",7,{"id":4,"name":"Bad","modifiers":"x"},{"id":5,"name":"Salt"}]})",
         QStringList{"Sugar", "Salt"}, "❌ DATA SOURCE ERROR: Failed to parse product at index 2"},
        {R"({"status":"success","data":[]})", QStringList{}, "✅ DATA SOURCE: Successfully parsed 0/0 products"},
        // status "success" with data null falls through to the success test, and fails.
        {R"({"status":"success","data":null})", std::nullopt, "❌ DATA SOURCE ERROR: Invalid response structure"},
        {R"({"success":true,"data":{"items":[]}})", std::nullopt,
         "❌ DATA SOURCE ERROR: Cannot extract products list from response (success=true)"},
        {R"({"success":1,"data":[]})", std::nullopt, "❌ Full response: {\"success\":1,\"data\":[]}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.constData());
        test::LogCapture log;
        // Product pages and suggestions share this path, and only the query tells them apart.
        answer("GET", "/api/pos/v1/products/suggestion", c.reply);
        const auto result = test::run(catalogue.getProducts(2, 1));
        EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.product_remote: ") + QString::fromUtf8(c.line))) << log.text().toStdString();
        if (c.names) {
            ASSERT_TRUE(result.isSuccess());
            EXPECT_EQ(names(result.value()), *c.names);
            // The repository logs the count of products it received, not of entries sent: 2 for
            // the list of four above.
            EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.product_repository: ✅ REPOSITORY SUCCESS: Received %1 products").arg(c.names->size())));
        } else {
            EXPECT_EQ(result.failure(), StatusRequest::failure);
            EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.product_repository: ❌ REPOSITORY ERROR: Data source returned failure")));
        }
    }
    // A page request sends the term even though it is empty, whereas a suggestion request without
    // a term leaves the parameter out.
    EXPECT_TRUE(server.lastRequest().query.contains(QStringLiteral("term=&per_page=50")));
}

TEST_F(PosProductDataTest, ProductRowAndSuggestions)
{
    // The call takes the location first and the product second, but the path has them the other
    // way round: (2, 55) becomes row/55/2. The price arrives as text and is still read as 4.5.
    answer("GET", "/api/pos/v1/products/row/55/2", R"({"success":true,"data":{"id":55,"name":"Tea","selling_price":"4.5"}})");
    const auto row = test::run(catalogue.getProductDetails(2, 55));
    ASSERT_TRUE(row.isSuccess());
    EXPECT_EQ(row.value().sellingPrice, 4.5);
    test::LogCapture log;
    // Setting a reply again for the same method and path replaces the earlier one.
    answer("GET", "/api/pos/v1/products/row/55/2", R"({"success":false})");
    EXPECT_EQ(test::run(catalogue.getProductDetails(2, 55)).failure(), StatusRequest::failure);
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.product_remote: Invalid response structure: ")));

    // Every suggestion takes the shared stock settings.
    answer("GET", "/api/pos/v1/products/suggestion", R"({"success":true,"data":{
        "data":[{"id":1,"name":"Tea","settings":{"manage_stock":false}},{"id":2,"name":"Milk"}],
        "settings":{"manage_stock":1,"allow_overselling":true}}})");
    // The shared settings override a product's own: Tea says manage_stock false and ends up true,
    // and Milk has no settings and gets them too. The integer 1 counts as true here. The space in
    // the term checks the encoding of the query.
    const auto found = test::run(catalogue.getProductSuggestions(2, QStringLiteral("te a")));
    ASSERT_TRUE(found.isSuccess());
    // Without this size check an empty list would pass the loop below without testing anything.
    ASSERT_EQ(found.value().size(), 2);
    for (const PosProductModel &product : found.value()) {
        EXPECT_TRUE(product.settings.manageStock);
        EXPECT_TRUE(product.settings.allowOverselling);
    }
    EXPECT_EQ(server.lastRequest().query, QStringLiteral("term=te%20a&location_id=2&per_page=50"));

    // Without shared settings the product keeps stock management off.
    answer("GET", "/api/pos/v1/products/suggestion", R"({"success":true,"data":{"data":[{"id":1}]}})");
    const auto bare = test::run(catalogue.getProductSuggestions(2, QString()));
    ASSERT_TRUE(bare.isSuccess());
    EXPECT_FALSE(bare.value()[0].settings.manageStock);
    EXPECT_EQ(server.lastRequest().query, QStringLiteral("location_id=2&per_page=50"));

    // The refused row above logged under the same category, so the log is emptied before checking
    // that nothing is written. Suggestions do not accept status "success" in place of success
    // true, and they refuse it silently.
    log.clear();
    answer("GET", "/api/pos/v1/products/suggestion", R"({"status":"success","data":{"data":[]}})");
    EXPECT_EQ(test::run(catalogue.getProductSuggestions(2, QString())).failure(), StatusRequest::failure);
    EXPECT_FALSE(log.contains(QStringLiteral("qalvorin.pos.product_remote:")));
    // Here the flags pass and the entry "x" is what fails. Unlike on a product page it is not
    // skipped: the readable first entry is lost with it, and a line is logged.
    answer("GET", "/api/pos/v1/products/suggestion", R"({"success":true,"data":{"data":[{"id":1},"x"]}})");
    EXPECT_EQ(test::run(catalogue.getProductSuggestions(2, QString())).failure(), StatusRequest::failure);
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.product_remote: ❌ Error parsing product suggestions: ")));
}

TEST(PosFeaturedProduct, ConvertsAnItemFieldByField)
{
    const auto convert = [](const char *item) { return PosProductRemoteDataSource::convertFeaturedProductToModel(Json::parse(item)); };

    // Without a variation the item's id goes to productId, while id and variationId stay 0. The
    // tax rate is derived from the two prices: (115 - 100) / 100 is 15 percent. A unit given as
    // plain text becomes a unit with id 0 and that name.
    PosProductModel p = convert(R"({"id":10,"name":"Juice","selling_price":100,"selling_price_inc_tax":115,"qty_available":4,
                                    "enable_stock":"1","unit":"Pcs","image":"j.png"})");
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(p.variationId, 0);
    EXPECT_EQ(p.productId, 10);
    EXPECT_EQ(p.sellingPrice, 100);
    EXPECT_EQ(p.sellingPriceIncTax, 115);
    ASSERT_TRUE(p.taxRate);
    EXPECT_DOUBLE_EQ(*p.taxRate, 15);
    EXPECT_EQ(p.qtyAvailable, 4);
    EXPECT_TRUE(p.enableStock);
    EXPECT_EQ(p.productType, QStringLiteral("single"));
    ASSERT_TRUE(p.unit);
    EXPECT_EQ(p.unit->id, 0);
    EXPECT_EQ(p.unit->name, QStringLiteral("Pcs"));
    EXPECT_EQ(p.image, QStringLiteral("j.png"));
    EXPECT_TRUE(p.modifiers.isEmpty());

    // The variation's prices and stock win; its missing stock is 0 whatever the item says.
    p = convert(R"({"id":10,"qty_available":9,"selling_price":1,"unit":{"id":3},"enable_stock":true,
                    "variation":{"id":77,"default_sell_price":50,"sell_price_inc_tax":57.5}})");
    // With a variation, its id fills both id and variationId.
    EXPECT_EQ(p.id, 77);
    EXPECT_EQ(p.variationId, 77);
    EXPECT_EQ(p.sellingPrice, 50);
    EXPECT_EQ(p.sellingPriceIncTax, 57.5);
    // The rate follows the variation's prices, (57.5 - 50) / 50 or 15 percent, and not the item's
    // own price of 1. The fallback of -1 makes a missing rate fail the comparison.
    EXPECT_DOUBLE_EQ(p.taxRate.value_or(-1), 15);
    EXPECT_EQ(p.qtyAvailable, 0);
    EXPECT_TRUE(p.enableStock);
    ASSERT_TRUE(p.unit);
    EXPECT_EQ(p.unit->name, QString());

    // An explicit rate wins over the derived one; no price gives no rate.
    EXPECT_EQ(convert(R"({"id":1,"tax_rate":5,"selling_price":100,"selling_price_inc_tax":115})").taxRate, 5.0);
    // A price of 0 cannot serve as the divisor, so the rate stays empty instead of becoming
    // infinite.
    EXPECT_FALSE(convert(R"({"id":1,"selling_price":0,"selling_price_inc_tax":15})").taxRate);
    EXPECT_FALSE(convert(R"({"id":1,"selling_price_inc_tax":15})").taxRate);
    // The text "1" and true switch stock on, but the floating-point 1.0 does not.
    EXPECT_FALSE(convert(R"({"id":1,"enable_stock":1.0})").enableStock);
    EXPECT_FALSE(convert(R"({"id":1})").unit);

    // The converter throws on a missing id and on a price given as text. This is what makes a
    // featured list fail as a whole, as the next test shows with the same item without an id.
    EXPECT_THROW(convert(R"({"name":"no id"})"), std::exception);
    EXPECT_THROW(convert(R"({"id":1,"selling_price":"100"})"), std::exception);
}

TEST_F(PosProductDataTest, FeaturedBrandsAndCategoriesAreStrict)
{
    answer("GET", "/api/pos/v1/products/featured/2", R"({"status":"success","data":[{"id":1,"name":"A"},{"id":2,"name":"B"}]})");
    const auto featured = test::run(catalogue.getFeaturedProducts(2));
    ASSERT_TRUE(featured.isSuccess());
    // The parentheses keep the preprocessor from splitting the macro's arguments at the comma
    // inside the braces.
    EXPECT_EQ(names(featured.value()), (QStringList{"A", "B"}));

    test::LogCapture log;
    answer("GET", "/api/pos/v1/products/featured/2", R"({"status":"success","data":[{"id":1},{"name":"no id"}]})");
    EXPECT_EQ(test::run(catalogue.getFeaturedProducts(2)).failure(), StatusRequest::failure);
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.product_remote: Error parsing featured products: ")));

    // A brand id given as text is read as a number.
    answer("GET", "/api/pos/v1/brands", R"({"status":"success","data":[{"id":"4","name":"Acme"}]})");
    const auto brands = test::run(catalogue.getBrands());
    ASSERT_TRUE(brands.isSuccess());
    EXPECT_EQ(brands.value()[0].id, 4);
    answer("GET", "/api/pos/v1/categories", R"({"success":true,"data":[{"id":1,"name":"Drinks","sub_categories":[{"id":2,"name":"Hot"}]}]})");
    const auto categories = test::run(catalogue.getCategories());
    ASSERT_TRUE(categories.isSuccess());
    EXPECT_EQ(categories.value()[0].subCategories.size(), 1);

    // The featured failure above logged under this category, so its line must go before the check
    // that refused brand and category replies write nothing.
    log.clear();
    answer("GET", "/api/pos/v1/brands", R"({"success":false,"data":[]})");
    EXPECT_EQ(test::run(catalogue.getBrands()).failure(), StatusRequest::failure);
    answer("GET", "/api/pos/v1/categories", R"({"success":true})");
    EXPECT_EQ(test::run(catalogue.getCategories()).failure(), StatusRequest::failure);
    EXPECT_FALSE(log.contains(QStringLiteral("qalvorin.pos.product_remote:")));
    // The reply passes the flags, but its second entry is a list instead of a map, so reading
    // fails and this time leaves a line.
    answer("GET", "/api/pos/v1/categories", R"({"success":true,"data":[{"id":1},[]]})");
    EXPECT_EQ(test::run(catalogue.getCategories()).failure(), StatusRequest::failure);
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.product_remote: Error parsing categories: ")));
}

} // namespace
