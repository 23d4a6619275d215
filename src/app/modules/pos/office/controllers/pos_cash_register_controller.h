#pragma once
// The cashier's cash-register shift: whether the register is open (also kept under
// "is_pos_register_open" so a restart shows the last known state before the server answers),
// opening and closing it, the shift report and its printing, and the three register dialogs
// (open, close, details) shown through the root dialog host. The POS gate and the cashier
// screen read `isRegisterOpen`; the side menu opens the dialogs with the show... operations.
#include "app/core/class/change_notice.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/change_guard.h"
#include "app/core/class/status_request.h"
#include "app/core/class/saves.h"
#include "app/data/models/pos/pos_cash_register_model.h"
#include "app/data/models/pos/pos_shift_details_model.h"
#include "app/data/repositories/pos/pos_cash_register_repository.h"
#include "kit/container.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class ConnectionService;
class KotPrintingService;
class PosController;

class PosCashRegisterController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the POS bindings")
    Q_PROPERTY(bool isRegisterOpen READ isRegisterOpen NOTIFY isRegisterOpenChanged)
    Q_PROPERTY(bool justClosed READ justClosed NOTIFY justClosedChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest registerStatus READ registerStatus NOTIFY registerStatusChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest shiftDetailsStatus READ shiftDetailsStatus NOTIFY shiftDetailsStatusChanged)
    Q_PROPERTY(bool hasCashRegister READ hasCashRegister NOTIFY cashRegisterChanged)
    Q_PROPERTY(bool canCloseCashRegister READ canCloseCashRegister NOTIFY cashRegisterChanged)
    Q_PROPERTY(bool hasShiftDetails READ hasShiftDetails NOTIFY shiftDetailsChanged)
    // The shift report as the screens draw it (see shiftView()).
    Q_PROPERTY(QVariantMap shift READ shiftView NOTIFY shiftDetailsChanged)
    // What the POS gate and the cashier screen read.
    Q_PROPERTY(StatusRequestNs::StatusRequest statusRequest READ registerStatus NOTIFY registerStatusChanged)
    Q_PROPERTY(bool isCashRegisterOpen READ isRegisterOpen NOTIFY isRegisterOpenChanged)
    Q_PROPERTY(bool isRegisterStatusChecked READ isRegisterStatusChecked NOTIFY registerStatusChanged)
    Q_PROPERTY(bool isCashier READ isCashier CONSTANT)
    // A close of the register is on its way (its dialog shows it and waits for the answer).
    Q_PROPERTY(bool closing READ closing NOTIFY closingChanged)
    // A change of this screen in doubt and what became of the last one, until the user acts.
    Q_PROPERTY(ChangeNotice *changeNotice READ changeNotice CONSTANT)
public:
    ChangeNotice *changeNotice() { return &m_notice; }
    static const QString registerOpenKey;
    static const QString openingNote;
    // The dialog pages the root dialog host opens.
    static const QString openDialogPage;
    static const QString closeDialogPage;
    static const QString detailsDialogPage;

    explicit PosCashRegisterController(kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);
    ~PosCashRegisterController() override;

    // Takes the stored flag, checks the status at once and again after the first frame, and
    // fetches again on reconnection what an exception left missing.
    void onInit() override;
    void onClose() override;

    bool isRegisterOpen() const { return m_isRegisterOpen; }
    bool closing() const { return m_closing; }
    // The register's state as the server has just told it (a look at an opening or a closing
    // read it): the till follows it.
    void followServerState(const PosCashRegisterModel &state);
    // What a look at a closing in doubt has just read: a close found made whose register is not
    // among it was made by nobody the till can tell (its register is gone, closed elsewhere).
    void followClosingSeen(const ListedRecords &seen);
    bool justClosed() const { return m_justClosed; }
    // The POS gate, once drawn with the register closed.
    Q_INVOKABLE void clearJustClosed();
    StatusRequest registerStatus() const { return m_registerStatus; }
    // A status answer (or its failure) has come since the last check began.
    bool isRegisterStatusChecked() const
    {
        return m_registerStatus != StatusRequest::none && m_registerStatus != StatusRequest::loading;
    }
    // The preference `is_cashier`; absent counts as false.
    bool isCashier() const;
    // The gate with an open register: on to the cashier screen unless already there.
    Q_INVOKABLE void forwardToCashier() { goToCashierUnlessThere(); }
    Q_INVOKABLE void leaveToDashboard();
    // The desktop's back action on the gate: it never pops the gate; staff who are not
    // cashiers go to the staff home as by the back arrow, a cashier stays.
    void systemBack();
    StatusRequest shiftDetailsStatus() const { return m_shiftDetailsStatus; }
    const std::optional<PosCashRegisterModel> &cashRegister() const { return m_cashRegister; }
    bool hasCashRegister() const { return m_cashRegister.has_value(); }
    const std::optional<PosShiftDetailsModel> &shiftDetails() const { return m_shiftDetails; }
    bool hasShiftDetails() const { return m_shiftDetails.has_value(); }
    bool canCloseCashRegister() const { return m_cashRegister && m_cashRegister->canCloseCashRegister(); }
    QVariantMap shiftView() const;

    // A check while one is on its way does nothing. With `navigateIfOpen`, an open register
    // (and no close just made) leads to "/pos/cashier".
    QCoro::Task<void> checkCashRegisterStatus(bool navigateIfOpen = true);
    Q_INVOKABLE void checkStatus() { checkCashRegisterStatus(true); }
    // True when the register is open afterwards (opened now, or already open on the server).
    // When the answer is lost the status is read again, and the next attempt first looks
    // whether the register opened.
    QCoro::Task<bool> openCashRegister(double amount);
    // True when the server closed the register; the app then stays on "/pos". When the answer
    // is lost the status is read again, and the next attempt first looks whether it closed.
    QCoro::Task<bool> closeCashRegister(QString note, double cash, double network);
    QCoro::Task<void> getShiftDetails();
    Q_INVOKABLE void refreshShiftDetails() { getShiftDetails(); }
    QCoro::Task<void> printShiftDetails();
    Q_INVOKABLE void printShift() { printShiftDetails(); }

    // The dialogs; each opens over whatever is on screen.
    Q_INVOKABLE void showOpenCashRegisterDialog();
    Q_INVOKABLE void showCloseCashRegisterDialog();
    QCoro::Task<void> showCashRegisterDetails();
    Q_INVOKABLE void openCashRegisterDetails() { showCashRegisterDetails(); }
    // The details dialog's retry: the status (without moving on), then the shift report.
    Q_INVOKABLE void retryDetails() { reloadRegisterAndShift(); }
    // The details dialog's buttons, after it closed itself: the shift report screen, or the
    // close dialog, each after the next frame.
    Q_INVOKABLE void openShiftReportScreen();
    Q_INVOKABLE void openCloseDialogLater();

    // The close dialog's prefill: the shift report's expected balances, else the register's
    // cash in hand and expected network balance, else nothing; "0.00" style texts.
    std::pair<QString, QString> closePrefill() const;

Q_SIGNALS:
    // A successful opening (the gate's own open dialog closes on it).
    void opened();
    void isRegisterOpenChanged();
    void closingChanged();
    void justClosedChanged();
    void registerStatusChanged();
    void shiftDetailsStatusChanged();
    void cashRegisterChanged();
    void shiftDetailsChanged();

private:
    // A closing as sent: the register and the figures.
    struct Closing {
        qint64 registerId = 0;
        QString note;
        double cash = 0;
        double network = 0;
    };
    struct Opening {
        qint64 location = 0;
        double amount = 0;
    };
    QCoro::Task<bool> sendClosing(Closing closing);
    // The register closed (now, or found so): the till's state and the move to "/pos".
    void takeAsClosed();
    void setClosing(bool closing);
    // The notice's retry: the change in doubt pressed again as it was sent.
    QCoro::Task<void> pressAgain();
    void loadLocalRegisterState();
    void saveLocalRegisterState(bool open);
    void setRegisterOpen(bool open);
    void setRegisterStatus(StatusRequest status);
    void setShiftDetailsStatus(StatusRequest status);
    void setCashRegister(std::optional<PosCashRegisterModel> record);
    void setShiftDetails(std::optional<PosShiftDetailsModel> details);
    void onConnectivity(bool connected);
    // False when the register turned out no longer open (the till then goes to the opening).
    QCoro::Task<bool> reloadRegisterAndShift();
    // The last status read told no register open.
    bool registerGone() const;
    // The till's register `registerId` is no longer open: none is, or another one is.
    bool registerLeft(qint64 registerId) const;
    // Told plainly: with another register open the till goes on with it; with none, the
    // dialogs close and the till goes to "/pos" as after a close (leaveForTheOpening). After a
    // close the server refused (`closeRefused`) that close is told as sent and refused.
    void followRegisterLeft(bool closeRefused = false);
    // Tells `noLongerOpen` (the key of a text).
    void leaveForTheOpening(const QString &noLongerOpen = QStringLiteral("cash_register_no_longer_open"));
    bool closingSeenOf(qint64 registerId) const;
    int openDialog(const QString &page, const QVariantMap &properties);
    static void closeAllDialogs();
    static void goToCashierUnlessThere();

    kit::Container &m_container;
    ChangeGuard m_changes{saves::guard::cashRegister};
    ChangeNotice m_notice{m_changes};
    PosCashRegisterRepository m_repository;
    QPointer<PosController> m_posController;
    QPointer<KotPrintingService> m_kotService;
    QMetaObject::Connection m_connectionWatch;

    std::optional<PosCashRegisterModel> m_cashRegister;
    bool m_isRegisterOpen = false;
    bool m_justClosed = false;
    bool m_closing = false;
    // The last closing and opening sent, while their outcome may still be in doubt.
    std::optional<Closing> m_closingSent;
    std::optional<Opening> m_openingSent;
    ListedRecords m_closingSeen;
    StatusRequest m_registerStatus = StatusRequest::none;
    std::optional<PosShiftDetailsModel> m_shiftDetails;
    StatusRequest m_shiftDetailsStatus = StatusRequest::none;
};
