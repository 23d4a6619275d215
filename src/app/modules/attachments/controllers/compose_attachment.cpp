#include "app/modules/attachments/controllers/compose_attachment.h"

namespace attachments {

QCoro::Task<std::optional<AttachmentModel>> composeAttachment()
{
    co_return std::nullopt;
}

} // namespace attachments
