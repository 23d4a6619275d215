#include "app/modules/invoice/controllers/invoice_controller.h"

#include "app/core/class/crud.h"
#include "app/core/config/app_config.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/saves.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/models/accounting/accounting_json.h"
#include "app/data/repositories/accounting/invoice/invoice_repository.h"
#include "app/data/repositories/accounting/transactions/transactions_repository.h"
#include "app/modules/home/controllers/home_controller.h"
#include "kit/clock.h"
#include "kit/decimal.h"
#include "kit/typed_number.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

namespace {

// The guard of invoices in doubt, which outlive the editor.
const QString kInvoicesGuard = saves::guard::salesInvoices;

constexpr double kGross = 1.0 + InvoiceController::vatRate;

// A typed number, read by the application's one reader. A blank field is `blankValue` (none:
// the field must be filled); anything else unreadable is none.
std::optional<kit::Decimal> fieldNumber(const QString &text, std::optional<kit::Decimal> blankValue)
{
    if (text.trimmed().isEmpty())
        return blankValue;
    return kit::typedDecimal(text);
}

// The figures of one line, read once and shared by the totals, the maps and the body.
struct LineFigures {
    std::optional<kit::Decimal> quantity, price, discount;
    double q = 0, g = 0, d = 0;
    bool percentage = false;

    explicit LineFigures(const InvoiceItem &item)
    {
        quantity = fieldNumber(item.quantity(), std::nullopt);
        price = fieldNumber(item.price(), kit::Decimal());
        discount = fieldNumber(item.discount(), kit::Decimal());
        q = quantity ? quantity->toDouble() : 0;
        g = price ? price->toDouble() : 0;
        d = discount ? discount->toDouble() : 0;
        percentage = item.discountType() == QLatin1String("percentage");
    }
    // The unit price with tax as charged, in cents, and the part of it before tax: its tax is
    // the rest, so the two always make the price.
    kit::Decimal unitPrice() const { return kit::Decimal::cents(g); }
    kit::Decimal unitPriceBeforeTax() const { return kit::Decimal::cents(unitPrice().toDouble() / kGross); }
    // A fixed discount is an amount with tax in cents; a percentage is sent as typed.
    double discountSent() const { return percentage ? d : kit::Decimal::cents(d).toDouble(); }
    // The unit price with tax less its discount, in cents: the price a row of paper shows.
    kit::Decimal unitCharged() const
    {
        const double unit = unitPrice().toDouble();
        return kit::Decimal::cents(percentage ? unit * (1 - d / 100) : unit - discountSent());
    }
    // ... and its part before tax; the tax is the rest.
    kit::Decimal unitChargedBeforeTax() const { return kit::Decimal::cents(unitCharged().toDouble() / kGross); }
    // What the line charges with tax, in cents: the quantity at that unit price.
    kit::Decimal charged() const { return unitCharged().timesToCents(q); }
};

QString amountText(const std::optional<kit::Decimal> &value) { return value.value_or(kit::Decimal()).toString(); }

} // namespace

InvoiceController::InvoiceController(InvoiceRepository *repository, CrudJson *crudJson, ExcelExportService *excel, ShareService *share,
                                     PrintService *print, QObject *parent)
    : QObject(parent), m_repository(repository), m_crudJson(crudJson), m_excel(excel), m_share(share), m_print(print),
      m_saveNotice(lastingChangeGuard(kInvoicesGuard))
{
    // A look at an invoice in doubt after a restart reads the sales through this reader.
    TransactionsRepository::registerListReader();
    // Settled from the notice, the editor's save is pressed again (when it holds an invoice).
    m_saveNotice.setRetry([this]() { return m_items.isEmpty() ? ChangeNotice::nothingToPress() : saveInvoice(); });
    connect(&m_saveNotice, &ChangeNotice::settledByHand, this, [this] { refreshDashboard(); });
}

InvoiceController::~InvoiceController() { clearItems(); }

void InvoiceController::onInit()
{
    const QVariant arguments = nav::currentArguments();
    if (arguments.canConvert<QVariantMap>())
        m_pendingScan = arguments.toMap();
    fetchInitialData();
}

void InvoiceController::setInvoiceName(const QString &text)
{
    if (m_invoiceName == text)
        return;
    m_invoiceName = text;
    Q_EMIT headerChanged();
}

void InvoiceController::setInvoiceNumber(const QString &text)
{
    if (m_invoiceNumber == text)
        return;
    m_invoiceNumber = text;
    Q_EMIT headerChanged();
}

void InvoiceController::setDiscountText(const QString &text)
{
    if (m_discountText == text)
        return;
    m_discountText = text;
    Q_EMIT headerChanged();
    calculateFinalTotals();
}

void InvoiceController::setDiscountType(const QString &type)
{
    if (m_discountType == type)
        return;
    m_discountType = type;
    Q_EMIT headerChanged();
    calculateFinalTotals();
}

namespace {

// "name (code)" for the pickers. The code is isolated from the name, so that beside an Arabic
// name a Latin code keeps its brackets on both sides of it and the whole stays in order.
QString nameWithCode(const QString &name, const QString &code)
{
    return name + QStringLiteral(" (\u2068") + code + QStringLiteral("\u2069)");
}

} // namespace

QStringList InvoiceController::contactLabels() const
{
    QStringList out;
    for (const ContactModel &c : m_contacts)
        out << nameWithCode(c.name, c.contactId.value_or(QString()));
    return out;
}

QStringList InvoiceController::productLabels() const
{
    QStringList out;
    for (const ProductModel &p : m_products)
        out << nameWithCode(p.name, p.sku);
    return out;
}

QStringList InvoiceController::paymentMethodNames() const
{
    QStringList out;
    for (const PaymentMethodModel &m : m_paymentMethods)
        out << m.name;
    return out;
}

int InvoiceController::selectedCustomerIndex() const
{
    if (!m_selectedCustomer)
        return -1;
    for (int i = 0; i < m_contacts.size(); ++i)
        if (m_contacts.at(i).id == m_selectedCustomer->id)
            return i;
    return -1;
}

int InvoiceController::selectedPaymentMethodIndex() const
{
    if (!m_selectedPaymentMethod)
        return -1;
    for (int i = 0; i < m_paymentMethods.size(); ++i)
        if (m_paymentMethods.at(i).id == m_selectedPaymentMethod->id)
            return i;
    return -1;
}

bool InvoiceController::canExport() const
{
    if (m_items.isEmpty() || !m_selectedCustomer)
        return false;
    for (const InvoiceItem *item : m_items)
        if (!item->hasProduct())
            return false;
    return true;
}

void InvoiceController::setPageStatus(StatusRequest status)
{
    if (m_pageStatus == status)
        return;
    m_pageStatus = status;
    Q_EMIT pageStatusChanged();
}

void InvoiceController::setSaveStatus(StatusRequest status)
{
    if (m_saveStatus == status)
        return;
    m_saveStatus = status;
    Q_EMIT saveStatusChanged();
}

InvoiceItem *InvoiceController::makeItem()
{
    auto *item = new InvoiceItem([this] { calculateFinalTotals(); }, this);
    return item;
}

void InvoiceController::clearItems()
{
    m_itemsModel.clear();
    qDeleteAll(m_items);
    m_items.clear();
}

void InvoiceController::addNewItem()
{
    InvoiceItem *item = makeItem();
    m_items << item;
    m_itemsModel.append(item);
    // The export rule looks at every line.
    Q_EMIT totalsChanged();
}

void InvoiceController::removeItem(int index)
{
    if (m_items.size() < 2) {
        feedback::warningSnackbar(QStringLiteral("Info"), QStringLiteral("Cannot remove the last item."));
        return;
    }
    if (index < 0 || index >= m_items.size())
        return;
    InvoiceItem *item = m_items.takeAt(index);
    m_itemsModel.removeAt(index);
    item->deleteLater();
    calculateFinalTotals();
}

void InvoiceController::selectCustomer(int index)
{
    if (index < 0 || index >= m_contacts.size())
        return;
    m_selectedCustomer = m_contacts.at(index);
    Q_EMIT selectionChanged();
    Q_EMIT totalsChanged();
}

void InvoiceController::selectProduct(int line, int productIndex)
{
    if (line < 0 || line >= m_items.size() || productIndex < 0 || productIndex >= m_products.size())
        return;
    m_items.at(line)->setProduct(m_products.at(productIndex), productIndex);
}

void InvoiceController::selectPaymentMethod(int index)
{
    if (index < 0 || index >= m_paymentMethods.size())
        return;
    m_selectedPaymentMethod = m_paymentMethods.at(index);
    Q_EMIT selectionChanged();
}

void InvoiceController::calculateFinalTotals()
{
    // Every figure in whole cents, each row of the block before tax but the tax itself, so that
    // subtotal - discount + tax is the total as shown. The total is what the lines charge with
    // tax less the invoice discount (typed with tax); the part of it before tax is taken from
    // it and the tax is the rest, and the discount before tax is what separates that part from
    // the lines' own part before tax.
    kit::Decimal charged;
    for (const InvoiceItem *item : std::as_const(m_items))
        charged += LineFigures(*item).charged();
    const kit::Decimal total = charged - invoiceDiscountCharged(charged);
    const kit::Decimal subtotal = kit::Decimal::cents(charged.toDouble() / kGross);
    const kit::Decimal beforeTax = kit::Decimal::cents(total.toDouble() / kGross);
    m_subtotal = subtotal.toDouble();
    m_discountAmount = (subtotal - beforeTax).toDouble();
    m_taxAmount = (total - beforeTax).toDouble();
    m_grandTotal = total.toDouble();
    Q_EMIT totalsChanged();
}

kit::Decimal InvoiceController::invoiceDiscountCharged(kit::Decimal charged) const
{
    const kit::Decimal v = fieldNumber(m_discountText, kit::Decimal()).value_or(kit::Decimal());
    return m_discountType == QLatin1String("fixed") ? v.rounded(2) : kit::Decimal::cents(charged.toDouble() * (v.toDouble() / 100));
}

std::optional<QString> InvoiceController::figuresRefusal() const
{
    const std::optional<kit::Decimal> invoiceDiscount = fieldNumber(m_discountText, kit::Decimal());
    for (const InvoiceItem *item : m_items) {
        const LineFigures f(*item);
        if (!f.quantity || !f.quantity->isPositive())
            return QStringLiteral("The quantity of every item must be a number above zero.");
        if (!f.price || !f.discount)
            return QStringLiteral("Prices and discounts must be numbers written with a point, such as 1.5.");
        if (f.price->units() < 0 || f.discount->units() < 0)
            return QStringLiteral("Prices and discounts cannot be negative.");
        if (f.percentage ? *f.discount > kit::Decimal::fromInt(100) : *f.discount > *f.price)
            return QStringLiteral("An item's discount cannot exceed its price or 100%.");
    }
    if (!invoiceDiscount)
        return QStringLiteral("Prices and discounts must be numbers written with a point, such as 1.5.");
    if (invoiceDiscount->units() < 0)
        return QStringLiteral("Prices and discounts cannot be negative.");
    const bool percentage = m_discountType == QLatin1String("percentage");
    // A small tolerance: the fixed discount is compared before tax, as the totals take it.
    if (percentage ? *invoiceDiscount > kit::Decimal::fromInt(100) : m_discountAmount > m_subtotal + 1e-9)
        return QStringLiteral("The invoice discount cannot exceed the subtotal or 100%.");
    return std::nullopt;
}

kit::Json InvoiceController::lineExportMaps() const
{
    kit::Json lines = kit::Json::array();
    for (const InvoiceItem *item : m_items) {
        // In cents, each row adding up as printed and charging what the totals were made from.
        const LineFigures f(*item);
        const kit::Decimal price = f.unitPriceBeforeTax(), net = f.unitChargedBeforeTax(), withTax = f.unitCharged();
        kit::Json line = kit::Json::object();
        line["name"] = kit::toStd(item->product() ? item->product()->name : QStringLiteral("N/A"));
        line["quantity"] = f.q;
        line["unitPriceExTax"] = price.toDouble();
        line["unitDiscountAmount"] = (price - net).toDouble();
        line["netUnitPriceExTax"] = net.toDouble();
        line["unitTaxAmount"] = (withTax - net).toDouble();
        line["finalUnitPriceIncTax"] = withTax.toDouble();
        line["lineTotal"] = f.charged().toDouble();
        lines.push_back(std::move(line));
    }
    return lines;
}

kit::Json InvoiceController::invoiceExportMap() const
{
    kit::Json map = kit::Json::object();
    map["invoiceNumber"] = kit::toStd(m_invoiceNumber);
    map["invoiceName"] = kit::toStd(m_invoiceName);
    map["invoiceDate"] = kit::toStd(kit::Clock::instance().now().date().toString(QStringLiteral("yyyy-MM-dd")));
    map["sellerName"] = kit::toStd(m_sellerName.trimmed());
    map["sellerCR"] = kit::toStd(m_sellerCr.trimmed());
    map["sellerAddress"] = kit::toStd(m_sellerAddress.trimmed());
    map["buyerName"] = kit::toStd(m_selectedCustomer ? m_selectedCustomer->name : QString());
    map["buyerId"] = kit::toStd(m_buyerId.trimmed());
    map["buyerAddress"] = kit::toStd(m_buyerAddress.trimmed());
    map["items"] = lineExportMaps();
    map["subtotal"] = m_subtotal;
    map["discount"] = m_discountAmount;
    map["tax"] = m_taxAmount;
    map["grandTotal"] = m_grandTotal;
    return map;
}

kit::Json InvoiceController::printMap() const
{
    kit::Json map = kit::Json::object();
    map["items"] = lineExportMaps();
    map["subtotal"] = m_subtotal;
    map["tax"] = m_taxAmount;
    map["grandTotal"] = m_grandTotal;
    map["discount"] = m_discountAmount;
    return map;
}

kit::Json InvoiceController::saveBody() const
{
    kit::Json body = kit::Json::object();
    body["contact_id"] = m_selectedCustomer ? m_selectedCustomer->id : 0;
    body["location_id"] = m_locationId;
    body["transaction_date"] = kit::toStd(kit::Clock::instance().now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    body["discount_type"] = kit::toStd(m_discountType);
    // A fixed discount is money: the cent figure the total takes off.
    const std::optional<kit::Decimal> discount = fieldNumber(m_discountText, kit::Decimal());
    body["discount_amount"] = kit::toStd(amountText(discount && m_discountType == QLatin1String("fixed") ? std::optional<kit::Decimal>(discount->rounded(2)) : discount));
    body["tax_id"] = nullptr;
    kit::Json products = kit::Json::array();
    for (const InvoiceItem *item : m_items) {
        const LineFigures f(*item);
        kit::Json line = kit::Json::object();
        line["product_id"] = item->product() ? item->product()->productId : 0;
        line["variation_id"] = item->product() ? item->product()->variationId : 0;
        line["quantity"] = f.q;
        line["unit_price"] = f.unitPriceBeforeTax().toDouble();
        line["unit_price_inc_tax"] = f.unitPrice().toDouble();
        line["line_discount_type"] = kit::toStd(item->discountType());
        // A number, as the line's quantity and prices are: a server that validates it as one
        // refuses the invoice otherwise. (The invoice's own discount_amount goes as text.)
        line["line_discount_amount"] = f.discountSent();
        line["item_tax"] = (f.unitPrice() - f.unitPriceBeforeTax()).toDouble();
        line["tax_id"] = nullptr;
        products.push_back(std::move(line));
    }
    body["products"] = std::move(products);
    kit::Json payment = kit::Json::object();
    payment["amount"] = m_grandTotal;
    payment["method"] = kit::toStd(m_selectedPaymentMethod ? m_selectedPaymentMethod->name.toLower() : QStringLiteral("cash"));
    if (m_selectedPaymentMethod && m_selectedPaymentMethod->accountId)
        payment["account_id"] = *m_selectedPaymentMethod->accountId;
    body["payment"] = kit::Json::array({payment});
    body["additional_notes"] = kit::toStd(m_invoiceName);
    body["ref_no"] = kit::toStd(m_invoiceNumber);
    return body;
}

QCoro::Task<void> InvoiceController::fetchInitialData()
{
    QPointer<InvoiceController> self(this);
    setPageStatus(StatusRequest::loading);
    InvoiceRepository *repository = m_repository;
    // The three lists are asked for together.
    QCoro::Task<Result<QList<ContactModel>>> contactsTask = repository->getContacts();
    QCoro::Task<Result<QList<ProductModel>>> productsTask = repository->getProducts();
    QCoro::Task<Result<QList<PaymentMethodModel>>> methodsTask = repository->getPaymentMethods();
    Result<QList<ContactModel>> contacts = co_await std::move(contactsTask);
    Result<QList<ProductModel>> products = co_await std::move(productsTask);
    Result<QList<PaymentMethodModel>> methods = co_await std::move(methodsTask);
    if (!self)
        co_return;
    bool failed = false;
    if (contacts.isSuccess()) {
        m_contacts = std::move(contacts).value();
        if (!m_contacts.isEmpty())
            m_selectedCustomer = m_contacts.first();
    } else {
        failed = true;
    }
    if (products.isSuccess())
        m_products = std::move(products).value();
    else
        failed = true;
    if (methods.isSuccess()) {
        m_paymentMethods = std::move(methods).value();
        if (!m_paymentMethods.isEmpty())
            m_selectedPaymentMethod = m_paymentMethods.first();
    } else {
        failed = true;
    }
    Q_EMIT listsChanged();
    Q_EMIT selectionChanged();
    if (failed) {
        setPageStatus(StatusRequest::serverfailure);
        feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("Failed to load initial data."));
        co_return;
    }
    setPageStatus(StatusRequest::success);
    if (m_items.isEmpty())
        addNewItem();
    if (!m_pendingScan.isEmpty())
        applyCombinedInvoice(std::exchange(m_pendingScan, {}));
}

void InvoiceController::refreshDashboard()
{
    if (kit::Container::instance().isLive<HomePageControllerImp>())
        kit::Container::instance().find<HomePageControllerImp>()->fetchDashboardData();
}

namespace {

// Invoices in doubt outlive the editor: one opened anew for the same invoice looks for it first.
ChangeGuard &invoicesGuard() { return lastingChangeGuard(kInvoicesGuard); }

const QString kNewInvoice = QStringLiteral("invoice/new");

// An invoice as the user knows it: by its number and total.
ChangeKey invoiceChange(const kit::Json &body, double grandTotal)
{
    const QString number = kit::fromStd(body.value("ref_no", std::string()));
    const QString total = kit::formatFixed(grandTotal);
    return ChangeKey(kNewInvoice, number.isEmpty() ? total : number + QStringLiteral(" · ") + total);
}

} // namespace

QCoro::Task<void> InvoiceController::saveInvoice()
{
    QPointer<InvoiceController> self(this);
    const nav::Screen editor = nav::Screen::onTop();
    if (!m_selectedCustomer) {
        feedback::errorSnackbar(QStringLiteral("Missing Data"), QStringLiteral("Please select a customer."));
        co_return;
    }
    for (const InvoiceItem *item : std::as_const(m_items)) {
        if (!item->hasProduct()) {
            feedback::errorSnackbar(QStringLiteral("Missing Data"), QStringLiteral("Please select a product for all items."));
            co_return;
        }
    }
    if (const std::optional<QString> refusal = figuresRefusal()) {
        feedback::errorSnackbar(QStringLiteral("Invalid Data"), *refusal);
        co_return;
    }
    if (!m_selectedPaymentMethod) {
        feedback::errorSnackbar(QStringLiteral("Missing Data"), QStringLiteral("Please select a payment method."));
        co_return;
    }
    setSaveStatus(StatusRequest::loading);
    const QString url = AppConfig::url(QStringLiteral("/api/v1/accounting/sells"));
    kit::Json body = saveBody();
    ChangeKey key = invoiceChange(body, m_grandTotal);
    // Dated when it is made; the invoice in doubt pressed again goes out as it was first sent.
    kit::Json undated = body;
    undated.erase("transaction_date");
    const QDateTime made = invoicesGuard().momentOf(key, kit::dumpJson(undated));
    body["transaction_date"] = kit::toStd(made.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    // A saved invoice shows among the sales with its total on its day.
    const QString day = kit::fromStd(body.at("transaction_date").get<std::string>());
    ChangeProbe<ListedRecords> probe = change_probe::added(TransactionsRepository::recordPrint(m_grandTotal, day),
                                                           TransactionsRepository::listReader(QStringLiteral("sell")));
    auto send = [crud = m_crudJson, url, body]() { return crud->postData(url, body); };
    const auto change = co_await invoicesGuard().send(key, std::move(probe), send, successFlagOutcome);
    if (!self || change.onItsWay())
        co_return;
    m_saveNotice.tell(change);
    if (change.outcome == ChangeOutcome::unknown || change.outcome == ChangeOutcome::earlierFoundDone) {
        // It may have been saved, or an earlier invoice was and this one waits for a press of its
        // own: the editor stays as typed, the dashboard shows what the server holds.
        setSaveStatus(StatusRequest::none);
        refreshDashboard();
        co_return;
    }
    if (change.refusedAndTold()) {
        // Nothing was sent, and the user was told why: one refusal, one message.
        setSaveStatus(StatusRequest::none);
        co_return;
    }
    const JsonResult &result = change.answer;
    if (change.outcome == ChangeOutcome::refused && result.isFailure()) {
        setSaveStatus(result.failure());
        feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("Failed to save the invoice."));
        co_return;
    }
    if (change.outcome == ChangeOutcome::refused) {
        setSaveStatus(StatusRequest::failure);
        std::optional<QString> details;
        accounting::read::text(result.value(), "error_details", details);
        feedback::errorSnackbar(QStringLiteral("Save Failed"), details.value_or(QStringLiteral("An unknown error occurred.")));
        co_return;
    }
    setSaveStatus(StatusRequest::success);
    if (change.outcome == ChangeOutcome::done)
        feedback::successSnackbar(QStringLiteral("Success"), QStringLiteral("Invoice saved successfully!"));
    refreshDashboard();
    // The last step: the editor's route takes this controller with it.
    editor.leave();
}
