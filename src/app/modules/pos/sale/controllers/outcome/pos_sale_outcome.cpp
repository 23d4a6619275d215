#include "app/modules/pos/sale/controllers/outcome/pos_sale_outcome.h"

#include "app/core/functions/user_feedback.h"
#include "app/core/services/session_service.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/history/pos_history_logic.h"
#include "app/modules/pos/sale/controllers/payments/pos_money.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "kit/decimal.h"
#include "kit/log.h"
#include "kit/property.h"

#include <QPointer>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <tuple>

Q_DECLARE_LOGGING_CATEGORY(lcPosSale)

namespace sale_outcome {

void logLine(const QString &message) { KIT_LOG(lcPosSale, message); }
void warnCashier(const QString &key) { feedback::warningSnackbar(QStringLiteral("warning"), key); }

// The sale has the request's total to the cent.
bool sameTotal(const PosSaleModel &sale, const SaleRequest &request)
{
    return (PosMoney::exact(sale.finalTotal) - PosMoney::exact(request.finalTotal)).abs() < PosMoney::kCent;
}

// The sale is listed with a date within the window of `sentAt`.
bool datedNear(const PosSaleModel &sale, const QDateTime &sentAt)
{
    return sale.dated && sale.transactionDate.isValid()
           && std::abs(sale.transactionDate.secsTo(sentAt)) <= PosSaleOutcome::kRecordedSaleWindowSecs;
}

// The sale is listed with a date well before `sentAt` (twice the window): it was there before.
bool datedWellBefore(const PosSaleModel &sale, const QDateTime &sentAt)
{
    return sentAt.isValid() && sale.dated && sale.transactionDate.isValid()
           && sale.transactionDate.secsTo(sentAt) > 2 * PosSaleOutcome::kRecordedSaleWindowSecs;
}

// The same products and variations in the same quantities.
bool sameLines(const PosSaleModel &sale, const SaleRequest &request)
{
    using Line = std::tuple<qint64, qint64, kit::Decimal>;
    QList<Line> sold;
    for (const PosSaleLineModel &line : sale.sellLines)
        sold << Line{line.product.id, line.variation ? line.variation->id : 0, PosMoney::exact(line.quantity)};
    QList<Line> sent;
    for (const SaleRequestItem &item : request.products)
        sent << Line{item.productId, item.variationId, PosMoney::exact(item.quantity)};
    if (sold.size() != sent.size())
        return false;
    // A line without its variation matches on the product alone.
    for (const Line &line : std::as_const(sold)) {
        const auto it = std::find_if(sent.begin(), sent.end(), [&line](const Line &other) {
            return std::get<0>(other) == std::get<0>(line) && (std::get<1>(line) == 0 || std::get<1>(other) == std::get<1>(line))
                && std::get<2>(other) == std::get<2>(line);
        });
        if (it == sent.end())
            return false;
        sent.erase(it);
    }
    return true;
}

} // namespace sale_outcome

using namespace sale_outcome;

PosRecordedSaleListModel::PosRecordedSaleListModel(QObject *parent)
    : kit::RecordListModel<PosSaleModel>(
          {
              {"saleId", [](const PosSaleModel &s) { return QVariant(s.id); }},
              {"invoiceNo", [](const PosSaleModel &s) { return QVariant(s.invoiceNo.isEmpty() ? QString::number(s.id) : s.invoiceNo); }},
              {"transactionDate", [](const PosSaleModel &s) { return QVariant(s.dated ? pos::dateTimeText(s.transactionDate) : QString()); }},
              {"finalTotal", [](const PosSaleModel &s) { return QVariant(kit::formatFixed(s.finalTotal, 2)); }},
              {"createdBy", [](const PosSaleModel &s) { return QVariant(s.createdBy ? s.createdBy->name : QString()); }},
              {"likeTheSale", [this](const PosSaleModel &s) { return QVariant(like.contains(s.id)); }},
          },
          parent)
{
}

PosSaleOutcome::PosSaleOutcome(kit::Container &container, Hooks hooks, QObject *parent)
    : QObject(parent), m_saleRepository(registeredOrDefault<PosSaleRepository>(container)),
      m_profileRepository(ProfileRemote(container.findOrPut<Crud>(true), container.findOrPut<CrudJson>(true))), m_hooks(std::move(hooks)),
      m_recordedSales(this)
{
}

// ---- sending -----------------------------------------------------------------------------------

QCoro::Task<void> PosSaleOutcome::learnNewestSale(qint64 locationId)
{
    if (m_newestSaleSeen.contains(locationId))
        co_return;
    QPointer<PosSaleOutcome> self(this);
    const Result<QList<PosSaleModel>> latest = co_await m_saleRepository.getSalesList(int(locationId), 1, PosHistoryLogic::kSalesPerPage);
    if (self && !latest.isFailure())
        noteSalesSeen(locationId, latest.value());
}

QCoro::Task<PosSaleOutcome::Verdict> PosSaleOutcome::send(SaleRequest request, kit::Json body, PosSoldCart sold)
{
    QPointer<PosSaleOutcome> self(this);
    auto look = std::make_shared<SaleLook>();
    look->request = std::move(request);
    look->body = std::move(body);
    look->sold = std::move(sold);
    // The sale is the signed-in user's: the server records it as created by them, whoever
    // opened the register.
    const std::optional<qint64> seller = co_await signedInSeller();
    Verdict verdict;
    verdict.sold = look->sold;
    if (!self)
        co_return verdict;
    look->sellerId = seller;
    const qint64 locationId = look->request.locationId;
    look->seenUpTo = m_newestSaleSeen.contains(locationId) ? std::optional<qint64>(m_newestSaleSeen.value(locationId)) : std::nullopt;
    look->owner = SessionService::signedInOwner();
    look->keptAs = QUuid::createUuid().toString(QUuid::WithoutBraces);
    look->check = SaleCheckRunning;
    const QString sessionId = look->sold.sessionId;
    auto post = [this, look]() {
        m_hooks.linesInFlight(look->sold.sessionId, look->sold.lines);
        look->sentAt = pos::now();
        m_onTheirWay.insert(look->sold.sessionId, look);
        return m_saleRepository.createSale(look->body);
    };
    // Each sale under an area of its own: the guard writes it to the record, with its cart and its
    // look as data, before its request goes out; it stays there while its outcome is unknown.
    const ChangeKey key = ChangeKey::whole(look->keptAs, kit::formatFixed(look->request.finalTotal, 2) + QStringLiteral(" · ") + pos::dateTimeText(pos::now()));
    const GuardedChange<PosEnvelope::MessageResult<PosSaleModel>> change = co_await m_guard.send(key, probeFor(look), std::move(post));
    if (!self)
        co_return verdict;
    m_onTheirWay.remove(sessionId);
    m_hooks.linesInFlight(sessionId, {});
    switch (change.outcome) {
    case ChangeOutcome::done:
        verdict.kind = Verdict::recorded;
        verdict.sale = change.answer.value();
        verdict.message = QStringLiteral("sale_created_successfully");
        co_return verdict;
    case ChangeOutcome::earlierFoundDone: // not met: every attempt here is the same change
    case ChangeOutcome::onItsWay:         // not met: each sale is sent under an area of its own
    case ChangeOutcome::refused:
    case ChangeOutcome::foundDone: // nothing was in doubt for the session when it was sent
        verdict.kind = Verdict::refused;
        verdict.message = change.answer.message();
        verdict.told = change.refusedAndTold();
        co_return verdict;
    case ChangeOutcome::unknown:
        break;
    }
    // The sale went out and no answer came back: the server may have recorded it. The sales
    // history tells; until it has, the cart it was sold from is not sent again. A sale the
    // history does not show yet stays in doubt too: the server may still be recording it.
    m_unanswered.insert(sessionId, look);
    announce();
    logLine(QStringLiteral("⚠️ POS SALE OUTCOME UNKNOWN => ") + change.answer.message());
    warnCashier(QStringLiteral("sale_may_have_been_recorded"));
    const Verdict atOnce = co_await lookFor(sessionId, false);
    co_return atOnce;
}

QCoro::Task<PosSaleOutcome::Verdict> PosSaleOutcome::check(QString sessionId)
{
    const auto it = m_unanswered.constFind(sessionId);
    if (it == m_unanswered.cend())
        return lookFor(std::move(sessionId), true);
    return checkThenSend(*it);
}

QCoro::Task<PosSaleOutcome::Verdict> PosSaleOutcome::checkThenSend(std::shared_ptr<SaleLook> pending)
{
    QPointer<PosSaleOutcome> self(this);
    const Verdict seen = co_await lookFor(pending->sold.sessionId, true);
    if (!self || seen.kind != Verdict::notRecorded)
        co_return seen;
    logLine(QStringLiteral("POS SALE HISTORY CHECK => the unanswered sale was not recorded; it goes out again as it was sent"));
    QCoro::Task<Verdict> again = sendAsSent(*pending);
    co_return co_await std::move(again);
}

QCoro::Task<PosSaleOutcome::Verdict> PosSaleOutcome::sendAgain(QString sessionId)
{
    const auto it = m_unanswered.constFind(sessionId);
    if (it == m_unanswered.cend())
        return lookFor(std::move(sessionId), true);
    const std::shared_ptr<SaleLook> pending = *it;
    forget(sessionId);
    return sendAsSent(*pending);
}

QCoro::Task<std::optional<qint64>> PosSaleOutcome::signedInSeller()
{
    if (const std::optional<qint64> known = SessionService::signedInEmployeeId())
        co_return known;
    // A sign-in kept from before the user's id was: the server says who is signed in.
    QPointer<PosSaleOutcome> self(this);
    const Result<UserModel> profile = co_await m_profileRepository.getProfile();
    if (!self || profile.isFailure())
        co_return std::nullopt;
    bool read = false;
    const qint64 id = profile.value().id.toLongLong(&read);
    if (!read || id <= 0)
        co_return std::nullopt;
    SessionService::rememberEmployeeId(id);
    logLine(QStringLiteral("POS SALE => the user signed in learned from the server: ") + QString::number(id));
    co_return id;
}

QCoro::Task<PosSaleOutcome::Verdict> PosSaleOutcome::lookFor(QString sessionId, bool settling)
{
    QPointer<PosSaleOutcome> self(this);
    Verdict verdict;
    const auto it = m_unanswered.constFind(sessionId);
    if (it == m_unanswered.cend()) {
        verdict.kind = Verdict::notRecorded;
        co_return verdict;
    }
    const std::shared_ptr<SaleLook> pending = *it;
    verdict.sold = pending->sold;
    setState(sessionId, SaleCheckRunning);
    pending->found.reset();
    QCoro::Task<Appeared> looking = lookAtHistory(pending);
    const Appeared seen = co_await std::move(looking);
    if (!self)
        co_return verdict;
    if (seen == Appeared::yes && pending->found) {
        settled(sessionId, pending);
        verdict.kind = Verdict::recorded;
        verdict.sale = pending->found;
        verdict.message = QStringLiteral("sale_was_recorded");
        co_return verdict;
    }
    if (seen == Appeared::cannotTell) {
        setState(sessionId, SaleOutcomeUnknown);
        warnCashier(QStringLiteral("sale_outcome_still_unknown"));
        verdict.kind = Verdict::unknown;
        co_return verdict;
    }
    setState(sessionId, SaleNotFoundYet);
    if (settling) {
        settled(sessionId, pending);
    } else {
        warnCashier(QStringLiteral("sale_not_in_history"));
    }
    verdict.kind = Verdict::notRecorded;
    co_return verdict;
}

// ---- the sales history's answer ------------------------------------------------------------------

ChangeProbe<PosSalesView> PosSaleOutcome::probeFor(std::shared_ptr<SaleLook> look)
{
    ChangeProbe<PosSalesView> probe;
    // Nothing seen of the location yet (its history could not be read): the history is read
    // once more just before the sale leaves.
    probe.known = [look]() -> std::optional<PosSalesView> {
        if (!look->seenUpTo)
            return std::nullopt;
        PosSalesView seen;
        seen.seenUpTo = look->seenUpTo;
        return seen;
    };
    probe.read = [this, look]() { return readHistory(look); };
    probe.readBefore = [this, look]() { return readNewest(look); };
    probe.appeared = [this, look](const std::optional<PosSalesView> &, const PosSalesView &now) { return judge(now, *look); };
    probe.data = [this, look](const std::optional<PosSalesView> &) { return keptData(*look); };
    return probe;
}

// Before sending: the newest sale of the location is what a later look reads back to.
QCoro::Task<std::optional<PosSalesView>> PosSaleOutcome::readNewest(std::shared_ptr<SaleLook> look)
{
    QPointer<PosSaleOutcome> self(this);
    const qint64 locationId = look->request.locationId;
    const Result<QList<PosSaleModel>> latest = co_await m_saleRepository.getSalesList(int(locationId), 1, PosHistoryLogic::kSalesPerPage);
    if (!self || latest.isFailure())
        co_return std::nullopt;
    noteSalesSeen(locationId, latest.value());
    look->seenUpTo = m_newestSaleSeen.value(locationId);
    PosSalesView now;
    now.seenUpTo = look->seenUpTo;
    co_return now;
}

QCoro::Task<Appeared> PosSaleOutcome::lookAtHistory(std::shared_ptr<SaleLook> look)
{
    QPointer<PosSaleOutcome> self(this);
    const std::optional<PosSalesView> now = co_await readHistory(look);
    if (!self || !now)
        co_return Appeared::cannotTell;
    co_return judge(*now, *look);
}

QCoro::Task<std::optional<PosSalesView>> PosSaleOutcome::readHistory(std::shared_ptr<SaleLook> look)
{
    QPointer<PosSaleOutcome> self(this);
    const qint64 locationId = look->request.locationId;
    PosSalesView now;
    now.seenUpTo = look->seenUpTo;
    now.reachesBack = false;
    // Newest first, page after page, until the pages reach back to before sending: a sale seen
    // then, one dated well before it, or the end of the history.
    QSet<qint64> listed;
    for (int page = 1; page <= kMaxPagesRead && !now.reachesBack; ++page) {
        const Result<QList<PosSaleModel>> read = co_await m_saleRepository.getSalesList(int(locationId), page, PosHistoryLogic::kSalesPerPage);
        if (!self || read.isFailure())
            co_return std::nullopt;
        const QList<PosSaleModel> &sales = read.value();
        noteSalesSeen(locationId, sales);
        bool fresh = false;
        for (const PosSaleModel &sale : sales) {
            if (listed.contains(sale.id))
                continue;
            listed.insert(sale.id);
            fresh = true;
            now.sales << sale;
            if ((look->seenUpTo && sale.id <= *look->seenUpTo) || datedWellBefore(sale, look->sentAt))
                now.reachesBack = true;
        }
        if (sales.size() < PosHistoryLogic::kSalesPerPage)
            now.reachesBack = true;
        // A page that lists nothing new (a server that does not page) takes the look no further.
        if (!fresh)
            break;
    }
    for (PosSaleModel &sale : now.sales) {
        if (!sale.sellLines.isEmpty() || !mayBe(sale, *look))
            continue;
        // The list may leave the lines out: the sale's details carry them.
        const Result<PosSaleModel> details = co_await m_saleRepository.getSaleDetails(int(sale.id));
        if (!self)
            co_return std::nullopt;
        if (details.isFailure())
            now.unreadable.insert(sale.id);
        else
            sale = details.value();
    }
    co_return now;
}

Appeared PosSaleOutcome::judge(const PosSalesView &now, SaleLook &look) const
{
    bool undecided = !now.reachesBack;
    QList<PosSaleModel> sales = now.sales;
    // The earliest sale recorded after sending first.
    std::sort(sales.begin(), sales.end(), [](const PosSaleModel &a, const PosSaleModel &b) { return a.id < b.id; });
    for (const PosSaleModel &candidate : std::as_const(sales)) {
        if (!mayBe(candidate, look))
            continue;
        if (now.unreadable.contains(candidate.id)) {
            undecided = true;
            continue;
        }
        if (!sameLines(candidate, look.request))
            continue;
        if (mayBeAnotherCarts(candidate, look)) {
            logLine(QStringLiteral("POS SALE HISTORY CHECK => like the sale: saleId=") + QString::number(candidate.id)
                    + QStringLiteral(" | another cart's sale on its way or in doubt is like it too"));
            undecided = true;
            continue;
        }
        const Seller seller = sellerOf(candidate, look);
        const bool dated = datedNear(candidate, look.sentAt);
        logLine(QStringLiteral("POS SALE HISTORY CHECK => like the sale: saleId=") + QString::number(candidate.id) + QStringLiteral(" | invoiceNo=")
                + candidate.invoiceNo + QStringLiteral(" | by who sent it: ")
                + (seller == Seller::sender ? QStringLiteral("yes") : seller == Seller::anotherUser ? QStringLiteral("no") : QStringLiteral("unknown"))
                + QStringLiteral(" | dated when sent: ") + (dated ? QStringLiteral("yes") : QStringLiteral("no")));
        // Only a sale by the user who sent it, recorded after the sales seen before sending and
        // dated when it was sent, is taken for it. One like it that cannot be proved the one sent
        // is not taken, nor does it show that the sale was not recorded.
        if (seller == Seller::sender && look.seenUpTo && dated) {
            look.found = candidate;
            return Appeared::yes;
        }
        undecided = true;
    }
    return undecided ? Appeared::cannotTell : Appeared::no;
}

bool PosSaleOutcome::mayBe(const PosSaleModel &listed, const SaleLook &look) const
{
    // The history is asked for this location's sales: one without its location is of it.
    if (listed.location && listed.location->id != look.request.locationId)
        return false;
    const bool before = look.seenUpTo ? listed.id <= *look.seenUpTo : datedWellBefore(listed, look.sentAt);
    return !before && !m_completedSaleIds.contains(listed.id) && sameTotal(listed, look.request);
}

bool PosSaleOutcome::mayBeAnotherCarts(const PosSaleModel &listed, const SaleLook &look) const
{
    const auto mayBeIts = [&](const std::shared_ptr<SaleLook> &other) {
        return other.get() != &look && mayBe(listed, *other) && sameLines(listed, other->request);
    };
    return std::any_of(m_onTheirWay.cbegin(), m_onTheirWay.cend(), mayBeIts) || std::any_of(m_unanswered.cbegin(), m_unanswered.cend(), mayBeIts);
}

PosSaleOutcome::Seller PosSaleOutcome::sellerOf(const PosSaleModel &sale, const SaleLook &look)
{
    // A creator whose id could not be read (see pos::namedId) names nobody.
    if (!look.sellerId || !sale.createdBy || sale.createdBy->id == 0)
        return Seller::unknown;
    return *look.sellerId == sale.createdBy->id ? Seller::sender : Seller::anotherUser;
}

void PosSaleOutcome::noteSalesSeen(qint64 locationId, const QList<PosSaleModel> &sales)
{
    qint64 newest = m_newestSaleSeen.value(locationId, 0);
    for (const PosSaleModel &sale : sales)
        newest = std::max(newest, sale.id);
    m_newestSaleSeen.insert(locationId, newest);
}

void PosSaleOutcome::noteCompleted(qint64 saleId, qint64 locationId)
{
    m_completedSaleIds.insert(saleId);
    m_newestSaleSeen.insert(locationId, std::max(m_newestSaleSeen.value(locationId, 0), saleId));
    // The sales kept know it too, so that a look after a restart never takes it for them.
    for (const std::shared_ptr<SaleLook> &look : std::as_const(m_unanswered))
        keep(*look);
    for (const std::shared_ptr<SaleLook> &look : std::as_const(m_onTheirWay))
        keep(*look);
}

// ---- settled by the cashier ------------------------------------------------------------------------

void PosSaleOutcome::listRecordedSales() { readRecordedSales(m_hooks.currentSessionId ? m_hooks.currentSessionId() : QString()); }

QCoro::Task<void> PosSaleOutcome::readRecordedSales(QString sessionId)
{
    QPointer<PosSaleOutcome> self(this);
    m_recordedSales.clear();
    m_recordedSales.like.clear();
    m_recordedSalesSession = sessionId;
    const auto it = m_unanswered.constFind(sessionId);
    if (it == m_unanswered.cend()) {
        kit::assign(this, m_recordedSalesStatus, StatusRequest::none, &PosSaleOutcome::recordedSalesChanged);
        co_return;
    }
    const std::shared_ptr<SaleLook> look = *it;
    kit::assign(this, m_recordedSalesStatus, StatusRequest::loading, &PosSaleOutcome::recordedSalesChanged);
    const std::optional<PosSalesView> now = co_await readHistory(look);
    if (!self || m_recordedSalesSession != sessionId)
        co_return;
    if (!now) {
        kit::assign(this, m_recordedSalesStatus, StatusRequest::failure, &PosSaleOutcome::recordedSalesChanged);
        co_return;
    }
    // The sales recorded since it was sent, whatever their lines and total: the cashier knows.
    QList<PosSaleModel> since;
    for (const PosSaleModel &sale : now->sales) {
        const bool elsewhere = sale.location && sale.location->id != look->request.locationId;
        const bool before = look->seenUpTo ? sale.id <= *look->seenUpTo : datedWellBefore(sale, look->sentAt);
        if (elsewhere || before || m_completedSaleIds.contains(sale.id))
            continue;
        if (mayBe(sale, *look) && !now->unreadable.contains(sale.id) && sameLines(sale, look->request))
            m_recordedSales.like.insert(sale.id);
        since << sale;
    }
    m_recordedSales.replace(since);
    kit::assign(this, m_recordedSalesStatus, StatusRequest::success, &PosSaleOutcome::recordedSalesChanged);
}

PosSaleOutcome::Verdict PosSaleOutcome::takeRecordedSale(const QString &sessionId, qint64 saleId)
{
    Verdict verdict;
    const auto it = m_unanswered.constFind(sessionId);
    if (it == m_unanswered.cend() || m_recordedSalesSession != sessionId)
        return verdict;
    const QList<PosSaleModel> &listed = m_recordedSales.items();
    const auto chosen = std::find_if(listed.cbegin(), listed.cend(), [saleId](const PosSaleModel &sale) { return sale.id == saleId; });
    if (chosen == listed.cend())
        return verdict;
    logLine(QStringLiteral("POS SALE HISTORY CHECK => the cashier took sale ") + QString::number(saleId) + QStringLiteral(" for the unanswered sale"));
    verdict.kind = Verdict::recorded;
    verdict.sale = *chosen;
    verdict.sold = (*it)->sold;
    verdict.message = QStringLiteral("sale_was_recorded");
    forget(sessionId);
    m_recordedSales.clear();
    return verdict;
}

// ---- the mark of the doubt -----------------------------------------------------------------------

bool PosSaleOutcome::keepsCart(const QString &sessionId, bool tell) const
{
    if (!inDoubt(sessionId))
        return false;
    if (tell)
        warnCashier(QStringLiteral("sale_in_doubt_cart_closed"));
    return true;
}

void PosSaleOutcome::forget(const QString &sessionId)
{
    if (const std::shared_ptr<SaleLook> look = m_unanswered.take(sessionId))
        ChangeRecord::instance().drop(look->owner, m_guard.name(), look->keptAs);
    announce();
}

void PosSaleOutcome::settled(const QString &sessionId, const std::shared_ptr<SaleLook> &look)
{
    if (m_unanswered.value(sessionId) == look)
        forget(sessionId);
}

PosSaleOutcome::SaleCheck PosSaleOutcome::saleCheck() const
{
    const auto it = m_unanswered.constFind(m_hooks.currentSessionId ? m_hooks.currentSessionId() : QString());
    return it == m_unanswered.cend() ? NoSaleCheck : SaleCheck((*it)->check);
}

void PosSaleOutcome::setState(const QString &sessionId, SaleCheck state)
{
    const auto it = m_unanswered.find(sessionId);
    if (it == m_unanswered.end())
        return;
    const bool changed = (*it)->check != state;
    (*it)->check = state;
    // What a look concluded comes back with the cart; a look under way concluded nothing yet.
    if (changed && state != SaleCheckRunning)
        keep(**it);
    announce();
}

kit::Json PosSaleOutcome::keptData(const SaleLook &look) const
{
    // The sales this till completed that the look could otherwise take for this one.
    QSet<qint64> notIt;
    for (const qint64 id : std::as_const(m_completedSaleIds))
        if (!look.seenUpTo || id > *look.seenUpTo)
            notIt.insert(id);
    return PosKeptSale::toJson(look, notIt);
}

void PosSaleOutcome::keep(const SaleLook &look)
{
    const kit::Json data = keptData(look);
    ChangeRecord::instance().update(look.owner, m_guard.name(), look.keptAs, [&data](RecordedChange &entry) { entry.look = data; });
}

// ---- kept from before ----------------------------------------------------------------------------

QList<PosSoldCart> PosSaleOutcome::restoreKept(const std::function<QString()> &nextSession)
{
    QSet<qint64> notIt;
    QList<PosSoldCart> carts;
    bool unreadable = false;
    for (const RecordedChange &entry : ChangeRecord::instance().of(SessionService::signedInOwner(), m_guard.name())) {
        std::optional<PosSentSale> sale = PosKeptSale::fromJson(entry.look, notIt);
        // Told, and left in the record as it is.
        if (!sale) {
            unreadable = true;
            continue;
        }
        auto look = std::make_shared<SaleLook>(std::move(*sale));
        look->owner = entry.owner;
        look->keptAs = entry.area;
        look->sold.sessionId = nextSession();
        // A look or a sending under way when the till stopped concluded nothing.
        if (look->check != SaleNotFoundYet)
            look->check = SaleOutcomeUnknown;
        m_unanswered.insert(look->sold.sessionId, look);
        carts << look->sold;
        logLine(QStringLiteral("POS SALE IN DOUBT => kept from before, back with its cart: ") + look->keptAs);
    }
    m_completedSaleIds.unite(notIt);
    if (unreadable)
        warnCashier(QStringLiteral("sales_in_doubt_record_damaged"));
    announce();
    return carts;
}

void PosSaleOutcome::announce() { kit::assign(this, m_shown, saleCheck(), &PosSaleOutcome::saleCheckChanged); }
