#pragma once
// What the files of the cashier controller's printing part share: their log channels and
// the snackbars they raise. Not for use outside that part.
#include "app/core/functions/user_feedback.h"
#include "kit/log.h"

#include <QLoggingCategory>
#include <QString>
#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcPrintLogic)
// The reprinted full receipt.
Q_DECLARE_LOGGING_CATEGORY(lcUltraFastPrint)

namespace print_logic {

inline void say(const QString &message) { KIT_LOG(lcPrintLogic, message); }
inline QString errorText(const std::exception_ptr &error) { return kit::describeException(error); }

inline void warn(const QString &message) { feedback::warningSnackbar(QStringLiteral("warning"), message); }
inline void fail(const QString &title, const QString &message) { feedback::errorSnackbar(title, message); }

inline const QString kSelectCashierPrinter = QStringLiteral("حدد طابعة الكاشير أولاً");
inline const QString kSelectKitchenPrinter = QStringLiteral("حدد طابعة المطبخ الافتراضية أولاً");

} // namespace print_logic
