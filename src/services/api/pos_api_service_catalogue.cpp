// PosApiService's catalogue calls: products, brands, categories and price groups, and product
// management. The common road (send, query forming) is in pos_api_service.cpp.
#include "services/api/pos_api_service.h"

#include "services/api/base_api_service.h"
#include "services/api/pos_api_service_support.h"

using pos_api::num;
using pos_api::pos;
using pos_api::text;

// ---- Catalogue ------------------------------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::getProducts(int locationId, int page, std::optional<QString> search,
                                                   std::optional<int> categoryId, std::optional<int> brandId,
                                                   std::optional<bool> lowStock)
{
    // Product listing keeps its own error line: the error goes in the details.
    std::optional<Request> request;
    // Declared outside the try block because the failure line near the end prints it. It serves
    // the log only, and the request itself is sent with the endpoint.
    QString fullUrl;
    // Only the forming of the request is guarded. An exception thrown while sending is not caught
    // here and passes to the awaiting caller.
    try {
        // "term" is sent even when there is no search text. getProducts(1, 2) asks for
        // "location_id=1&page=2&term=&per_page=50".
        QueryPairs query{{QStringLiteral("location_id"), num(locationId)},
                         {QStringLiteral("page"), num(page)},
                         {QStringLiteral("term"), search.value_or(QString())}};
        if (categoryId)
            query.append({QStringLiteral("category_id"), num(*categoryId)});
        if (brandId)
            query.append({QStringLiteral("brand_id"), num(*brandId)});
        query.append({QStringLiteral("per_page"), num(kProductsPerPage)});
        // An unset value and false mean the same: the key is left out. Only true adds low_stock=1.
        if (lowStock.value_or(false))
            query.append({QStringLiteral("low_stock"), QStringLiteral("1")});
        const QString endpoint = withQuery(pos(QStringLiteral("/products/suggestion")), query);
        QStringList shown;
        // Lists the values as they were before encoding, so the log shows both forms: "term: a b"
        // here and "term=a%20b" in the path.
        for (const auto &[name, value] : query)
            shown << name + QStringLiteral(": ") + value;
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Building products request"),
            QStringLiteral("Path: ") + endpoint + QStringLiteral(", QueryParams: {") + shown.join(QStringLiteral(", ")) + QLatin1Char('}'));
        fullUrl = BaseApiService::baseUrl() + endpoint;
        // This is the last step of the block, and the catch branch leaves the method. The optional
        // therefore holds a request whenever the code below the try block is reached.
        request = Request{"GET", endpoint, std::nullopt};
    } catch (...) {
        // std::current_exception gives the error only inside the handler, so the description has
        // to be made here. Nothing has been sent at this point.
        KIT_LOG(lcPosApi, QStringLiteral("❌ EXCEPTION in PosApiService.getProducts"), kit::describeException(std::current_exception()));
        co_return fail(StatusRequest::serverException);
    }

    // Calls getData directly instead of going through send, so of the stored request only the
    // endpoint is used.
    JsonResult result = co_await BaseApiService::getData(request->endpoint);
    if (result.isSuccess()) {
        const kit::Json &reply = result.value();
        // The checks on "data" choose log lines and nothing else. A reply without that key, or
        // with one that is not a list, is still returned to the caller as a success, so callers
        // must check its shape themselves.
        const bool hasData = reply.contains("data");
        KIT_LOG(lcPosApi, QStringLiteral("✅ API SERVICE SUCCESS: Products response received"),
            QStringLiteral("Response keys: [") + kit::jsonKeys(reply).join(QStringLiteral(", ")) + QStringLiteral("], Has data: ")
                + (hasData ? QStringLiteral("true") : QStringLiteral("false")));
        if (hasData && reply["data"].is_array())
            KIT_LOG(lcPosApi, QStringLiteral("📊 API SERVICE: Response contains %1 products").arg(reply["data"].size()));
        else if (hasData)
            KIT_LOG(lcPosApi, QStringLiteral("⚠️ API SERVICE: Response data is not a List, type: ") + kit::jsonTypeName(reply["data"]));
        else
            KIT_LOG(lcPosApi, QStringLiteral("⚠️ API SERVICE: Response does not contain \"data\" key"),
                QStringLiteral("Available keys: [") + kit::jsonKeys(reply).join(QStringLiteral(", ")) + QLatin1Char(']'));
    } else {
        // The log line gets the full URL, while the caller receives only the failure status.
        KIT_LOG(lcPosApi, QStringLiteral("❌ API SERVICE ERROR: Failed to get products"),
            QStringLiteral("Status: ") + statusText(result.failure()) + QStringLiteral(", URL: ") + fullUrl);
    }
    co_return result;
}

QCoro::Task<JsonResult> PosApiService::getProductDetails(int locationId, int variationId)
{
    // The path takes the variation first and the location second, the reverse of the parameter
    // order: getProductDetails(2, 15) ends in "/products/row/15/2". Both are ints, so a swap would
    // go unnoticed by the compiler.
    return send(QStringLiteral("Error fetching product details: "), [=] {
        return Request{"GET", pos(QStringLiteral("/products/row/") + num(variationId) + QLatin1Char('/') + num(locationId)), std::nullopt};
    });
}

// Uses the same endpoint as getProducts but sends only what was given. There is no page argument
// and no default page size, and with nothing given the bare path is requested.
QCoro::Task<JsonResult> PosApiService::getProductSuggestions(std::optional<int> locationId, ProductSuggestionOptions options)
{
    return send(QStringLiteral("Error fetching product suggestions: "), [=] {
        QueryPairs query;
        // An empty term is treated as no term, whereas getProducts sends "term=" in that case.
        if (options.term && !options.term->isEmpty())
            query.append({QStringLiteral("term"), *options.term});
        // The optionals here and below are tested for presence only, so an id of 0 would be sent
        // as a filter.
        if (locationId)
            query.append({QStringLiteral("location_id"), num(*locationId)});
        if (options.categoryId)
            query.append({QStringLiteral("category_id"), num(*options.categoryId)});
        if (options.brandId)
            query.append({QStringLiteral("brand_id"), num(*options.brandId)});
        if (options.perPage)
            query.append({QStringLiteral("per_page"), num(*options.perPage)});
        const QString endpoint = withQuery(pos(QStringLiteral("/products/suggestion")), query);
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching product suggestions"), QStringLiteral("URL: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getFeaturedProducts(int locationId)
{
    // The location is a path segment here, not a location_id query value as in the product
    // listing.
    return send(QStringLiteral("Error fetching featured products: "),
                [=] { return Request{"GET", pos(QStringLiteral("/products/featured/") + num(locationId)), std::nullopt}; });
}

QCoro::Task<JsonResult> PosApiService::getBrands()
{
    // Brands, categories and selling price groups are fetched without a location or page, so
    // whatever the server returns for the bare path is the whole answer.
    return send(QStringLiteral("Error fetching brands: "), [] { return Request{"GET", pos(QStringLiteral("/brands")), std::nullopt}; });
}

QCoro::Task<JsonResult> PosApiService::getCategories()
{
    return send(QStringLiteral("Error fetching categories: "),
                [] { return Request{"GET", pos(QStringLiteral("/categories")), std::nullopt}; });
}

QCoro::Task<JsonResult> PosApiService::getSellingPriceGroups()
{
    return send(QStringLiteral("Error fetching selling price groups: "), [] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching selling price groups"));
        return Request{"GET", pos(QStringLiteral("/selling-price-groups")), std::nullopt};
    });
}

// ---- Product management -------------------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::getProductManagementFormData()
{
    return send(QStringLiteral("Error fetching product management form data: "), [] {
        const QString endpoint = pos(QStringLiteral("/product-management/form-data"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching product management form data"), QStringLiteral("Path: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getProductManagementEditData(int productId)
{
    // The id sits in the middle of the path: product 8 is asked for as
    // ".../product-management/8/edit-data".
    return send(QStringLiteral("Error fetching product edit data: "), [=] {
        const QString endpoint = pos(QStringLiteral("/product-management/") + num(productId) + QStringLiteral("/edit-data"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching product edit data"),
            QStringLiteral("Path: ") + endpoint + QStringLiteral(", ProductId: ") + num(productId));
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::createPosProduct(kit::Json body)
{
    // The body is sent as the caller built it, with no field checked or added, and all of it is
    // written to the log.
    return send(QStringLiteral("Error creating pos product: "), [=] {
        const QString endpoint = pos(QStringLiteral("/product-management"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Creating POS product"), QStringLiteral("URL: ") + endpoint + QStringLiteral(", Data: ") + text(body));
        return Request{"POST", endpoint, body};
    });
}

QCoro::Task<JsonResult> PosApiService::updatePosProduct(kit::Json body, int productId)
{
    // The product is named by the path alone, and its id is not copied into the body. Unlike
    // updateDiscount, this PUT adds no "_method" key.
    return send(QStringLiteral("Error updating pos product: "), [=] {
        const QString endpoint = pos(QStringLiteral("/product-management/") + num(productId));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Updating POS product"),
            QStringLiteral("URL: ") + endpoint + QStringLiteral(", ProductId: ") + num(productId) + QStringLiteral(", Data: ") + text(body));
        return Request{"PUT", endpoint, body};
    });
}

QCoro::Task<JsonResult> PosApiService::validateProductVariationSkus(kit::Json skus)
{
    return send(QStringLiteral("Error validating variation skus: "), [=] {
        kit::Json body = kit::Json::object();
        // The list is placed under "skus" unchecked, so an empty list still sends a request, with
        // the body {"skus": []}.
        body["skus"] = skus;
        const QString endpoint = pos(QStringLiteral("/product-management/validate-variation-skus"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Validating variation SKUs"), QStringLiteral("URL: ") + endpoint + QStringLiteral(", Body: ") + text(body));
        return Request{"POST", endpoint, body};
    });
}

// Sends the name in a JSON body, so it needs no percent-encoding. checkProductName("Tea", 8) posts
// {"name": "Tea", "product_id": 8}, and without an id the second key is missing.
QCoro::Task<JsonResult> PosApiService::checkProductName(QString name, std::optional<int> productId)
{
    return send(QStringLiteral("Error checking product name: "), [=] {
        kit::Json body = kit::Json::object();
        body["name"] = kit::toStd(name);
        if (productId)
            body["product_id"] = *productId;
        const QString endpoint = pos(QStringLiteral("/product-management/check-name"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Checking product name"), QStringLiteral("URL: ") + endpoint + QStringLiteral(", Body: ") + text(body));
        return Request{"POST", endpoint, body};
    });
}

// The argument order is the reverse of checkProductName: the optional id comes first and has no
// default, so callers without a product must pass std::nullopt.
QCoro::Task<JsonResult> PosApiService::checkProductSku(std::optional<int> productId, QString sku)
{
    return send(QStringLiteral("Error checking product sku: "), [=] {
        kit::Json body = kit::Json::object();
        body["sku"] = kit::toStd(sku);
        // Without an id the key is left out entirely rather than sent as null or 0.
        if (productId)
            body["product_id"] = *productId;
        const QString endpoint = pos(QStringLiteral("/product-management/check-sku"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Checking product SKU"), QStringLiteral("URL: ") + endpoint + QStringLiteral(", Body: ") + text(body));
        return Request{"POST", endpoint, body};
    });
}
