/*
 * Fetches products, suggestions, featured items, brands and categories and turns the replies into
 * models. The paged product list is tolerant: `getProducts` judges the reply, and
 * `readProductItems` finds the list and skips items it cannot read. The other lists go through the
 * envelope's `read` and fail as a whole on one bad element. Featured items have their own shape
 * and are converted field by field, with helpers that treat absent and null alike and throw on a
 * wrong type.
 */
#include "app/data/datasource/remote/pos/pos_product_remote_datasource.h"

#include "app/data/datasource/remote/pos/pos_envelope.h"
#include "services/api/pos_api_service.h"

using namespace PosEnvelope;

namespace {

Q_LOGGING_CATEGORY(lcProductRemote, "qalvorin.pos.product_remote")


QString keysOf(const kit::Json &reply) { return QLatin1Char('[') + kit::jsonKeys(reply).join(QStringLiteral(", ")) + QLatin1Char(']'); }

// The item list of a product page: a list as it is, or the inner `data` list of a page.
std::optional<kit::Json> extractProductsList(const kit::Json &data)
{
    if (data.is_array())
        return data;
    if (data.is_object() && data.contains("data") && data["data"].is_array()) {
        KIT_LOG(lcProductRemote, QStringLiteral("📊 DATA SOURCE: Found paginated response structure"),
            QStringLiteral("Meta: ") + fieldText(data, "meta"));
        return data["data"];
    }
    // Also reached by a map whose inner `data` is not a list, which the caller reports as a
    // failure rather than as an empty page.
    return std::nullopt;
}

// Reads the items one by one, skipping what cannot be read. `bySuccess` marks the reading
// of a reply that said `success` true rather than `status` "success".
Result<QList<PosProductModel>> readProductItems(const kit::Json &data, bool bySuccess)
{
    const QString mark = bySuccess ? QStringLiteral(" (success=true)") : QString();
    const std::optional<kit::Json> items = extractProductsList(data);
    if (!items) {
        KIT_LOG(lcProductRemote, QStringLiteral("❌ DATA SOURCE ERROR: Cannot extract products list from response") + mark,
            QStringLiteral("Data value type: ") + kit::jsonTypeName(data) + QStringLiteral(", Value: ") + kit::jsonToText(data));
        return fail(StatusRequest::failure);
    }
    const auto count = items->size();
    KIT_LOG(lcProductRemote, QStringLiteral("✅ DATA SOURCE SUCCESS: Found %1 products in response ").arg(count)
        + (bySuccess ? QStringLiteral("(success=true)") : QStringLiteral("(status=success)")));
    QList<PosProductModel> products;
    std::size_t index = 0;
    // The item is a copy because an item sent as text is replaced by its decoded form below.
    for (kit::Json item : *items) {
        // Counted before anything is skipped, so the log lines name the place in the reply and not
        // the place among the products kept.
        const std::size_t position = index++;
        if (item.is_string()) {
            // An item may be JSON inside a string: the text `{"id": 7}` becomes a map here. Text
            // that cannot be decoded stays a string and is dropped by the next check without a log
            // line.
            if (std::optional<kit::Json> decoded = kit::parseJson(QByteArray::fromStdString(item.get<std::string>())))
                item = std::move(*decoded);
        }
        if (!item.is_object())
            continue;
        // The guard sits inside the loop so that one refused product does not end it: of three
        // items with one broken, two are returned.
        try {
            products.append(record<PosProductModel>(item));
            if (!bySuccess)
                KIT_LOG(lcProductRemote, QStringLiteral("✅ Parsed product %1/%2: ").arg(position + 1).arg(count) + products.last().name);
        } catch (...) {
            KIT_LOG(lcProductRemote, QStringLiteral("❌ DATA SOURCE ERROR: Failed to parse product at index %1").arg(position) + mark,
                describe(std::current_exception()));
        }
    }
    KIT_LOG(lcProductRemote, QStringLiteral("✅ DATA SOURCE: Successfully parsed %1/%2 products").arg(products.size()).arg(count) + mark);
    // Still a success when no item could be read; the line above, with its two counts, is where
    // the difference shows.
    return products;
}

// ---- Featured items ----------------------------------------------------------------------

// The number under `key`: none when absent or null, an error when it is not a number.
std::optional<double> numberAt(const kit::Json &map, const char *key)
{
    if (!map.is_object() || !map.contains(key) || map[key].is_null())
        return std::nullopt;
    const kit::Json &value = map[key];
    // Numbers sent as text, such as "12.50", are not converted. For a featured item the error
    // fails the whole list, since `readList` does not skip.
    if (!value.is_number())
        throw ReadError(std::string(key) + " is not a number");
    return value.get<double>();
}

std::optional<qint64> integerAt(const kit::Json &map, const char *key)
{
    if (!map.is_object() || !map.contains(key) || map[key].is_null())
        return std::nullopt;
    const kit::Json &value = map[key];
    // A number with a fraction is refused, not rounded, because these values serve as ids.
    if (!value.is_number_integer())
        throw ReadError(std::string(key) + " is not an integer");
    return value.get<qint64>();
}

std::optional<QString> textAt(const kit::Json &map, const char *key)
{
    if (!map.is_object() || !map.contains(key) || map[key].is_null())
        return std::nullopt;
    const kit::Json &value = map[key];
    if (!value.is_string())
        throw ReadError(std::string(key) + " is not text");
    return kit::fromStd(value.get<std::string>());
}

// The first of the values that is set.
std::optional<double> firstOf(std::initializer_list<std::optional<double>> values)
{
    for (const auto &value : values)
        if (value)
            return value;
    return std::nullopt;
}

} // namespace

// Builds a product from a featured item and its optional `variation` map. Prices and stock prefer
// the variation, while name, sku, type and image come from the item. Item 12 with variation 40
// gives `id` and `variationId` 40 and `productId` 12; without a variation the first two are 0.
PosProductModel PosProductRemoteDataSource::convertFeaturedProductToModel(const kit::Json &item)
{
    object(item, "featured product");
    const kit::Json *variation = nullptr;
    if (item.contains("variation") && !item["variation"].is_null())
        variation = &object(item["variation"], "variation");
    const kit::Json none;
    // Without a variation `v` is a null value, and the `...At` helpers find nothing in it, so the
    // lookups below need no test of their own.
    const kit::Json &v = variation ? *variation : none;

    PosProductModel product;
    product.id = variation ? integerAt(v, "id").value_or(0) : 0;
    const std::optional<qint64> productId = integerAt(item, "id");
    // The item's own id is the one field that must be present; the others have a fallback or stay
    // unset.
    if (!productId)
        throw ReadError("featured product without id");
    product.productId = *productId;
    product.variationId = product.id;
    product.name = textAt(item, "name").value_or(QString());
    product.sku = textAt(item, "sku");

    // The four prices are read once, before the choice, and serve again for the tax rate. A wrong
    // type in any of them therefore fails the item, even if that price would not have been used.
    const std::optional<double> itemSell = numberAt(item, "selling_price");
    const std::optional<double> itemInc = numberAt(item, "selling_price_inc_tax");
    const std::optional<double> varSell = numberAt(v, "default_sell_price");
    const std::optional<double> varInc = numberAt(v, "sell_price_inc_tax");
    if (variation) {
        product.sellingPrice = firstOf({varSell, itemSell}).value_or(0);
        // Without a tax-inclusive price on either side the variation's plain price stands in: a
        // variation with only `default_sell_price` 10 gets 10 for both prices.
        product.sellingPriceIncTax = firstOf({varInc, itemInc, varSell}).value_or(0);
        // With a variation the item's own quantity is not consulted; a missing one counts as 0.
        product.qtyAvailable = numberAt(v, "qty_available").value_or(0);
    } else {
        product.sellingPrice = itemSell.value_or(0);
        product.sellingPriceIncTax = firstOf({itemInc, itemSell}).value_or(0);
        product.qtyAvailable = numberAt(item, "qty_available").value_or(0);
    }

    product.taxRate = firstOf({numberAt(item, "tax_rate"), numberAt(v, "tax_rate")});
    // A stated rate of 0 is a rate and stops the calculation below.
    if (!product.taxRate) {
        const std::optional<double> inc = variation ? firstOf({varInc, itemInc}) : itemInc;
        const std::optional<double> sell = variation ? firstOf({varSell, itemSell}) : itemSell;
        // Prices of 115 with tax and 100 without give (115 - 100) / 100 * 100 = 15 percent. The
        // test on `sell` prevents a division by zero, and equal or lower inclusive prices leave
        // the rate unset rather than 0 or negative.
        if (inc && sell && *sell > 0 && *inc > *sell)
            product.taxRate = (*inc - *sell) / *sell * 100;
    }

    // Without the key the model keeps the value it was constructed with. Besides true, anything
    // whose text form is "1" switches stock on.
    if (item.contains("enable_stock")) {
        const kit::Json &flag = item["enable_stock"];
        product.enableStock = (flag.is_boolean() && flag.get<bool>()) || kit::jsonToText(flag) == QLatin1String("1");
    }
    product.productType = textAt(item, "type").value_or(QStringLiteral("single"));
    product.image = textAt(item, "image_url");
    // `image` is asked only when `image_url` is absent or null.
    if (!product.image)
        product.image = textAt(item, "image");
    if (item.contains("unit") && !item["unit"].is_null()) {
        const kit::Json &unit = item["unit"];
        PosProductUnit u;
        u.id = 0;
        // The unit may be a plain value, whose text becomes the name, or a map with a `name`. Its
        // id is fixed at 0 in both cases, since none is read.
        if (!unit.is_object())
            u.name = kit::jsonToText(unit);
        else if (unit.contains("name") && !unit["name"].is_null())
            u.name = kit::jsonToText(unit["name"]);
        product.unit = u;
    }
    product.settings = PosProductSettings::fromJson(item.contains("settings") ? item["settings"] : kit::Json());
    product.modifiers.clear();
    return product;
}

// Logs the request and the shape of the reply, then lets `readProductItems` do the reading. The
// outcome is a request failure as it came, a plain failure for an unusable reply, or the products
// that could be read.
QCoro::Task<Result<QList<PosProductModel>>> PosProductRemoteDataSource::getProducts(int locationId, int page, std::optional<QString> search,
                                                                                    std::optional<int> categoryId,
                                                                                    std::optional<int> brandId,
                                                                                    std::optional<bool> lowStock) const
{
    KIT_LOG(lcProductRemote, QStringLiteral("🔌 DATA SOURCE: Calling PosApiService.getProducts"),
        QStringLiteral("LocationId: ") + QString::number(locationId) + QStringLiteral(", Page: ") + QString::number(page)
            + QStringLiteral(", Search: ") + search.value_or(QStringLiteral("null")));
    const JsonResult result = co_await PosApiService::getProducts(locationId, page, search, categoryId, brandId, lowStock);
    if (result.isFailure()) {
        KIT_LOG(lcProductRemote, QStringLiteral("❌ DATA SOURCE ERROR: API returned failure status"), QStringLiteral("Status: ") + statusText(result.failure()));
        co_return result.failureSide();
    }
    const kit::Json &reply = result.value();
    try {
        KIT_LOG(lcProductRemote, QStringLiteral("📦 DATA SOURCE: Parsing products response"), QStringLiteral("Response keys: ") + keysOf(reply));
        // The preview is cut at 1000 characters; the full reply is written only on the failure
        // paths below.
        KIT_LOG(lcProductRemote, QStringLiteral("📄 DATA SOURCE: Full response preview"),
            kit::cut(kit::dumpJsonText(reply), 1000, QStringLiteral("... (truncated)")));
        const bool hasDataKey = reply.contains("data");
        KIT_LOG(lcProductRemote, QStringLiteral("🔍 DATA SOURCE: Analyzing response structure"),
            QStringLiteral("Has status: ") + flagText(reply.contains("status")) + QStringLiteral(", Status value: ") + fieldText(reply, "status")
                + QStringLiteral(", Has success: ") + flagText(reply.contains("success")) + QStringLiteral(", Success value: ")
                + fieldText(reply, "success") + QStringLiteral(", Has data: ") + flagText(hasDataKey) + QStringLiteral(", Data type: ")
                + (hasDataKey ? kit::jsonTypeName(reply["data"]) : QStringLiteral("null")));
        // `status` is tested first, so a reply carrying both signs of success is read once, under
        // this branch. The flag passed on changes the log lines and nothing in the products.
        if (statusIsSuccess(reply) && hasData(reply))
            co_return readProductItems(reply["data"], false);
        if (successIsTrue(reply) && hasData(reply))
            co_return readProductItems(reply["data"], true);
        KIT_LOG(lcProductRemote, QStringLiteral("❌ DATA SOURCE ERROR: Invalid response structure"),
            QStringLiteral("Response keys: ") + keysOf(reply) + QStringLiteral(", Status: ") + fieldText(reply, "status")
                + QStringLiteral(", Success: ") + fieldText(reply, "success") + QStringLiteral(", Has data: ") + flagText(hasDataKey));
        KIT_LOG(lcProductRemote, QStringLiteral("❌ Full response: ") + kit::dumpJsonText(reply));
        co_return fail(StatusRequest::failure);
    } catch (...) {
        KIT_LOG(lcProductRemote, QStringLiteral("❌ DATA SOURCE ERROR: Exception while parsing products"), describe(std::current_exception()));
        KIT_LOG(lcProductRemote, QStringLiteral("❌ Response JSON: ") + kit::dumpJsonText(reply));
        co_return fail(StatusRequest::failure);
    }
}

QCoro::Task<Result<PosProductModel>> PosProductRemoteDataSource::getProductDetails(int locationId, int variationId) const
{
    const JsonResult result = co_await PosApiService::getProductDetails(locationId, variationId);
    // `object` insists on a single map, so a `data` that holds a list is a parse error even with
    // one product in it.
    co_return read<PosProductModel>(result, {lcProductRemote, QStringLiteral("Error parsing product: ")},
                                    [](const kit::Json &data) { return record<PosProductModel>(object(data)); });
}

QCoro::Task<Result<QList<PosProductModel>>> PosProductRemoteDataSource::getProductSuggestions(int locationId, QString term) const
{
    const ProductSuggestionOptions options{.term = term, .perPage = 50};
    const JsonResult result = co_await PosApiService::getProductSuggestions(locationId, options);
    // Stricter than the other reads here: only `success` true counts, and `status` "success" is
    // not enough. A refusal writes no line, but a parse error still does.
    const Reading how{lcProductRemote, QStringLiteral("❌ Error parsing product suggestions: "), Test::FlagOnly, true};
    co_return read<QList<PosProductModel>>(result, how, [](const kit::Json &data) {
        const kit::Json &page = object(data);
        // The settings come once for the page, beside the list. An empty map takes their place
        // when they are missing or not a map.
        const kit::Json shared = page.contains("settings") && page["settings"].is_object() ? page["settings"] : kit::Json::object();
        QList<PosProductModel> products;
        // No list means no suggestions, which is a success; a `data` that is present but not a
        // list is an error in `readList`.
        if (!page.contains("data") || page["data"].is_null())
            return products;
        return readList<PosProductModel>(page["data"], [&](const kit::Json &item) {
            kit::Json copy = item;
            // Done on a copy, since the reply is const, and before reading, because the record's
            // reader takes the settings from the item. Settings the item brought itself are
            // overwritten.
            copy["settings"] = shared;
            return record<PosProductModel>(copy);
        });
    });
}

QCoro::Task<Result<QList<PosProductModel>>> PosProductRemoteDataSource::getFeaturedProducts(int locationId) const
{
    const JsonResult result = co_await PosApiService::getFeaturedProducts(locationId);
    // `data` must be the list itself; the paginated form is not unwrapped here.
    co_return read<QList<PosProductModel>>(result, {lcProductRemote, QStringLiteral("Error parsing featured products: ")},
                                           [](const kit::Json &data) { return readList<PosProductModel>(data, convertFeaturedProductToModel); });
}

QCoro::Task<Result<QList<PosProductBrand>>> PosProductRemoteDataSource::getBrands() const
{
    const JsonResult result = co_await PosApiService::getBrands();
    // The last argument silences the line for a refused reply, so a missing brand list shows only
    // as a failure to the caller. One unreadable brand fails them all.
    co_return read<QList<PosProductBrand>>(result, {lcProductRemote, QStringLiteral("Error parsing brands: "), Test::Standard, true},
                                           [](const kit::Json &data) { return records<PosProductBrand>(data); });
}

QCoro::Task<Result<QList<PosCategoryModel>>> PosProductRemoteDataSource::getCategories() const
{
    const JsonResult result = co_await PosApiService::getCategories();
    // Judged and read as the brands are: the standard test, no line for a refusal, and no skipping
    // of bad entries.
    co_return read<QList<PosCategoryModel>>(result, {lcProductRemote, QStringLiteral("Error parsing categories: "), Test::Standard, true},
                                            [](const kit::Json &data) { return records<PosCategoryModel>(data); });
}
