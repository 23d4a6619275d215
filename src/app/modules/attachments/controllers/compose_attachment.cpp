/*
 * Pushes the composer as a page that the router owns and suspends until it closes, then hands its
 * result to the awaiting caller. With no router, nothing is opened and the answer is empty.
 */
#include "app/modules/attachments/controllers/compose_attachment.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/services/file_picker.h"
#include "app/core/services/url_launcher.h"
#include "app/modules/attachments/bindings/attachments_binding.h"
#include "app/modules/attachments/controllers/attachments_controller.h"
#include "kit/container.h"
#include "kit/router.h"

#include <QPointer>

namespace attachments {

QCoro::Task<std::optional<AttachmentModel>> composeAttachment()
{
    kit::Router *router = nav::router();
    if (!router)
        co_return std::nullopt;
    AttachmentsBinding::registerServices();
    kit::Container &di = kit::Container::instance();
    const QVariant result = co_await router->pushOwnedForResult(
        AttachmentsController::page(), std::make_unique<AttachmentsController>(di.find<FilePicker>(), di.find<UrlLauncher>()));
    // canConvert alone would also accept a type that merely converts to the model, so the exact
    // type is checked too. A page closed without a value ends here.
    if (!result.canConvert<AttachmentModel>() || result.userType() != qMetaTypeId<AttachmentModel>())
        co_return std::nullopt;
    co_return result.value<AttachmentModel>();
}

} // namespace attachments
