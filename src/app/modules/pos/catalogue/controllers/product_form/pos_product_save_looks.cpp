/*
 * Tells whether a save took effect by comparing texts: one made from the request, the other from
 * what the server returns. ofSave picks the look and describes its reader by name and JSON
 * parameters; registerReaders turns such a description back into a read. For an edited product
 * both updatePrint overloads fill a Printed, and printOf writes it out, so the two sides can
 * differ only in their data. For a new product, listedPrint plays that part for the request and
 * for each listed row.
 */
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_save_looks.h"

#include "app/data/repositories/pos/pos_product_management_repository.h"
#include "app/data/repositories/pos/pos_product_repository.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "kit/decimal.h"
#include "services/api/pos_api_service.h"

#include <algorithm>

namespace product_save_looks {
namespace {

// A look refers to its reader by this name, so ofSave and registerReaders must keep using the same
// constants.
const QString kListedProducts = QStringLiteral("pos.products.listed");
const QString kEditedProduct = QStringLiteral("pos.product.edited");

// ---- a new product, as the till's list shows it -------------------------------------------

QString listedPrint(const QString &name, const QString &sku, bool withSku)
{
    // " Tea " with SKU "T1" gives "Tea", a line break and "T1"; without the SKU it gives "Tea".
    // Request and list rows must agree on withSku, or equal products would print differently.
    return withSku ? name.trimmed() + QLatin1Char('\n') + sku.trimmed() : name.trimmed();
}

// Page `page` of the products `location` lists under `term`. The list tells no number of pages:
// a full page may have another after it, a page less than full is the last.
QCoro::Task<std::optional<ListedPage>> listedProductsPage(int location, QString term, bool withSku, int page)
{
    const PosProductRepository repository = registeredOrDefault<PosProductRepository>(kit::Container::instance());
    const Result<QList<PosProductModel>> read = co_await repository.getProducts(location, page, term);
    // An empty optional means the page could not be read, which is different from a page that
    // lists no products.
    if (read.isFailure())
        co_return std::nullopt;
    ListedPage listed;
    for (const PosProductModel &product : read.value()) {
        // Prefers the product's id over the row's own: productId 7 with id 31 gives 7, while
        // productId 0 with id 31 gives 31.
        const qint64 id = product.productId != 0 ? product.productId : product.id;
        const QString sku = product.sku.value_or(QString());
        // A row with a blank SKU is referred to by its id, such as "#31".
        const QString reference = sku.trimmed().isEmpty() ? QStringLiteral("#%1").arg(id) : sku.trimmed();
        listed.records << ListedRecord{id, listedPrint(product.name, sku, withSku),
                                       recordNamed(reference, kit::formatFixed(product.sellingPrice), QString())};
    }
    // A full page 3 gives 4 as the last page. If page 4 then comes back empty, it is less than
    // full and gives 4 again.
    listed.lastPage = read.value().size() < PosApiService::kProductsPerPage ? page : page + 1;
    co_return listed;
}

// ---- an edited product, as the server gives it to edit -------------------------------------

// The fields an update sets, from either side.
struct Printed {
    // Both updatePrint overloads fill this struct by position, so the member order is part of
    // their code. Swapping two members of one type, such as brand and category, would still
    // compile but mix up their values.
    QString name;
    QString nameEn;
    QString sku;
    QString barcodeType;
    QString type;
    qint64 unit = 0;
    std::optional<qint64> brand;
    std::optional<qint64> category;
    std::optional<qint64> subCategory;
    std::optional<qint64> tax;
    bool enableStock = false;
    bool notForSelling = false;
    double alertQuantity = 0;
    QList<qint64> locations;
    QStringList subBarcodes;
    // A single product's purchase and selling prices; a combo's selling price and components.
    double purchasePrice = 0;
    double sellPrice = 0;
    QList<PosComboCompositionItem> composition;
    // A variable product's groups known to the server.
    QList<PosProductVariationGroupInput> groups;
};

// A missing id becomes JSON null and so stays distinct from an id of 0.
kit::Json idJson(const std::optional<qint64> &id) { return id ? kit::Json(*id) : kit::Json(); }
// Amounts are compared as text with two decimals: 12.5 and 12.50 both give "12.50", and
// differences too small to show there do not count.
std::string amount(double value) { return kit::toStd(kit::formatFixed(value, 2)); }

// Takes its argument by value because it sorts the lists in place; the caller's product or request
// keeps its order.
QString printOf(Printed p)
{
    // Lists the server may give back in another order are printed in one.
    std::sort(p.locations.begin(), p.locations.end());
    p.subBarcodes.sort();
    kit::Json print = {{"name", kit::toStd(p.name.trimmed())},
                       {"name_en", kit::toStd(p.nameEn.trimmed())},
                       {"sku", kit::toStd(p.sku.trimmed())},
                       {"barcode_type", kit::toStd(p.barcodeType)},
                       {"type", kit::toStd(p.type)},
                       {"unit", p.unit},
                       {"brand", idJson(p.brand)},
                       {"category", idJson(p.category)},
                       {"sub_category", idJson(p.subCategory)},
                       {"tax", idJson(p.tax)},
                       {"stock", p.enableStock},
                       {"not_for_selling", p.notForSelling},
                       {"alert", amount(p.alertQuantity)},
                       {"locations", std::vector<qint64>(p.locations.cbegin(), p.locations.cend())}};
    kit::Json barcodes = kit::Json::array();
    for (const QString &barcode : std::as_const(p.subBarcodes))
        barcodes.push_back(kit::toStd(barcode.trimmed()));
    print["sub_barcodes"] = barcodes;
    // The type decides which prices count. A combo's purchase price or a variable product's single
    // prices are left out, so a difference there cannot spoil the match.
    if (p.type == QLatin1String("single")) {
        print["purchase"] = amount(p.purchasePrice);
        print["sell"] = amount(p.sellPrice);
    } else if (p.type == QLatin1String("combo")) {
        print["sell"] = amount(p.sellPrice);
        kit::Json parts = kit::Json::array();
        std::sort(p.composition.begin(), p.composition.end(), [](const auto &a, const auto &b) { return a.variationId < b.variationId; });
        for (const PosComboCompositionItem &part : std::as_const(p.composition))
            parts.push_back({part.variationId, amount(part.quantity), idJson(part.unitId)});
        print["composition"] = parts;
    } else {
        kit::Json groups = kit::Json::array();
        // Groups, and the values inside each, are put in id order, so the order in which either
        // side lists them does not affect the text.
        std::sort(p.groups.begin(), p.groups.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
        for (PosProductVariationGroupInput &group : p.groups) {
            std::sort(group.variations.begin(), group.variations.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
            kit::Json values = kit::Json::array();
            for (const PosProductVariationValueInput &value : std::as_const(group.variations))
                if (value.id)
                    values.push_back({*value.id, amount(value.defaultPurchasePrice), amount(value.defaultSellPrice)});
            groups.push_back({idJson(group.id), kit::toStd(group.name), values});
        }
        print["groups"] = groups;
    }
    return kit::dumpJsonText(print);
}

QCoro::Task<std::optional<ListedRecords>> editedProduct(int id)
{
    const PosProductManagementRepository repository = registeredOrDefault<PosProductManagementRepository>(kit::Container::instance());
    const Result<PosProductEditData> read = co_await repository.getEditData(id);
    // A failed read gives no list at all, rather than a list without the product.
    if (read.isFailure())
        co_return std::nullopt;
    const PosEditableProduct &product = read.value().product;
    co_return ListedRecords{ListedRecord{product.id, updatePrint(product), recordNamed(product.sku, QString(), QString())}};
}

} // namespace

void registerReaders()
{
    listed_readers::addPages(kListedProducts, [](const kit::Json &params) -> ListedPageRead {
        const int location = params.value("location", 0);
        const QString term = kit::fromStd(params.value("term", std::string()));
        const bool withSku = params.value("sku", false);
        // The parameters are captured by value because the reader is called later, once for each
        // page. They are passed on as coroutine arguments, so a suspended read does not depend on
        // this lambda staying alive.
        return [location, term, withSku](int page) { return listedProductsPage(location, term, withSku, page); };
    });
    listed_readers::add(kEditedProduct, [](const kit::Json &params) -> ListedRecordsRead {
        // The parameter keys must match those ofSave writes. An absent one falls back to its
        // default, here 0.
        const int id = params.value("id", 0);
        return [id]() { return editedProduct(id); };
    });
}

QString updatePrint(const PosEditableProduct &product)
{
    Printed p{product.name, product.nameEn.value_or(QString()), product.sku, product.barcodeType, product.type, product.unitId,
              product.brandId, product.categoryId, product.subCategoryId, product.tax, product.enableStock, product.notForSelling,
              product.alertQuantity, product.productLocations, product.subBarcodes, 0, 0, {}, {}};
    // Both prices start at 0 and are filled from whichever part the product has, so a product with
    // neither part keeps 0.
    if (product.single) {
        p.purchasePrice = product.single->singleDpp;
        p.sellPrice = product.single->singleDsp;
    }
    if (product.combo) {
        p.sellPrice = product.combo->sellingPrice;
        p.composition = product.combo->composition;
    }
    for (const PosProductVariationGroupInput &group : product.productVariations)
        if (group.id)
            p.groups << group;
    return printOf(std::move(p));
}

QString updatePrint(const PosProductSaveRequest &request)
{
    // Optional request fields left unset print as plain defaults: unit 0, and false for stock and
    // not for selling. The product side must show the same for the texts to be equal.
    const bool combo = request.type == QLatin1String("combo");
    Printed p{request.name, request.nameEn.value_or(QString()), request.sku, request.barcodeType, request.type,
              request.unitId.value_or(0), request.brandId, request.categoryId, request.subCategoryId, request.tax,
              request.enableStock.value_or(false), request.notForSelling.value_or(false), request.alertQuantity,
              request.productLocations, request.subBarcodes, 0, 0, {}, {}};
    p.purchasePrice = request.singleDpp.value_or(0);
    // A combo's selling price comes from sellingPrice, any other type's from singleDsp. An unset
    // price counts as 0 and prints as "0.00".
    p.sellPrice = (combo ? request.sellingPrice : request.singleDsp).value_or(0);
    p.composition = request.composition;
    for (const auto &[id, group] : request.productVariationEdit)
        p.groups << group;
    return printOf(std::move(p));
}

ChangeProbe<ListedRecords> ofSave(const PosProductSaveRequest &request, std::optional<int> editedId)
{
    // An edit is looked up by id, and the request's full print is what the product read back has
    // to show.
    if (editedId)
        return change_probe::holds({{*editedId, updatePrint(request)}}, ListedReader{kEditedProduct, {{"id", *editedId}}});
    // Has to come before the parameters are built, since they take the first location and that
    // needs a list that is not empty.
    if (request.productLocations.isEmpty() || request.notForSelling.value_or(false))
        return change_probe::unseen();
    // A single product's list row carries its own SKU; a product of variations lists theirs.
    const bool withSku = request.type == QLatin1String("single") && !request.sku.trimmed().isEmpty();
    // The name serves as the search term to narrow the list. withSku goes into the parameters too,
    // so that the rows are printed the same way as the expected text below.
    const kit::Json params = {{"location", request.productLocations.first()}, {"term", kit::toStd(request.name.trimmed())}, {"sku", withSku}};
    return change_probe::added(listedPrint(request.name, request.sku, withSku), ListedReader{kListedProducts, params});
}

} // namespace product_save_looks
