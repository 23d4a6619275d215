#pragma once
// The sending of a sale and what becomes of it: the sale goes out once; when its answer is
// lost (no answer after it was sent, a gateway's 502 or 504, a success that cannot be read)
// the server may have recorded it, and the sales history settles it. Until it has, the sale
// is "in doubt" with the cashier session (cart) it was sold from, which is not sent again:
// the sale found in the history is the one completed; the cart goes out again only once the
// history shows that sale was not recorded.
//
// Only a sale listed after the newest one the register had read before sending can be it;
// of those, one created by the user who sent it (the one signed in), with the cart's lines and
// total at its location, dated when it was sent. Another like it, by anyone else or by nobody
// the history names, leaves the outcome unknown: never "not recorded", which invites a resend.
// The history is read back, page after page, as far as the sales seen before sending (or a
// date well before sending when none had been seen). A sale that another cart of this till may
// have become too (its own sale on its way or in doubt, like this one) is never taken for it:
// the outcome stays unknown until that cart's answer is in.
//
// Sent again (the history shows it absent, or the cashier chose to after a warning), a sale goes
// out as the very request sent the first time, never one rebuilt from its cart; until then its
// cart is closed to changes (its table and waiter too), and to closing without the cashier's word.
//
// Every sale is kept in the record of changes in doubt, with its cart and its look as data (see
// PosKeptSale), before its request goes out, and leaves it once its outcome is known or the
// cashier settles it: the till started again, or its user signed in again, has the carts in doubt
// back as they were, and their look reads and judges as before.
#include "app/core/class/change_guard.h"
#include "app/core/class/status_request.h"
#include "app/core/class/saves.h"
#include "app/data/models/pos/pos_sale_model.h"
#include "app/data/models/pos/sale_request_model.h"
#include "app/data/repositories/accounting/profile/profile_repository.h"
#include "app/data/repositories/pos/pos_sale_repository.h"
#include "app/modules/pos/sale/controllers/cart/pos_cart_logic.h"
#include "app/modules/pos/sale/controllers/outcome/pos_kept_sales.h"
#include "kit/container.h"
#include "kit/json.h"
#include "kit/list_model.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// What the register knows of a location's sales history: before a sale is sent, the newest sale
// it had read (none when it had read none); when it looks again, the sales listed now, with the
// lines of those that may be the sale read from their details where the list left them out.
struct PosSalesView {
    std::optional<qint64> seenUpTo;
    QList<PosSaleModel> sales;
    // The sales listed reach back to those seen before sending.
    bool reachesBack = true;
    // Sales that may be the one whose details could not be read.
    QSet<qint64> unreadable;
};

// The sales recorded since a sale in doubt was sent, for the cashier to pick the one it became.
class PosRecordedSaleListModel : public kit::RecordListModel<PosSaleModel>
{
public:
    explicit PosRecordedSaleListModel(QObject *parent = nullptr);
    // The sales like the one sent (its lines and total).
    QSet<qint64> like;
};

class PosSaleOutcome : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of PosSaleController")
    Q_PROPERTY(SaleCheck saleCheck READ saleCheck NOTIFY saleCheckChanged)
    // The sales recorded at the location since the current cart's sale in doubt was sent (roles
    // saleId, invoiceNo, transactionDate, finalTotal, createdBy, likeTheSale), read by
    // listRecordedSales.
    Q_PROPERTY(kit::ListModelBase *recordedSales READ recordedSalesModel CONSTANT)
    Q_PROPERTY(StatusRequestNs::StatusRequest recordedSalesStatus READ recordedSalesStatus NOTIFY recordedSalesChanged)
public:
    // Where the current cart's last sale stands when its request got no answer: the sales
    // history is being read for it, it was not there when last read, or the register could
    // not tell (the history unreadable, or a sale like it there that it cannot prove its own).
    enum SaleCheck { NoSaleCheck, SaleCheckRunning, SaleNotFoundYet, SaleOutcomeUnknown };
    Q_ENUM(SaleCheck)

    // How far from the moment an unanswered sale was sent a sale of the history may be dated
    // and still be taken for it (the server's clock and the register's may differ a little).
    static constexpr qint64 kRecordedSaleWindowSecs = 10 * 60;
    // How many pages of the history a look reads at most to reach back to before sending.
    static constexpr int kMaxPagesRead = 10;

    struct Hooks {
        // The cashier session on screen.
        std::function<QString()> currentSessionId;
        // The cart lines of a session on their way to the server (none once the answer is in).
        std::function<void(const QString &sessionId, const QList<PosCartLine> &)> linesInFlight;
    };

    // What became of a sale sent or checked: recorded (`sale`, with the message that tells the
    // cashier), refused by the server or never sent (`message`), not recorded (the history
    // does not show it), or unknown.
    struct Verdict {
        enum Kind { recorded, refused, notRecorded, unknown };
        Kind kind = unknown;
        std::optional<PosSaleModel> sale;
        PosSoldCart sold;
        QString message;
        // Refused by the guard, which told the cashier why: nothing more is said.
        bool told = false;
    };

    PosSaleOutcome(kit::Container &container, Hooks hooks, QObject *parent = nullptr);

    SaleCheck saleCheck() const;
    bool inDoubt(const QString &sessionId) const { return m_unanswered.contains(sessionId); }
    // The request of the session's sale in doubt, as it was sent; none when nothing is in doubt.
    const SaleRequest *requestInDoubt(const QString &sessionId) const
    {
        const auto it = m_unanswered.constFind(sessionId);
        return it == m_unanswered.cend() ? nullptr : &(*it)->request;
    }
    // The sales of the user signed in that the record kept on their way or in doubt, each in
    // doubt again with the cashier session `nextSession` gives it: their carts as they were sold.
    QList<PosSoldCart> restoreKept(const std::function<QString()> &nextSession);

    // Reads the location's latest sales when none of them were read yet; a failed read leaves
    // the newest sale unknown.
    QCoro::Task<void> learnNewestSale(qint64 locationId);
    // Sends the sale once. A lost answer puts it in doubt with its cart and reads the history
    // at once; a sale not shown there yet stays in doubt (the server may still be recording it).
    // The user signed in is learned from the server first when the sign-in did not name them.
    QCoro::Task<Verdict> send(SaleRequest request, kit::Json body, PosSoldCart sold);
    // Reads the history for the session's sale in doubt: found, it is recorded and the doubt
    // goes; not there, the very request sent then goes out again; unknown, the doubt stays. A
    // session with nothing in doubt gives notRecorded.
    QCoro::Task<Verdict> check(QString sessionId);
    // The cashier chose to send the session's sale in doubt again, knowing it may be recorded
    // twice: the very request sent then goes out again. Nothing in doubt gives notRecorded.
    QCoro::Task<Verdict> sendAgain(QString sessionId);

    // Looks for the session's sale again and keeps the doubt unless it is found there.
    QCoro::Task<Verdict> lookAgain(QString sessionId) { return lookFor(std::move(sessionId), false); }

    // Reads the sales recorded since the current cart's sale in doubt was sent.
    Q_INVOKABLE void listRecordedSales();
    kit::ListModelBase *recordedSalesModel() { return &m_recordedSales; }
    StatusRequest recordedSalesStatus() const { return m_recordedSalesStatus; }
    // The cashier says the session's sale is `saleId`, one of the sales listed: the doubt goes
    // and the sale is the one recorded. Unknown when it is not listed.
    Verdict takeRecordedSale(const QString &sessionId, qint64 saleId);
    // The session's cart is closed to changes while its sale is in doubt: true then, and the
    // cashier is told when `tell`.
    bool keepsCart(const QString &sessionId, bool tell) const;

    // The newest sale id of the location among `sales` is kept when it is newer than the one
    // known (0 for a location read with no sales).
    void noteSalesSeen(qint64 locationId, const QList<PosSaleModel> &sales);
    // A sale the register completed: never taken for a later one in doubt.
    void noteCompleted(qint64 saleId, qint64 locationId);
    // The cart closed goes with what was in doubt about its sale.
    void forget(const QString &sessionId);
    // The session on screen changed.
    void currentSessionChanged() { announce(); }

Q_SIGNALS:
    void saleCheckChanged();
    void recordedSalesChanged();

private:
    using SaleLook = PosSentSale;
    // Who made a listed sale: the user who sent the sale, another user, or nobody can tell
    // (the sender or the creator is not known).
    enum class Seller { sender, anotherUser, unknown };
    static Seller sellerOf(const PosSaleModel &sale, const SaleLook &look);
    // A listed sale that may be the one sent: of its location, after those seen before sending
    // (or not dated well before sending when none were seen), not one this register completed,
    // with its total.
    bool mayBe(const PosSaleModel &listed, const SaleLook &look) const;
    ChangeProbe<PosSalesView> probeFor(std::shared_ptr<SaleLook> look);
    QCoro::Task<std::optional<PosSalesView>> readHistory(std::shared_ptr<SaleLook> look);
    QCoro::Task<std::optional<PosSalesView>> readNewest(std::shared_ptr<SaleLook> look);
    Appeared judge(const PosSalesView &now, SaleLook &look) const;
    // Reads the history and judges what it shows of the sale.
    QCoro::Task<Appeared> lookAtHistory(std::shared_ptr<SaleLook> look);
    // The listed sale may as well be the one another cart of this till sent and has not heard
    // back about (on its way or in doubt).
    bool mayBeAnotherCarts(const PosSaleModel &listed, const SaleLook &look) const;
    // The user signed in; read from the server (and kept) when the sign-in did not name them.
    QCoro::Task<std::optional<qint64>> signedInSeller();
    // Reads the history for the sale in doubt and sends it again as it was sent when it is not there.
    QCoro::Task<Verdict> checkThenSend(std::shared_ptr<SaleLook> pending);
    // The sale in doubt sent again as it was sent.
    QCoro::Task<Verdict> sendAsSent(const SaleLook &pending) { return send(pending.request, pending.body, pending.sold); }
    // Looks for the session's sale; `settling` drops the doubt when it is not there.
    QCoro::Task<Verdict> lookFor(QString sessionId, bool settling);
    QCoro::Task<void> readRecordedSales(QString sessionId);
    void setState(const QString &sessionId, SaleCheck state);
    void announce();
    // What the record keeps of the sale as it stands now.
    kit::Json keptData(const SaleLook &look) const;
    // The sale's entry in the record brought up to date.
    void keep(const SaleLook &look);
    // The session's sale is no longer in doubt (`look` when it is still that one).
    void settled(const QString &sessionId, const std::shared_ptr<SaleLook> &look);

    PosSaleRepository m_saleRepository;
    ProfileRepository m_profileRepository;
    Hooks m_hooks;
    // Sends each sale once, each under an area of its own; a sale's doubt, with its cart and its
    // look as data, is kept in the record of changes in doubt under the guard's name.
    ChangeGuard m_guard{saves::guard::posSales};
    // The sales in doubt, one per cashier session.
    QHash<QString, std::shared_ptr<SaleLook>> m_unanswered;
    // The sales on their way, by the session they were sold from.
    QHash<QString, std::shared_ptr<SaleLook>> m_onTheirWay;
    SaleCheck m_shown = NoSaleCheck;
    // The newest sale id read of each location, and the sales this register completed.
    QHash<qint64, qint64> m_newestSaleSeen;
    QSet<qint64> m_completedSaleIds;
    PosRecordedSaleListModel m_recordedSales;
    QString m_recordedSalesSession;
    StatusRequest m_recordedSalesStatus = StatusRequest::none;
};
