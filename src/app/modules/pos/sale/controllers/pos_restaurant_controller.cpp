/*
 * Loads restaurant tables and waiters through a repository into two list models and holds the
 * table and waiter picked for the sale on screen. When PosController reports another location, the
 * picks are dropped, both lists are loaded in turn, and a pick comes back only if its id is listed
 * again. Picks go through selectTable or selectWaiter, which raise one shared counter; the reload
 * compares that counter across its waits to notice a choice made meanwhile. The loads are
 * coroutines, so they check a QPointer to the controller after a wait before touching its members
 * again.
 */
#include "app/modules/pos/sale/controllers/pos_restaurant_controller.h"

#include "app/core/utils/after_frame.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "kit/log.h"
#include "kit/property.h"

namespace {

Q_LOGGING_CATEGORY(lcRestaurant, "qalvorin.pos.restaurant")

void say(const QString &message) { KIT_LOG(lcRestaurant, message); }

} // namespace

PosTableListModel::PosTableListModel(QObject *parent)
    : kit::RecordListModel<PosTableModel>(
          {
              {"tableId", [](const PosTableModel &t) { return QVariant(t.id); }},
              {"name", [](const PosTableModel &t) { return QVariant(t.name); }},
              {"description", [](const PosTableModel &t) { return kit::variantOf(t.description); }},
          },
          parent)
{
}

PosWaiterListModel::PosWaiterListModel(QObject *parent)
    : kit::RecordListModel<PosWaiterModel>(
          {
              {"waiterId", [](const PosWaiterModel &w) { return QVariant(w.id); }},
              {"fullName", [](const PosWaiterModel &w) { return QVariant(w.fullName); }},
          },
          parent)
{
}

// PosController is looked up once, here. When none is found, the loads fall back to location 0
// with both lists shown, and loadTables then stops at its zero check.
PosRestaurantController::PosRestaurantController(kit::Container &container, QObject *parent)
    : QObject(parent)
    , m_repository(registeredOrDefault<PosRestaurantRepository>(container))
    , m_posController(container.find<PosController>())
{
}

void PosRestaurantController::onInit()
{
    say(QStringLiteral("🎯 RESTAURANT CONTROLLER: started"));
    if (m_posController) {
        connect(m_posController, &PosController::locationIdChanged, this, [this] {
            say(QStringLiteral("📍 RESTAURANT CONTROLLER: Location changed to: ") + QString::number(m_posController->locationId()));
            reloadForLocation();
        });
    }
    // The location signal is connected first, so a change that comes before this deferred load
    // runs still starts its own reload.
    runAfterFrame(this, [this] { loadData(); });
}

void PosRestaurantController::setTablesStatus(StatusRequest status)
{
    kit::assign(this, m_tablesStatus, status, &PosRestaurantController::tablesStatusChanged);
}

void PosRestaurantController::setWaitersStatus(StatusRequest status)
{
    kit::assign(this, m_waitersStatus, status, &PosRestaurantController::waitersStatusChanged);
}

QCoro::Task<void> PosRestaurantController::loadData()
{
    QPointer<PosRestaurantController> self(this);
    // The result is not looked at: waiters are loaded even when the tables failed or were skipped.
    co_await loadTables();
    if (self)
        co_await loadWaiters();
}

QCoro::Task<void> PosRestaurantController::reloadForLocation()
{
    QPointer<PosRestaurantController> self(this);
    // A sale must not carry a table or waiter of another location, not even one rung up before
    // the new location's lists arrive: both are dropped now and come back only when the new
    // lists hold them and the cashier has not chosen another meanwhile.
    const qint64 location = m_posController ? m_posController->locationId() : 0;
    // Copies, because clearSelection below empties both members.
    const std::optional<PosTableModel> table = m_selectedTable;
    const std::optional<PosWaiterModel> waiter = m_selectedWaiter;
    // This raises the counter by two, so the base for the comparison is read after it. If the
    // counter stood at 4, it is now 6, and a pick by the cashier during the wait makes it 7, which
    // no longer matches.
    clearSelection();
    // Any choice made meanwhile (by the cashier, a sale that cleared it, another change)
    // stands: nothing is brought back over it.
    quint64 untouched = m_selectionChanges;
    const auto stillHere = [this, location] { return !m_posController || m_posController->locationId() == location; };
    const bool tablesIn = co_await loadTables();
    if (!self)
        co_return;
    if (tablesIn && table && m_selectionChanges == untouched && stillHere() && m_tablesStatus == StatusRequest::success) {
        // Matching is by id and the newly listed record is selected, so a renamed table shows its
        // new name. When no row matches, the selection stays empty.
        for (const PosTableModel &listed : m_tables.items()) {
            if (listed.id == table->id) {
                selectTable(listed);
                break;
            }
        }
        // Restoring the table went through selectTable and was counted too. Without a new base,
        // the check for the waiter would take it for a choice of the cashier.
        untouched = m_selectionChanges;
    }
    co_await loadWaiters();
    if (!self)
        co_return;
    if (waiter && m_selectionChanges == untouched && stillHere() && m_waitersStatus == StatusRequest::success) {
        for (const PosWaiterModel &listed : m_waiters.items()) {
            if (listed.id == waiter->id) {
                selectWaiter(listed);
                break;
            }
        }
    }
}

QCoro::Task<bool> PosRestaurantController::loadTables()
{
    QPointer<PosRestaurantController> self(this);
    const qint64 locationId = m_posController ? m_posController->locationId() : 0;
    const bool show = m_posController ? m_posController->showTables() : true;
    // With tables switched off, an empty list is the correct result, so the status is success and
    // the caller gets true.
    if (!show) {
        m_tables.clear();
        selectTable(std::nullopt);
        setTablesStatus(StatusRequest::success);
        co_return true;
    }
    say(QStringLiteral("🔍 RESTAURANT CONTROLLER: Loading tables for locationId: ") + QString::number(locationId));
    // Leaves the status and the rows as they were, since no request goes out.
    if (locationId == 0) {
        say(QStringLiteral("⚠️ RESTAURANT CONTROLLER: locationId is 0, skipping loadTables"));
        co_return false;
    }
    setTablesStatus(StatusRequest::loading);
    const Result<QList<PosTableModel>> result = co_await m_repository.getTables(int(locationId));
    if (!self)
        co_return false;
    // The rows of the last good load stay in the model; only the status tells of the failure.
    if (result.isFailure()) {
        say(QStringLiteral("❌ RESTAURANT CONTROLLER: Failed to load tables with status: ") + statusText(result.failure()));
        setTablesStatus(result.failure());
        co_return false;
    }
    say(QStringLiteral("✅ RESTAURANT CONTROLLER: Loaded ") + QString::number(result.value().size()) + QStringLiteral(" tables"));
    m_tables.replace(result.value());
    setTablesStatus(StatusRequest::success);
    co_return true;
}

QCoro::Task<void> PosRestaurantController::loadWaiters()
{
    QPointer<PosRestaurantController> self(this);
    const bool show = m_posController ? m_posController->showServiceStaff() : true;
    if (!show) {
        m_waiters.clear();
        selectWaiter(std::nullopt);
        setWaitersStatus(StatusRequest::success);
        co_return;
    }
    setWaitersStatus(StatusRequest::loading);
    // The request carries no location, unlike the one for tables.
    const Result<QList<PosWaiterModel>> result = co_await m_repository.getWaiters();
    if (!self)
        co_return;
    if (result.isFailure()) {
        setWaitersStatus(result.failure());
        co_return;
    }
    m_waiters.replace(result.value());
    setWaitersStatus(StatusRequest::success);
}

namespace {

// Replaces the selection and tells whether it changed (another record, or none instead of one).
template <class T>
bool replaceSelection(std::optional<T> &selection, std::optional<T> value)
{
    // Compares the whole record as JSON, not just the id: table 3 renamed from A to B counts as a
    // change, so bound names are refreshed. This must be worked out before the move below.
    const bool same = value.has_value() == selection.has_value() && (!value || value->toJson() == selection->toJson());
    selection = std::move(value);
    return !same;
}

} // namespace

void PosRestaurantController::selectTable(std::optional<PosTableModel> table)
{
    // Counted even when the same table is picked again, because a repeated choice also has to
    // stand against a reload in progress.
    ++m_selectionChanges;
    if (replaceSelection(m_selectedTable, std::move(table)))
        Q_EMIT selectedTableChanged();
}

void PosRestaurantController::selectWaiter(std::optional<PosWaiterModel> waiter)
{
    ++m_selectionChanges;
    if (replaceSelection(m_selectedWaiter, std::move(waiter)))
        Q_EMIT selectedWaiterChanged();
}

void PosRestaurantController::clearSelection()
{
    selectTable(std::nullopt);
    selectWaiter(std::nullopt);
}

void PosRestaurantController::emptyLists()
{
    // Touches neither the selection nor the two statuses.
    m_tables.clear();
    m_waiters.clear();
}

void PosRestaurantController::selectTableAt(int row)
{
    // With no guard set by closeWhile, the gesture goes through. Only the two row gestures ask the
    // guard; selectTable and clearSelection work regardless.
    if (m_closed && m_closed(true))
        return;
    // A row outside the list, such as -1, clears the choice.
    selectTable(m_tables.contains(row) ? std::optional<PosTableModel>(m_tables.at(row)) : std::nullopt);
}

void PosRestaurantController::selectWaiterAt(int row)
{
    if (m_closed && m_closed(true))
        return;
    selectWaiter(m_waiters.contains(row) ? std::optional<PosWaiterModel>(m_waiters.at(row)) : std::nullopt);
}
