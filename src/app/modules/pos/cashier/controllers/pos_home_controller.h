#pragma once
// The cashier screen's own state: every key press on the screen is offered first to the
// server-defined keyboard shortcuts and then to barcode-scanner capture; a scanned code is
// looked up and added to the cart; the completion of a sale is checked before the sale
// engine creates it. The controllers the screen's parts show are reached from here.
#include "app/data/models/pos/pos_product_model.h"
#include "app/data/models/pos/pos_sale_model.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/sale/controllers/payments/pos_payment_row.h"
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "app/modules/pos/cashier/controllers/pos_home_bottom_bar_state.h"
#include "app/modules/pos/cashier/controllers/pos_key_reader.h"
#include "app/modules/pos/cashier/controllers/pos_scan_landing.h"
#include "app/modules/pos/catalogue/controllers/pos_multi_product_selector_state.h"
#include "app/modules/pos/sale/controllers/pos_restaurant_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_search_focus_service.h"
#include "app/modules/pos/cashier/services/pos_till_cover.h"
#include "kit/container.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QKeyEvent;

class PosHomeController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the cashier route's binding")
    Q_PROPERTY(PosSaleController *sale READ sale CONSTANT)
    Q_PROPERTY(PosController *pos READ pos CONSTANT)
    Q_PROPERTY(PosCashRegisterController *cashRegister READ cashRegister CONSTANT)
    // The catalogue the product grid shows and the search field's focus service it attaches to.
    Q_PROPERTY(PosProductController *products READ products CONSTANT)
    Q_PROPERTY(PosSearchFocusService *searchFocus READ searchFocus CONSTANT)
    Q_PROPERTY(PosRestaurantController *restaurant READ restaurant CONSTANT)
    Q_PROPERTY(PosCustomerController *customers READ customers CONSTANT)
    Q_PROPERTY(PosDrawerController *drawer READ drawer CONSTANT)
    Q_PROPERTY(PosHomeBottomBarState *bottomBar READ bottomBar CONSTANT)
    Q_PROPERTY(bool processingBarcode READ processingBarcode NOTIFY processingBarcodeChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin CONSTANT)
    // The current location's name (empty when it is not among the loaded locations) and id.
    Q_PROPERTY(QString locationName READ locationName NOTIFY locationChanged)
    Q_PROPERTY(int currentLocationId READ currentLocationId NOTIFY locationChanged)
public:
    static constexpr qint64 kIdleFlushMs = PosKeyReader::kIdleFlushMs;
    static inline const QString kRoute = QStringLiteral("/pos/cashier");

    // What a command pressed before the till is ready waits for: a scanned code landing, a code
    // typed in the search landing, the till's shortcuts (a function key or a combination), its
    // payment accounts, its customers with none chosen yet.
    enum class TillWait { scanLanding, typedCode, shortcuts, paymentAccounts, customers };
    static constexpr std::array kTillWaits{TillWait::scanLanding, TillWait::typedCode, TillWait::shortcuts, TillWait::paymentAccounts,
                                           TillWait::customers};
    // The till is waiting for it now.
    bool waitsFor(TillWait wait) const;

    // What the screen around the controller looks like right now. The defaults read the
    // window the controller is attached to and the router; tests replace them.
    struct Environment {
        std::function<QString()> currentRoute;
        std::function<bool()> dialogOpen;
        std::function<bool()> editableTextFocused;
        // The dialog open is only the notice that a sale is done (none: never).
        std::function<bool()> saleNotice = {};
        // The field that has the keyboard takes a figure (an amount, a quantity) rather than
        // words or a code (none: never).
        std::function<bool()> figureFieldFocused = {};
        // The keyboard has left the dialog open (it fades): none, it has not.
        std::function<bool()> keyboardLeftTheDialog = {};
    };

    explicit PosHomeController(kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);
    ~PosHomeController() override;

    PosSaleController *sale() const { return m_sale; }
    PosProductController *products() const;
    PosSearchFocusService *searchFocus() const;
    PosController *pos() const { return m_pos; }
    PosCashRegisterController *cashRegister() const { return m_cashRegister; }
    PosRestaurantController *restaurant() const { return m_restaurant; }
    PosCustomerController *customers() const { return m_customers; }
    PosDrawerController *drawer() const { return m_drawer; }
    PosHomeBottomBarState *bottomBar() const { return m_bottomBar; }
    bool processingBarcode() const { return m_processing; }
    // The preference `role_name` contains "admin" in any letter case.
    bool isAdmin() const;

    QString locationName() const;
    int currentLocationId() const;
    Q_INVOKABLE void changeLocation(int id);

    void setEnvironment(Environment environment) { m_env = std::move(environment); }

    // The screen hands over its window (whose key presses it then sees, without taking any)
    // and its key listener, which becomes the keyboard focus service's node.
    Q_INVOKABLE void attachScreen(QQuickWindow *window, QQuickItem *keyListener);
    Q_INVOKABLE void detachScreen(QQuickItem *keyListener);

    // ---- keys ------------------------------------------------------------------------------
    // True when the key is kept from everything else: a scanner's keys where they would press a
    // dialog's button or land in a figure field (held until the burst shows whether it is a scan,
    // and given back in order when it is not), and a key that would reach the till beneath a
    // dialog. The reader of keys says what each key is; this runs what it means here.
    bool handleKeyEvent(const QKeyEvent &event);
    // A mouse press: keys held back are given to their field first.
    void handleMousePress() { m_keys.giveBack(); }
    static std::optional<QString> eventToShortcutString(int key, const QString &text, Qt::KeyboardModifiers modifiers)
    {
        return PosKeyReader::shortcutText(key, text, modifiers);
    }
    static bool shouldTryShortcutExecution(const QString &text) { return PosKeyReader::triedAsShortcut(text); }
    QCoro::Task<void> handleShortcutAction(QString actionKey);

    // ---- scanner -----------------------------------------------------------------------------
    bool shouldHandleBarcodeInput() const;
    // The characters of the burst in progress (captured or held back).
    QString barcodeBuffer() const { return m_keys.buffer(); }
    void clearBarcodeBuffer() { m_keys.reset(); }
    QCoro::Task<void> processBarcode(QString code);
    // Sends the keyboard focus where the next scan or shortcut should land.
    Q_INVOKABLE void requestBarcodeFocus();

    // ---- completion and dialogs ----------------------------------------------------------------
    // The message of the first completion check that fails, empty when the sale may go.
    static QString completionRefusal(bool cartEmpty, bool registerOpen, const QList<PosPaymentRow> &payments, bool creditSale,
                                     double finalTotal);
    // Checks, creates the sale and, with automatic printing off, asks for the completion dialog.
    QCoro::Task<std::optional<PosSaleModel>> handleCompleteSale();
    // The same for the payment bar's buttons, then the keyboard back where the next scan lands.
    QCoro::Task<bool> completeFromPaymentBar();
    Q_INVOKABLE void returnInvoice(const QString &invoiceNo);
    Q_INVOKABLE void openAddProductPage();
    Q_INVOKABLE void printCashierReceipt(qint64 saleId);
    Q_INVOKABLE void openSaleDetails(qint64 saleId);
    Q_INVOKABLE void openRoute(const QString &route);
    Q_INVOKABLE void backToDashboard();
    Q_INVOKABLE void openCashRegisterDialog();
    Q_INVOKABLE void showCashRegisterDetails();
    // A fresh state for the multi-product selector over the loaded catalogue (the caller owns it).
    Q_INVOKABLE PosMultiProductSelectorState *createMultiProductSelector();

Q_SIGNALS:
    void processingBarcodeChanged();
    void locationChanged();
    void cashierSessionsDialogRequested();
    void closeDialogRequested();
    void completionDialogRequested(qint64 saleId, const QString &invoiceNo);
    // A character was typed while the sale-completed dialog showed: the next sale has begun.
    void completionDialogDismissed();
    void returnSearchDialogRequested();

private:
    // A command pressed before it could run: a waiting confirm_action carries the code it
    // confirms; `codesAhead` counts the codes on their way when it was pressed (a scan, a code
    // typed in the search, a code a command before it confirms) that have not landed yet: the
    // cart it was pressed on holds what they bring.
    struct WaitingCommand {
        PosKeyReader::Reading reading;
        int codesAhead = 0;
    };
    // The question before printing is open over the till.
    bool askingBeforePrinting() const;
    // Whether a scanner's keys are held back here rather than given to what has the keyboard:
    // everywhere on the till (the question before printing, a dialog, any field, the key
    // listener, nothing), but in a dialog's field of words or codes and under the sale notice.
    bool holdsScans() const;
    bool figureFieldFocused() const;
    // Nothing over the till and no field has the keyboard: keys a person types are the till's
    // own capture.
    bool tillCaptures() const;
    // A command key pressed before the till's shortcuts are known waits for them.
    bool waitsForTheShortcuts(const QKeyEvent &event, const PosKeyReader::Reading &reading) const;
    // A code is on its way to the cart: a scan, or a code typed in the search field and entered.
    bool aCodeIsOnItsWay() const;
    // The till's first reads a sale needs (its payment accounts, its customers) are on their way.
    bool gettingReadyToSell() const;
    // Runs the commands kept (for the shortcuts, or for a code being looked up) in the order
    // pressed, while no code is being looked up and the shortcuts are known.
    void runWaitingCommands();
    // A command pressed before it could run waits, tied to the till it was pressed on: the cart
    // as it is with the codes then on their way landed, nothing over the till, the till's screen
    // on top, the user signed in. The same command pressed again on that till waits once.
    void keepWaiting(PosKeyReader::Reading reading);
    // The cart changed while commands wait: the change is judged once its turn is over, unless a
    // code they were pressed after landed with it.
    void cartChanged();
    // Judges the cart against the one the waiting commands were pressed on; `codeLanded`: a code
    // on its way has just landed (or been told), and a change with it is that code's.
    void judgeTheCart(bool codeLanded);
    // A dialog over the till, another screen on top: the waiting commands are dropped.
    void lookAtTheTill();
    // Drops every waiting command and tells the cashier which and why (a translation key).
    void dropWaitingCommands(const QString &why);
    static void tellDropped(const QList<WaitingCommand> &dropped, const QString &why);
    // A code on its way has landed or been told: the commands waiting for it run.
    void codeLanded();
    // The lines of the cart in hand and their quantities, in a form compared as a whole.
    QString cartPrint() const;
    // A burst held back and closed by Enter: a scan, whatever holds the keyboard.
    void takeHeldScan(const QString &code);
    // Looks a scanned code up and adds its product to the cart. `held`: the code was read
    // from keys held back from a dialog or a field, which keeps the keyboard.
    QCoro::Task<void> addScannedCode(QString code, bool held);
    // A key while the notice that a sale is done is the only dialog: true when it is the till's
    // (the notice then goes).
    bool leavesTheSaleNotice(const QKeyEvent &event);
    // The keyboard to the product search (or the key listener) now.
    void focusWhereTheNextScanLands();
    PosTillCover cover() const;
    // The action of the cashier's shortcut table the key's shortcut text runs here, if any.
    std::optional<QString> shortcutAction(const PosKeyReader::Reading &reading);
    void setProcessing(bool value);
    QString currentRoute() const;
    bool dialogOpen() const;
    bool editableTextFocused() const;
    // The sale-completed dialog, once the question before printing (if one is open) is answered.
    void requestCompletionDialog(const PosPrintLogic &printing, qint64 saleId, const QString &invoiceNo);

    kit::Container &m_container;
    QPointer<PosSaleController> m_sale;
    QPointer<PosController> m_pos;
    QPointer<PosCashRegisterController> m_cashRegister;
    QPointer<PosRestaurantController> m_restaurant;
    QPointer<PosCustomerController> m_customers;
    QPointer<PosProductController> m_products;
    QPointer<PosDrawerController> m_drawer;
    PosHomeBottomBarState *m_bottomBar = nullptr;
    Environment m_env;
    QPointer<QQuickWindow> m_window;
    QObject *m_keyFilter = nullptr;

    PosScanLanding *m_scans = nullptr;
    PosKeyReader m_keys;
    QString m_confirmedCode;
    QList<WaitingCommand> m_waitingCommands;
    // The cart the waiting commands were pressed on, as last judged.
    QString m_judgedCart;
    bool m_cartJudgeDue = false;
    bool m_processing = false;
};
