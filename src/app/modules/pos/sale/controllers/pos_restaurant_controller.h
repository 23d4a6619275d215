#pragma once
// The tables of the current location and the waiters of the business, loaded when the POS
// settings show them, and the table and waiter chosen for the sale being rung up.
#include "app/core/class/status_request.h"
#include "app/data/models/pos/pos_restaurant_models.h"
#include "app/data/repositories/pos/pos_restaurant_repository.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class PosController;

class PosTableListModel : public kit::RecordListModel<PosTableModel>
{
public:
    explicit PosTableListModel(QObject *parent = nullptr);
};

class PosWaiterListModel : public kit::RecordListModel<PosWaiterModel>
{
public:
    explicit PosWaiterListModel(QObject *parent = nullptr);
};

class PosRestaurantController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the POS bindings")
    Q_PROPERTY(kit::ListModelBase *tables READ tablesModel CONSTANT)
    Q_PROPERTY(kit::ListModelBase *waiters READ waitersModel CONSTANT)
    Q_PROPERTY(StatusRequestNs::StatusRequest tablesStatus READ tablesStatus NOTIFY tablesStatusChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest waitersStatus READ waitersStatus NOTIFY waitersStatusChanged)
    Q_PROPERTY(QString selectedTableName READ selectedTableName NOTIFY selectedTableChanged)
    Q_PROPERTY(bool hasSelectedTable READ hasSelectedTable NOTIFY selectedTableChanged)
    Q_PROPERTY(QString selectedWaiterName READ selectedWaiterName NOTIFY selectedWaiterChanged)
    Q_PROPERTY(bool hasSelectedWaiter READ hasSelectedWaiter NOTIFY selectedWaiterChanged)
public:
    explicit PosRestaurantController(kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);

    // Follows the POS context's location and loads once right after.
    void onInit() override;

    kit::ListModelBase *tablesModel() { return &m_tables; }
    kit::ListModelBase *waitersModel() { return &m_waiters; }
    const QList<PosTableModel> &tables() const { return m_tables.items(); }
    const QList<PosWaiterModel> &waiters() const { return m_waiters.items(); }
    StatusRequest tablesStatus() const { return m_tablesStatus; }
    StatusRequest waitersStatus() const { return m_waitersStatus; }
    const std::optional<PosTableModel> &selectedTable() const { return m_selectedTable; }
    const std::optional<PosWaiterModel> &selectedWaiter() const { return m_selectedWaiter; }
    QString selectedTableName() const { return m_selectedTable ? m_selectedTable->name : QString(); }
    bool hasSelectedTable() const { return m_selectedTable.has_value(); }
    QString selectedWaiterName() const { return m_selectedWaiter ? m_selectedWaiter->fullName : QString(); }
    bool hasSelectedWaiter() const { return m_selectedWaiter.has_value(); }

    QCoro::Task<void> loadData();
    // True when the tables of the current location are in (or the switch is off).
    QCoro::Task<bool> loadTables();
    QCoro::Task<void> loadWaiters();
    void selectTable(std::optional<PosTableModel> table);
    void selectWaiter(std::optional<PosWaiterModel> waiter);
    Q_INVOKABLE void clearSelection();
    // Empties both lists (the refresh with both switches off).
    void emptyLists();

    // The selectors' gestures: a row of the list, or -1 for none. Refused while the sale's cart
    // is closed to changes (see closeWhile).
    Q_INVOKABLE void selectTableAt(int row);
    Q_INVOKABLE void selectWaiterAt(int row);
    // The table and waiter belong to the cart on screen: while `closed` says it takes no change
    // (its sale is in doubt; the cashier is told when its argument is true), the selectors'
    // gestures change neither.
    void closeWhile(std::function<bool(bool tell)> closed) { m_closed = std::move(closed); }

Q_SIGNALS:
    void tablesStatusChanged();
    void waitersStatusChanged();
    void selectedTableChanged();
    void selectedWaiterChanged();

private:
    QCoro::Task<void> reloadForLocation();
    void setTablesStatus(StatusRequest status);
    void setWaitersStatus(StatusRequest status);

    PosRestaurantRepository m_repository;
    QPointer<PosController> m_posController;
    PosTableListModel m_tables;
    PosWaiterListModel m_waiters;
    StatusRequest m_tablesStatus = StatusRequest::none;
    StatusRequest m_waitersStatus = StatusRequest::none;
    std::optional<PosTableModel> m_selectedTable;
    std::optional<PosWaiterModel> m_selectedWaiter;
    // Counts every selection made (of a table or a waiter, none included).
    quint64 m_selectionChanges = 0;
    std::function<bool(bool tell)> m_closed;
};
