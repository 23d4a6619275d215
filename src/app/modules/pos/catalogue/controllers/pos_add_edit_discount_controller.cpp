/*
 * Fills, checks and saves the discount rule form. On start it takes the sale's location, requests
 * the lists of choices one after another and copies in the rule being edited; from then on a
 * change of location, brand or category fetches the matching products anew. Server replies come in
 * several shapes, so they pass through findList and mapsOf before reaching a list model. Saving
 * turns the fields into a JSON body and leaves the sending to the discount rules' controller,
 * whose outcome goes to the form's notice. The form may be destroyed while a request is running,
 * so coroutines that touch its members afterwards check a QPointer first.
 */
#include "app/modules/pos/catalogue/controllers/pos_add_edit_discount_controller.h"

#include "app/core/functions/user_feedback.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "kit/log.h"
#include "kit/property.h"
#include "services/api/pos_api_service.h"

#include <QPointer>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcDiscountForm, "qalvorin.pos.discount_form")
constexpr int kAutoFillPageSize = 200;

void say(const QString &message) { KIT_LOG(lcDiscountForm, message); }

QString idText(const std::optional<qint64> &id) { return id ? QString::number(*id) : QStringLiteral("null"); }

// The pointer leads into `parent`, so it is valid only while that reply lives. A key that holds
// JSON null still gives a pointer; only a missing key or a parent that is not a map gives nullptr.
const kit::Json *under(const kit::Json &parent, const char *key)
{
    return parent.is_object() && parent.contains(key) ? &parent[key] : nullptr;
}

// The first list of a reply among: `data` itself, then `data`'s keys `inData`; or, when the
// reply has no `data`, its keys `withoutData`. Nullptr when none of them is a list.
const kit::Json *findList(const kit::Json &reply, const QList<const char *> &inData, const QList<const char *> &withoutData)
{
    // Having a `data` key decides the branch, whatever it holds: {"data": null, "brands": [...]}
    // looks under `data` alone and finds no list.
    QList<const kit::Json *> places;
    if (const kit::Json *data = under(reply, "data")) {
        places << data;
        for (const char *key : inData)
            places << under(*data, key);
    } else {
        for (const char *key : withoutData)
            places << under(reply, key);
    }
    // Keys that were absent left nullptr entries in `places`, hence the check before is_array.
    for (const kit::Json *place : places)
        if (place && place->is_array())
            return place;
    return nullptr;
}

// The maps of a list; an item that is not a map is left out.
QList<kit::Json> mapsOf(const kit::Json &list)
{
    QList<kit::Json> out;
    for (const kit::Json &item : list)
        if (item.is_object())
            out << item;
    return out;
}

// Log text for a reply without a usable list: its top-level keys, then the server's own message if
// it sent one, which often tells why the list is absent.
QString keysAndMessage(const kit::Json &reply)
{
    QString text = kit::jsonKeys(reply).join(QStringLiteral(", "));
    const kit::Json &message = pos::firstSet(reply, {"message", "msg"});
    if (!message.is_null())
        text += QStringLiteral(" | 💬 API Message: ") + pos::textForm(message);
    return text;
}

} // namespace

// One model serves both plain choices and products. A product is identified by its variation, so
// `variation_id` is asked for before `id`, the same order buildBody uses. The `item` role hands
// out the whole map, which is the form setSelectedProducts takes back.
PosChoiceListModel::PosChoiceListModel(QObject *parent)
    : kit::RecordListModel<kit::Json>(
          {
              {"itemId", [](const kit::Json &item) { return kit::jsonToVariant(pos::firstSet(item, {"variation_id", "id"})); }},
              {"name", [](const kit::Json &item) { return QVariant(pos::textOr(pos::at(item, "name"), QString())); }},
              {"sku", [](const kit::Json &item) { return QVariant(pos::textOr(pos::at(item, "sku"), QString())); }},
              {"item", [](const kit::Json &item) { return kit::jsonToVariant(item); }},
          },
          parent)
{
}

PosAddEditDiscountController::PosAddEditDiscountController(std::optional<PosDiscountModel> editing, kit::Container &container,
                                                           QObject *parent)
    : QObject(parent), m_container(container), m_editingDiscount(std::move(editing))
{
    // Read from the member, because `editing` has already been moved from. It must be set before
    // the notice below, whose area is derived from it.
    if (m_editingDiscount)
        m_editingId = m_editingDiscount->id;
    // The rule this form saves, in doubt: settled from the notice, the form is saved again.
    if (PosDiscountController *rules = m_container.find<PosDiscountController>()) {
        m_notice = std::make_unique<ChangeNotice>(rules->changes(), QStringList{PosDiscountController::formArea(m_editingId)});
        // The retry holds a QPointer rather than `this`, so a call after the form is gone gets
        // nothingToPress instead of reaching a dead object.
        m_notice->setRetry([form = QPointer<PosAddEditDiscountController>(this)]() { return form ? form->onSubmit() : ChangeNotice::nothingToPress(); });
    }
}

void PosAddEditDiscountController::onInit()
{
    if (const PosController *context = m_container.find<PosController>()) {
        // Written straight to the member, without the change signal; a new form therefore starts
        // with its location set but no products filled in.
        m_selectedLocationId = context->locationId();
        say(QStringLiteral("📍 AUTO-INIT: Location set to ") + QString::number(context->locationId()));
    } else {
        say(QStringLiteral("⚠️ AUTO-INIT: PosController not found"));
    }
    // Runs only to its first wait for the server and then returns here, so the edited rule is
    // copied in without waiting for the lists.
    loadHelperData();
    if (m_editingDiscount)
        initForEditing(*m_editingDiscount);
    // Connected last on purpose: initForEditing sets all three fields, and earlier connections
    // would start a product request for each one that changed.
    connect(this, &PosAddEditDiscountController::selectedCategoryIdChanged, this, [this] { autoFillProducts(); });
    connect(this, &PosAddEditDiscountController::selectedBrandIdChanged, this, [this] { autoFillProducts(); });
    connect(this, &PosAddEditDiscountController::selectedLocationIdChanged, this, [this] { autoFillProducts(); });
}

// ---- fields ------------------------------------------------------------------------------------

void PosAddEditDiscountController::setName(const QString &value) { kit::assign(this, m_name, value, &PosAddEditDiscountController::nameChanged); }
void PosAddEditDiscountController::setAmount(const QString &value) { kit::assign(this, m_amount, value, &PosAddEditDiscountController::amountChanged); }
void PosAddEditDiscountController::setDiscountType(const QString &value)
{
    kit::assign(this, m_discountType, value, &PosAddEditDiscountController::discountTypeChanged);
}
// Only text that does not parse falls back to 1; a typed 0 stays 0.
void PosAddEditDiscountController::setPriorityText(const QString &text)
{
    kit::assign(this, m_priority, int(pos::parseInteger(text).value_or(1)), &PosAddEditDiscountController::priorityChanged);
}
void PosAddEditDiscountController::setIsActive(bool value) { kit::assign(this, m_isActive, value, &PosAddEditDiscountController::isActiveChanged); }
void PosAddEditDiscountController::setApplicableInCg(bool value)
{
    kit::assign(this, m_applicableInCg, value, &PosAddEditDiscountController::applicableInCgChanged);
}
void PosAddEditDiscountController::setSelectedLocationId(std::optional<qint64> id)
{
    kit::assign(this, m_selectedLocationId, id, &PosAddEditDiscountController::selectedLocationIdChanged);
}
void PosAddEditDiscountController::setSelectedBrandId(std::optional<qint64> id)
{
    kit::assign(this, m_selectedBrandId, id, &PosAddEditDiscountController::selectedBrandIdChanged);
}
void PosAddEditDiscountController::setSelectedCategoryId(std::optional<qint64> id)
{
    kit::assign(this, m_selectedCategoryId, id, &PosAddEditDiscountController::selectedCategoryIdChanged);
}
void PosAddEditDiscountController::setSelectedSpgId(kit::Json id)
{
    kit::assign(this, m_selectedSpgId, std::move(id), &PosAddEditDiscountController::selectedSpgIdChanged);
}
void PosAddEditDiscountController::setStatusRequest(StatusRequest status)
{
    kit::assign(this, m_statusRequest, status, &PosAddEditDiscountController::statusRequestChanged);
}

// Goes by way of text, so both the number 7 and the text "7" from a view give 7. Text that is not
// an integer gives no id, just as null does.
std::optional<qint64> PosAddEditDiscountController::idFromVariant(const QVariant &id)
{
    if (!id.isValid() || id.isNull())
        return std::nullopt;
    return pos::parseInteger(id.toString());
}

void PosAddEditDiscountController::pickStartDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return;
    // Both ends of the rule are kept as the start of their day; buildBody sends that time along
    // with the date.
    m_startsAt = QDateTime(date, QTime(0, 0), Qt::LocalTime);
    Q_EMIT datesChanged();
}

void PosAddEditDiscountController::pickEndDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return;
    m_endsAt = QDateTime(date, QTime(0, 0), Qt::LocalTime);
    Q_EMIT datesChanged();
}

// Months count from 1, as in QDate and in the pick methods, so the result can be passed back to
// them unchanged.
QList<int> PosAddEditDiscountController::pickerStartFor(bool endField) const
{
    const std::optional<QDateTime> &field = endField ? m_endsAt : m_startsAt;
    const QDate day = field ? field->date() : pos::now().date();
    return {day.year(), day.month(), day.day()};
}

QString PosAddEditDiscountController::startsAtText() const { return m_startsAt ? m_startsAt->toString(QStringLiteral("yyyy-MM-dd")) : QString(); }
QString PosAddEditDiscountController::endsAtText() const { return m_endsAt ? m_endsAt->toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

// Replaces the whole choice, so an empty list clears it. Entries that do not convert to a map are
// dropped, as buildBody looks up keys in each item. The choice lasts until the location, brand or
// category next changes, since autoFillProducts then starts the list over.
void PosAddEditDiscountController::setSelectedProducts(const QVariantList &items)
{
    QList<kit::Json> chosen;
    for (const QVariant &item : items) {
        const kit::Json json = kit::variantToJson(item);
        if (json.is_object())
            chosen << json;
    }
    m_selectedProducts.replace(chosen);
}

// Uses the normal setters so that bound views follow. The rule's location takes the place of the
// one onInit took from the sale.
void PosAddEditDiscountController::initForEditing(const PosDiscountModel &rule)
{
    setName(rule.name);
    // The field holds text, so the stored number is written out here and read back by typedAmount
    // on saving.
    setAmount(PosDiscountController::amountText(rule.discountAmount));
    setDiscountType(rule.discountType);
    // Assigned directly because the priority's only setter takes the field's text.
    kit::assign(this, m_priority, int(rule.priority), &PosAddEditDiscountController::priorityChanged);
    setIsActive(rule.isActive);
    setApplicableInCg(rule.applicableInCg);
    setSelectedLocationId(rule.locationId);
    setSelectedBrandId(rule.brandId);
    setSelectedCategoryId(rule.categoryId);
    // An absent date, or one that cannot be parsed, leaves the field unset. One signal after both
    // assignments covers the two dates.
    m_startsAt = rule.startsAt ? pos::parseDateTime(*rule.startsAt) : std::nullopt;
    m_endsAt = rule.endsAt ? pos::parseDateTime(*rule.endsAt) : std::nullopt;
    Q_EMIT datesChanged();
}

// ---- the form's lists ----------------------------------------------------------------------------

QCoro::Task<void> PosAddEditDiscountController::loadHelperData()
{
    // One row for each list: which request to make, which model to fill and where in the reply the
    // list may sit. A further list needs only another row here, apart from the summary line.
    struct Source {
        QCoro::Task<JsonResult> (*request)();
        PosChoiceListModel *into;
        const char *noun; // for the log lines
        bool logged;      // the raw reply and a failure are logged
        QList<const char *> inData;
        QList<const char *> withoutData;
    };
    // The table lives in the coroutine's frame, so `source` stays valid across the waits. Its
    // `into` pointers lead into the form, though, and must not be used before the `self` check.
    const Source sources[] = {
        {&PosApiService::getLocations, &m_locations, "locations", true, {"data"}, {"locations"}},
        {&PosApiService::getBrands, &m_brands, "brands", true, {"data"}, {"brands"}},
        {&PosApiService::getCategories, &m_categories, "categories", true, {"data", "categories"}, {"categories", "brands"}},
        {&PosApiService::getSellingPriceGroups, &m_sellingPriceGroups, "SPGs", false, {"data"}, {}},
    };
    QPointer<PosAddEditDiscountController> self(this);
    setStatusRequest(StatusRequest::loading);
    // The requests run one at a time, each starting when the previous one has been answered.
    for (const Source &source : sources) {
        const QString noun = QString::fromLatin1(source.noun);
        const JsonResult result = co_await source.request();
        if (!self)
            co_return;
        if (result.isFailure()) {
            if (source.logged)
                say(QStringLiteral("❌ Failed to fetch ") + noun + QStringLiteral(": ") + statusText(result.failure()));
            // A failed list keeps what it had and does not stop the ones after it.
            continue;
        }
        const kit::Json &reply = result.value();
        if (source.logged)
            say(QStringLiteral("📦 ") + noun.left(1).toUpper() + noun.mid(1) + QStringLiteral(" Raw Response: ") + kit::dumpJsonText(reply));
        if (const kit::Json *list = findList(reply, source.inData, source.withoutData)) {
            source.into->replace(mapsOf(*list));
            say(QStringLiteral("✅ Loaded ") + QString::number(source.into->size()) + QStringLiteral(" ") + noun);
        } else if (source.into == &m_categories) {
            say(QStringLiteral("⚠️ No categories list found in response. Response Structure: ") + keysAndMessage(reply));
        }
    }
    say(QStringLiteral("📊 LOAD SUMMARY: Locations: ") + QString::number(m_locations.size()) + QStringLiteral(", Brands: ")
        + QString::number(m_brands.size()) + QStringLiteral(", Categories: ") + QString::number(m_categories.size())
        + QStringLiteral(", SPGs: ") + QString::number(m_sellingPriceGroups.size()));
    // Means that loading is over, not that every list was filled: failures above only reach the
    // log, and the form remains usable without them.
    setStatusRequest(StatusRequest::success);
}

QCoro::Task<void> PosAddEditDiscountController::autoFillProducts()
{
    QPointer<PosAddEditDiscountController> self(this);
    // Cleared before anything else, so products of the old filters never stay on show, even when
    // no location is set or the request fails or finds nothing.
    m_selectedProducts.clear();
    if (!m_selectedLocationId)
        co_return;
    say(QStringLiteral("🔄 AUTO-FILL: Starting for Category: ") + idText(m_selectedCategoryId) + QStringLiteral(", Brand: ")
        + idText(m_selectedBrandId) + QStringLiteral(", Location: ") + idText(m_selectedLocationId));
    ProductSuggestionOptions options;
    // An id of 0 counts as no filter, the same as none chosen; this holds for the brand below too.
    if (m_selectedCategoryId && *m_selectedCategoryId != 0)
        options.categoryId = int(*m_selectedCategoryId);
    if (m_selectedBrandId && *m_selectedBrandId != 0)
        options.brandId = int(*m_selectedBrandId);
    options.perPage = kAutoFillPageSize;
    const std::optional<int> location = int(*m_selectedLocationId);
    const JsonResult result = co_await PosApiService::getProductSuggestions(location, options);
    if (!self)
        co_return;
    if (result.isFailure()) {
        say(QStringLiteral("❌ AUTO-FILL: API Error: ") + statusText(result.failure()));
        co_return;
    }
    const kit::Json &reply = result.value();
    // Accepts {"data": [...]}, the nested {"data": {"data": [...]}} and, without `data`,
    // {"products": [...]}.
    const kit::Json *list = findList(reply, {"data"}, {"products"});
    if (!list) {
        say(QStringLiteral("⚠️ AUTO-FILL: Unexpected response structure: ") + kit::jsonKeys(reply).join(QStringLiteral(", ")));
        co_return;
    }
    const QList<kit::Json> products = mapsOf(*list);
    if (products.isEmpty()) {
        say(QStringLiteral("ℹ️ AUTO-FILL: No products found for these filters"));
        co_return;
    }
    m_selectedProducts.replace(products);
    say(QStringLiteral("✅ AUTO-FILL: Loaded ") + QString::number(products.size()) + QStringLiteral(" products. Total: ")
        + QString::number(m_selectedProducts.size()));
}

// `term` is taken by value because the coroutine still logs it after the wait, when a caller's
// reference could be gone. No form member is touched after the wait, so there is no QPointer here;
// callers that use the result on the form need their own, as showSearchResults has.
QCoro::Task<QList<kit::Json>> PosAddEditDiscountController::searchProductsAsync(QString term)
{
    say(QStringLiteral("🔍 Searching products with term: \"") + term + QStringLiteral("\""));
    ProductSuggestionOptions options;
    if (!term.isEmpty())
        options.term = term;
    // Unlike the automatic fill, a search goes ahead without a location and simply passes none.
    const std::optional<int> location =
        m_selectedLocationId ? std::optional<int>(int(*m_selectedLocationId)) : std::nullopt;
    const JsonResult result = co_await PosApiService::getProductSuggestions(location, options);
    if (result.isFailure()) {
        say(QStringLiteral("❌ Failed to fetch product suggestions: ") + statusText(result.failure()));
        co_return QList<kit::Json>();
    }
    const kit::Json &reply = result.value();
    say(QStringLiteral("📦 Product Suggestions Raw Response: ") + kit::dumpJsonText(reply));
    const kit::Json *list = findList(reply, {"data", "products"}, {"products"});
    if (!list) {
        say(QStringLiteral("⚠️ No products list found in response. Structure keys: ") + keysAndMessage(reply));
        co_return QList<kit::Json>();
    }
    QList<kit::Json> found = mapsOf(*list);
    say(QStringLiteral("✅ Found ") + QString::number(found.size()) + QStringLiteral(" products for term \"") + term + QStringLiteral("\""));
    co_return found;
}

void PosAddEditDiscountController::searchProducts(const QString &term) { showSearchResults(term); }

// A failed search comes back as an empty list, so it empties the earlier results rather than
// leaving them on show.
QCoro::Task<void> PosAddEditDiscountController::showSearchResults(QString term)
{
    QPointer<PosAddEditDiscountController> self(this);
    QList<kit::Json> found = co_await searchProductsAsync(term);
    if (self)
        m_searchResults.replace(std::move(found));
}

// ---- saving --------------------------------------------------------------------------------------

kit::Json PosAddEditDiscountController::buildBody(double amount) const
{
    // Expects the checks of onSubmit to have passed; it validates nothing itself. The amount comes
    // in as an already parsed number, while the other values are read from the fields.
    kit::Json body = kit::Json::object();
    body["name"] = kit::toStd(m_name.trimmed());
    body["discount_type"] = kit::toStd(m_discountType);
    body["discount_amount"] = amount;
    body["priority"] = m_priority;
    body["is_active"] = m_isActive;
    body["applicable_in_cg"] = m_applicableInCg;
    // The location key is always present, as null when none is set; the optional keys that follow
    // are left out altogether when unset.
    body["location_id"] = m_selectedLocationId ? kit::Json(*m_selectedLocationId) : kit::Json(nullptr);
    if (m_selectedBrandId)
        body["brand_id"] = *m_selectedBrandId;
    if (m_selectedCategoryId)
        body["category_id"] = *m_selectedCategoryId;
    if (!m_selectedSpgId.is_null())
        body["spg"] = m_selectedSpgId;
    // A start picked as 5 March 2025 goes out as "2025-03-05 00:00", while a date taken from an
    // edited rule keeps its time of day.
    if (m_startsAt)
        body["starts_at"] = kit::toStd(m_startsAt->toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    if (m_endsAt)
        body["ends_at"] = kit::toStd(m_endsAt->toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // With no products chosen the key is absent, rather than sent as an empty list.
    if (!m_selectedProducts.isEmpty()) {
        kit::Json ids = kit::Json::array();
        // A product {"id": 3, "variation_id": 9} contributes 9; `id` serves items without a
        // variation id.
        for (const kit::Json &product : m_selectedProducts.items())
            ids.push_back(pos::firstSet(product, {"variation_id", "id"}));
        body["variation_ids"] = ids;
    }
    return body;
}

QCoro::Task<void> PosAddEditDiscountController::onSubmit()
{
    // One press, one rule: a save on its way ignores further presses.
    if (m_saving)
        co_return;
    QPointer<PosAddEditDiscountController> self(this);
    // Both errors are worked out before returning, so two empty fields are marked together and a
    // corrected field loses its old mark.
    m_nameError = m_name.isEmpty() ? QStringLiteral("required_field") : QString();
    m_amountError = m_amount.isEmpty() ? QStringLiteral("required_field") : QString();
    Q_EMIT fieldErrorsChanged();
    if (!m_nameError.isEmpty() || !m_amountError.isEmpty())
        co_return;
    // A name of blanks only passes the empty check above but would be sent as an empty name, since
    // buildBody trims it.
    if (m_name.trimmed().isEmpty()) {
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("please_enter_discount_name"));
        co_return;
    }
    if (!m_selectedLocationId) {
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("please_select_location"));
        co_return;
    }
    const std::optional<double> amount = pos::typedAmount(m_amount);
    if (!amount) {
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("please_enter_valid_discount_amount"));
        co_return;
    }
    // Looked up at each press and not kept, so the form holds no pointer to a controller that may
    // have been released meanwhile.
    PosDiscountController *rules = m_container.find<PosDiscountController>();
    if (!rules) {
        say(QStringLiteral("⚠️ No discount rules to save into"));
        co_return;
    }
    // Nothing between the check at the top and this line waits, so a second press cannot slip in
    // between. Every early return lies above it and so has no flag to reset.
    kit::assign(this, m_saving, true, &PosAddEditDiscountController::savingChanged);
    // Kept as a local so that it lives in the coroutine's frame until the save has finished.
    const kit::Json body = buildBody(*amount);
    const GuardedChange<Result<PosDiscountModel>> change = co_await rules->saveDiscount(body, m_editingId);
    if (!self)
        co_return;
    // Reset before the notice is told: its retry calls onSubmit again, which would return at once
    // while the flag was still set.
    kit::assign(this, m_saving, false, &PosAddEditDiscountController::savingChanged);
    // There is no notice when the discount rules were not registered as the form was built.
    if (m_notice)
        m_notice->tell(change);
}
