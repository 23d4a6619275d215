/*
 * Routes what the cashier types, scans or taps to the cart or to the catalogue's search. Each
 * non-blank edit restarts one timer and replaces the pending text; when the timer ends, or on
 * Enter, the text is tried as a code and searched only if that declines it. Code adds and card
 * taps end alike: fetch the current row, add it, empty the field, clear the search, refocus. The
 * catalogue, sale controller and services are held weakly, because any of them can go away while a
 * coroutine waits.
 */
#include "app/modules/pos/catalogue/controllers/pos_product_list_view_state.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/utils/after_frame.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_product_card.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_search_focus_service.h"
#include "app/core/utils/user_input_watch.h"
#include "kit/container.h"
#include "kit/log.h"

#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcProductList, "qalvorin.pos.product_list")

void say(const QString &message) { KIT_LOG(lcProductList, message); }

// Only the field is trimmed here, so `code` must come trimmed. The comparison is exact and
// case-sensitive: " 123 " matches "123", "1234" does not, and a blank field matches nothing.
bool codeEquals(const std::optional<QString> &field, const QString &code)
{
    return field && !field->trimmed().isEmpty() && field->trimmed() == code;
}

void somethingWentWrong() { feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("something_went_wrong")); }

// A code of the field on its way, from its lookup to its landing or its telling.
class CodeLookup
{
public:
    // Start and end are tied to this object's lifetime, so every way out of the lookup, an
    // exception included, reports its end.
    explicit CodeLookup(PosSearchFocusService *searchFocus) : m_searchFocus(searchFocus)
    {
        if (m_searchFocus)
            m_searchFocus->codeLookupStarted();
    }
    ~CodeLookup()
    {
        if (m_searchFocus)
            m_searchFocus->codeLookupEnded();
    }
    // A copy would report a second end for a single start.
    CodeLookup(const CodeLookup &) = delete;
    CodeLookup &operator=(const CodeLookup &) = delete;

private:
    QPointer<PosSearchFocusService> m_searchFocus;
};

} // namespace

PosProductListViewState::PosProductListViewState(QObject *parent) : QObject(parent), m_scanTimer(this)
{
    connect(&m_scanTimer, &kit::Timer::timeout, this, [this] {
        // Late, the application was busy since the last edit: a scanner's next keys may be
        // waiting to be handled. They are given one more round before the text is taken.
        if (!m_scanDeferred && kit::Clock::instance().elapsedMs() - m_lastEditMs > kLateAfterMs) {
            // Allows one extra round per edit. The edit time is left as it is, so without this
            // flag a timeout at 150 ms would be followed by one at about 230 ms that counts as
            // late again, and so on. A timeout at 95 ms is not late and runs the code directly.
            m_scanDeferred = true;
            m_scanTimer.start(kScanDelayMs);
            return;
        }
        runCode(m_pendingText);
    });
    if (kit::Container::instance().isRegistered<PosController>()) {
        m_context = kit::Container::instance().find<PosController>();
        if (m_context)
            connect(m_context, &PosController::showProductsChanged, this, &PosProductListViewState::showProductsChanged);
    }
    if (kit::Container::instance().isRegistered<PosSearchFocusService>())
        m_searchFocus = kit::Container::instance().find<PosSearchFocusService>();
}

void PosProductListViewState::setCatalogue(PosProductController *catalogue)
{
    if (m_catalogue == catalogue)
        return;
    m_catalogue = catalogue;
    Q_EMIT catalogueChanged();
}

void PosProductListViewState::setSaleController(PosSaleController *sale)
{
    if (m_sale == sale)
        return;
    m_sale = sale;
    Q_EMIT saleControllerChanged();
}

bool PosProductListViewState::showProducts() const { return !m_context || m_context->showProducts(); }

void PosProductListViewState::setScanBusy(bool busy)
{
    if (m_scanBusy == busy)
        return;
    m_scanBusy = busy;
    Q_EMIT scanBusyChanged();
}

QString PosProductListViewState::takeText(const QString &text)
{
    // Newer text replaces the waiting one. On Enter this also keeps the same code from running a
    // second time when the timer would have ended.
    m_scanTimer.stop();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() && m_catalogue)
        m_catalogue->searchProducts(QString());
    return trimmed;
}

// Blank text is finished inside takeText(), which clears the search without any wait; other text
// is kept until the timer ends.
void PosProductListViewState::searchEdited(const QString &text)
{
    Q_EMIT searchModeEntered();
    const QString trimmed = takeText(text);
    if (trimmed.isEmpty())
        return;
    m_pendingText = trimmed;
    m_lastEditMs = kit::Clock::instance().elapsedMs();
    m_scanDeferred = false;
    m_scanTimer.start(kScanDelayMs);
}

void PosProductListViewState::searchSubmitted(const QString &text)
{
    const QString trimmed = takeText(text);
    if (!trimmed.isEmpty())
        runCode(trimmed);
}

// The text is taken by value because the pending text can be overwritten by further edits while
// the lookup is suspended.
QCoro::Task<void> PosProductListViewState::runCode(QString text)
{
    QPointer<PosProductListViewState> self(this);
    // Lives in the coroutine's frame, so the focus service hears of the end only after the add is
    // over or the text has been given to the search.
    const CodeLookup lookup(m_searchFocus);
    const bool handled = co_await tryAddScannedBarcodeProduct(text);
    if (!self || handled || !m_catalogue)
        co_return;
    m_catalogue->searchProducts(text);
}

void PosProductListViewState::clearSearch()
{
    // Stopped first, or a text still waiting would come back as a code or a search after the field
    // was cleared.
    m_scanTimer.stop();
    Q_EMIT clearFieldRequested();
    if (m_catalogue)
        m_catalogue->searchProducts(QString());
    Q_EMIT searchModeEntered();
    Q_EMIT focusRequested(false);
}

void PosProductListViewState::clearFilters()
{
    m_scanTimer.stop();
    Q_EMIT clearFieldRequested();
    if (m_catalogue) {
        m_catalogue->searchProducts(QString());
        m_catalogue->filterByCategory(std::nullopt);
        m_catalogue->filterByBrand(std::nullopt);
        // The catalogue offers only a toggle for this filter, so calling it while the filter is
        // off would switch it on.
        if (m_catalogue->lowStockOnly())
            m_catalogue->toggleLowStockFilter();
    }
    Q_EMIT searchModeEntered();
    Q_EMIT focusRequested(false);
}

void PosProductListViewState::focusAfterFrame()
{
    // A field the cashier clicks into before the frame ends keeps the focus.
    auto watch = std::make_shared<UserInputWatch>();
    // The watch is shared with the callback, which keeps it alive after this function has
    // returned.
    runAfterFrame(this, [this, watch] {
        if (watch->userActed())
            return;
        Q_EMIT searchModeEntered();
        Q_EMIT focusRequested(false);
    });
}

// Looks in the loaded products, then in those of a running load, then asks the server. Every later
// step runs only when the one before found nothing.
QCoro::Task<bool> PosProductListViewState::tryAddScannedBarcodeProduct(QString text)
{
    QPointer<PosProductListViewState> self(this);
    const QString code = text.trimmed();
    if (code.isEmpty())
        co_return false;
    // Answering true drops the text: it is neither added nor searched while another code is being
    // added.
    if (m_scanBusy)
        co_return true;
    // A local weak pointer keeps the whole lookup on one catalogue, even if setCatalogue() assigns
    // another during a wait.
    QPointer<PosProductController> catalogue = m_catalogue;
    if (!catalogue)
        co_return false;
    std::optional<PosProductModel> found = catalogue->findLoadedByCode(code);
    if (!found && catalogue->productsStatus() == StatusRequest::loading) {
        // The catalogue is being loaded again (the till opening, a filter changed): the code is
        // looked for in what that load brings.
        co_await catalogue->productsLoaded();
        // Nothing was added, but true ends the matter, as there is no longer a view state or
        // catalogue to search with.
        if (!self || !catalogue)
            co_return true;
        found = catalogue->findLoadedByCode(code);
    }
    if (!found) {
        // The server's suggestion counts only when it carries exactly this code: a suggestion
        // for the first letters of a word being typed is not a scan.
        std::optional<PosProductModel> suggested = co_await catalogue->findProductByBarcodeFromApi(code);
        if (!self)
            co_return true;
        if (suggested && (codeEquals(suggested->sku, code) || codeEquals(suggested->barcode, code)))
            found = std::move(suggested);
    }
    if (!found)
        co_return false;

    say(QStringLiteral("📦 SEARCH BARCODE MATCHED => ") + found->name + QStringLiteral(" | ") + code);
    // Set only once a product is found, so plain words on their way to the search do not make the
    // state busy.
    setScanBusy(true);
    QPointer<PosSaleController> sale = m_sale;
    try {
        std::optional<PosProductModel> row;
        // The catalogue can have gone during the server's answer; the product already found is
        // then added as it is.
        if (catalogue)
            row = co_await catalogue->getProductDetails(int(found->variationId));
        if (!self)
            co_return true;
        const PosProductModel product = row ? *row : *found;
        if (sale)
            co_await sale->cart()->addProductToCart(product);
        if (!self)
            co_return true;
        say(QStringLiteral("✅ Added to cart: ") + product.name);
        Q_EMIT clearFieldRequested();
        // The member is used here, not the local pointer, so the search cleared is that of the
        // catalogue set now.
        if (m_catalogue)
            m_catalogue->searchProducts(QString());
        focusAfterFrame();
    } catch (...) {
        say(QStringLiteral("❌ Error adding a scanned product: ") + kit::describeException(std::current_exception()));
        somethingWentWrong();
    }
    // Reached after success and failure alike, so a failed add does not leave later codes ignored.
    // The check is needed because an exception can arrive after this object is gone.
    if (self)
        setScanBusy(false);
    co_return true;
}

void PosProductListViewState::addShownProduct(int row)
{
    if (!m_catalogue)
        return;
    // The row is resolved to a product copy at the moment of the tap, so a reload that reorders
    // the list afterwards cannot change what is added.
    const std::optional<PosProductModel> product = m_catalogue->shownProductAt(row);
    if (!product || PosProductCard::isOutOfStock(*product))
        return;
    say(QStringLiteral("👆 Card tapped: ") + product->name);
    addProductToCart(*product);
}

// Handles its own exceptions, since addShownProduct() drops the task and nobody waits for its
// result.
QCoro::Task<void> PosProductListViewState::addProductToCart(PosProductModel product)
{
    QPointer<PosProductListViewState> self(this);
    QPointer<PosProductController> catalogue = m_catalogue;
    QPointer<PosSaleController> sale = m_sale;
    try {
        std::optional<PosProductModel> row;
        if (catalogue)
            row = co_await catalogue->getProductDetails(int(product.variationId));
        const PosProductModel chosen = row ? *row : product;
        if (sale)
            co_await sale->cart()->addProductToCart(chosen);
        // The add itself works on local copies and weak pointers; only the steps from here on need
        // this object.
        if (!self)
            co_return;
        say(QStringLiteral("✅ Added to cart: ") + chosen.name);
        Q_EMIT clearFieldRequested();
        if (m_catalogue)
            m_catalogue->searchProducts(QString());
        focusAfterFrame();
    } catch (...) {
        say(QStringLiteral("❌ Error adding a product: ") + kit::describeException(std::current_exception()));
        somethingWentWrong();
    }
}

void PosProductListViewState::openDetails(int row)
{
    if (!m_catalogue)
        return;
    const std::optional<PosProductModel> product = m_catalogue->shownProductAt(row);
    if (!product)
        return;
    // The product travels as the route's argument, from which the details binding builds its
    // controller. Variation 42 opens "/pos/products/42".
    nav::toNamed(QStringLiteral("/pos/products/") + QString::number(product->variationId), QVariant::fromValue(*product));
}
