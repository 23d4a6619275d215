/*
 * Builds the reply a server would give for one page of a record list, in any of four orders. The
 * rows are copied, sorted whole and only then cut, so the pages of one order fit together without
 * gaps or repeats as long as the rows stay the same.
 */
#include "support/listed_pages.h"

#include <algorithm>
#include <string>
#include <vector>

namespace test {

namespace {

// "2026-01-01T09:00:00.000" and "2026-01-01 09:00:00" read as the same moment.
std::string momentOf(const kit::Json &row)
{
    // Nineteen characters reach the seconds and drop any fraction. Zero-padded dates compare
    // correctly as text; a row without a date gives an empty string, which sorts as the oldest.
    std::string moment = row.value("transaction_date", std::string()).substr(0, 19);
    std::replace(moment.begin(), moment.end(), 'T', ' ');
    return moment;
}

} // namespace

const char *listOrderName(ListOrder order)
{
    switch (order) {
    case ListOrder::idNewestFirst:
        return "the newest id first";
    case ListOrder::dateNewestFirst:
        return "the newest date first";
    case ListOrder::dateOldestFirst:
        return "the oldest date first";
    case ListOrder::idOldestFirst:
        return "the oldest id first";
    }
    return "";
}

QList<ListOrder> otherListOrders() { return {ListOrder::dateNewestFirst, ListOrder::dateOldestFirst, ListOrder::idOldestFirst}; }

kit::Json listedPage(const kit::Json &rows, ListOrder order, int page, int perPage)
{
    std::vector<kit::Json> listed(rows.begin(), rows.end());
    const auto idOf = [](const kit::Json &row) { return row.value("id", qint64(0)); };
    std::stable_sort(listed.begin(), listed.end(), [&](const kit::Json &a, const kit::Json &b) {
        switch (order) {
        case ListOrder::idNewestFirst:
            return idOf(a) > idOf(b);
        case ListOrder::idOldestFirst:
            return idOf(a) < idOf(b);
        case ListOrder::dateNewestFirst:
            // Equal moments fall back to the id in the same direction as the date, so the order
            // does not depend on how the rows came in.
            return momentOf(a) != momentOf(b) ? momentOf(a) > momentOf(b) : idOf(a) > idOf(b);
        case ListOrder::dateOldestFirst:
            return momentOf(a) != momentOf(b) ? momentOf(a) < momentOf(b) : idOf(a) < idOf(b);
        }
        return false;
    });
    kit::Json shown = kit::Json::array();
    // A page past the end, or below 1, gives an empty list.
    for (int i = std::max(0, (page - 1) * perPage); i < int(listed.size()) && i < page * perPage; ++i)
        shown.push_back(listed[size_t(i)]);
    // Rounds up, with at least one page even for no rows. Five rows at two a page give (5 + 1) / 2
    // = 3, and page 3 holds one row. `perPage` must be positive, as it divides here.
    const int last = std::max(1, (int(listed.size()) + perPage - 1) / perPage);
    return kit::Json{{"data", shown}, {"meta", {{"pagination", {{"page", page}, {"last_page", last}}}}}};
}

} // namespace test
