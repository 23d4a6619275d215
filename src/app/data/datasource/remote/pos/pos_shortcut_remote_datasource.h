#pragma once
// The keyboard shortcuts of the cashier screen. Talks to BaseApiService itself and reads
// the reply without an envelope test. A reading error is not caught here: it reaches the
// caller as an exception (the POS context catches it).
#include "app/core/class/request_result.h"
#include "app/data/models/pos/pos_shortcut_model.h"

#include <QList>
#include <qcoro/qcorotask.h>

class PosShortcutRemoteDataSource
{
public:
    QCoro::Task<Result<QList<PosShortcutModel>>> getShortcuts() const;
    // Sends {"shortcuts": [each shortcut's update form]} and reads the reply's list.
    QCoro::Task<Result<QList<PosShortcutModel>>> updateShortcuts(QList<PosShortcutModel> shortcuts) const;
};
