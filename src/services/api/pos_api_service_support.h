#pragma once
// What the files of PosApiService share: its log channel and the small helpers that form
// endpoints and diagnostic lines. Not for use outside those files.
#include "services/api/pos_api_service.h"
#include "kit/json.h"
#include "kit/log.h"

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcPosApi)

namespace pos_api {

inline QString pos(const QString &path) { return PosApiService::kPosPrefix + path; }
inline QString num(qint64 n) { return QString::number(n); }
inline QString text(const kit::Json &json) { return kit::dumpJsonText(json); }

} // namespace pos_api
