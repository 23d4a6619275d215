#pragma once
// The shop's server for returns: sale 77 ("INV-77") of customer 9, line 31 (Tea: 3 sold, 1
// returned before), line 32 (a gift, 1 sold) and line 33 (Cup: 2 sold), the returns it
// recorded, and the way it answers the next return: recorded or not, then its answer lost, or
// recorded and answered. It lists the returns it recorded as the shop's server does, a page at a
// time (newest first unless told otherwise): each with its number, its date, its refund, its
// customer, who made it (the cashier signed in here, kCashierUserId, or another till's) and the
// lines it returned. Two shapes of those lines, as servers give them: each line
// under the sold line's id, or under an id of its own with the sold line's in `sell_line_id`. A
// return is dated as it was sent, or by the server's own clock. And what the tests of returns in
// doubt share.
#include "support/loopback_server.h"
#include "support/pos_fixture.h"
#include "support/record_book.h"
#include "support/test_env.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>

namespace test {

class ReturnsServer
{
public:
    explicit ReturnsServer(LoopbackServer &server);

    // How the returns listed give their lines: each under the sold line's id, or under an id of
    // its own with the sold line's id in `sell_line_id`.
    enum class Lines { soldLineIds, ownIds };
    void setLines(Lines lines);
    // Returns are dated by the server's own clock (a few seconds off the till's) from now on, not
    // with the date they were sent with.
    void setStampsOwnTime(bool stamps);
    // The next return: recorded or not, and its answer lost (none: answered as recorded).
    void nextReturn(bool records, std::optional<ScriptedReply> lost);
    // Another till's return of `quantity` of the sell line, refunding `refund`, made by another
    // cashier (kOtherCashierId) and dated by that till's own clock, `secondsAhead` of this one's.
    void returnElsewhere(int line, double quantity, double refund, int secondsAhead = 30);
    // The same, of several sell lines (id and quantity) at once.
    void returnElsewhere(const QList<std::pair<int, double>> &lines, double refund, int secondsAhead = 30);
    // A return of several sell lines (id and quantity), refunding `refund`, made by the user
    // `maker` at the place the list names as `location` (its `location_id`; none: the list names
    // no place) and dated `secondsAhead` of this till's clock.
    void returnBy(qint64 maker, const std::optional<kit::Json> &location, const QList<std::pair<int, double>> &lines, double refund,
                  int secondsAhead);
    // How the returns listed from now on write who made them (`created_by`) from the user's id:
    // as the id unless told otherwise (a number in text, a user's record, null); none leaves the
    // key out.
    using MakerShape = std::function<std::optional<kit::Json>(qint64 maker)>;
    void setMakerShape(MakerShape shape);
    // While set, the list of returns lags: it shows what it listed when set (a list cached or
    // filtered), the sale's own lines what was recorded since.
    void setListLags(bool lags);
    // `count` returns of other sales, recorded before any of these (a shop's earlier days);
    // with `oldestFirst` the server lists its returns oldest first from now on.
    void seedOtherReturns(int count, bool oldestFirst);
    // Sale 77 as sold, no return recorded yet.
    void reset();
    void setUnreadable(bool unreadable);
    // Every refund the server recorded, in order.
    QList<double> refunds() const;
    // What the server holds as returned of the sell line.
    double returned(int line) const;

private:
    kit::Json invoice() const;
    // Records a return of `lines` (sell line id and quantity, or a product's line of a return
    // without an invoice) dated `date`, made by the user `maker` at `location` (none: not named).
    void record(const kit::Json &lines, const std::string &date, double refund, qint64 contact, qint64 maker,
                const std::optional<kit::Json> &location = std::nullopt);

    struct Next {
        bool records = true;
        std::optional<ScriptedReply> lost;
    };
    LoopbackServer &m_server;
    mutable std::mutex m_guard;
    QHash<int, double> m_returned{{31, 1}};
    QList<double> m_refunds;
    // Every return listed, oldest first (a shop's earlier days first).
    QList<kit::Json> m_listed;
    // What a lagging list shows.
    std::optional<QList<kit::Json>> m_lagging;
    Next m_next;
    bool m_unreadable = false;
    bool m_oldestFirst = false;
    Lines m_lines = Lines::soldLineIds;
    bool m_stampsOwnTime = false;
    MakerShape m_makerShape;
};

// The cashier of another till.
inline constexpr qint64 kOtherCashierId = 12;

inline const char *linesName(ReturnsServer::Lines lines)
{
    return lines == ReturnsServer::Lines::soldLineIds ? "lines under the sold lines' ids" : "lines under ids of their own";
}

// The POS loopback server serving sale 77's returns, on a virtual clock (2026-01-01 09:00).
class ReturnsFixture : public PosFixture
{
protected:
    // The returns sent to the server.
    int posts() const { return int(requestsTo("POST", "/sell-returns").size()); }
    // When each return sent was made, as it says.
    QStringList returnDates() const;
    // The time of a return made now.
    static QString now();
    // An error shown: never for a return that may have been made.
    bool toldFailed() const { return toldFailure(notices); }

    ReturnsServer shop{server};
    VirtualTime time;
};

} // namespace test
