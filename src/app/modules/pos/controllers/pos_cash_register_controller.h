#pragma once
// The cash register as the POS gate and the cashier screen need it: whether it is open (the
// POS context's register check), the just-closed flag, and opening it with the cash in hand.
// The register screens of the back office (closing, details, shift report) build on it.
#include "app/core/class/status_request.h"
#include "app/data/repositories/pos/pos_cash_register_repository.h"
#include "kit/container.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class PosController;

class PosCashRegisterController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the POS bindings")
    Q_PROPERTY(StatusRequestNs::StatusRequest statusRequest READ statusRequest NOTIFY statusRequestChanged)
    Q_PROPERTY(bool isCashRegisterOpen READ isCashRegisterOpen NOTIFY isCashRegisterOpenChanged)
    Q_PROPERTY(bool isRegisterStatusChecked READ isRegisterStatusChecked NOTIFY isRegisterStatusCheckedChanged)
    Q_PROPERTY(bool justClosed READ justClosed WRITE setJustClosed NOTIFY justClosedChanged)
    Q_PROPERTY(bool isCashier READ isCashier CONSTANT)
public:
    explicit PosCashRegisterController(kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);

    // Loading while the register check or an opening runs.
    StatusRequest statusRequest() const;
    bool isCashRegisterOpen() const;
    bool isRegisterStatusChecked() const;
    bool justClosed() const { return m_justClosed; }
    void setJustClosed(bool value);
    // The preference `is_cashier`; absent counts as false.
    bool isCashier() const;

    // Opens the register of the current location with `amount` of cash in hand. On success
    // the register counts as open and the cashier screen replaces the whole stack.
    QCoro::Task<bool> openCashRegister(double amount);
    // The gate's "open" button: empty or unreadable text opens with 0; a negative amount is
    // refused with a warning and nothing is sent.
    Q_INVOKABLE void openWithText(const QString &text);
    // The gate with an open register: on to the cashier screen unless already there.
    Q_INVOKABLE void forwardToCashier();
    Q_INVOKABLE void leaveToDashboard();
    // The open-register dialog of the cashier screen (the gate's, shown by the screen).
    Q_INVOKABLE void showOpenCashRegisterDialog() { Q_EMIT openDialogRequested(); }
    Q_INVOKABLE void showCashRegisterDetails();

Q_SIGNALS:
    void statusRequestChanged();
    void isCashRegisterOpenChanged();
    void isRegisterStatusCheckedChanged();
    void justClosedChanged();
    void openDialogRequested();
    // A successful opening: every open dialog closes.
    void opened();

private:
    kit::Container &m_container;
    PosCashRegisterRepository m_repository;
    QPointer<PosController> m_pos;
    bool m_opening = false;
    bool m_justClosed = false;
};
