#pragma once
// A business server's list of records (transactions, sales) read a page at a time, in one of the
// orders a server may keep: by the records' date (newest or oldest first) or by their id.
#include "kit/json.h"

#include <QList>

namespace test {

enum class ListOrder { idNewestFirst, dateNewestFirst, dateOldestFirst, idOldestFirst };
const char *listOrderName(ListOrder order);
// The orders besides the newest id first.
QList<ListOrder> otherListOrders();

// Page `page` (from 1) of `rows` (objects with "id" and "transaction_date") in `order`, `perPage`
// to a page: {"data": [...], "meta": {"pagination": {"page", "last_page"}}}. Records of one date
// keep the order of their ids.
kit::Json listedPage(const kit::Json &rows, ListOrder order, int page, int perPage = 2);

} // namespace test
