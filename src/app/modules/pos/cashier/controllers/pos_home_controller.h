#pragma once
// The cashier screen's own state: every key press on the screen is offered first to the
// server-defined keyboard shortcuts and then to barcode-scanner capture; a scanned code is
// looked up and added to the cart; the completion of a sale is checked before the sale
// engine creates it. The controllers the screen's parts show are reached from here.
#include "app/data/models/pos/pos_product_model.h"
#include "app/data/models/pos/pos_sale_model.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/sale/controllers/payments/pos_payment_row.h"
#include "app/modules/pos/catalogue/controllers/pos_product_code_index.h"
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "app/modules/pos/cashier/controllers/pos_home_bottom_bar_state.h"
#include "app/modules/pos/catalogue/controllers/pos_multi_product_selector_state.h"
#include "app/modules/pos/sale/controllers/pos_restaurant_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/clock.h"
#include "app/modules/pos/cashier/services/pos_search_focus_service.h"
#include "app/modules/pos/cashier/services/pos_till_cover.h"
#include "kit/container.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <vector>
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
    static constexpr qint64 kKeyGapMs = 100;
    static constexpr qint64 kIdleFlushMs = 80;
    static constexpr qint64 kDuplicateWindowMs = 500;
    // A burst that ends in Enter while a field has the keyboard is a scan from this length on:
    // a person's "20" and Enter typed in a hurry stay the field's.
    static constexpr qsizetype kShortestScanInAField = 4;
    static inline const QString kRoute = QStringLiteral("/pos/cashier");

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
    // dialog's button or land in a figure field (they are held until the burst shows whether it
    // is a scan, and given back in order when it is not), and a key that would reach the till
    // beneath a dialog. Gaps are read from the key events' own times.
    bool handleKeyEvent(const QKeyEvent &event);
    // A mouse press: keys held back are given to their field first.
    void handleMousePress();
    // The shortcut text of a key press: held modifiers in the order CTRL, ALT, META, SHIFT, then
    // one key token; none for keys without a token (modifiers alone, Tab, Space, ...).
    static std::optional<QString> eventToShortcutString(int key, const QString &text, Qt::KeyboardModifiers modifiers);
    // Function keys (and a bare F), combinations with a modifier and the named keys are looked
    // up; a bare letter or digit goes to the scanner.
    static bool shouldTryShortcutExecution(const QString &text);
    // Whether a key pressed while a text field has the focus may still run a command: only
    // function keys, Escape and Ctrl, Alt or Meta combinations; every other key is the field's.
    static bool runsFromTextField(int key, Qt::KeyboardModifiers modifiers);
    QCoro::Task<void> handleShortcutAction(QString actionKey);

    // ---- scanner -----------------------------------------------------------------------------
    bool shouldHandleBarcodeInput() const;
    // The characters of the burst in progress (captured or held back).
    QString barcodeBuffer() const { return m_heldText.isEmpty() ? m_buffer : m_heldText; }
    void clearBarcodeBuffer();
    QCoro::Task<void> processBarcode(QString code);
    // Records the code unless it is the last accepted code within 500 ms.
    bool isDuplicateBarcode(const QString &code);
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
    void captureKey(int key, const QString &text, Qt::KeyboardModifiers modifiers);
    // The question before printing is open over the till.
    bool askingBeforePrinting() const;
    // Whether a scanner's keys are held back here rather than given to what has the keyboard:
    // the question before printing, a dialog (but in a field of words or codes), a figure field.
    bool holdsScans() const;
    bool figureFieldFocused() const;
    // More than 100 ms since the previous key press, by the events' own times (by when they are
    // handled for an event without one); records this key as the previous one.
    bool comesAfterAPause(const QKeyEvent &event);
    void holdKey(const QKeyEvent &event);
    // The keys held back, in order, to what has the keyboard now: they were typed, not scanned.
    void giveBackHeldKeys();
    // A held-back burst closed by Enter: a scan, whatever holds the keyboard.
    bool heldBurstIsAScan() const;
    void takeHeldScan();
    // Looks a scanned code up and adds its product to the cart. `held`: the code was read
    // from keys held back from a dialog or a field, which keeps the keyboard.
    QCoro::Task<void> addScannedCode(QString code, bool held);
    // A key while the notice that a sale is done is the only dialog: true when it is the till's
    // (the notice then goes).
    bool leavesTheSaleNotice(const QKeyEvent &event);
    // The keyboard to the product search (or the key listener) now.
    void focusWhereTheNextScanLands();
    PosTillCover cover() const;
    // The action of the cashier's shortcut table the key press runs here, if any.
    std::optional<QString> shortcutAction(const QKeyEvent &event);
    void flushIdleBuffer();
    void setProcessing(bool value);
    QString currentRoute() const;
    bool dialogOpen() const;
    bool editableTextFocused() const;
    std::optional<PosProductModel> findLoadedProduct(const QString &code);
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

    PosProductCodeIndex m_codeIndex;
    QPointer<PosProductController> m_indexedCatalogue;
    bool m_codeIndexStale = true;
    QString m_buffer;
    QString m_confirmedCode;
    kit::Timer m_idleTimer;
    // The previous key press: its own time (0: none given) and when it was handled.
    std::optional<quint64> m_lastKeyStamp;
    std::optional<qint64> m_lastKeyMs;
    // The idle flush came late once for this burst (the application was busy).
    bool m_idleDeferred = false;
    // A burst held back from what has the keyboard, and its characters.
    std::vector<std::unique_ptr<QKeyEvent>> m_heldKeys;
    QString m_heldText;
    bool m_givingBack = false;
    bool m_processing = false;
    std::optional<QString> m_lastAcceptedCode;
    qint64 m_lastAcceptedMs = 0;
};
