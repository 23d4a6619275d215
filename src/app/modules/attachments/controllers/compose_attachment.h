#pragma once
// Opening the attachment composer from another page and waiting for what it uploads.
#include "app/data/models/attachments/attachment_model.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace attachments {

// Pushes the composer as an unnamed page with a controller of its own and waits: the
// attachment it uploaded, or nothing when the page closed without one.
QCoro::Task<std::optional<AttachmentModel>> composeAttachment();

} // namespace attachments
