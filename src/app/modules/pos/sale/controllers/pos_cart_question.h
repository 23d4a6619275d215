#pragma once
// A question the till asks about the cart on screen (clear it? send its sale again?). It answers
// for the cart it was asked about: when the till moves on to another cart while it is open (a
// scan while the cart's sale is in doubt opens a fresh one), or a scan changes that cart's lines,
// it closes unanswered and the cashier is told that nothing was done.
#include "app/core/services/dialog_host.h"

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

class PosSaleController;

class PosCartQuestion : public DialogWithdrawal
{
    Q_OBJECT
public:
    explicit PosCartQuestion(PosSaleController &sale);

    // The translation key that tells why it closed unanswered; empty while it stands.
    QString reason() const { return m_reason; }

    // The confirmation about the cart on screen: true only when it was confirmed while it still
    // stood. Withdrawn, the cashier is told why, and the sale controller hears it has closed.
    static QCoro::Task<bool> ask(QPointer<PosSaleController> sale, QString title, QString message, QString confirmLabel,
                                 QString cancelLabel, bool dismissible, bool noDefault);
    // Tells the cashier that the question open about the last cart closed with nothing done.
    static void tellTillMovedOn();

private:
    void withdrawBecause(const QString &reason);

    QString m_reason;
};
