#pragma once
// The one controller of the cashier screen. It owns its parts, each handed to the views as a
// property: the cart (`cart`), the sales history (`history`), the printing (`printing`), the
// payment options (`payments`) and the sale's sending and outcome (`outcome`: what becomes of
// a sale whose answer is lost). Its own share: sale creation and express checkout, the
// cashier sessions (parked carts), the commands of the keyboard shortcuts, the cart panel and
// the app bar, the position among recent invoices and the debounce of inline cart edits.
#include "app/core/class/change_notice.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/saves.h"
#include "app/core/class/status_request.h"
#include "app/data/models/pos/pos_customer_model.h"
#include "app/data/repositories/pos/pos_sale_repository.h"
#include "app/modules/pos/sale/controllers/cart/pos_cart_logic.h"
#include "app/modules/pos/sale/controllers/history/pos_history_logic.h"
#include "app/modules/pos/sale/controllers/outcome/pos_sale_outcome.h"
#include "app/modules/pos/sale/controllers/payments/pos_payment_options.h"
#include "app/modules/pos/sale/controllers/print/pos_print_logic.h"
#include "kit/clock.h"
#include "kit/container.h"
#include "kit/decimal.h"
#include "kit/list_model.h"

#include <QHash>
#include <QJSValue>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class KotPrintingService;
class PosController;
class PosCustomerController;
class PosRestaurantController;

// A parked cart: its lines are the same line objects the cart held when it was saved.
struct PosCartSession {
    QString id;
    QString name;
    QList<PosCartLine> lines;

    PosCartSession copyWith(QList<PosCartLine> newLines) const { return {id, name, std::move(newLines)}; }
};

class PosCartSessionListModel : public kit::RecordListModel<PosCartSession>
{
public:
    explicit PosCartSessionListModel(QObject *parent = nullptr);
};

class PosSaleController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the POS bindings")
    Q_PROPERTY(PosCartLogic *cart READ cart CONSTANT)
    Q_PROPERTY(PosHistoryLogic *history READ history CONSTANT)
    Q_PROPERTY(PosPrintLogic *printing READ printing CONSTANT)
    Q_PROPERTY(PosPaymentOptions *payments READ payments CONSTANT)
    Q_PROPERTY(PosSaleOutcome *outcome READ outcome CONSTANT)
    // A payment on an earlier sale in doubt, as soon as the sales open, until its user settles it
    // (the payment dialog shows its own sale's).
    Q_PROPERTY(ChangeNotice *paymentNotice READ paymentNotice CONSTANT)
    Q_PROPERTY(QVariant selectedCustomer READ selectedCustomerVariant NOTIFY selectedCustomerChanged)
    Q_PROPERTY(QString selectedCustomerName READ selectedCustomerName NOTIFY selectedCustomerChanged)
    Q_PROPERTY(bool creditSale READ creditSale WRITE setCreditSale NOTIFY creditSaleChanged)
    // The cart on screen has a sale on its way to the server (other carts may be sold meanwhile),
    // and for how many whole seconds it has waited for the answer.
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    Q_PROPERTY(int sendingSeconds READ sendingSeconds NOTIFY sendingSecondsChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest submitStatus READ submitStatus NOTIFY submitStatusChanged)
    Q_PROPERTY(bool inlineEditing READ inlineEditing WRITE setInlineEditing NOTIFY inlineEditingChanged)
    Q_PROPERTY(kit::ListModelBase *cashierSessions READ cashierSessionsModel CONSTANT)
    Q_PROPERTY(QString currentSessionId READ currentSessionId NOTIFY currentSessionIdChanged)
    // -1 for none.
    Q_PROPERTY(int invoicePosition READ invoicePosition NOTIFY invoiceNavigationChanged)
    Q_PROPERTY(bool hasNextInvoice READ hasNextInvoice NOTIFY invoiceNavigationChanged)
    Q_PROPERTY(bool hasPreviousInvoice READ hasPreviousInvoice NOTIFY invoiceNavigationChanged)
    Q_PROPERTY(bool openingLatestReceipt READ openingLatestReceipt NOTIFY openingLatestReceiptChanged)
public:
    static constexpr qint64 kEditDebounceMs = 250;

    explicit PosSaleController(kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);
    ~PosSaleController() override;

    void onInit() override;
    void onClose() override;

    PosCartLogic *cart() { return &m_cart; }
    const PosCartLogic *cart() const { return &m_cart; }
    PosHistoryLogic *history() { return &m_history; }
    const PosHistoryLogic *history() const { return &m_history; }
    PosPrintLogic *printing() { return &m_printing; }
    const PosPrintLogic *printing() const { return &m_printing; }
    PosPaymentOptions *payments() { return &m_payments; }
    ChangeNotice *paymentNotice() { return &m_paymentNotice; }
    const PosPaymentOptions *payments() const { return &m_payments; }
    PosSaleOutcome *outcome() { return &m_outcome; }
    const PosSaleOutcome *outcome() const { return &m_outcome; }

    // ---- customer, credit, note, submission ------------------------------------------------
    const std::optional<PosCustomerModel> &selectedCustomer() const { return m_selectedCustomer; }
    void setSelectedCustomer(std::optional<PosCustomerModel> customer);
    QVariant selectedCustomerVariant() const;
    QString selectedCustomerName() const { return m_selectedCustomer ? m_selectedCustomer->name : QString(); }
    bool creditSale() const { return m_creditSale; }
    void setCreditSale(bool value);
    const std::optional<QString> &saleNote() const { return m_saleNote; }
    // The trimmed note, none when blank.
    Q_INVOKABLE void setSaleNote(const QString &note);
    bool submitting() const { return m_sendingSince.contains(m_currentSessionId); }
    int sendingSeconds() const;
    bool sending(const QString &sessionId) const { return m_sendingSince.contains(sessionId); }
    StatusRequest submitStatus() const { return m_submitStatus; }
    bool inlineEditing() const { return m_inlineEditing; }
    void setInlineEditing(bool value);

    // Checks the cart, the customer, the register, the credit limit and the lines' taxes,
    // sends the sale and, on success, hands it to printing and makes ready for the next one.
    // A call while a sale is on its way does nothing. When the cart's last sale got no answer,
    // the sales history is read first: the sale found there is the one completed; the cart
    // goes out only when the history shows that sale was not recorded.
    QCoro::Task<std::optional<PosSaleModel>> createSale();
    // One payment of the whole total by `method`, then the sale.
    // True when the sale went through (or was found recorded).
    QCoro::Task<bool> processExpressSale(QString method);
    Q_INVOKABLE void expressCheckout(const QString &method) { processExpressSale(method); }
    // The default customer, else the first loaded customer, else none.
    void resetCustomerToDefault();

    // The cashier settles the current cart's sale in doubt by hand: reads the history for it
    // again (found, it is completed; otherwise the doubt stays); takes one of the sales the
    // outcome listed for it (the cart's sold lines close and that sale's receipt follows); or,
    // after a question that says it may then be recorded twice, sends the cart again.
    Q_INVOKABLE void checkSaleAgain() { checkSaleInDoubtAgain(); }
    Q_INVOKABLE void takeRecordedSale(qint64 saleId);
    // A list of recorded sales open about a cart closed when the till moved on to another cart:
    // the cashier is told that nothing was done.
    Q_INVOKABLE void tellQuestionClosedByMove();
    Q_INVOKABLE void sendSaleAgain() { sendSaleInDoubtAgain(); }
    QCoro::Task<void> checkSaleInDoubtAgain();
    QCoro::Task<void> sendSaleInDoubtAgain();

    // ---- cashier sessions ----------------------------------------------------------------------
    kit::ListModelBase *cashierSessionsModel() { return &m_sessions; }
    const QList<PosCartSession> &cashierSessions() const { return m_sessions.items(); }
    QString currentSessionId() const { return m_currentSessionId; }
    Q_INVOKABLE void openFreshCashierSession();
    Q_INVOKABLE void switchSession(const QString &id);
    Q_INVOKABLE void closeSession(const QString &id) { closeCart(id); }
    // Closes the cart `id` (the only one is emptied instead). A cart whose sale is on its way
    // stays; one whose sale is in doubt is closed only once settled: the cashier is asked first,
    // and either keeps it or settles it now (the cart on screen, the history read again for its
    // sale: found, the cart is closed as asked; otherwise it stays and its notice offers the
    // other ways).
    QCoro::Task<void> closeCart(QString id);

    // ---- commands ----------------------------------------------------------------------------
    Q_INVOKABLE void selectCartItem(int index);
    Q_INVOKABLE void clearCartSelection() { m_cart.setSelectedLineIndex(-1); }
    // The cart panel's inline fields: 0 quantity (above 0), 1 line discount (0 or more), 2 unit
    // price with tax (0 or more). Each edit selects the line, marks inline editing and lands
    // 250 ms after the last one. Blank text waits for more typing; text that is no number in
    // range, or an edit the cart refuses, is refused with a warning and lineEditRefused.
    enum InlineField { QuantityField = 0, DiscountField = 1, PriceField = 2 };
    Q_ENUM(InlineField)
    Q_INVOKABLE void editLineInline(int index, int field, const QString &text);
    // The edit still waiting for its pause lands now (a field is left).
    Q_INVOKABLE void settlePendingEdit();
    // Completing a sale takes in every figure being edited first: the edit still waiting for its
    // pause lands now. False, said aloud, when a figure typed in a line cannot be read (that one,
    // or one refused before whose text still stands in its field): the sale does not go with the
    // figure the line had.
    bool takeInFiguresBeingEdited();

    // The quantity and an amount as the cart shows them ("2", "1.50", "0.125"; "34.50").
    Q_INVOKABLE QString formatQuantity(double quantity) const { return quantityDialogText(quantity); }
    Q_INVOKABLE QString formatAmount(double amount) const { return kit::formatFixed(amount, 2); }
    // Runs `action` 250 ms after the last call; one timer for the whole controller.
    void debounceUpdate(std::function<void()> action);
    Q_INVOKABLE void debounceUpdate(const QJSValue &action);
    Q_INVOKABLE void increaseSelectedCartItemQty();
    Q_INVOKABLE void decreaseSelectedCartItemQty();
    Q_INVOKABLE void removeSelectedCartItem();
    // Ask the view for the quantity or line-discount dialog of the selected line.
    Q_INVOKABLE void showEditSelectedQuantityDialog();
    Q_INVOKABLE void showLineDiscountDialog();
    // The dialogs' save buttons: true when the dialog may close.
    Q_INVOKABLE bool submitQuantityDialog(int index, const QString &text);
    Q_INVOKABLE bool submitLineDiscountDialog(int index, const QString &text);
    // The quantity as the receipts print it ("2", "1.50", "0.125"); the discount with 2 decimals.
    static QString quantityDialogText(double quantity);
    static QString lineDiscountDialogText(double amount);
    Q_INVOKABLE void openInvoiceDiscountFromShortcut();
    Q_INVOKABLE void openMultiPaymentFromShortcut();
    // Empties the cart on screen without asking (the cashier has said so).
    Q_INVOKABLE void clearCartForShortcut();
    // The trash icon and the clear key: the question first, then the cart is emptied. An empty
    // cart is left alone; one whose sale is in doubt takes no change and says so.
    Q_INVOKABLE void askToClearCart();
    QCoro::Task<void> clearCartWhenConfirmed();
    // Ctrl+P: the last sale's cashier receipt again (as after the sale, without asking); the
    // kitchen and the waiter get nothing.
    QCoro::Task<void> reprintLastSaleShortcut();
    Q_INVOKABLE void reprintLastSale() { reprintLastSaleShortcut(); }
    Q_INVOKABLE void showInvoiceTotalShortcut();

    // The payment bar registers itself as the owner of the two dialogs; clearing a slot only
    // takes effect while it still holds that owner.
    Q_INVOKABLE void setInvoiceDiscountDialogOwner(QObject *owner) { m_invoiceDiscountOwner = owner; }
    Q_INVOKABLE void clearInvoiceDiscountDialogOwner(QObject *owner);
    Q_INVOKABLE void setMultiPaymentDialogOwner(QObject *owner) { m_multiPaymentOwner = owner; }
    Q_INVOKABLE void clearMultiPaymentDialogOwner(QObject *owner);

    // ---- invoice position ----------------------------------------------------------------------
    int invoicePosition() const { return m_invoicePosition; }
    bool hasNextInvoice() const { return m_hasNextInvoice; }
    bool hasPreviousInvoice() const { return m_hasPreviousInvoice; }
    bool openingLatestReceipt() const { return m_openingLatestReceipt; }
    // The position of the sale among the loaded sales (-1 when it is not among them).
    void setCurrentCashierSaleById(qint64 saleId);
    QCoro::Task<void> openLatestSaleReceiptFromCashier();
    Q_INVOKABLE void openLatestReceipt() { openLatestSaleReceiptFromCashier(); }
    QCoro::Task<void> printCashierReceiptFromSalesList(PosSaleModel sale);

Q_SIGNALS:
    void selectedCustomerChanged();
    void creditSaleChanged();
    void submittingChanged();
    void sendingSecondsChanged();
    void submitStatusChanged();
    void inlineEditingChanged();
    void currentSessionIdChanged();
    void invoiceNavigationChanged();
    void openingLatestReceiptChanged();
    void quantityDialogRequested(int index, const QString &text);
    void lineDiscountDialogRequested(int index, const QString &text);
    // An inline edit was refused: the field of that line shows the line's value again.
    void lineEditRefused(int index, int field);
    void invoiceDiscountDialogRequested();
    void multiPaymentDialogRequested();
    // The cashier chose to settle the sale of a cart they were closing: it is on screen now.
    void cartToSettle();
    // A question about the cart on screen closed, answered or not.
    void cartQuestionClosed();
    // The cart on screen was cleared or sold, or another cart took its place: nothing typed for
    // it (the amount handed over) stays for the next customer.
    void nextCartOnScreen();

private:
    // Chooses the till's customer: the default customer, else the first listed; with neither,
    // none only when `evenToNone`. True when the choice changed the sale's customer.
    bool presetCustomer(bool evenToNone = false);
    std::optional<QString> selectedTableName() const;
    std::optional<QString> selectedWaiterName() const;
    void afterFirstFrame();
    QCoro::Task<void> runAfterFirstFrame();
    void ensureInitialCartSession();
    void saveCurrentSession();
    void loadSession(const PosCartSession &session);
    // Removes the session (the only one is emptied instead), whatever its sale.
    void dropSession(const QString &id);
    // The table and waiter the session's sale in doubt was sent with, selected again.
    void showTableAndWaiterSent(const QString &sessionId);
    // The customer the session's sale in doubt was sent to, selected again.
    void showCustomerSent(const QString &sessionId);
    void updateCashierInvoiceNavigationState();
    // Marks the session's sale as on its way (or its answer in); the cart on screen follows.
    void setSending(const QString &sessionId, bool value);
    void setLinesInFlight(const QString &sessionId, const QList<PosCartLine> &lines);
    void setSubmitStatus(StatusRequest status);
    void setCurrentSessionId(const QString &id);
    // The line's field no longer holds a refused text (typed anew, or its figure changed).
    void forgetUnreadFigure(const PosCartLine &line, int field);
    // The selected-line commands need a selection within the cart lines.
    bool requireSelection();
    // Follows the session's sale being sent or checked and takes what became of it.
    QCoro::Task<std::optional<PosSaleModel>> follow(QString sessionId, QCoro::Task<PosSaleOutcome::Verdict> outcome);
    // `message` is the key of the snackbar that tells the cashier the sale is done.
    void finishSale(const PosSaleModel &sale, PosSoldCart sent, const QString &message);
    // Empties the sold lines from the session they were sold from: from the cart when it is
    // still the current session (lines added since stay), else from that parked session, which
    // is closed when nothing is left in it.
    void clearSoldSession(const PosSoldCart &sold);
    // The receipt of the cart as it stands, without the sale's id and number yet.
    PrintSnapshot buildPrintSnapshot(QList<PosCartLine> lines) const;
    SaleRequest buildSaleRequest(const PosCustomerModel &customer) const;

    kit::Container &m_container;
    PosSaleRepository m_saleRepository;
    PosCartLogic m_cart;
    PosHistoryLogic m_history;
    PosPrintLogic m_printing;
    PosPaymentOptions m_payments;
    PosSaleOutcome m_outcome;
    ChangeNotice m_paymentNotice{changeGuardOf(*this, saves::guard::earlierSalePayments), {QStringLiteral("payment/")}};

    QPointer<PosController> m_posController;
    QPointer<PosCustomerController> m_customerController;
    QPointer<PosRestaurantController> m_restaurantController;
    QPointer<KotPrintingService> m_kotService;
    QList<QMetaObject::Connection> m_customerWorkers;

    std::optional<PosCustomerModel> m_selectedCustomer;
    // The customer was chosen by the till as the first listed, the default customer not read
    // yet: the default customer takes its place once read (a customer the cashier chose stays).
    bool m_firstListedPreset = false;
    bool m_creditSale = false;
    std::optional<QString> m_saleNote;
    // The cashier sessions whose sale is on its way, since when (process clock), and the lines
    // each one sent.
    QHash<QString, qint64> m_sendingSince;
    QHash<QString, QList<PosCartLine>> m_linesInFlight;
    kit::Timer m_sendingTick;
    StatusRequest m_submitStatus = StatusRequest::none;
    bool m_inlineEditing = false;

    kit::Timer m_editDebounce;
    std::function<void()> m_pendingEdit;
    // The line fields whose typed text was refused and still stands (the line keeps its figure).
    QList<std::pair<std::weak_ptr<PosCartItem>, int>> m_unreadFigures;
    QPointer<QObject> m_invoiceDiscountOwner;
    QPointer<QObject> m_multiPaymentOwner;

    PosCartSessionListModel m_sessions;
    QString m_currentSessionId;
    int m_sessionCounter = 0;

    int m_invoicePosition = -1;
    bool m_hasNextInvoice = false;
    bool m_hasPreviousInvoice = false;
    bool m_openingLatestReceipt = false;
};
