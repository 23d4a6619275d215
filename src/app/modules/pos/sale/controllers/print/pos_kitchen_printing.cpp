// Kitchen order tickets: routing the lines to printers by brand with the default kitchen
// printer and the cashier printer as fall-backs, the kitchen step after a sale, sending the
// open cart to the kitchen and the brand routing test.
#include "app/modules/pos/sale/controllers/print/pos_print_logic.h"

#include "app/core/printing/print_error.h"
#include "app/core/services/kot_printing_service.h"
#include "app/modules/pos/sale/controllers/pos_product_catalogue.h"
#include "app/modules/pos/sale/controllers/print/pos_print_documents.h"
#include "app/modules/pos/sale/controllers/print/pos_print_logic_support.h"
#include "services/api/pos_api_service.h"

#include <QPointer>

using namespace print_logic;

namespace {

// Groups keyed by the identity of the printer objects of one registry load.
class GroupBuilder
{
public:
    // Adds the line to its printer's group, or opens a new group at the printer's first line.
    // Groups therefore stand in the order their printers first appear, and lines keep their order
    // within a group. Printers are compared by address, not by id, so the list they point into
    // must stay alive and unchanged while groups are built.
    void add(const SavedPrinter *printer, const PosCartLine &line)
    {
        const qsizetype at = m_keys.indexOf(printer);
        if (at >= 0) {
            m_groups[at].lines << line;
            return;
        }
        // Both lists grow together: the key at a position belongs to the group at the same
        // position, which the look-up above relies on. The group holds its own copy of the
        // printer, so it can outlive the registry list.
        m_keys << printer;
        m_groups << KotGroup{*printer, {line}};
    }
    KotGroups groups() const { return m_groups; }

private:
    QList<const SavedPrinter *> m_keys;
    KotGroups m_groups;
};

// The result points into the list passed in and is valid only as long as that list is. An id that
// matches no saved printer gives null, which callers treat as a reason to fall back.
const SavedPrinter *findPrinter(const QList<SavedPrinter> &printers, const QString &id)
{
    for (const SavedPrinter &printer : printers)
        if (printer.id == id)
            return &printer;
    return nullptr;
}

// The product's own brandId wins whenever it is present, even when it is 0; the brand record is
// asked only when there is none. Routing treats 0 as no brand.
std::optional<qint64> brandOf(const PosProductModel &product)
{
    if (product.brandId)
        return product.brandId;
    if (product.brand)
        return product.brand->id;
    return std::nullopt;
}

// Prints each group on its printer, one after another.
QCoro::Task<void> printGroups(KotPrintingService *service, KotGroups groups, KitchenTicketDocument common)
{
    // Thrown inside the coroutine, the error comes out at the caller's co_await, where the
    // surrounding try reports it.
    if (!service)
        throw PrintError(QStringLiteral("The print service is not registered"));
    KotPrintingService::KotGroups printable;
    for (const KotGroup &group : groups)
        printable << std::make_pair(group.printer, pos_print::kitchenTicketItems(group.lines));
    co_await service->printKotGroupsRaster(printable, common);
}

// Prints all the lines as one ticket on one printer. The ticket is taken by value, so filling in
// its items leaves the caller's copy alone.
QCoro::Task<void> printOne(KotPrintingService *service, QList<PosCartLine> lines, SavedPrinter printer, KitchenTicketDocument ticket)
{
    if (!service)
        throw PrintError(QStringLiteral("The print service is not registered"));
    ticket.items = pos_print::kitchenTicketItems(lines);
    co_await service->printKotDirectRaster(ticket, printer);
}

} // namespace

// Chooses a printer for each line and gathers the lines by printer. In by_brand mode the printer
// linked to the brand comes first; otherwise, or when that link leads nowhere, the line takes the
// fall-back. For example, with brand 7 linked to a printer no longer saved, its lines join those
// of unbranded products on the default kitchen printer. An empty result means that no line found a
// printer.
KotGroups PosPrintLogic::buildKotGroupsByBrandWithFallback(const QList<PosCartLine> &lines)
{
    const QList<SavedPrinter> printers = savedPrinters();
    const BrandPrinterMap links = storage() ? storage()->loadBrandPrinterMap() : BrandPrinterMap();
    const QString kitchenId = currentKitchenPrinterId();
    const QString cashierId = currentCashierPrinterId();
    setKitchenDefaultPrinterId(kitchenId);
    setCashierPrinterId(cashierId);
    // The cashier printer steps in when the kitchen id matches no saved printer, not only when
    // none is set. Both may be missing, which leaves the fall-back null.
    const SavedPrinter *fallback = findPrinter(printers, kitchenId);
    if (!fallback)
        fallback = findPrinter(printers, cashierId);

    // In another mode the brand links are not consulted: every line goes to the fall-back, so
    // there is at most one group.
    const bool byBrand = m_kitchenMode == QLatin1String("by_brand");
    GroupBuilder builder;
    for (const PosCartLine &line : lines) {
        const std::optional<qint64> brandId = brandOf(line->product());
        const SavedPrinter *target = nullptr;
        if (byBrand && brandId && *brandId != 0) {
            const std::optional<QString> linked = links.printerIdForBrand(*brandId);
            if (linked && !linked->isEmpty())
                target = findPrinter(printers, *linked);
        }
        if (!target)
            target = fallback;
        if (!target) {
            say(QStringLiteral("⚠️ NO KOT PRINTER (no default): item=\"") + line->product().name + QStringLiteral("\" brandId=")
                + (brandId ? QString::number(*brandId) : QStringLiteral("null")));
            // A line without a printer is logged and left out, and the remaining lines are still
            // grouped.
            continue;
        }
        builder.add(target, line);
    }
    return builder.groups();
}

// Prints the tickets of a completed sale from its snapshot, not from the cart, which may already
// hold the next sale. Failures are only logged and do not reach the caller as an exception,
// because the sale itself is done by then.
QCoro::Task<void> PosPrintLogic::printKitchenAfterSale(PrintSnapshot snapshot)
{
    try {
        KitchenTicketDocument params;
        params.tableName = snapshot.tableName.value_or(QString());
        params.title = kKitchenTicketTitle;
        params.waiterName = snapshot.waiterName.value_or(QString());
        params.invoiceNo = snapshot.invoiceNo;
        params.receiptTemplate = m_receiptTemplate;
        // Only single_default sends all the lines to one printer; other modes go through the brand
        // groups.
        if (m_kitchenMode == QLatin1String("single_default")) {
            const std::optional<SavedPrinter> printer = resolveCurrentKitchenPrinter();
            if (!printer)
                warn(kSelectKitchenPrinter);
            else
                co_await printOne(kotService(), snapshot.items, *printer, params);
        } else {
            const KotGroups groups = buildKotGroupsByBrandWithFallback(snapshot.items);
            if (groups.isEmpty())
                warn(QStringLiteral("لا توجد طابعات مطبخ مهيأة: اربط الماركات بطابعة أو عيّن طابعة مطبخ افتراضية"));
            else
                co_await printGroups(kotService(), groups, params);
        }
    } catch (...) {
        say(QStringLiteral("❌ background KOT print failed: ") + errorText(std::current_exception()));
    }
}

// Sends the open cart to the kitchen before it is sold, so the ticket carries no invoice number.
// The lines are completed with their brand first, then printed on one printer or by brand group
// according to the kitchen mode.
QCoro::Task<void> PosPrintLogic::dispatchKot()
{
    if (!m_kotEnabled) {
        warn(QStringLiteral("kot_is_disabled"));
        co_return;
    }
    const QList<PosCartLine> cart = printableCartLines();
    if (cart.isEmpty()) {
        warn(QStringLiteral("cart_is_empty"));
        co_return;
    }
    QPointer<PosPrintLogic> self(this);
    // The lines are taken before the first wait, and the rest of the method works from this list
    // instead of asking for the cart again.
    QList<PosCartLine> lines = snapshotCart(cart);
    // Raised only after the early returns above, so each of them leaves the flag as it was. From
    // here on, the paths that end with the object still alive reach the reset at the bottom.
    setIsKotPrinting(true);
    try {
        if (m_kitchenMode == QLatin1String("off")) {
            warn(QStringLiteral("وضع طباعة المطبخ متوقف"));
        } else {
            // Must come before the grouping: a line whose product has no brand yet could only go
            // to the fall-back printer.
            lines = co_await enrichCartItemsWithDetails(lines);
            if (!self)
                co_return;
            KitchenTicketDocument params;
            params.tableName = selectedTableName().value_or(QString());
            params.title = kKitchenTicketTitle;
            params.waiterName = selectedWaiterName().value_or(QString());
            params.receiptTemplate = m_receiptTemplate;
            // Stays false when a missing printer only led to a warning, so no success message
            // follows it.
            bool sent = false;
            if (m_kitchenMode == QLatin1String("single_default")) {
                const std::optional<SavedPrinter> printer = resolveCurrentKitchenPrinter();
                if (!printer) {
                    warn(kSelectKitchenPrinter);
                } else {
                    co_await printOne(kotService(), lines, *printer, params);
                    sent = true;
                }
            } else {
                const KotGroups groups = buildKotGroupsByBrandWithFallback(lines);
                if (groups.isEmpty()) {
                    warn(QStringLiteral("اربط الماركات بطابعة أو عيّن مطبخ افتراضي"));
                } else {
                    co_await printGroups(kotService(), groups, params);
                    sent = true;
                }
            }
            if (sent)
                feedback::successSnackbar(QStringLiteral("success"), QStringLiteral("kot_dispatched_successfully"));
        }
    } catch (...) {
        say(QStringLiteral("❌ dispatchKot error: ") + errorText(std::current_exception()));
        fail(QStringLiteral("printing_error"), QStringLiteral("some_kot_printers_failed"));
    }
    if (self)
        setIsKotPrinting(false);
}

// Fetches product details for lines that have neither a brand nor a category; the others pass
// through untouched. The result has one line for each line given, in the same order, whatever
// happens to the look-ups, which run one after another.
QCoro::Task<QList<PosCartLine>> PosPrintLogic::enrichCartItemsWithDetails(QList<PosCartLine> lines)
{
    const qint64 locationId = contextLocationId();
    QList<PosCartLine> out;
    out.reserve(lines.size());
    for (const PosCartLine &line : lines) {
        const PosProductModel &product = line->product();
        const bool hasBrand = (product.brandId && *product.brandId != 0) || (product.brand && product.brand->id != 0);
        const bool hasCategory = product.category && product.category->id != 0;
        // Either one is enough to skip the request. An id of 0 counts as missing.
        if (hasBrand || hasCategory) {
            out << line;
            continue;
        }
        // The original line is the default: a failed request, a reply without a data object or a
        // product that cannot be read leaves it in place, so the item still reaches the kitchen.
        PosCartLine enriched = line;
        try {
            const JsonResult result = co_await PosApiService::getProductDetails(int(locationId), int(product.variationId));
            if (!result.isFailure()) {
                const kit::Json &reply = result.value();
                // The line is rebuilt around the fetched product with the unit price and quantity
                // of the cart, not those of the catalogue.
                if (reply.is_object() && reply.contains("data") && reply["data"].is_object())
                    if (const std::optional<PosProductModel> fresh = PosProductModel::fromJson(reply["data"]))
                        enriched = PosCartLinesModel::makeLine(*fresh, line->unitPrice(), line->quantity());
            }
        } catch (...) {
            say(QStringLiteral("⚠️ product look-up for the kitchen failed: ") + errorText(std::current_exception()));
        }
        out << enriched;
    }
    co_return out;
}

// Prints one made-up item per brand, so that staff can see on paper which printer each brand
// reaches. It needs loaded brands and works whatever the kitchen mode, as that is not checked
// here.
QCoro::Task<void> PosPrintLogic::testBrandRouting()
{
    const PosProductCatalogue *catalogue = m_container.find<PosProductCatalogue>();
    const QList<PosProductBrand> brands = catalogue ? catalogue->brands() : QList<PosProductBrand>();
    if (brands.isEmpty()) {
        feedback::infoSnackbar(QStringLiteral("تنبيه"), QStringLiteral("لا توجد ماركات محملة للاختبار"));
        co_return;
    }
    QPointer<PosPrintLogic> self(this);
    setIsTestingKot(true);
    feedback::infoSnackbar(QStringLiteral("جاري الاختبار"), QStringLiteral("جاري تجهيز ") + QString::number(brands.size()) + QStringLiteral(" ماركة..."));
    try {
        const QList<SavedPrinter> printers = savedPrinters();
        const BrandPrinterMap links = storage() ? storage()->loadBrandPrinterMap() : BrandPrinterMap();
        const std::optional<SavedPrinter> defaultPrinter = resolvePrinterById(m_kitchenDefaultPrinterId);
        // Gives the linked printer, or the default kitchen printer when there is no link or the
        // linked one is not saved. Unlike the routing of real orders, the cashier printer takes no
        // part. The pointers lead into the two locals above, which live until the coroutine ends.
        const auto resolve = [&](qint64 brandId) -> const SavedPrinter * {
            const std::optional<QString> linked = links.printerIdForBrand(brandId);
            if (!linked || linked->isEmpty())
                return defaultPrinter ? &*defaultPrinter : nullptr;
            if (const SavedPrinter *found = findPrinter(printers, *linked))
                return found;
            return defaultPrinter ? &*defaultPrinter : nullptr;
        };
        GroupBuilder builder;
        for (const PosProductBrand &brand : brands) {
            if (brand.id == 0)
                continue;
            // A brand that reaches no printer is passed over without a message of its own; only
            // when this holds for all of them does the warning below appear.
            const SavedPrinter *printer = resolve(brand.id);
            if (!printer)
                continue;
            PosProductModel product;
            // Negative ids keep the test items apart from real products, whose ids are positive:
            // brand 12 becomes product -12. The line costs 0 and has a quantity of 1.
            product.id = product.productId = product.variationId = -brand.id;
            product.name = QStringLiteral("اختبار ماركة: ") + brand.name;
            product.brandId = brand.id;
            product.brand = brand;
            builder.add(printer, PosCartLinesModel::makeLine(product, 0, 1));
        }
        const KotGroups groups = builder.groups();
        if (groups.isEmpty()) {
            feedback::warningSnackbar(QStringLiteral("تنبيه"), QStringLiteral("لم يتم تحديد أي طابعة لأي ماركة (ولا يوجد افتراضي)"));
        } else {
            KitchenTicketDocument params;
            params.tableName = QStringLiteral("ROUTING TEST");
            params.title = QStringLiteral("اختبار ربط الماركات");
            params.waiterName = QStringLiteral("ADMIN");
            co_await printGroups(kotService(), groups, params);
            // The number shown counts groups, not brands: three brands linked to the same saved
            // printer make one group.
            feedback::successSnackbar(QStringLiteral("تم بنجاح"),
                                      QStringLiteral("تم إرسال ") + QString::number(groups.size()) + QStringLiteral(" مجموعات للاختبار"));
        }
    } catch (...) {
        const QString error = errorText(std::current_exception());
        say(QStringLiteral("❌ testBrandRouting error: ") + error);
        fail(QStringLiteral("خطأ"), QStringLiteral("فشل الاختبار: ") + error);
    }
    if (self)
        setIsTestingKot(false);
}
