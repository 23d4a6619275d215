/*
 * Loads products, categories, brands and featured products from the repository and offers them to
 * the cashier screen. A changed search text, filter or location starts a new product load; its
 * answer becomes the loaded list, is filtered once more on the client and then fills the model of
 * shown cards. Each kind of load has its own request counter and status, so a late answer cannot
 * overwrite a newer one. Card prices are worked out from the current discount rules when a role is
 * read, and changes of the rules make the cards refresh. The registered catalogue at the end
 * forwards the sale's calls to the controller found in the container.
 */
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"

#include "app/core/functions/user_feedback.h"
#include "app/core/services/connection_service.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "app/modules/pos/catalogue/controllers/pos_product_card.h"
#include "app/modules/pos/catalogue/controllers/pos_product_pricing.h"
#include "kit/clock.h"
#include "kit/log.h"
#include "kit/property.h"

namespace {

Q_LOGGING_CATEGORY(lcCatalogue, "qalvorin.pos.catalogue")

void say(const QString &message) { KIT_LOG(lcCatalogue, message); }
void say(const QString &message, const QString &details) { KIT_LOG(lcCatalogue, message, details); }

QString currentError() { return kit::describeException(std::current_exception()); }

QString textOr(const std::optional<QString> &value) { return value.value_or(QString()); }

QVariant idValue(const std::optional<qint64> &id) { return id ? QVariant::fromValue(*id) : QVariant(); }

// Turns an id coming from QML into an optional one. An undefined or null value, or a text that is
// not a number such as "abc", gives no id, which the filters treat as no selection.
std::optional<qint64> idFrom(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

std::optional<int> asInt(const std::optional<qint64> &id) { return id ? std::optional<int>(int(*id)) : std::nullopt; }

// Only the field is lowered here, so the caller must pass a query that is already in lower case. A
// missing field contains nothing.
bool containsLower(const std::optional<QString> &field, const QString &lowerQuery)
{
    return field && field->toLower().contains(lowerQuery);
}

// A reference id other than 0 must equal the selected one; none or 0 passes.
bool passesReference(const std::optional<qint64> &selected, std::optional<qint64> referenceId)
{
    if (!selected || !referenceId || *referenceId == 0)
        return true;
    return *referenceId == *selected;
}

bool codeEquals(const std::optional<QString> &field, const QString &code)
{
    if (!field)
        return false;
    const QString trimmed = field->trimmed();
    // An empty field is refused before comparing, otherwise an empty code would match every
    // product that has a blank SKU or barcode. The code itself is not trimmed here, so spaces
    // around it prevent a match.
    return !trimmed.isEmpty() && trimmed == code;
}

} // namespace

// The list of roles is built by a lambda that is called on the spot. The model is a member of its
// owner and is constructed while the owner still is, so the lambda only captures the pointer; the
// owner is first used when a discount role is read.
PosProductListModel::PosProductListModel(PosProductController *owner)
    : kit::RecordListModel<PosProductModel>(
          [owner] {
              // The discount a card shows, looked up against the rules at this moment.
              auto discountOf = [owner](const PosProductModel &p) -> std::optional<PosProductCard::Discount> {
                  // Without a rules controller the card is worked out against an empty list of
                  // rules, so the role still has a value to return.
                  const PosDiscountController *rules = owner->discountSource();
                  static const QList<PosDiscountModel> noRules;
                  return PosProductCard::findProductDiscount(p, rules ? rules->discounts() : noRules, kit::Clock::instance().now());
              };
              using Role = kit::RecordListModel<PosProductModel>::Role;
              return QList<Role>{
                  {"variationId", [](const PosProductModel &p) { return QVariant::fromValue(p.variationId); }},
                  {"name", [](const PosProductModel &p) { return QVariant(p.name); }},
                  {"sku", [](const PosProductModel &p) { return QVariant(textOr(p.sku)); }},
                  {"barcode", [](const PosProductModel &p) { return QVariant(textOr(p.barcode)); }},
                  {"imageUrl", [](const PosProductModel &p) { return QVariant(PosProductCard::imageUrl(p.image)); }},
                  {"priceText",
                   [discountOf](const PosProductModel &p) {
                       return QVariant(PosProductPricing::formatDouble(PosProductCard::discountedPrice(p.sellingPriceIncTax, discountOf(p))));
                   }},
                  {"originalPriceText",
                   [discountOf](const PosProductModel &p) {
                       // An empty text stands for no discount. With a price of 50 and 10 off,
                       // priceText is made from 40 and this role from 50.
                       return QVariant(discountOf(p) ? PosProductPricing::formatDouble(p.sellingPriceIncTax) : QString());
                   }},
                  {"hasDiscount", [discountOf](const PosProductModel &p) { return QVariant(discountOf(p).has_value()); }},
                  {"badgeFree",
                   [discountOf](const PosProductModel &p) {
                       const auto d = discountOf(p);
                       return QVariant(d && PosProductCard::isFree(*d));
                   }},
                  {"badgeAmount",
                   [discountOf](const PosProductModel &p) {
                       const auto d = discountOf(p);
                       return QVariant(d ? PosProductCard::badgeAmount(*d) : QString());
                   }},
                  {"outOfStock", [](const PosProductModel &p) { return QVariant(PosProductCard::isOutOfStock(p)); }},
                  {"showStock", [](const PosProductModel &p) { return QVariant(p.enableStock); }},
                  {"stockText", [](const PosProductModel &p) { return QVariant(PosProductCard::stockText(p.qtyAvailable)); }},
                  {"stockMark", [](const PosProductModel &p) { return QVariant(PosProductCard::stockMark(p)); }},
              };
          }(),
          owner)
{
}

PosCategoryListModel::PosCategoryListModel(QObject *parent)
    : kit::RecordListModel<PosCategoryModel>({{"categoryId", [](const PosCategoryModel &c) { return QVariant::fromValue(c.id); }},
                                              {"name", [](const PosCategoryModel &c) { return QVariant(c.name); }}},
                                             parent)
{
}

PosBrandListModel::PosBrandListModel(QObject *parent)
    : kit::RecordListModel<PosProductBrand>({{"brandId", [](const PosProductBrand &b) { return QVariant::fromValue(b.id); }},
                                             {"name", [](const PosProductBrand &b) { return QVariant(b.name); }}},
                                            parent)
{
}

// Construction starts no request and connects no signal of the context; that waits for onInit. The
// debouncer holds the delayed product load used by the search text.
PosProductController::PosProductController(kit::Container &container, QObject *parent)
    : QObject(parent)
    , m_container(container)
    , m_repository(registeredOrDefault<PosProductRepository>(container))
    , m_filteredProducts(this)
    , m_categories(this)
    , m_brands(this)
    , m_searchDebounce(kSearchDebounceMs, [this] { loadProducts(); }, this)
{
}

// The connections to the rules are cut while the members still exist. QObject's own destructor
// would cut them too, but it runs after the members are gone, and a rules signal in between would
// reach refreshCards on a half destroyed controller.
PosProductController::~PosProductController()
{
    for (const QMetaObject::Connection &c : std::as_const(m_discountWatch))
        QObject::disconnect(c);
}

// Sets up the controller in a fixed order: the context is found first because registerWorkers
// connects to it and the first product load depends on it. The loads are queued, so they start
// from the event loop after this method has returned.
void PosProductController::onInit()
{
    m_context = m_container.find<PosController>();
    // The cards show the discount rules: they follow the rules' controller from the start.
    if (m_container.isRegistered<PosDiscountController>()) {
        // This look-up builds a controller that is registered but not yet made. discountSource
        // accepts only a live one, so without this line it could find nothing to follow.
        m_container.find<PosDiscountController>();
        discountSource();
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            loadCategories();
            loadBrands();
        },
        Qt::QueuedConnection);
    registerWorkers();
    // Products are requested here only if the register is already known to be open; otherwise the
    // first load is left to a later trigger. Categories and brands do not wait for the register.
    if (m_context && m_context->isRegisterStatusChecked() && m_context->isCashRegisterOpen())
        QMetaObject::invokeMethod(this, [this] { loadProducts(); }, Qt::QueuedConnection);
    if (ConnectionService *connection = m_container.find<ConnectionService>())
        connect(connection, &ConnectionService::isConnectedChanged, this, &PosProductController::onConnectivityChanged);
}

void PosProductController::onReady() { say(QStringLiteral("✅ PosProductController ready")); }

// Ties each filter signal to a product load. Typing goes through the debouncer so that a run of
// keystrokes does not send a request for each one, while category, brand and low stock changes
// load at once. It must run after m_context is set, or the location and register signals stay
// unconnected.
void PosProductController::registerWorkers()
{
    connect(this, &PosProductController::searchQueryChanged, &m_searchDebounce, &kit::Debouncer::trigger);
    connect(this, &PosProductController::selectedCategoryIdChanged, this, [this] { loadProducts(); });
    connect(this, &PosProductController::selectedBrandIdChanged, this, [this] { loadProducts(); });
    connect(this, &PosProductController::lowStockOnlyChanged, this, [this] { loadProducts(); });
    if (m_context) {
        connect(m_context, &PosController::locationIdChanged, this, &PosProductController::onLocationChanged);
        // The register found open after its check had ended (a look after an unreadable status,
        // the status read again): no end of a check is coming to load the products.
        connect(m_context, &PosController::isCashRegisterOpenChanged, this, [this] {
            // A load sets the status to loading before it first waits, so requiring none here
            // keeps a register change from repeating a load that was already started elsewhere.
            if (m_context && m_context->isRegisterStatusChecked() && m_context->isCashRegisterOpen() && m_productsStatus == StatusRequest::none)
                loadProducts();
        });
    }
}

void PosProductController::onLocationChanged()
{
    // A location that changes before the register is checked, or while it is closed, starts no
    // load.
    if (!m_context || !m_context->isRegisterStatusChecked() || !m_context->isCashRegisterOpen())
        return;
    say(QStringLiteral("📍 Location changed, reloading products"), QStringLiteral("LocationId: ") + QString::number(m_context->locationId()));
    loadProducts();
}

// When the connection returns, a list is loaded again only if it is empty and its last load ended
// in serverException. A list that has content, or that ended with another status, is left alone,
// so a short drop does not reload the whole screen.
void PosProductController::onConnectivityChanged(bool connected)
{
    if (!connected)
        return;
    if (m_products.isEmpty() && m_productsStatus == StatusRequest::serverException)
        loadProducts();
    if (m_categories.isEmpty() && m_categoriesStatus == StatusRequest::serverException)
        loadCategories();
    if (m_brands.isEmpty() && m_brandsStatus == StatusRequest::serverException)
        loadBrands();
}

// Without a context the location sent to the repository is 0.
int PosProductController::currentLocationId() const { return m_context ? int(m_context->locationId()) : 0; }

QVariant PosProductController::selectedCategoryIdValue() const { return idValue(m_selectedCategoryId); }
QVariant PosProductController::selectedBrandIdValue() const { return idValue(m_selectedBrandId); }

// Changing the text starts no request by itself. The load follows from searchQueryChanged through
// the connection made in registerWorkers, and the category and brand filters below work the same
// way.
void PosProductController::searchProducts(const QString &text)
{
    kit::assign(this, m_searchQuery, text, &PosProductController::searchQueryChanged);
}

void PosProductController::filterByCategory(std::optional<qint64> id)
{
    kit::assign(this, m_selectedCategoryId, id, &PosProductController::selectedCategoryIdChanged);
}

void PosProductController::filterByBrand(std::optional<qint64> id)
{
    kit::assign(this, m_selectedBrandId, id, &PosProductController::selectedBrandIdChanged);
}

void PosProductController::filterByCategoryValue(const QVariant &id) { filterByCategory(idFrom(id)); }
void PosProductController::filterByBrandValue(const QVariant &id) { filterByBrand(idFrom(id)); }

void PosProductController::toggleLowStockFilter()
{
    m_lowStockOnly = !m_lowStockOnly;
    // A toggle changes the value every time, so the signal is sent without comparing.
    Q_EMIT lowStockOnlyChanged();
}

void PosProductController::setProductsStatus(StatusRequest status)
{
    kit::assign(this, m_productsStatus, status, &PosProductController::productsStatusChanged);
}
void PosProductController::setCategoriesStatus(StatusRequest status)
{
    kit::assign(this, m_categoriesStatus, status, &PosProductController::categoriesStatusChanged);
}
void PosProductController::setBrandsStatus(StatusRequest status)
{
    kit::assign(this, m_brandsStatus, status, &PosProductController::brandsStatusChanged);
}
void PosProductController::setFeaturedStatus(StatusRequest status)
{
    kit::assign(this, m_featuredStatus, status, &PosProductController::featuredStatusChanged);
}

// Starts a fresh product load with the current search text and filters, and may be called while
// another is running: the newest call wins. The filter values are read before the wait, so
// changing them later does not alter this request but starts its own.
QCoro::Task<void> PosProductController::loadProducts()
{
    // The controller can be destroyed while the answer is awaited. The guarded pointer tells the
    // resumed coroutine whether its members may still be touched.
    QPointer<PosProductController> self(this);
    // Each load takes the next number. If load 4 is waiting when a filter change starts load 5,
    // answer 4 finds 4 != 5 and is dropped, whichever arrives first.
    const quint64 request = ++m_productsRequest;
    // Only the loaded list is emptied here. The shown rows stay as they are until
    // takeLoadedProducts fills them from a new answer.
    if (!m_products.isEmpty()) {
        m_products.clear();
        Q_EMIT productsChanged();
    }
    setProductsStatus(StatusRequest::loading);
    const int location = currentLocationId();
    // An empty search or a switched off low stock filter is sent as no value at all, not as an
    // empty text or false.
    const std::optional<QString> term = m_searchQuery.isEmpty() ? std::nullopt : std::optional<QString>(m_searchQuery);
    const std::optional<int> category = asInt(m_selectedCategoryId);
    const std::optional<int> brand = asInt(m_selectedBrandId);
    const std::optional<bool> lowStock = m_lowStockOnly ? std::optional<bool>(true) : std::nullopt;
    say(QStringLiteral("🔄 Loading products"),
        QStringLiteral("LocationId: ") + QString::number(location) + QStringLiteral(", Search: ") + m_searchQuery
            + QStringLiteral(", CategoryId: ") + (category ? QString::number(*category) : QStringLiteral("null"))
            + QStringLiteral(", BrandId: ") + (brand ? QString::number(*brand) : QStringLiteral("null"))
            + QStringLiteral(", LowStock: ") + (m_lowStockOnly ? QStringLiteral("true") : QStringLiteral("false")));
    try {
        const Result<QList<PosProductModel>> result = co_await m_repository.getProducts(location, 1, term, category, brand, lowStock);
        if (!self)
            co_return;
        // A superseded answer leaves the status alone too, because it now belongs to the later
        // load.
        if (request != m_productsRequest) {
            say(QStringLiteral("⏭️ A later product load is under way; this answer is dropped"));
            co_return;
        }
        if (result.isFailure()) {
            const StatusRequest status = result.failure();
            setProductsStatus(status);
            say(QStringLiteral("❌ Failed to load products"), QStringLiteral("Status: ") + statusText(status));
            // Only unauthorized and failure raise a message. Any other failing status is visible
            // through productsStatus and the log alone.
            if (status == StatusRequest::unauthorized)
                feedback::errorSnackbar(QStringLiteral("خطأ في المصادقة"), QStringLiteral("انتهت صلاحية الجلسة، يرجى تسجيل الدخول مرة أخرى"));
            else if (status == StatusRequest::failure)
                feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("failed_to_load_products"));
            co_return;
        }
        takeLoadedProducts(result.value());
        setProductsStatus(StatusRequest::success);
    } catch (...) {
        // Errors of a superseded load are dropped like its answers. The pointer is tested first,
        // since reading m_productsRequest of a destroyed controller would be invalid.
        if (!self || request != m_productsRequest)
            co_return;
        say(QStringLiteral("❌ Error loading products: ") + currentError());
        setProductsStatus(StatusRequest::serverException);
        feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("error_loading_products"));
    }
}

// Replaces the loaded list, announces it and then rebuilds the shown rows. A handler of
// productsChanged therefore sees the new products but still the old rows, and loadProducts sets
// success only after both are in place.
void PosProductController::takeLoadedProducts(QList<PosProductModel> products)
{
    m_products = std::move(products);
    if (m_products.isEmpty())
        say(QStringLiteral("⚠️ The server sent no products"));
    for (const PosProductModel &product : std::as_const(m_products))
        KIT_LOG(lcCatalogue, QStringLiteral("📦 Product"),
                product.name + QStringLiteral(" | SKU: ") + textOr(product.sku) + QStringLiteral(" | Stock: ")
                    + QString::number(product.qtyAvailable));
    Q_EMIT productsChanged();
    applyFiltersToShown();
}

// Keeps the products that pass every active filter, in their loaded order. The text may be found
// in the name, barcode or SKU. A product without a category or brand passes those filters: with
// category 7 selected, products of category 7, 0 or none stay and one of category 9 goes.
QList<PosProductModel> PosProductController::applyFilters(const QList<PosProductModel> &products) const
{
    const QString query = m_searchQuery.toLower();
    QList<PosProductModel> kept;
    kept.reserve(products.size());
    for (const PosProductModel &product : products) {
        if (!query.isEmpty() && !product.name.toLower().contains(query) && !containsLower(product.barcode, query)
            && !containsLower(product.sku, query))
            continue;
        if (!passesReference(m_selectedCategoryId, product.category ? std::optional<qint64>(product.category->id) : std::nullopt))
            continue;
        if (!passesReference(m_selectedBrandId, product.brand ? std::optional<qint64>(product.brand->id) : std::nullopt))
            continue;
        // The low stock filter drops products without managed stock, whatever their quantity. A
        // managed product with 10 left is kept, one with 11 is not.
        if (m_lowStockOnly && !(product.enableStock && product.qtyAvailable <= 10))
            continue;
        kept << product;
    }
    return kept;
}

void PosProductController::applyFiltersToShown()
{
    QList<PosProductModel> kept = applyFilters(m_products);
    say(QStringLiteral("🔍 Client filter"),
        QStringLiteral("Loaded: ") + QString::number(m_products.size()) + QStringLiteral(", Shown: ") + QString::number(kept.size()));
    if (kept.isEmpty() && !m_products.isEmpty())
        say(QStringLiteral("⚠️ The filter removed every loaded product"));
    m_filteredProducts.assignByKey(std::move(kept), [](const PosProductModel &p) { return p.variationId; });
}

// Shared course of the category and brand loads: take a number, set loading, await the request,
// then fill the model and set the status. The model and counter pointers must lead to members of
// this controller, because the check of self is what guards their use after the wait.
template <class Item, class Model, class KeyFn>
QCoro::Task<void> PosProductController::loadLookup(QCoro::Task<Result<QList<Item>>> request, Model *model, quint64 *latest,
                                                   void (PosProductController::*setStatus)(StatusRequest), KeyFn key, QString what)
{
    QPointer<PosProductController> self(this);
    const quint64 mine = ++*latest;
    (this->*setStatus)(StatusRequest::loading);
    try {
        const Result<QList<Item>> result = co_await std::move(request);
        // The order of the two tests matters: latest points into the controller and may be read
        // only once self is known to be alive.
        if (!self || mine != *latest)
            co_return;
        if (result.isFailure()) {
            (this->*setStatus)(result.failure());
            co_return;
        }
        // The rows are filled before success is announced, so whoever reacts to the status finds
        // them there. A failed load leaves the rows already held untouched.
        model->assignByKey(result.value(), key);
        (this->*setStatus)(StatusRequest::success);
    } catch (...) {
        if (!self || mine != *latest)
            co_return;
        say(QStringLiteral("❌ Error loading ") + what + QStringLiteral(": ") + currentError());
        (this->*setStatus)(StatusRequest::serverException);
    }
}

QCoro::Task<void> PosProductController::loadCategories()
{
    // Categories and brands pass separate counters, so reloading one does not make the other's
    // pending answer count as outdated.
    return loadLookup(m_repository.getCategories(), &m_categories, &m_categoriesRequest, &PosProductController::setCategoriesStatus,
                      [](const PosCategoryModel &c) { return c.id; }, QStringLiteral("categories"));
}

QCoro::Task<void> PosProductController::loadBrands()
{
    return loadLookup(m_repository.getBrands(), &m_brands, &m_brandsRequest, &PosProductController::setBrandsStatus,
                      [](const PosProductBrand &b) { return b.id; }, QStringLiteral("brands"));
}

// Follows the same steps as loadProducts with its own counter and status, but the search text and
// filters play no part and the result goes straight into m_featuredProducts. Of the returned
// failures only the status failure raises a message.
QCoro::Task<void> PosProductController::loadFeaturedProducts()
{
    QPointer<PosProductController> self(this);
    const quint64 request = ++m_featuredRequest;
    if (!m_featuredProducts.isEmpty()) {
        m_featuredProducts.clear();
        Q_EMIT featuredProductsChanged();
    }
    setFeaturedStatus(StatusRequest::loading);
    try {
        const Result<QList<PosProductModel>> result = co_await m_repository.getFeaturedProducts(currentLocationId());
        if (!self || request != m_featuredRequest)
            co_return;
        if (result.isFailure()) {
            setFeaturedStatus(result.failure());
            if (result.failure() == StatusRequest::failure)
                feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("failed_to_load_featured_products"));
            co_return;
        }
        m_featuredProducts = result.value();
        Q_EMIT featuredProductsChanged();
        setFeaturedStatus(StatusRequest::success);
    } catch (...) {
        if (!self || request != m_featuredRequest)
            co_return;
        say(QStringLiteral("❌ Error loading featured products: ") + currentError());
        setFeaturedStatus(StatusRequest::serverException);
        feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("error_loading_featured_products"));
    }
}

// Fetches one product for the caller and stores nothing, so it needs no request number. After the
// wait no member is used, which is why there is no guarded pointer here. A returned failure shows
// a message, while an exception is only logged; the caller gets no value in both cases.
QCoro::Task<std::optional<PosProductModel>> PosProductController::getProductDetails(int variationId)
{
    try {
        const Result<PosProductModel> result = co_await m_repository.getProductDetails(currentLocationId(), variationId);
        if (result.isFailure()) {
            feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("failed_to_load_product"));
            co_return std::nullopt;
        }
        co_return result.value();
    } catch (...) {
        say(QStringLiteral("Error getting product details: ") + currentError());
        co_return std::nullopt;
    }
}

// Asks the server for suggestions and returns the first. It does not check that this product
// carries exactly the given code, so a caller who needs that must compare. No match, a failed
// request and an exception all give no value. The code is taken by value because the coroutine may
// outlast the caller's string.
QCoro::Task<std::optional<PosProductModel>> PosProductController::findProductByBarcodeFromApi(QString code)
{
    try {
        const Result<QList<PosProductModel>> result = co_await m_repository.getProductSuggestions(currentLocationId(), code);
        if (result.isFailure() || result.value().isEmpty())
            co_return std::nullopt;
        co_return result.value().first();
    } catch (...) {
        say(QStringLiteral("Error finding product by code: ") + currentError());
        co_return std::nullopt;
    }
}

// Waits by looking at the status at intervals until no product load is running. It returns at once
// if none is, and also ends when the load fails or the controller is destroyed, so the caller must
// not take its end as success. A load replaced by a newer one keeps it waiting.
QCoro::Task<void> PosProductController::productsLoaded()
{
    QPointer<PosProductController> self(this);
    while (self && self->m_productsStatus == StatusRequest::loading)
        co_await kit::sleep(kLoadLookMs);
}

// Searches all loaded products, including those the client filter hides, and returns the first
// whose SKU or barcode fits. It finds nothing while loadProducts is waiting, since the list was
// emptied at its start.
std::optional<PosProductModel> PosProductController::findLoadedByCode(const QString &code) const
{
    for (const PosProductModel &product : m_products)
        if (codeEquals(product.sku, code) || codeEquals(product.barcode, code))
            return product;
    return std::nullopt;
}

// The row counts within the shown model, not the loaded list. A row outside it, for example one
// left over from before a filter change, gives no product.
std::optional<PosProductModel> PosProductController::shownProductAt(int row) const
{
    if (!m_filteredProducts.contains(row))
        return std::nullopt;
    return m_filteredProducts.at(row);
}

// Finds the rules controller when first needed and keeps it. Testing isLive first means that
// merely reading a card's role does not build that controller. As long as m_discounts is null each
// call tries again, so a controller made later is still picked up.
PosDiscountController *PosProductController::discountSource() const
{
    if (!m_discounts && m_container.isLive<PosDiscountController>()) {
        m_discounts = m_container.find<PosDiscountController>();
        auto *self = const_cast<PosProductController *>(this);
        // Connections to an earlier rules controller are cut before new ones are made, so the list
        // holds only those of the current one and the destructor can cut them all.
        for (const QMetaObject::Connection &c : std::as_const(m_discountWatch))
            QObject::disconnect(c);
        m_discountWatch.clear();
        if (m_discounts) {
            QAbstractItemModel *rules = m_discounts->discountsModel();
            const auto refresh = [self] { self->refreshCards(); };
            m_discountWatch << connect(rules, &QAbstractItemModel::modelReset, self, refresh)
                            << connect(rules, &QAbstractItemModel::dataChanged, self, refresh)
                            << connect(rules, &QAbstractItemModel::rowsInserted, self, refresh)
                            << connect(rules, &QAbstractItemModel::rowsRemoved, self, refresh)
                            << connect(m_discounts, &PosDiscountController::statusRequestChanged, self, refresh);
        }
    }
    return m_discounts;
}

void PosProductController::refreshCards()
{
    // Once the rules' change is complete (their maps are rebuilt after the list), and once for
    // a burst of changes.
    if (m_cardsRefreshPending)
        return;
    // The first signal of a burst sets the flag and queues one refresh. If five rule signals
    // arrive before the event loop runs, the other four return early.
    m_cardsRefreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before the signal goes out, so a rules change caused by the
            // refresh itself can queue another one.
            m_cardsRefreshPending = false;
            // The last row is size - 1, which exists only when the model is not empty. No roles
            // are named, which in Qt means that all of them may have changed, so views read price,
            // badge and the rest again.
            if (!m_filteredProducts.isEmpty())
                Q_EMIT m_filteredProducts.dataChanged(m_filteredProducts.index(0), m_filteredProducts.index(m_filteredProducts.size() - 1));
        },
        Qt::QueuedConnection);
}

// Reads only from a controller that already exists. If none is live the list is empty, and asking
// does not build one or start its loads.
QList<PosProductModel> PosRegisteredProductCatalogue::products() const
{
    if (!m_container.isLive<PosProductController>())
        return {};
    const PosProductController *catalogue = m_container.find<PosProductController>();
    return catalogue ? catalogue->products() : QList<PosProductModel>();
}

// Like products, this does not build a controller. The caller cannot tell an absent controller
// from a failed request, since both give no value.
QCoro::Task<std::optional<PosProductModel>> PosRegisteredProductCatalogue::getProductDetails(int variationId)
{
    if (!m_container.isLive<PosProductController>())
        co_return std::nullopt;
    PosProductController *catalogue = m_container.find<PosProductController>();
    if (!catalogue)
        co_return std::nullopt;
    co_return co_await catalogue->getProductDetails(variationId);
}

// The sale's loads and brand look-ups find the controller as they always did: a lazy
// registration is built by them, and an absent one makes them do nothing.
QCoro::Task<void> PosRegisteredProductCatalogue::loadProducts()
{
    if (PosProductController *catalogue = m_container.find<PosProductController>())
        co_await catalogue->loadProducts();
}

QCoro::Task<void> PosRegisteredProductCatalogue::loadFeaturedProducts()
{
    if (PosProductController *catalogue = m_container.find<PosProductController>())
        co_await catalogue->loadFeaturedProducts();
}

QList<PosProductBrand> PosRegisteredProductCatalogue::brands() const
{
    const PosProductController *catalogue = m_container.find<PosProductController>();
    return catalogue ? catalogue->brands() : QList<PosProductBrand>();
}

// No value means either that no brand is selected or that there is no controller.
std::optional<qint64> PosRegisteredProductCatalogue::selectedBrandId() const
{
    if (const PosProductController *catalogue = m_container.find<PosProductController>())
        return catalogue->selectedBrandId();
    return std::nullopt;
}
