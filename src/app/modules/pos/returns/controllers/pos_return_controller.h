#pragma once
// The one controller of sell returns at the point of sale: the return against an earlier
// invoice (its lines, their quantities within bounds, the refund total and the request), the
// refund method and account shared by both kinds of return, the return without an invoice,
// and the paged list of recorded returns with the details of one.
#include "app/core/class/change_guard.h"
#include "app/core/class/change_notice.h"
#include "app/core/class/status_request.h"
#include "app/core/class/saves.h"
#include "app/data/models/pos/pos_payment_option_model.h"
#include "app/data/models/pos/pos_return_models.h"
#include "app/data/models/pos/pos_sale_model.h"
#include "app/data/repositories/pos/pos_payment_repository.h"
#include "app/data/repositories/pos/pos_return_repository.h"
#include "app/modules/pos/sale/controllers/payments/pos_payment_accounts.h"
#include "app/modules/pos/catalogue/controllers/pos_multi_product_selector_state.h"
#include "kit/container.h"
#include "kit/form_text_field.h"
#include "kit/list_model.h"
#include "kit/map_list_model.h"

#include <QHash>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class PosReturnController;

// The lines of a return; the invoice facts of a line (sold, returned before) come from the
// controller's validated invoice.
class PosReturnItemListModel : public kit::RecordListModel<PosReturnItemModel>
{
public:
    explicit PosReturnItemListModel(const PosReturnController *controller, QObject *parent = nullptr);
};

class PosReturnListModel : public kit::RecordListModel<PosReturnValidationModel>
{
public:
    explicit PosReturnListModel(QObject *parent = nullptr);
};

// The totals of a return without an invoice, unrounded. S is the sub-total with tax, D the
// discount, O the order tax, T the total tax, F the refund and B the total before tax.
struct PosDirectReturnTotals {
    double subTotal = 0;
    double discount = 0;
    double orderTax = 0;
    double totalTax = 0;
    double finalTotal = 0;
    double totalBeforeTax = 0;

    // `discountType` "none", "percentage" or any other (a fixed amount); `discountValue` the
    // number typed; `taxRate` the order tax in percent (0 for none).
    static PosDirectReturnTotals compute(const QList<PosReturnItemModel> &lines, const QString &discountType,
                                         double discountValue, double taxRate);
};

class PosReturnController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the POS bindings")
    // ---- return against an invoice
    Q_PROPERTY(StatusRequestNs::StatusRequest validateStatus READ validateStatus NOTIFY validateStatusChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest processStatus READ processStatus NOTIFY processStatusChanged)
    Q_PROPERTY(kit::ListModelBase *returnItems READ returnItemsModel CONSTANT)
    Q_PROPERTY(double returnTotal READ calculateReturnTotal NOTIFY returnItemsChanged)
    Q_PROPERTY(kit::FormTextField *refundNote READ refundNoteField CONSTANT)
    // ---- refund choice
    Q_PROPERTY(StatusRequestNs::StatusRequest paymentOptionsStatus READ paymentOptionsStatus NOTIFY paymentOptionsChanged)
    // [{value, name}]
    Q_PROPERTY(QVariantList paymentOptions READ paymentOptionItems NOTIFY paymentOptionsChanged)
    // Empty for none.
    Q_PROPERTY(QString selectedRefundMethod READ selectedRefundMethodText NOTIFY refundChoiceChanged)
    // Null for none.
    Q_PROPERTY(QVariant selectedAccountId READ selectedAccountIdVariant NOTIFY refundChoiceChanged)
    // [{id, name}] of the chosen method ("cash" when none).
    Q_PROPERTY(QVariantList refundAccounts READ refundAccountItems NOTIFY refundChoiceChanged)
    // ---- returns list and details
    Q_PROPERTY(kit::ListModelBase *returnsList READ returnsListModel CONSTANT)
    Q_PROPERTY(StatusRequestNs::StatusRequest returnsListStatus READ returnsListStatus NOTIFY returnsListChanged)
    Q_PROPERTY(bool returnsHasMore READ returnsHasMore NOTIFY returnsListChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest returnDetailsStatus READ returnDetailsStatus NOTIFY returnDetailsChanged)
    Q_PROPERTY(bool hasReturnDetails READ hasReturnDetails NOTIFY returnDetailsChanged)
    // {id, invoiceNo, date, total, items: [{name, quantity, amount}], refunds: [{method, amount}]}
    Q_PROPERTY(QVariantMap returnDetailsView READ returnDetailsView NOTIFY returnDetailsChanged)
    // ---- return without an invoice
    Q_PROPERTY(StatusRequestNs::StatusRequest directCreateDataStatus READ directCreateDataStatus NOTIFY directFormChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest directSubmitStatus READ directSubmitStatus NOTIFY directFormChanged)
    // [{id, name}]
    Q_PROPERTY(QVariantList directLocations READ directLocations NOTIFY directFormChanged)
    // [{id (null for none), name, rate}]
    Q_PROPERTY(QVariantList directTaxes READ directTaxes NOTIFY directFormChanged)
    Q_PROPERTY(QVariant directLocationId READ directLocationIdVariant NOTIFY directFormChanged)
    Q_PROPERTY(QVariant directTaxId READ directTaxIdVariant NOTIFY directFormChanged)
    Q_PROPERTY(double directTaxRate READ directTaxRate NOTIFY directFormChanged)
    Q_PROPERTY(QString directTaxName READ directTaxName NOTIFY directFormChanged)
    Q_PROPERTY(QString directDiscountType READ directDiscountType NOTIFY directFormChanged)
    Q_PROPERTY(bool hasDirectCustomer READ hasDirectCustomer NOTIFY directFormChanged)
    Q_PROPERTY(QString directCustomerName READ directCustomerNameText NOTIFY directFormChanged)
    Q_PROPERTY(kit::FormTextField *directInvoiceSearch READ directInvoiceSearchField CONSTANT)
    Q_PROPERTY(kit::FormTextField *directDiscount READ directDiscountField CONSTANT)
    Q_PROPERTY(kit::FormTextField *directCustomerSearch READ directCustomerSearchField CONSTANT)
    Q_PROPERTY(kit::FormTextField *directProductSearch READ directProductSearchField CONSTANT)
    Q_PROPERTY(kit::ListModelBase *directReturnItems READ directReturnItemsModel CONSTANT)
    Q_PROPERTY(QVariantList directInvoiceResults READ directInvoiceResults NOTIFY directResultsChanged)
    Q_PROPERTY(QVariantList directCustomerResults READ directCustomerResults NOTIFY directResultsChanged)
    Q_PROPERTY(QVariantList directProductResults READ directProductResults NOTIFY directResultsChanged)
    Q_PROPERTY(int directSummaryTick READ directSummaryTick NOTIFY directSummaryTickChanged)
    // A return in doubt and what became of the last one, until the user acts.
    Q_PROPERTY(ChangeNotice *returnNotice READ returnNotice CONSTANT)
public:
    static constexpr int kReturnsPerPage = 20;

    explicit PosReturnController(kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);
    ~PosReturnController() override;

    // ---- return against an invoice ------------------------------------------------------------
    StatusRequest validateStatus() const { return m_validateStatus; }
    StatusRequest processStatus() const { return m_processStatus; }
    const std::optional<PosReturnValidationModel> &validatedInvoice() const { return m_validatedInvoice; }
    const QList<PosReturnItemModel> &returnItems() const { return m_returnItems.items(); }
    kit::ListModelBase *returnItemsModel() { return &m_returnItems; }
    kit::FormTextField *refundNoteField() { return &m_refundNote; }

    // The location given, else the POS context's, else 1.
    int resolveLocation(std::optional<int> locationId = std::nullopt) const;

    // Checks the invoice number with the server and prepares its lines at quantity 0, then
    // loads the refund options. The number is trimmed; blank text is refused. Reports its
    // failures itself.
    QCoro::Task<bool> validateReturn(QString invoiceNo, std::optional<int> locationId = std::nullopt);
    // The cashier's return dialog: validates, goes back once and opens the return screen.
    QCoro::Task<void> validateReturnAndNavigate(QString invoiceNo);
    Q_INVOKABLE void returnInvoice(const QString &invoiceNo) { validateReturnAndNavigate(invoiceNo); }
    // Validates the sale's invoice at the current location and opens the return screen for it.
    QCoro::Task<void> startReturnForSale(PosSaleModel sale);

    // The quantity field of an invoice line, made on first use with the quantity's text.
    Q_INVOKABLE kit::FormTextField *getQtyController(qint64 sellLineId, double quantity);
    // Rewrites the field when its text differs from the quantity's text.
    Q_INVOKABLE void syncQtyController(qint64 sellLineId, double quantity);
    // Between 0 and the line's available quantity (a warning when above).
    Q_INVOKABLE void updateReturnQuantity(qint64 sellLineId, double quantity);
    // The screen's quantity field: text that is not a number counts as 0; the field then
    // shows the stored quantity unless it already reads as that number.
    Q_INVOKABLE void editReturnQuantity(qint64 sellLineId, const QString &text);
    // The minus and plus buttons (minus does nothing at 0).
    Q_INVOKABLE void stepReturnQuantity(qint64 sellLineId, int step);
    // The refund of the lines above 0: what the customer paid for them, each line at its price
    // with tax less its share of the invoice discount (the lines above the sale's final
    // total), to the cent; never more than the final total less the refunds before.
    double calculateReturnTotal() const;
    // The invoice line of a sell line id as the screen shows it: what the server held when last
    // read (after a lost answer, read again), else the validated invoice.
    const PosReturnLineModel *invoiceLine(qint64 sellLineId) const;

    // Sends the return of the lines above 0 against the sale `transactionId`. A return whose
    // answer was lost stays in doubt: the screen reads the invoice again and shows what is left
    // to return, while the lines, the refund and the return they make stay as entered; the next
    // press first looks for it among the returns the server lists (a like return, which another
    // till may have made, waits for the cashier's word). The same lines are the same return
    // (found there, nothing is sent again); other lines or quantities, or the invoice opened
    // again, are a return of their own: when the one in doubt was recorded nothing is sent, and
    // lines entered before it was recorded start over from what is left (nothing of it stays to
    // be sent again), while lines entered against a reading that showed it stay for the next press.
    QCoro::Task<bool> processReturn(qint64 transactionId);
    // The screen's submit: closes the screen when the return was recorded.
    Q_INVOKABLE void submitReturn(qint64 transactionId);
    // The facts of the sale in the return screen's argument: {id, invoiceNo, dateText}.
    Q_INVOKABLE static QVariantMap returnSaleFacts(const QVariant &argument);
    // "2" for 2, "1.5" for 1.5.
    Q_INVOKABLE static QString quantityText(double quantity);

    // ---- refund choice ---------------------------------------------------------------------------
    StatusRequest paymentOptionsStatus() const { return m_paymentOptionsStatus; }
    const QList<PosPaymentOptionModel> &paymentOptions() const { return m_paymentOptions; }
    QVariantList paymentOptionItems() const;
    const std::optional<QString> &selectedRefundMethod() const { return m_selectedRefundMethod; }
    QString selectedRefundMethodText() const { return m_selectedRefundMethod.value_or(QString()); }
    const std::optional<qint64> &selectedAccountId() const { return m_selectedAccountId; }
    QVariant selectedAccountIdVariant() const { return kit::variantOf(m_selectedAccountId); }
    QCoro::Task<void> loadPaymentOptions(int locationId);
    QList<PosAccountOptionModel> accountsForPaymentType(const QString &method) const;
    std::optional<qint64> defaultAccountIdForMethod(const QString &method) const;
    void setRefundMethod(std::optional<QString> method);
    // Empty text for none.
    Q_INVOKABLE void setRefundMethodValue(const QString &method);
    QList<PosAccountOptionModel> getRefundAccountsForSelectedMethod() const;
    QVariantList refundAccountItems() const;
    // Null for none.
    Q_INVOKABLE void setSelectedAccount(const QVariant &accountId);

    // ---- returns list and details ------------------------------------------------------------
    kit::ListModelBase *returnsListModel() { return &m_returnsList; }
    const QList<PosReturnValidationModel> &returnsList() const { return m_returnsList.items(); }
    StatusRequest returnsListStatus() const { return m_returnsListStatus; }
    bool returnsHasMore() const { return m_returnsHasMore; }
    int returnsPage() const { return m_returnsPage; }
    // With `refresh` page 1 again, the list emptied first; otherwise the next page, never
    // while one is already on its way.
    QCoro::Task<void> loadReturnsList(bool refresh = false);
    // The list's opening and its refresh: page 1 again; the notice follows every return.
    Q_INVOKABLE void refreshReturns();
    // The list's scroll position: at its end, with more to come and no refresh running, the
    // next page.
    Q_INVOKABLE void onReturnsScrolled(double pixels, double maxExtent);
    StatusRequest returnDetailsStatus() const { return m_returnDetailsStatus; }
    const std::optional<kit::Json> &returnDetails() const { return m_returnDetails; }
    bool hasReturnDetails() const { return m_returnDetails.has_value(); }
    QVariantMap returnDetailsView() const;
    QCoro::Task<void> loadReturnDetails(int returnId);
    Q_INVOKABLE void openReturnDetails(const QVariant &argument);
    Q_INVOKABLE void openReturn(qint64 returnId);
    QCoro::Task<void> printReturnReceipt(qint64 returnId);
    // The details' print action: the id in the details, else the route's argument.
    Q_INVOKABLE void printReturnDetails(const QVariant &argument);

    // ---- return without an invoice ------------------------------------------------------------
    StatusRequest directCreateDataStatus() const { return m_directCreateDataStatus; }
    StatusRequest directSubmitStatus() const { return m_directSubmitStatus; }
    QVariantList directLocations() const { return m_directLocations; }
    QVariantList directTaxes() const { return m_directTaxes; }
    const std::optional<qint64> &directLocationId() const { return m_directLocationId; }
    QVariant directLocationIdVariant() const { return kit::variantOf(m_directLocationId); }
    const std::optional<qint64> &directTaxId() const { return m_directTaxId; }
    QVariant directTaxIdVariant() const { return kit::variantOf(m_directTaxId); }
    double directTaxRate() const { return m_directTaxRate; }
    QString directTaxName() const { return m_directTaxName; }
    QString directDiscountType() const { return m_directDiscountType; }
    const std::optional<qint64> &directCustomerId() const { return m_directCustomerId; }
    bool hasDirectCustomer() const { return m_directCustomerId.has_value(); }
    QString directCustomerNameText() const { return m_directCustomerName.value_or(QString()); }
    kit::FormTextField *directInvoiceSearchField() { return &m_directInvoiceSearch; }
    kit::FormTextField *directDiscountField() { return &m_directDiscount; }
    kit::FormTextField *directCustomerSearchField() { return &m_directCustomerSearch; }
    kit::FormTextField *directProductSearchField() { return &m_directProductSearch; }
    kit::ListModelBase *directReturnItemsModel() { return &m_directItems; }
    const QList<PosReturnItemModel> &directReturnItems() const { return m_directItems.items(); }
    QVariantList directInvoiceResults() const { return m_directInvoiceResults; }
    QVariantList directCustomerResults() const { return m_directCustomerResults; }
    QVariantList directProductResults() const { return m_directProductResults; }
    int directSummaryTick() const { return m_directSummaryTick; }

    // Branches and order taxes, once per controller (asked again after a failure).
    QCoro::Task<void> loadDirectReturnCreateData();
    // The form's opening: its data, and the notice follows the returns without an invoice.
    Q_INVOKABLE void ensureDirectReturnData();
    // Keeps the customer and the lines; empties the invoice and product searches and loads
    // the branch's refund options.
    QCoro::Task<void> changeDirectLocation(std::optional<qint64> locationId);
    Q_INVOKABLE void chooseDirectLocation(const QVariant &locationId);
    // Each search answers the latest text only: a reply to an older text is dropped.
    QCoro::Task<void> searchCustomersForDirectReturn(QString text);
    Q_INVOKABLE void selectDirectCustomer(const QVariantMap &customer);
    QCoro::Task<void> searchInvoicesForDirectReturn(QString text);
    // Replaces every line with the invoice's returnable lines at 0.
    QCoro::Task<void> loadInvoiceToDirectReturn(QString invoiceNo);
    Q_INVOKABLE void loadDirectInvoice(const QString &invoiceNo) { loadInvoiceToDirectReturn(invoiceNo); }
    QCoro::Task<void> searchProductsForDirectReturn(QString text);
    QCoro::Task<void> selectDirectReturnProduct(QVariantMap product);
    Q_INVOKABLE void pickDirectProduct(const QVariantMap &product) { selectDirectReturnProduct(product); }
    // A free line of the variation, or one more of the free line already there.
    QCoro::Task<void> addDirectReturnProduct(qint64 variationId);
    // The product picker's choice: one row request after the other, in order.
    QCoro::Task<void> addDirectReturnProducts(QList<qint64> variationIds);
    Q_INVOKABLE void addPickedProducts(const QVariantList &variationIds);
    // The product picker over the catalogue's loaded page (never reloaded here); the view
    // owns it.
    Q_INVOKABLE PosMultiProductSelectorState *createProductPicker();
    // Free lines have no upper bound; invoice lines stop at what is left to return.
    Q_INVOKABLE void updateDirectReturnQuantityByIndex(int index, double quantity);
    Q_INVOKABLE void removeDirectReturnItemAt(int index);
    // "none" (the discount text becomes "0"), "fixed" or "percentage"; empty text is "none".
    Q_INVOKABLE void setDirectDiscountType(const QString &type);
    // An integer id, else no order tax.
    Q_INVOKABLE void setDirectTax(const QVariant &taxId);
    Q_INVOKABLE void refreshDirectSummary();
    // The discount text read as a number (0 when it is not one).
    double directDiscountValue() const;
    PosDirectReturnTotals directTotals() const;
    Q_INVOKABLE double calculateDirectReturnSubTotal() const { return directTotals().subTotal; }
    Q_INVOKABLE double calculateDirectReturnDiscount() const { return directTotals().discount; }
    Q_INVOKABLE double calculateDirectReturnOrderTax() const { return directTotals().orderTax; }
    Q_INVOKABLE double calculateDirectReturnTotalTax() const { return directTotals().totalTax; }
    Q_INVOKABLE double calculateDirectReturnFinalTotal() const { return directTotals().finalTotal; }
    // Checks branch, customer, lines and discount in that order (each with its warning), then
    // sends the return with its totals.
    QCoro::Task<bool> submitDirectReturn();
    // The save button: closes the screen once the return was recorded.
    Q_INVOKABLE void saveDirectReturn();

    // Returns whose answer was lost, until they are found made or plainly not made.
    const ChangeGuard &changes() const { return m_changes; }
    ChangeNotice *returnNotice() { return &m_notice; }

Q_SIGNALS:
    void directFormChanged();
    void directResultsChanged();
    void directSummaryTickChanged();
    void validateStatusChanged();
    void processStatusChanged();
    void returnItemsChanged();
    void paymentOptionsChanged();
    void refundChoiceChanged();
    void returnsListChanged();
    void returnDetailsChanged();

private:
    int itemIndex(qint64 sellLineId) const;
    void setValidateStatus(StatusRequest status);
    void setProcessStatus(StatusRequest status);
    void setRefundChoice(std::optional<QString> method, std::optional<qint64> accountId);
    PosReturnPaymentModel refundPayment(double amount) const;
    std::optional<PosPaymentMethodMetaModel> methodMeta(const QString &method) const;
    // The validated invoice as the server holds it now; none when it cannot be read or another
    // invoice was opened meanwhile.
    QCoro::Task<std::optional<PosReturnValidationModel>> readShownInvoiceAgain();
    // After a lost answer: what the server holds is shown (returned before, left to return);
    // the lines entered stay.
    QCoro::Task<void> showWhatIsHeld();
    // The lines as an earlier return found recorded leaves them: as entered, less what that
    // return gave back, or started over.
    enum class LinesAfterEarlier { kept, lessTheEarlier, startOver };
    // After an earlier return was found recorded: the invoice read again becomes the one the
    // lines are entered against, and each line keeps what was entered less what came back of it
    // since the reading it was entered against (the recorded return); unreadable, they start
    // over at 0.
    QCoro::Task<LinesAfterEarlier> startAfterEarlierReturn();
    // The lines start at 0, entered against `invoice` (what the server holds of the sale).
    void startLines(PosReturnValidationModel invoice);
    // The invoice opened afresh: a return in doubt of its sale that the server shows made is
    // settled (the cashier told), so that what is entered now is a return of its own.
    QCoro::Task<void> settleReturnShownMade(qint64 transactionId);
    // The area of a return against the sale; the notice presses that return again when settled.
    QString pressedReturn(qint64 transactionId);
    // What the notice follows: the returns of the sale whose invoice is open (that sale's alone,
    // settled by pressing its return), the returns without an invoice (by pressing that form's
    // save), or every return (the list, which has nothing to press).
    void noticeFollowsSale(qint64 transactionId);
    void noticeFollowsDirectReturns();
    void noticeFollowsEveryReturn();
    // A press from the notice: the return sent (or settled) and the screen closed once made.
    QCoro::Task<void> returnAgain(qint64 transactionId);
    QCoro::Task<void> directReturnAgain();
    // A return without an invoice found recorded after another was pressed: its lines come off
    // the form (none of it is sent twice), what else was entered stays. True when a line changed.
    bool takeOffDirectReturnInDoubt();

    kit::Container &m_container;
    ChangeGuard m_changes{saves::guard::posReturns};
    ChangeNotice m_notice{m_changes};
    PosReturnRepository m_returnRepository;
    PosPaymentRepository m_paymentRepository;

    StatusRequest m_validateStatus = StatusRequest::none;
    StatusRequest m_processStatus = StatusRequest::none;
    // The reading of the invoice the lines are entered against: their refund and the return they
    // make are reckoned on it (not moved by the reading after a lost answer: the same lines
    // pressed again are the same return).
    std::optional<PosReturnValidationModel> m_validatedInvoice;
    // What the server held when read after a lost answer, shown until the lines start anew.
    std::optional<PosReturnValidationModel> m_heldNow;
    // The sale whose returns the notice follows, while it follows one.
    std::optional<qint64> m_noticeSale;
    PosReturnItemListModel m_returnItems;
    kit::FormTextField m_refundNote;
    // Children of the controller, so that views never take them over.
    std::map<qint64, kit::FormTextField *> m_qtyControllers;

    StatusRequest m_paymentOptionsStatus = StatusRequest::none;
    QList<PosPaymentOptionModel> m_paymentOptions;
    QHash<QString, PosPaymentMethodMetaModel> m_paymentMethodMeta;
    pos::AccountsByMethod m_accountsByMethod;
    std::optional<QString> m_selectedRefundMethod;
    std::optional<qint64> m_selectedAccountId;
    std::optional<qint64> m_defaultCashAccountId;
    std::optional<qint64> m_defaultCardAccountId;
    std::optional<qint64> m_defaultBankTransferAccountId;
    std::optional<qint64> m_defaultOtherAccountId;

    PosReturnListModel m_returnsList;
    StatusRequest m_returnsListStatus = StatusRequest::none;
    int m_returnsPage = 1;
    bool m_returnsHasMore = true;
    bool m_returnsPageLoading = false;
    quint64 m_returnsGeneration = 0;
    StatusRequest m_returnDetailsStatus = StatusRequest::none;
    std::optional<kit::Json> m_returnDetails;

    StatusRequest m_directCreateDataStatus = StatusRequest::none;
    StatusRequest m_directSubmitStatus = StatusRequest::none;
    bool m_directCreateDataLoaded = false;
    QVariantList m_directLocations;
    QVariantList m_directTaxes;
    std::optional<qint64> m_directLocationId;
    std::optional<qint64> m_directCustomerId;
    std::optional<QString> m_directCustomerName;
    // The number of the invoice whose lines were loaded, sent with the return.
    std::optional<QString> m_directInvoiceNo;
    kit::FormTextField m_directInvoiceSearch;
    kit::FormTextField m_directDiscount{QStringLiteral("0")};
    kit::FormTextField m_directCustomerSearch;
    kit::FormTextField m_directProductSearch;
    std::optional<qint64> m_directTaxId;
    double m_directTaxRate = 0;
    QString m_directTaxName;
    QString m_directDiscountType = QStringLiteral("none");
    PosReturnItemListModel m_directItems;
    // The lines of the return without an invoice whose answer was lost, while they are on the form.
    QList<PosReturnItemModel> m_directInDoubt;
    QVariantList m_directInvoiceResults;
    QVariantList m_directCustomerResults;
    QVariantList m_directProductResults;
    quint64 m_customerSearchGeneration = 0;
    quint64 m_invoiceSearchGeneration = 0;
    quint64 m_productSearchGeneration = 0;
    int m_directSummaryTick = 0;
};
