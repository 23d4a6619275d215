// The receipt footer and logo of the POS settings: the current location's invoice layout is
// changed on the server, and the layout the server answers with is the one kept and shown. A
// refusal changes nothing local; an answer lost may hide a change made, so the layout is read
// again and what the server holds is kept, shown and printed.
#include "app/core/class/saves.h"
#include "app/core/class/setting_change.h"
#include "app/core/functions/user_feedback.h"
#include "app/modules/pos/sale/controllers/print/pos_print_logic.h"
#include "kit/log.h"
#include "services/api/pos_api_service.h"

#include <QPointer>

namespace {

Q_LOGGING_CATEGORY(lcInvoiceLayout, "qalvorin.pos.invoice_layout")

// The layout's footer as it was sent.
QString footerOf(const PosInvoiceLayoutModel &layout) { return layout.footerText.value_or(QString()); }
// Whether the layout has a logo: an uploaded picture is known by its address, which only the
// server gives.
const QString kWithLogo = QStringLiteral("logo");
// The address is reduced to a plain yes or no, so it can be compared with the value a change asks
// for: an upload expects kWithLogo and a removal expects the empty string. A logo that is absent
// and one with an empty address both count as none.
QString logoOf(const PosInvoiceLayoutModel &layout) { return layout.logo.value_or(QString()).isEmpty() ? QString() : kWithLogo; }

// The location's layout as the server holds it now; none when it cannot be read.
QCoro::Task<std::optional<PosInvoiceLayoutModel>> serverLayout(qint64 locationId)
{
    // A failed request and a reply that is not an object end the same way, as no layout, so
    // callers have one case to handle.
    const JsonResult result = co_await PosApiService::getInvoiceLayout(int(locationId));
    if (result.isFailure() || !result.value().is_object())
        co_return std::nullopt;
    co_return PosInvoiceLayoutModel::fromJson(result.value());
}

// Reads one setting back from the server for the probe of a change. No value means the layout
// could not be read, which is different from an empty string: that one says the server holds an
// empty footer or no logo. Both parameters are taken by value, since the coroutine uses valueOf
// after its wait.
QCoro::Task<std::optional<QString>> layoutValue(qint64 locationId, std::function<QString(const PosInvoiceLayoutModel &)> valueOf)
{
    const std::optional<PosInvoiceLayoutModel> layout = co_await serverLayout(locationId);
    if (!layout)
        co_return std::nullopt;
    co_return valueOf(*layout);
}

} // namespace

QString PosPrintLogic::invoiceLogoUrl() const { return m_invoiceLayout ? m_invoiceLayout->logo.value_or(QString()) : QString(); }

// The plain text wins when it is there and not empty; otherwise the footer as stored is given, and
// an empty string when no layout is loaded or it has no footer.
QString PosPrintLogic::invoiceFooterText() const
{
    if (!m_invoiceLayout)
        return {};
    if (m_invoiceLayout->footerTextPlain && !m_invoiceLayout->footerTextPlain->isEmpty())
        return *m_invoiceLayout->footerTextPlain;
    return m_invoiceLayout->footerText.value_or(QString());
}

// A location id of 0 means that no branch is chosen. The cashier is warned here, so callers just
// stop on false.
bool PosPrintLogic::canEditInvoiceLayout()
{
    if (contextLocationId() != 0)
        return true;
    feedback::warningSnackbar(feedback::translate(QStringLiteral("warning")), QStringLiteral("الفرع غير محدد"));
    return false;
}

// Takes a server reply as the location's layout, in the cache and on screen. A reply that is not
// an object returns false before anything is touched. The prepared logos are dropped before the
// new layout is set, so it is not set while images of the old logo are still kept.
bool PosPrintLogic::applyServerLayout(qint64 locationId, const kit::Json &reply, bool dropLogos)
{
    if (!reply.is_object())
        return false;
    const PosInvoiceLayoutModel layout = PosInvoiceLayoutModel::fromJson(reply);
    m_invoiceLayoutCache.insert(locationId, layout);
    if (dropLogos)
        m_logoCache.clear();
    setInvoiceLayoutValue(layout);
    return true;
}

QCoro::Task<void> PosPrintLogic::rereadInvoiceLayout(qint64 locationId, bool dropLogos)
{
    // The cached layout goes before the request is made: if the reading fails, no outdated entry
    // is left to be printed from.
    m_invoiceLayoutCache.remove(locationId);
    if (dropLogos)
        m_logoCache.clear();
    QPointer<PosPrintLogic> self(this);
    const JsonResult result = co_await PosApiService::getInvoiceLayout(int(locationId));
    if (!self)
        co_return;
    if (result.isFailure() || !applyServerLayout(locationId, result.value(), dropLogos))
        KIT_LOG(lcInvoiceLayout, QStringLiteral("⚠️ The invoice layout could not be read again: the next receipt fetches it"));
}

// The one path for footer and logo changes. The request makes the server call for a location; the
// change carries the wanted value, how to read it from a layout, whether logos are dropped, and
// the messages. It returns true only when the server's reply was applied as the new layout.
QCoro::Task<bool> PosPrintLogic::changeInvoiceLayout(LayoutRequest request, LayoutChange change)
{
    if (!canEditInvoiceLayout())
        co_return false;
    // The location is fixed before the first wait, so the call, the probe and the cache entry all
    // concern the same branch even if another is chosen meanwhile.
    const qint64 locationId = contextLocationId();
    QPointer<PosPrintLogic> self(this);
    const QString area = setting_change::areaOf(change.setting, QString::number(locationId));
    const auto valueOf = change.valueOf;
    ChangeProbe<ListedRecords> probe = setting_change::holding(change.value, [locationId, valueOf]() { return layoutValue(locationId, valueOf); });
    const auto send = [request, locationId]() { return request(int(locationId)); };
    const GuardedChange<JsonResult> sent = co_await setting_change::send(area, change.what, std::move(probe), send);
    if (!self)
        co_return false;
    const bool dropLogos = change.dropLogos;
    // The reread may be asked for after this object is gone, so it holds the guarded pointer and
    // then falls back to doing nothing.
    const setting_change::Reread reread = [self, locationId, dropLogos]() {
        return self ? self->rereadInvoiceLayout(locationId, dropLogos) : setting_change::nothingToReread();
    };
    const setting_change::Next next = co_await setting_change::ended(sent, area, reread);
    if (!self || next == setting_change::Next::told)
        co_return false;
    const JsonResult &result = sent.answer;
    // The reply is applied only when the outcome is apply. A successful answer whose body is an
    // array, for example, makes applyServerLayout return false: it is logged below and shown to
    // the cashier as a failure.
    const bool ok = next == setting_change::Next::apply && applyServerLayout(locationId, result.value(), change.dropLogos);
    if (result.isSuccess() && !ok)
        KIT_LOG(lcInvoiceLayout, QStringLiteral("Error ") + change.what + QStringLiteral(" on server: the reply is not a layout"));
    if (ok)
        feedback::successSnackbar(feedback::translate(QStringLiteral("success")), change.done);
    else
        feedback::errorSnackbar(feedback::translate(QStringLiteral("error")), change.failed);
    co_return ok;
}

// The logo argument is left without a value, so the call carries the footer alone. The text is
// compared through footerOf, which reads the stored footer and not its plain form.
QCoro::Task<bool> PosPrintLogic::updateInvoiceFooterOnServer(QString footerText)
{
    // The footer leaves the prepared logos alone.
    return changeInvoiceLayout([footerText](int location) { return PosApiService::updateInvoiceLayout(location, footerText, std::nullopt); },
                               {saves::setting::invoiceFooter, footerText, footerOf, false, QStringLiteral("تم تحديث تذييل الفاتورة"),
                                QStringLiteral("فشل تحديث تذييل الفاتورة"), QStringLiteral("updating invoice footer")});
}

// A local file is passed on as a path and another address as its text; an empty choice is ignored.
// The upload's result is not awaited here, as the cashier learns it from the messages of
// changeInvoiceLayout.
void PosPrintLogic::pickLocalLogo(const QUrl &file)
{
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (!path.isEmpty())
        uploadInvoiceLogoToServer(path);
}

QCoro::Task<bool> PosPrintLogic::uploadInvoiceLogoToServer(QString filePath)
{
    return changeInvoiceLayout([filePath](int location) { return PosApiService::uploadInvoiceLogo(filePath, location); },
                               {saves::setting::invoiceLogo, kWithLogo, logoOf, true, QStringLiteral("تم تحديث شعار الفاتورة"),
                                QStringLiteral("فشل رفع شعار الفاتورة"), QStringLiteral("uploading invoice logo")});
}

// Sends the removal flag without a footer. The wanted value is the empty string, which is what
// logoOf gives for a layout without a logo.
QCoro::Task<bool> PosPrintLogic::removeInvoiceLogoFromServer()
{
    return changeInvoiceLayout([](int location) { return PosApiService::updateInvoiceLayout(location, std::nullopt, true); },
                               {saves::setting::invoiceLogo, QString(), logoOf, true, QStringLiteral("تم حذف شعار الفاتورة"),
                                QStringLiteral("فشل حذف شعار الفاتورة"), QStringLiteral("removing invoice logo")});
}
