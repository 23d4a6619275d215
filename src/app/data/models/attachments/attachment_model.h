#pragma once
// One file the user has uploaded to the server's attachment store, as the server lists it.
#include "kit/json.h"

#include <QMetaType>
#include <QString>
#include <optional>

struct AttachmentModel {
    qint64 id = 0;
    QString fileName;
    QString filePath;
    std::optional<QString> createdAt;

    // Strict: an id that is not an integer (a number sent as text included), a file name or
    // path that is not a text, or a created_at present and not a text (null counts as absent)
    // makes the record unreadable; `error` then says which field.
    static std::optional<AttachmentModel> fromJson(const kit::Json &json, QString *error = nullptr);

    // The file's address on the server: paths under "storage/" are joined to the API base
    // with "/", any other with "/storage/" (so "storage/x.pdf" and "x.pdf" meet).
    QString fullUrl() const;
    QString fullUrl(const QString &apiBase) const;

    bool operator==(const AttachmentModel &) const = default;
};
Q_DECLARE_METATYPE(AttachmentModel)

namespace attachments {

// The stored bearer token for the attachment requests, in their own order: the key-value
// store's "token" (a non-empty text), then the preferences' "token", then "access_token";
// empty when none. A log line names where it was found, never the token.
QString storedToken();

} // namespace attachments
