// The receipt footer and logo of the POS settings: the current location's invoice layout is
// changed on the server, and the layout the server answers with is the one kept and shown.
// Nothing local changes unless the server accepted the change.
#include "app/core/functions/user_feedback.h"
#include "app/modules/pos/sale/controllers/print/pos_print_logic.h"
#include "kit/log.h"
#include "services/api/pos_api_service.h"

#include <QPointer>

namespace {

Q_LOGGING_CATEGORY(lcInvoiceLayout, "qalvorin.pos.invoice_layout")

} // namespace

QString PosPrintLogic::invoiceLogoUrl() const { return m_invoiceLayout ? m_invoiceLayout->logo.value_or(QString()) : QString(); }

QString PosPrintLogic::invoiceFooterText() const
{
    if (!m_invoiceLayout)
        return {};
    if (m_invoiceLayout->footerTextPlain && !m_invoiceLayout->footerTextPlain->isEmpty())
        return *m_invoiceLayout->footerTextPlain;
    return m_invoiceLayout->footerText.value_or(QString());
}

bool PosPrintLogic::canEditInvoiceLayout()
{
    if (contextLocationId() != 0)
        return true;
    feedback::warningSnackbar(feedback::translate(QStringLiteral("warning")), QStringLiteral("الفرع غير محدد"));
    return false;
}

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

QCoro::Task<bool> PosPrintLogic::changeInvoiceLayout(LayoutRequest request, bool dropLogos, LayoutChangeTexts texts)
{
    if (!canEditInvoiceLayout())
        co_return false;
    const qint64 locationId = contextLocationId();
    QPointer<PosPrintLogic> self(this);
    const JsonResult result = co_await request(int(locationId));
    if (!self)
        co_return false;
    const bool ok = result.isSuccess() && applyServerLayout(locationId, result.value(), dropLogos);
    if (result.isSuccess() && !ok)
        KIT_LOG(lcInvoiceLayout, QStringLiteral("Error ") + texts.what + QStringLiteral(" on server: the reply is not a layout"));
    if (ok)
        feedback::successSnackbar(feedback::translate(QStringLiteral("success")), texts.done);
    else
        feedback::errorSnackbar(feedback::translate(QStringLiteral("error")), texts.failed);
    co_return ok;
}

QCoro::Task<bool> PosPrintLogic::updateInvoiceFooterOnServer(QString footerText)
{
    // The footer leaves the prepared logos alone.
    return changeInvoiceLayout([footerText](int location) { return PosApiService::updateInvoiceLayout(location, footerText, std::nullopt); },
                               false,
                               {QStringLiteral("تم تحديث تذييل الفاتورة"), QStringLiteral("فشل تحديث تذييل الفاتورة"),
                                QStringLiteral("updating invoice footer")});
}

void PosPrintLogic::pickLocalLogo(const QUrl &file)
{
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (!path.isEmpty())
        uploadInvoiceLogoToServer(path);
}

QCoro::Task<bool> PosPrintLogic::uploadInvoiceLogoToServer(QString filePath)
{
    return changeInvoiceLayout([filePath](int location) { return PosApiService::uploadInvoiceLogo(filePath, location); }, true,
                               {QStringLiteral("تم تحديث شعار الفاتورة"), QStringLiteral("فشل رفع شعار الفاتورة"),
                                QStringLiteral("uploading invoice logo")});
}

QCoro::Task<bool> PosPrintLogic::removeInvoiceLogoFromServer()
{
    return changeInvoiceLayout([](int location) { return PosApiService::updateInvoiceLayout(location, std::nullopt, true); }, true,
                               {QStringLiteral("تم حذف شعار الفاتورة"), QStringLiteral("فشل حذف شعار الفاتورة"),
                                QStringLiteral("removing invoice logo")});
}
