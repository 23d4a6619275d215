/*
 * Offers the view a fixed set of receipt designs, remembers which one is picked and opens a
 * preview of one. Loading reads the preference and selecting writes it, and both pass the id to
 * setSelected, where m_selected is changed. Load, select and preview turn failures into exceptions
 * that they catch themselves, so a failure ends as a log line, with an error snackbar as well for
 * the two actions the user starts.
 */
#include "app/modules/pos/printing/controllers/pos_receipt_templates_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/my_services.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "kit/log.h"
#include "kit/preferences_store.h"
#include "kit/property.h"

#include <QVariantMap>
#include <stdexcept>

namespace {
Q_LOGGING_CATEGORY(lcReceiptTemplates, "qalvorin.pos.receipt_templates")

struct Design {
    const char *id;
    const char *name;
    const char *description;
    const char *icon;
};

// The id is what goes into the preference and into the preview's arguments. A stored id is used
// without a lookup in this table, so changing an id here leaves earlier choices on the old one.
const Design kDesigns[] = {
    {"default", "Default Template", "القالب الافتراضي", "receipt"},
    {"modern", "Modern Template", "قالب عصري", "receipt_long"},
    {"classic", "Classic Template", "قالب كلاسيكي", "description"},
    {"minimal", "Minimal Template", "قالب بسيط", "receipt_long_outlined"},
};

// Throws on a null store so that a closed store and a failed write reach the same catch block in
// the callers.
kit::PreferencesStore &preferences()
{
    kit::PreferencesStore *prefs = MyServices::preferences();
    if (!prefs)
        throw std::runtime_error("the preferences store is not open");
    return *prefs;
}

} // namespace

const QString PosReceiptTemplatesController::kPreferenceKey = QStringLiteral("selected_receipt_template");

PosReceiptTemplatesController::PosReceiptTemplatesController(kit::Container &container, QObject *parent)
    : QObject(parent), m_container(container)
{
}

QVariantList PosReceiptTemplatesController::templates() const
{
    QVariantList out;
    // The descriptions are Arabic in plain char literals, so they have to be read as UTF-8; a
    // Latin-1 conversion would garble them.
    for (const Design &d : kDesigns)
        out << QVariantMap{{QStringLiteral("id"), QString::fromUtf8(d.id)},
                           {QStringLiteral("name"), QString::fromUtf8(d.name)},
                           {QStringLiteral("description"), QString::fromUtf8(d.description)},
                           {QStringLiteral("icon"), iconFor(QString::fromUtf8(d.icon))}};
    return out;
}

QString PosReceiptTemplatesController::iconFor(const QString &name)
{
    // The minimal design's "receipt_long_outlined" comes out as "receipt_long", so it shows the
    // same icon as the modern one.
    if (name == QLatin1String("receipt_long") || name == QLatin1String("receipt_long_outlined"))
        return QStringLiteral("receipt_long");
    if (name == QLatin1String("description"))
        return name;
    return QStringLiteral("receipt");
}

void PosReceiptTemplatesController::loadSelectedTemplate()
{
    try {
        const QString stored = preferences().string(kPreferenceKey);
        setSelected(stored.isEmpty() ? QStringLiteral("default") : stored);
    } catch (...) {
        KIT_LOG(lcReceiptTemplates,
                QStringLiteral("Error loading selected template: ") + kit::describeException(std::current_exception()));
        // The fallback is set in memory only; the preference is not rewritten, so a later load can
        // still find the stored design.
        setSelected(QStringLiteral("default"));
    }
}

void PosReceiptTemplatesController::selectTemplate(const QString &id)
{
    try {
        // The write comes first because its failure jumps to the catch block and skips
        // setSelected, which keeps the view from showing a design that was not stored.
        if (!preferences().setString(kPreferenceKey, id))
            throw std::runtime_error("the preferences store could not be written");
        setSelected(id);
        KIT_LOG(lcReceiptTemplates, QStringLiteral("✅ Template selected: ") + id);
        feedback::successSnackbar(feedback::translate(QStringLiteral("success_title")),
                                  feedback::translate(QStringLiteral("template_saved_successfully")));
    } catch (...) {
        KIT_LOG(lcReceiptTemplates, QStringLiteral("Error saving template: ") + kit::describeException(std::current_exception()));
        feedback::errorSnackbar(feedback::translate(QStringLiteral("error_title")),
                                feedback::translate(QStringLiteral("error_saving_template")));
    }
}

void PosReceiptTemplatesController::previewTemplate(const QString &id)
{
    try {
        // A controller that is not registered and a null result both end in the throw below, so
        // the location is read only from a real controller.
        PosController *context = m_container.isRegistered<PosController>() ? m_container.find<PosController>() : nullptr;
        if (!context)
            throw std::runtime_error("PosController is not registered");
        // The sale number stands both here and in the route path below, so the two have to change
        // together.
        const QVariantMap arguments{{QStringLiteral("saleId"), 1},
                                    {QStringLiteral("locationId"), context->locationId()},
                                    {QStringLiteral("design"), id}};
        if (!nav::toNamed(QStringLiteral("/pos/sales/1/receipt-html"), arguments))
            throw std::runtime_error("the receipt screen could not be opened");
    } catch (...) {
        KIT_LOG(lcReceiptTemplates, QStringLiteral("Error previewing template: ") + kit::describeException(std::current_exception()));
        feedback::errorSnackbar(feedback::translate(QStringLiteral("error_title")),
                                feedback::translate(QStringLiteral("error_previewing_template")));
    }
}

void PosReceiptTemplatesController::setSelected(const QString &id)
{
    kit::assign(this, m_selected, id, &PosReceiptTemplatesController::selectedTemplateChanged);
}
