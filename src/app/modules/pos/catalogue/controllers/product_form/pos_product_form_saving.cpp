// The product form's save: its checks, the request it sends and what the user is told.
#include "app/core/class/left_change.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/class/saves.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/models/pos/pos_json.h"
#include "app/data/repositories/pos/pos_product_management_repository.h"
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_form_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_save_looks.h"
#include "kit/container.h"
#include "kit/log.h"

#include <QPointer>

namespace {

Q_LOGGING_CATEGORY(lcProductSave, "qalvorin.pos.product_form_save")

// Whether a check reply says the thing exists: `data.exists`, else the top-level `exists`,
// exactly true.
bool replyFlag(const kit::Json &reply, const char *key)
{
    const kit::Json &data = pos::at(reply, "data");
    const kit::Json &flag = pos::has(data, key) ? pos::at(data, key) : pos::at(reply, key);
    return flag.is_boolean() && flag.get<bool>();
}

QString replyMessage(const kit::Json &reply, const QString &fallback)
{
    const kit::Json &message = pos::at(reply, "message");
    return message.is_null() ? fallback : pos::textForm(message);
}

bool replyDone(const kit::Json &reply)
{
    const kit::Json &success = pos::at(reply, "success");
    const kit::Json &status = pos::at(reply, "status");
    return (success.is_boolean() && success.get<bool>()) || (status.is_string() && status.get<std::string>() == "success");
}

// How a save ended whose form was left after Save was pressed (see left_change): made, the
// till's catalogue shows the product.
void tellLeftSave(const ChangeKey &key, const GuardedChange<JsonResult> &change)
{
    const QString kind = key.area == QLatin1String("product/new") ? QStringLiteral("change_kind_product") : QStringLiteral("change_kind_product_edit");
    if (!change.sent && !change.onItsWay())
        KIT_LOG(lcProductSave, QStringLiteral("⚠️ The form was left before its product was sent"));
    if (left_change::toldByOutcome(change, left_change::named(kind, key.label)))
        return;
    const JsonResult &result = change.answer;
    if (result.isFailure()) {
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("فشل حفظ المنتج"));
        return;
    }
    if (!replyDone(result.value())) {
        feedback::errorSnackbar(QStringLiteral("error"), replyMessage(result.value(), QStringLiteral("فشل حفظ المنتج")));
        return;
    }
    feedback::successSnackbar(QStringLiteral("success"), replyMessage(result.value(), QStringLiteral("تم حفظ المنتج بنجاح")));
    kit::Container &di = kit::Container::instance();
    if (di.isLive<PosProductController>())
        if (PosProductController *catalogue = di.find<PosProductController>())
            catalogue->reload();
}

} // namespace

void PosProductFormController::save() { saveProduct(); }

bool PosProductFormController::refusesNewVariations() const
{
    if (!m_isEditMode || m_productType != QLatin1String("variable"))
        return false;
    for (const PosProductVariationGroupInput &group : m_groups.items()) {
        if (!group.id)
            return true;
        for (const PosProductVariationValueInput &value : group.variations)
            if (!value.id)
                return true;
    }
    return false;
}

QCoro::Task<void> PosProductFormController::saveProduct()
{
    // Busy from the first moment: a second press while the checks run starts nothing.
    if (m_closed || m_saveStatus == StatusRequest::loading)
        co_return;
    if (m_isEditMode && !m_editData) {
        // The product has not loaded: saving would write the blank form over it.
        KIT_LOG(lcProductSave, QStringLiteral("⚠️ Save ignored: the product has not loaded"));
        co_return;
    }
    const StatusRequest before = m_saveStatus;
    setSaveStatus(StatusRequest::loading);
    const QString warning = QStringLiteral("warning");
    const QString error = QStringLiteral("error");

    if (m_name->text().trimmed().isEmpty()) {
        feedback::warningSnackbar(warning, QStringLiteral("أدخل اسم المنتج"));
        setSaveStatus(before);
        co_return;
    }
    if (!m_unitId || *m_unitId == 0) {
        feedback::warningSnackbar(warning, QStringLiteral("اختر الوحدة"));
        setSaveStatus(before);
        co_return;
    }
    // A price that cannot be read or is below 0 is the person's to mend, not the server's.
    if (const QString refusal = refusedPrice(); !refusal.isEmpty()) {
        feedback::warningSnackbar(warning, refusal);
        setSaveStatus(before);
        co_return;
    }
    // The update body carries only what the server already knows; a group or value added
    // here would be dropped without a word.
    if (refusesNewVariations()) {
        feedback::warningSnackbar(warning, QStringLiteral("لا يمكن حفظ تباينات جديدة عند تعديل منتج"));
        setSaveStatus(before);
        co_return;
    }

    QPointer<PosProductFormController> self(this);
    const nav::Screen form = nav::Screen::onTop();
    const PosProductManagementRepository repository = *m_repository;
    const bool editing = m_isEditMode;
    const int productId = m_productId.value_or(0);
    const QString name = m_name->text().trimmed();
    ChangeGuard &guard = changeGuardOf(*this, saves::guard::productSaves);
    const ChangeKey key(editing ? QStringLiteral("product/update/%1").arg(productId) : QStringLiteral("product/new"), name);
    // From the press on the save is the product's, not the form's: what it sends is taken now,
    // and it goes through the guard of its name that outlives the form, so that a form left while
    // the checks or the guard's look run sends it all the same (and tells how it ended).
    const QString guardName = guard.name();
    const PosProductSaveRequest request = buildRequest();
    // While a save is in doubt the guard settles it first: the name checks would refuse a
    // product that was made, so they are left to the server then.
    GuardedChange<JsonResult> change;
    {
        bool passed = true;
        if (!guard.inDoubt(key.area))
            passed = co_await validateRemoteChecks();
        const bool left = !self || m_closed;
        if (!passed) {
            if (left)
                tellLeftSave(key, change);
            else
                setSaveStatus(before);
            co_return;
        }
        const ChangeProbe<ListedRecords> probe = product_save_looks::ofSave(request, editing ? std::optional<int>(productId) : std::nullopt);
        const auto sendProduct = [repository, request, editing, productId]() {
            return editing ? repository.updateProduct(productId, request) : repository.createProduct(request);
        };
        change = co_await lastingChangeGuard(guardName).send(key, probe, sendProduct);
        if (!self || m_closed) {
            tellLeftSave(key, change);
            co_return;
        }
        if (change.onItsWay())
            co_return;
    }
    if (change.outcome == ChangeOutcome::unknown || change.outcome == ChangeOutcome::earlierFoundDone) {
        // Never "failed": the product may have been saved (or an earlier one was, and this one
        // waits for a press of its own). The form stays as entered.
        setSaveStatus(before);
        m_notice.tell(change);
        co_return;
    }
    if (change.outcome == ChangeOutcome::foundDone) {
        setSaveStatus(StatusRequest::success);
        m_notice.tell(change);
        form.leave(true);
        co_return;
    }
    if (change.refusedAndTold()) {
        // Kept back by the guard, which told why: one refusal, one message.
        setSaveStatus(before);
        co_return;
    }
    const JsonResult &result = change.answer;
    if (result.isFailure()) {
        setSaveStatus(result.failure());
        feedback::errorSnackbar(error, QStringLiteral("فشل حفظ المنتج"));
        co_return;
    }
    setSaveStatus(StatusRequest::success);
    const kit::Json &reply = result.value();
    if (!replyDone(reply)) {
        feedback::errorSnackbar(error, replyMessage(reply, QStringLiteral("فشل حفظ المنتج")));
        co_return;
    }
    feedback::successSnackbar(QStringLiteral("success"), replyMessage(reply, QStringLiteral("تم حفظ المنتج بنجاح")));
    // Closing the route releases this controller: the last step.
    form.leave(true);
}

QCoro::Task<bool> PosProductFormController::validateRemoteChecks()
{
    // What the checks send is read from the form before the first of them: the form may be left
    // while they run, and its save goes on without it.
    const PosProductManagementRepository repository = *m_repository;
    const std::optional<int> productId = m_productId;
    const QString warning = QStringLiteral("warning");
    const QString sku = m_sku->text().trimmed();
    const QString name = m_name->text().trimmed();
    kit::Json entries = kit::Json::array();
    if (m_productType == QLatin1String("variable")) {
        for (const PosProductVariationGroupInput &group : m_groups.items())
            for (const PosProductVariationValueInput &value : group.variations) {
                const QString subSku = value.subSku.trimmed();
                if (subSku.isEmpty())
                    continue;
                kit::Json entry = kit::Json::object();
                entry["sku"] = kit::toStd(subSku);
                entry["variation_id"] = pos::toJson(value.id);
                entries.push_back(entry);
            }
    }

    if (!sku.isEmpty()) {
        const JsonResult result = co_await repository.checkSku(productId, sku);
        if (result.isFailure() || replyFlag(result.value(), "exists")) {
            feedback::warningSnackbar(warning, QStringLiteral("SKU مستخدم مسبقًا"));
            co_return false;
        }
    }

    if (!name.isEmpty()) {
        const JsonResult result = co_await repository.checkName(name, productId);
        if (result.isFailure() || replyFlag(result.value(), "exists")) {
            feedback::warningSnackbar(warning, QStringLiteral("اسم المنتج مستخدم مسبقًا"));
            co_return false;
        }
    }

    if (!entries.empty()) {
        const JsonResult result = co_await repository.validateVariationSkus(std::move(entries));
        if (result.isFailure() || !replyFlag(result.value(), "success")) {
            feedback::warningSnackbar(warning, QStringLiteral("يوجد SKU متكرر داخل التباينات"));
            co_return false;
        }
    }
    co_return true;
}

PosProductSaveRequest PosProductFormController::buildRequest() const
{
    // A field's number, none when its text is not a number.
    auto number = [](const kit::FormTextField *field) { return PosProductPricing::readNumber(field->text()); };
    const bool combo = m_productType == QLatin1String("combo");
    PosProductSaveRequest r;
    r.name = m_name->text().trimmed();
    const QString nameEn = m_nameEn->text().trimmed();
    if (!nameEn.isEmpty())
        r.nameEn = nameEn;
    r.sku = m_sku->text().trimmed();
    r.barcodeType = m_barcodeType;
    r.type = m_productType;
    r.unitId = m_unitId;
    r.brandId = m_brandId;
    r.categoryId = m_categoryId;
    r.subCategoryId = m_subCategoryId;
    r.tax = m_taxId;
    r.enableStock = m_enableStock;
    r.notForSelling = m_notForSelling;
    // Blank is 0; saving refuses what cannot be read before this.
    r.alertQuantity = number(m_alertQuantity).value_or(0);
    for (int id : m_selectedLocationIds)
        r.productLocations << id;
    for (const kit::FormTextField *field : m_subBarcodes.items())
        if (const QString barcode = field->text().trimmed(); !barcode.isEmpty())
            r.subBarcodes << barcode;
    r.singleDpp = number(m_singleDpp);
    r.singleDppIncTax = number(m_singleDppIncTax);
    r.profitPercent = number(combo ? m_comboProfit : m_singleProfit);
    r.singleDsp = number(combo ? m_comboSell : m_singleDsp);
    r.singleDspIncTax = number(combo ? m_comboSellIncTax : m_singleDspIncTax);
    r.productVariation = m_groups.items();
    for (const PosProductVariationGroupInput &group : m_groups.items())
        if (group.id)
            r.productVariationEdit.append({*group.id, group});
    r.itemLevelPurchasePriceTotal = number(m_comboPurchaseTotal);
    r.purchasePriceIncTax = number(m_comboPurchaseIncTax);
    r.sellingPrice = number(m_comboSell);
    r.sellingPriceIncTax = number(m_comboSellIncTax);
    if (m_editData && m_editData->product.combo)
        r.comboVariationId = m_editData->product.combo->comboVariationId;
    for (const PosComboEditorRow &row : m_comboRows.items()) {
        PosComboCompositionItem item;
        item.variationId = row.variationId;
        item.quantity = row.quantity;
        item.unitId = row.unitId;
        r.composition << item;
    }
    r.openingStock = buildOpeningStockPayload();
    return r;
}
