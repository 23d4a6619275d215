/*
 * Drives the invoice editor's controller against a loopback server, from loading its three lists
 * to the request that saves a sale. The fixture registers recording doubles for sharing and
 * printing and prepares the lists; a test then opens the editor through its route and changes its
 * lines. Money is checked both as the figures shown and as the cents sent. The tests of lost
 * answers use a server that keeps its sales, so that a save can be looked for before it is sent
 * again. The controller pointer must be fetched anew after an opening, since closing the editor
 * destroys the old one.
 */
#include "app/modules/invoice/controllers/invoice_controller.h"
#include "app/core/class/crud.h"
#include "app/core/services/excel_export_service.h"
#include "app/modules/invoice/bindings/invoice_binding.h"
#include "kit/container.h"
#include "support/doubt_roads.h"
#include "support/bookkeeping_fixture.h"
#include "support/listed_pages.h"
#include "support/report_doubles.h"
#include "support/record_book.h"
#include "support/served_state.h"

#include <QDir>
#include <QPointer>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

using feedback::Kind;

const QString kContacts = QStringLiteral("/api/v1/accounting/data/contacts");
const QString kProducts = QStringLiteral("/api/v1/accounting/data/products");
const QString kMethods = QStringLiteral("/api/v1/accounting/data/payment-methods");
const QString kSells = QStringLiteral("/api/v1/accounting/sells");

class InvoiceControllerTest : public test::BookkeepingFixture
{
protected:
    InvoiceControllerTest()
    {
        // Only the editor's route has a binding; opening it runs InvoiceBinding::dependencies,
        // after which the controller can be found in the container.
        router().setRoutes(testRoutes({{"/home_view", {}}, {"/whatsapp_verification_view", {}}, {"/AddInvoiceView", &InvoiceBinding::dependencies}}));
        auto &di = kit::Container::instance();
        // The container owns the double through the unique_ptr; the raw pointer is kept only to
        // read what was recorded. It is registered before a route is opened, so that the
        // controller finds the double.
        share = new test::RecordingShareService;
        di.put<ShareService>(std::unique_ptr<ShareService>(share));
        printer = new test::RecordingPrintService;
        di.put<PrintService>(std::unique_ptr<PrintService>(printer));
        excel = di.put(std::make_unique<ExcelExportService>());
        di.put(std::make_unique<CrudJson>());
        excel->setOutputDirectory(env.dir() + QStringLiteral("/documents"));
        // The second contact has no contact_id, which gives the empty brackets in its label, and
        // the second product below has its price as text. The load test checks how both are read.
        server.on("GET", kContacts, 200,
                  json({{"success", true},
                        {"data", {{{"id", 5}, {"name", "Acme Trading"}, {"contact_id", "C-5"}}, {{"id", 6}, {"name", "Noor Stores"}}}}}));
        server.on("GET", kProducts, 200,
                  json({{"success", true},
                        {"data",
                         {{{"product_id", 1}, {"variation_id", 11}, {"name", "Fresh Milk 1L"}, {"sku", "M1"}, {"selling_price", 23}},
                          {{"product_id", 2}, {"variation_id", 22}, {"name", "Milk"}, {"sku", "M2"}, {"selling_price", "12.50"}}}}}));
        server.on("GET", kMethods, 200,
                  json({{"success", true}, {"data", {{{"id", 1}, {"name", "Cash"}, {"account_id", 31}}, {{"id", 2}, {"name", "Card"}}}}}));
    }

    void openEditor(const QVariant &arguments = {})
    {
        open(QStringLiteral("/AddInvoiceView"), arguments);
        // The ASSERT lines leave only this method and not the test that called it, so a failed
        // opening is reported here while the test goes on.
        controller = kit::Container::instance().find<InvoiceController>();
        ASSERT_TRUE(controller);
        ASSERT_TRUE(waitUntil([this] { return controller->pageStatus() != StatusRequest::loading; }));
    }

    // The editor opened over the home screen, its lists loaded.
    void openFromHome()
    {
        // With the home screen underneath, closing the editor after a save leads back to
        // /home_view, which is how the tests see that it closed.
        open(QStringLiteral("/home_view"));
        router().toNamed(QStringLiteral("/AddInvoiceView"));
        controller = kit::Container::instance().find<InvoiceController>();
        ASSERT_TRUE(waitUntil([this] { return controller->pageStatus() != StatusRequest::loading; }));
    }

    InvoiceItem *line(int i) const { return controller->items().at(i); }
    // The sale found behind a lost answer may be another device's: named, the editor waits for
    // its user, who says it is theirs.
    void sayTheLikeSaleIsMine()
    {
        // An empty likeRecord() would mean that no similar sale was put before the user. The
        // editor must still be open at this point, as it closes only after the answer yes.
        EXPECT_FALSE(controller->saveNotice()->likeRecord().isEmpty());
        EXPECT_EQ(currentRoute(), QStringLiteral("/AddInvoiceView"));
        test::run(controller->saveNotice()->settleByHand(Appeared::yes));
    }

    InvoiceController *controller = nullptr;
    test::RecordingShareService *share = nullptr;
    test::RecordingPrintService *printer = nullptr;
    ExcelExportService *excel = nullptr;
};

TEST_F(InvoiceControllerTest, LoadPreselectsAndStartsWithOneEmptyLine)
{
    openEditor();
    EXPECT_EQ(controller->pageStatus(), StatusRequest::success);
    // The code is isolated from the name (a Latin code beside an Arabic name keeps its brackets).
    EXPECT_EQ(controller->contactLabels(),
              QStringList({QStringLiteral("Acme Trading (\u2068C-5\u2069)"), QStringLiteral("Noor Stores (\u2068\u2069)")}));
    EXPECT_EQ(controller->productLabels().value(0), QStringLiteral("Fresh Milk 1L (\u2068M1\u2069)"));
    EXPECT_EQ(controller->selectedCustomer()->id, 5);
    EXPECT_EQ(controller->selectedPaymentMethod()->name, QStringLiteral("Cash"));
    EXPECT_EQ(controller->products().at(1).sellingPrice, 12.5);
    ASSERT_EQ(controller->items().size(), 1);
    EXPECT_EQ(line(0)->quantity(), QStringLiteral("1"));
    EXPECT_EQ(line(0)->price(), QStringLiteral("0.0"));
    EXPECT_FALSE(controller->canExport());
    // A line without a product cannot be exported; choosing one fills in its price, 23 written as
    // 23.00, and makes the export possible.
    controller->selectProduct(0, 0);
    EXPECT_EQ(line(0)->price(), QStringLiteral("23.00"));
    EXPECT_TRUE(controller->canExport());

    controller->removeItem(0);
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "Info", "Cannot remove the last item."));
    EXPECT_EQ(controller->items().size(), 1);
}

TEST_F(InvoiceControllerTest, AListThatFailsFailsTheLoadAndKeepsTheOthers)
{
    // success as the text "true" is not taken for true, so this list fails although the status is
    // 200. The contacts that were read stay, but the first empty line is not added after a failed
    // load.
    server.on("GET", kMethods, 200, R"({"success": "true", "data": []})");
    openEditor();
    EXPECT_EQ(controller->pageStatus(), StatusRequest::serverfailure);
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "Error", "Failed to load initial data."));
    EXPECT_EQ(controller->contacts().size(), 2);
    EXPECT_TRUE(controller->items().isEmpty());
}

TEST_F(InvoiceControllerTest, TotalsTable)
{
    struct Case {
        const char *name;
        QString price, quantity, discount, discountType, invoiceDiscount, invoiceType;
        double subtotal, discountAmount, tax, total;
    };
    // Prices include the tax of 15 %. First case: 3 x (23 - 2.30) = 62.10, before tax 62.10 / 1.15
    // = 54.00. Less 5.75 the total is 56.35, before tax 49.00, so the discount shows as 54.00 -
    // 49.00 = 5.00 and the tax as 56.35 - 49.00 = 7.35. In the last case 64.50 / 1.15 = 56.09,
    // which gives 64.78 - 56.09 = 8.69 and 64.50 - 56.09 = 8.41.
    const Case cases[] = {
        {"fixed line and invoice discounts", "23", "3", "2.3", "fixed", "5.75", "fixed", 54.00, 5.00, 7.35, 56.35},
        {"percentage invoice discount", "115", "2", "11.5", "fixed", "10", "percentage", 180, 18, 24.3, 186.3},
        {"Arabic-Indic digits", QString::fromUtf8("١١٥"), QString::fromUtf8("۲"), QString::fromUtf8("١١٫٥"), "fixed", QString::fromUtf8("١٠"),
         "percentage", 180, 18, 24.3, 186.3},
        {"percentage line discount of 100", "115", "2", "100", "percentage", "0", "fixed", 0, 0, 0, 0},
        {"unreadable quantity counts nothing", "115", "abc", "0", "fixed", "0", "fixed", 0, 0, 0, 0},
        {"decimal comma in the invoice discount counts 0", "10", "1", "0", "fixed", "1,5", "fixed", 8.70, 0, 1.30, 10},
        // A fixed discount of 10 on 74.50: the total stays 64.50 and the block adds up to it.
        {"a fixed discount in cents", "74.50", "1", "0", "fixed", "10", "fixed", 64.78, 8.69, 8.41, 64.50},
    };
    openEditor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        line(0)->setPrice(c.price);
        line(0)->setQuantity(c.quantity);
        line(0)->setDiscount(c.discount);
        line(0)->setDiscountType(c.discountType);
        controller->setDiscountType(c.invoiceType);
        // Figures are worked out even for texts that a save refuses: 1,5 counts as no discount
        // here, while the test of refusals shows that it cannot be saved.
        controller->setDiscountText(c.invoiceDiscount);
        EXPECT_NEAR(controller->subtotal(), c.subtotal, 1e-9);
        EXPECT_NEAR(controller->discountAmount(), c.discountAmount, 1e-9);
        EXPECT_NEAR(controller->taxAmount(), c.tax, 1e-9);
        EXPECT_NEAR(controller->grandTotal(), c.total, 1e-9);
    }
}

// Over generated invoices (one to four lines, prices in cents, whole and part quantities, fixed and
// percentage discounts on the lines and on the invoice): every figure of the totals block is a
// whole cent, the block adds up as shown (subtotal - discount + tax = total, each row before tax
// but the tax), the tax is the 15 % of what the block shows before tax to the cent, and the total
// is what the lines charge with tax less the invoice discount. Saved through the server, the body
// carries those cents: each line's price before tax and its tax make the price, and the payment is
// the total shown.
TEST_F(InvoiceControllerTest, GeneratedInvoicesAddUpAsShownAndSendTheCentsShown)
{
    test::VirtualTime time;
    server.on("POST", kSells, 200, R"({"success": true})");
    // A fixed seed brings up the same invoices in each run, so a failure can be repeated. Changing
    // the order or number of the below() calls changes the invoices that come after.
    std::mt19937 random(55);
    // Gives 0 to n - 1 and needs n of at least 1, which is why a bound that can work out as 0 has
    // 1 added to it.
    const auto below = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    // A cent is 10,000 units, so 1 is 1,000,000 units and money(2300) is 23.00. isCents below uses
    // the same scale, where a remainder means a fraction of a cent.
    const auto money = [](qint64 cents) { return kit::Decimal::fromUnits(cents * 10'000); };
    const auto decimal = [](double value) { return kit::Decimal::fromJson(kit::Json(value)).value_or(kit::Decimal()); };
    const auto isCents = [](const kit::Decimal &value) { return value.units() % 10'000 == 0; };
    int saved = 0;
    for (int i = 0; i < 200; ++i) {
        open(QStringLiteral("/home_view"));
        router().toNamed(QStringLiteral("/AddInvoiceView"));
        controller = kit::Container::instance().find<InvoiceController>();
        ASSERT_TRUE(waitUntil([this] { return controller->pageStatus() != StatusRequest::loading; }));
        const int lines = 1 + below(4);
        kit::Decimal charged; // what the lines charge with tax, whole quantities and fixed discounts only
        // Goes false as soon as one line has a part quantity or a percentage, since charged then
        // no longer gives the total to expect.
        bool exact = true;
        QString trace;
        for (int l = 0; l < lines; ++l) {
            if (l > 0)
                controller->addNewItem();
            controller->selectProduct(l, below(2));
            const kit::Decimal price = money(1 + below(20000));
            const bool wholeQuantity = below(3) > 0;
            // The digits after the point are put in without a leading zero: 3 and 7 make 3.7, not
            // 3.07. The second number starts at 1, so the quantity is above zero and is not
            // refused.
            const QString quantity = wholeQuantity ? QString::number(1 + below(9)) : QStringLiteral("%1.%2").arg(below(5)).arg(1 + below(99));
            const bool percentage = below(3) == 0;
            // A fixed discount is at most half the price: for 23.00 the bound is 2300 / 2 + 1 =
            // 1151, so 0.00 to 11.50. With a price of 0.01 the half is 0 and the added 1 keeps
            // below() valid. A percentage stays under 60.
            const kit::Decimal discount = percentage ? kit::Decimal::fromInt(below(60)) : money(below(int(price.units() / 10'000 / 2) + 1));
            line(l)->setPrice(price.toString());
            line(l)->setQuantity(quantity);
            line(l)->setDiscountType(percentage ? QStringLiteral("percentage") : QStringLiteral("fixed"));
            line(l)->setDiscount(discount.toString());
            trace += QStringLiteral(" [%1 x %2 less %3%4]").arg(quantity, price.toString(), discount.toString(), percentage ? QStringLiteral("%") : QString());
            exact = exact && wholeQuantity && !percentage;
            // Adds the price less its discount once per piece instead of multiplying, so the
            // expected total is a plain sum that owes nothing to the rounding under test.
            for (int n = 0; wholeQuantity && n < quantity.toInt(); ++n)
                charged += price - discount;
        }
        const bool invoicePercentage = below(2) == 0;
        const kit::Decimal invoiceDiscount = invoicePercentage ? kit::Decimal::fromInt(below(30)) : money(below(1000));
        controller->setDiscountType(invoicePercentage ? QStringLiteral("percentage") : QStringLiteral("fixed"));
        controller->setDiscountText(invoiceDiscount.toString());
        trace += QStringLiteral(" less %1%2").arg(invoiceDiscount.toString(), invoicePercentage ? QStringLiteral("%") : QString());
        SCOPED_TRACE(trace.toStdString());
        if (controller->figuresRefusal())
            continue; // a discount above what it reduces: refused, nothing to add up

        const kit::Decimal subtotal = decimal(controller->subtotal()), discount = decimal(controller->discountAmount()),
                           tax = decimal(controller->taxAmount()), total = decimal(controller->grandTotal());
        for (const kit::Decimal &figure : {subtotal, discount, tax, total})
            EXPECT_TRUE(isCents(figure)) << figure.toString().toStdString();
        EXPECT_EQ(subtotal - discount + tax, total) << "the block adds up as shown";
        // The tax shown makes up the difference between the net and the total, so it can be off 15
        // % by part of a cent. With 64.78 - 8.69 = 56.09 the product is 8.4135 and the tax 8.41;
        // one cent is allowed.
        EXPECT_LE((decimal(0.15 * (subtotal - discount).toDouble()) - tax).abs(), money(1)) << "the tax of what the block shows before tax";
        if (exact && !invoicePercentage) {
            EXPECT_EQ(total, charged - invoiceDiscount) << "the total is what the lines charge less the discount";
        }

        // The paper: each row adds up as printed (price before tax less its discount is the net,
        // the net and its tax the price with tax, the line total that price times the quantity),
        // and the rows charge what the block was made from.
        kit::Decimal rowsCharged;
        const kit::Json paper = controller->printMap();
        for (const kit::Json &row : paper["items"]) {
            const kit::Decimal price = decimal(row["unitPriceExTax"].get<double>()), off = decimal(row["unitDiscountAmount"].get<double>()),
                               net = decimal(row["netUnitPriceExTax"].get<double>()), rowTax = decimal(row["unitTaxAmount"].get<double>()),
                               withTax = decimal(row["finalUnitPriceIncTax"].get<double>()), lineTotal = decimal(row["lineTotal"].get<double>());
            for (const kit::Decimal &figure : {price, off, net, rowTax, withTax, lineTotal})
                EXPECT_TRUE(isCents(figure)) << figure.toString().toStdString();
            EXPECT_EQ(price - off, net);
            EXPECT_EQ(net + rowTax, withTax);
            // Starts from the printed price with tax, already in whole cents, so multiplying the
            // printed row by hand gives the printed line total.
            EXPECT_EQ(lineTotal, withTax.timesToCents(row["quantity"].get<double>()));
            rowsCharged += lineTotal;
        }
        // Ties the paper to the screen: rows that charge 62.10 must lead back to a subtotal of
        // 62.10 / 1.15 = 54.00. The division is done in double and then rounded to two decimals.
        EXPECT_EQ(decimal(controller->subtotal()), decimal(rowsCharged.toDouble() / 1.15).rounded(2)) << "the subtotal is the rows' before tax";

        // The body, as the server receives it.
        const kit::Json body = controller->saveBody();
        kit::Decimal sentCharged;
        for (const kit::Json &product : body["products"]) {
            const kit::Decimal withTax = decimal(product["unit_price_inc_tax"].get<double>());
            EXPECT_TRUE(isCents(withTax) && isCents(decimal(product["unit_price"].get<double>())) && isCents(decimal(product["item_tax"].get<double>())));
            EXPECT_EQ(decimal(product["unit_price"].get<double>()) + decimal(product["item_tax"].get<double>()), withTax);
        }
        EXPECT_EQ(decimal(body["payment"][0]["amount"].get<double>()), total) << "the payment is the total shown";
        // The fixed discount travels as a text, so it is read as a string and parsed. It is the
        // amount typed, such as 5.75, not the smaller 5.00 that the block shows before tax.
        if (!invoicePercentage) {
            EXPECT_EQ(kit::Decimal::fromText(kit::fromStd(body["discount_amount"].get<std::string>())), invoiceDiscount);
        }
        // Rounds 0, 20 and so on up to 180 are posted, ten at most; a refused one is left earlier
        // and posts nothing. The check after the loop asks for at least five, so that the sending
        // part cannot pass by being skipped.
        if (i % 20 == 0) {
            test::run(controller->saveInvoice());
            ++saved;
            const QList<test::RecordedRequest> sent = requestsTo("POST", kSells);
            ASSERT_EQ(sent.size(), saved);
            EXPECT_EQ(kit::dumpJson(bodyJson(sent.last())), kit::dumpJson(body)) << "what is sent is what was added up";
        }
        if (HasFailure())
            break;
    }
    EXPECT_GE(saved, 5);
}

TEST_F(InvoiceControllerTest, SaveSendsTheBodyAndClosesTheEditor)
{
    // The transaction_date expected below, 09:00 on 2026-01-01, is read from this clock; with real
    // time the body could not be compared whole.
    test::VirtualTime time;
    server.on("POST", kSells, 200, R"({"success": true})");
    open(QStringLiteral("/home_view"));
    router().toNamed(QStringLiteral("/AddInvoiceView"));
    controller = kit::Container::instance().find<InvoiceController>();
    ASSERT_TRUE(waitUntil([this] { return controller->pageStatus() != StatusRequest::loading; }));
    controller->setInvoiceName(QStringLiteral("Sales"));
    controller->setInvoiceNumber(QStringLiteral("INV-1"));
    controller->selectProduct(0, 0);
    line(0)->setQuantity(QStringLiteral("3"));
    // The spaces around the number must not matter: the body has 2.3.
    line(0)->setDiscount(QStringLiteral(" 2.30 "));
    controller->addNewItem();
    controller->selectProduct(1, 1);
    line(1)->setDiscountType(QStringLiteral("percentage"));
    line(1)->setDiscount(QStringLiteral("10"));
    controller->setDiscountText(QStringLiteral("5.75"));
    test::run(controller->saveInvoice());

    const QList<test::RecordedRequest> sent = requestsTo("POST", kSells);
    ASSERT_EQ(sent.size(), 1);
    // unit_price is the price before tax and before the line discount: 23 / 1.15 = 20 with a tax
    // of 3, and 12.50 / 1.15 = 10.87 with a tax of 12.50 - 10.87 = 1.63. The line discount goes
    // separately, and the method's name is sent in lower case.
    const kit::Json expected = kit::Json::parse(R"({"contact_id":5,"location_id":1,"transaction_date":"2026-01-01T09:00:00.000",)"
                                                R"("discount_type":"fixed","discount_amount":"5.75","tax_id":null,"products":[)"
                                                R"({"product_id":1,"variation_id":11,"quantity":3.0,"unit_price":20.0,"unit_price_inc_tax":23.0,)"
                                                R"("line_discount_type":"fixed","line_discount_amount":2.3,"item_tax":3.0,"tax_id":null},)"
                                                R"({"product_id":2,"variation_id":22,"quantity":1.0,"unit_price":10.87,)"
                                                R"("unit_price_inc_tax":12.5,"line_discount_type":"percentage","line_discount_amount":10.0,)"
                                                R"("item_tax":1.63,"tax_id":null}],)"
                                                R"("payment":[{"amount":67.6,"method":"cash","account_id":31}],)"
                                                R"("additional_notes":"Sales","ref_no":"INV-1"})");
    // 3 x (23 - 2.30) + 12.50 less 10 % - 5.75 = 62.10 + 11.25 - 5.75.
    EXPECT_EQ(kit::dumpJson(bodyJson(sent.first())), kit::dumpJson(expected));
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "Success", "Invoice saved successfully!"));
    EXPECT_EQ(currentRoute(), QStringLiteral("/home_view"));
}

// The sales the server holds, in `order` (the newest first unless told), two to a page: two
// pages of the same day, one of them of the total of Fresh Milk 1L, then each invoice saved.
class ServedSales : public test::ServedState
{
public:
    // Sale 39 has the same total as one Fresh Milk 1L but is dated 08:00, an hour before the
    // virtual clock. A look-up by total alone would take it for the lost invoice, and an invoice
    // that was never made would not be sent again.
    explicit ServedSales(test::LoopbackServer &server, test::ListOrder order = test::ListOrder::idNewestFirst)
        : ServedState(server, kit::Json::array({sale(39, 23), sale(40, 99), sale(41, 99)}))
    {
        // queryItemValue gives an empty text when page is absent and toInt() makes that 0, so
        // max() turns it into the first page.
        show(QStringLiteral("/api/v1/accounting/transactions"), [order](const kit::Json &held, const test::RecordedRequest &request) {
            return test::listedPage(held, order, std::max(1, QUrlQuery(request.query).queryItemValue("page").toInt()));
        });
        change(QStringLiteral("POST"), kSells, [](kit::Json &held, const kit::Json &body) {
            // The size is taken before the row is added, so with three sales held the first saved
            // one gets id 103, above the ids already there. The total held is the payment that was
            // sent.
            held.push_back({{"id", 100 + held.size()}, {"type", "sell"}, {"final_total", body["payment"][0]["amount"]},
                            {"transaction_date", body["transaction_date"]}});
        }, kit::Json{{"success", true}});
    }

    // The totals of the sales held, oldest first.
    QList<double> totals() const
    {
        QList<double> out;
        for (const kit::Json &row : held())
            out << std::round(row["final_total"].get<double>() * 100) / 100;
        return out;
    }

    static kit::Json sale(int id, double total, const char *date = "2026-01-01 08:00:00")
    {
        return {{"id", id}, {"type", "sell"}, {"final_total", total}, {"transaction_date", date}};
    }
};

TEST_F(InvoiceControllerTest, AnInvoiceWhoseAnswerIsLostIsLookedForAmongTheSalesBeforeItIsSentAgain)
{
    test::VirtualTime time;
    for (const test::DoubtRoad road : test::kDoubtRoads) {
        for (const test::LostAnswer &lost : test::lostAnswers()) {
            SCOPED_TRACE(std::string(lost.name) + ", " + test::doubtRoadName(road));
            // Each way of coming back to the save is tried with each kind of lost answer, on a new
            // ServedSales, so that no sale is left over from the round before.
            ServedSales sales(server);
            openFromHome();
            controller->selectProduct(0, 0);

            notices.clear();
            sales.loseNextAnswer(lost.reply, lost.made);
            test::run(controller->saveInvoice());
            EXPECT_TRUE(toldMayHaveBeenSaved());
            EXPECT_EQ(currentRoute(), QStringLiteral("/AddInvoiceView"));
            // Neither success nor failure: the outcome is not known, so the status claims nothing
            // and the notice alone tells the user.
            EXPECT_EQ(controller->saveStatus(), StatusRequest::none);

            if (road != test::DoubtRoad::sameForm) {
                // A QPointer becomes null when its object is destroyed, so this proves that the
                // second save is made by a new controller. What is known of the doubt must then
                // come from outside the editor, and the restarted road puts that record through a
                // restart as well.
                QPointer<InvoiceController> left(controller);
                open(QStringLiteral("/home_view"));
                ASSERT_FALSE(left);
                if (road == test::DoubtRoad::restarted)
                    test::restartChangeRecord();
                openFromHome();
                controller->selectProduct(0, 0);
            }
            notices.clear();
            test::run(controller->saveInvoice());
            if (lost.made)
                sayTheLikeSaleIsMine();
            // Both outcomes end in the same list, with one new sale of 23: made, the lost request
            // alone brought it; not made, the second press did.
            EXPECT_EQ(sales.changesReceived(), lost.made ? 1 : 2);
            EXPECT_EQ(sales.totals(), QList<double>({23, 99, 99, 23}));
            EXPECT_EQ(toldFoundSaved(), lost.made);
            EXPECT_EQ(currentRoute(), QStringLiteral("/home_view"));
        }
    }
}

// Whatever order the server lists its sales in, the next save reads every page before it sends
// anything: the invoice (09:00) comes after three sales rung up later that day (the newest date
// first), after three dated the day before by other tills (the oldest date first), or last (the
// oldest id first), more than a page from the start each time, and a like sale is held before.
TEST_F(InvoiceControllerTest, AnInvoiceWhoseAnswerIsLostIsFoundWhereverTheSalesListOrdersIt)
{
    test::VirtualTime time;
    for (const test::ListOrder order : test::otherListOrders()) {
        for (const test::LostAnswer &lost : test::lostAnswers()) {
            SCOPED_TRACE(std::string(lost.name) + ", " + test::listOrderName(order));
            ServedSales sales(server, order);
            // Six more sales make nine, or ten with the lost one, at two to a page. They cost 61,
            // so their totals cannot be confused with the invoice's 23; they are there to push it
            // away from the first page.
            sales.alter([](kit::Json &held) {
                int id = 42;
                for (const char *date : {"2026-01-01 10:00:00", "2026-01-01 10:05:00", "2026-01-01 10:10:00", "2025-12-31 17:00:00",
                                         "2025-12-31 17:05:00", "2025-12-31 17:10:00"})
                    held.push_back(ServedSales::sale(id++, 61, date));
            });
            openFromHome();
            controller->selectProduct(0, 0);
            sales.loseNextAnswer(lost.reply, lost.made);
            test::run(controller->saveInvoice());
            ASSERT_TRUE(toldMayHaveBeenSaved());

            notices.clear();
            test::run(controller->saveInvoice());
            if (lost.made)
                sayTheLikeSaleIsMine(); // found wherever it is listed
            EXPECT_EQ(sales.changesReceived(), lost.made ? 1 : 2);
            EXPECT_EQ(sales.totals().count(23), 2) << "the one held before and this one";
            EXPECT_EQ(toldFoundSaved(), lost.made);
            EXPECT_EQ(currentRoute(), QStringLiteral("/home_view"));
        }
    }
}

// An invoice of one Fresh Milk 1L in doubt, its quantity corrected to 2: the first made, nothing
// is sent and the editor keeps 2 for a press of its own; not made, the corrected one goes out.
TEST_F(InvoiceControllerTest, ACorrectedInvoiceIsNeverTakenForTheOneInDoubt)
{
    test::VirtualTime time;
    for (const test::LostAnswer &lost : test::lostAnswers()) {
        SCOPED_TRACE(lost.name);
        ServedSales sales(server);
        openFromHome();
        controller->setInvoiceNumber(QStringLiteral("INV-9"));
        controller->selectProduct(0, 0);
        sales.loseNextAnswer(lost.reply, lost.made);
        test::run(controller->saveInvoice());
        ASSERT_TRUE(toldMayHaveBeenSaved());

        // Raises the total from 23 to 46, so the corrected invoice can be told from the first by
        // the totals held.
        line(0)->setQuantity(QStringLiteral("2"));
        notices.clear();
        test::run(controller->saveInvoice());
        EXPECT_FALSE(test::toldFailure(notices));
        if (lost.made) {
            // The sale found may be another device's: nothing is sent until the user says.
            EXPECT_EQ(sales.changesReceived(), 1);
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_earlier_still_in_doubt"));
            notices.clear();
            // The yes settles only the earlier invoice of 23. It does not send the corrected one
            // and does not close the editor, for what is on screen has not been saved yet.
            test::run(controller->saveNotice()->settleByHand(Appeared::yes));
            EXPECT_EQ(sales.changesReceived(), 1);
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_earlier_found_saved"));
            EXPECT_EQ(currentRoute(), QStringLiteral("/AddInvoiceView"));
            EXPECT_EQ(line(0)->quantity(), QStringLiteral("2"));

            notices.clear();
            test::run(controller->saveInvoice());
        } else {
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "info", "change_earlier_not_saved"));
        }
        // The count is 2 on both paths: the lost request and the corrected one. Only the presses
        // differ, since after a made sale the corrected invoice needs a further press.
        EXPECT_EQ(sales.changesReceived(), 2);
        EXPECT_EQ(sales.totals(), lost.made ? QList<double>({23, 99, 99, 23, 46}) : QList<double>({23, 99, 99, 46}));
        EXPECT_EQ(currentRoute(), QStringLiteral("/home_view"));
    }
}

TEST_F(InvoiceControllerTest, SaveFailuresKeepTheEditor)
{
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        StatusRequest saveStatus;
        const char *title;
        const char *message;
    };
    const Case cases[] = {
        {"refused with details", 422, R"({"success": false, "error_details": "Stock too low"})", StatusRequest::failure, "Save Failed", "Stock too low"},
        {"refused without details", 200, R"({"success": false})", StatusRequest::failure, "Save Failed", "An unknown error occurred."},
        {"server error", 500, "{}", StatusRequest::serverfailure, "Error", "Failed to save the invoice."},
    };
    openEditor();
    controller->selectProduct(0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", kSells, c.status, c.body);
        test::run(controller->saveInvoice());
        EXPECT_EQ(controller->saveStatus(), c.saveStatus);
        EXPECT_TRUE(notices.has(Kind::errorSnackbar, c.title, c.message));
        EXPECT_EQ(controller->items().size(), 1);
    }
}

TEST_F(InvoiceControllerTest, RefusalsSendNothingExportNothingPrintNothing)
{
    struct Case {
        const char *name;
        QString quantity, price, discount, discountType, invoiceDiscount, invoiceType;
        const char *message;
    };
    // 0x10, 1,000 and 1_0 are refused rather than read as 16, 1000 or 10, so a text in another
    // notation cannot slip through as a number. The invoice discount of 23.01 is one cent over
    // what the line charges.
    const Case cases[] = {
        {"quantity letters", "abc", "23", "0", "fixed", "0", "fixed", "The quantity of every item must be a number above zero."},
        {"quantity zero", "0", "23", "0", "fixed", "0", "fixed", "The quantity of every item must be a number above zero."},
        {"quantity negative", "-2", "23", "0", "fixed", "0", "fixed", "The quantity of every item must be a number above zero."},
        {"invoice discount with a comma", "1", "23", "0", "fixed", "1,5", "fixed", "Prices and discounts must be numbers written with a point, such as 1.5."},
        {"negative line discount", "1", "23", "-1", "fixed", "0", "fixed", "Prices and discounts cannot be negative."},
        {"line percentage over 100", "1", "23", "150", "percentage", "0", "fixed", "An item's discount cannot exceed its price or 100%."},
        {"line discount over the price", "1", "23", "24", "fixed", "0", "fixed", "An item's discount cannot exceed its price or 100%."},
        {"invoice percentage over 100", "1", "23", "0", "fixed", "101", "percentage", "The invoice discount cannot exceed the subtotal or 100%."},
        {"invoice discount over the subtotal", "1", "23", "0", "fixed", "23.01", "fixed", "The invoice discount cannot exceed the subtotal or 100%."},
        {"negative invoice discount", "1", "23", "0", "fixed", "-5", "fixed", "Prices and discounts cannot be negative."},
        {"price in hexadecimal", "1", "0x10", "0", "fixed", "0", "fixed", "Prices and discounts must be numbers written with a point, such as 1.5."},
        {"quantity with a group separator", "1,000", "23", "0", "fixed", "0", "fixed", "The quantity of every item must be a number above zero."},
        {"line discount with an underscore", "1", "23", "1_0", "fixed", "0", "fixed", "Prices and discounts must be numbers written with a point, such as 1.5."},
    };
    // The server would accept a sale, so the empty request list at the end shows that the refusal
    // was the controller's own.
    server.on("POST", kSells, 200, R"({"success": true})");
    openEditor();
    controller->selectProduct(0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        line(0)->setQuantity(c.quantity);
        line(0)->setPrice(c.price);
        line(0)->setDiscountType(c.discountType);
        line(0)->setDiscount(c.discount);
        controller->setDiscountType(c.invoiceType);
        controller->setDiscountText(c.invoiceDiscount);
        test::run(controller->saveInvoice());
        test::run(controller->exportInvoiceToExcel());
        test::run(controller->exportAndPrintPdf(PdfPageFormat::a4()));
        // The save tells the refusal as an error, the export and the print as a warning under
        // another title, so both notices are looked for.
        EXPECT_TRUE(notices.has(Kind::errorSnackbar, "Invalid Data", c.message));
        EXPECT_TRUE(notices.has(Kind::warningSnackbar, "تحذير", c.message));
    }
    EXPECT_TRUE(requestsTo("POST", kSells).isEmpty());
    EXPECT_TRUE(share->shared.isEmpty());
    EXPECT_TRUE(printer->maps.isEmpty());
    // The edges themselves are allowed.
    line(0)->setQuantity(QStringLiteral("1"));
    line(0)->setDiscountType(QStringLiteral("fixed"));
    line(0)->setDiscount(QStringLiteral("23"));
    controller->setDiscountText(QStringLiteral("0"));
    EXPECT_EQ(controller->figuresRefusal(), std::nullopt);
}

TEST_F(InvoiceControllerTest, PaymentAccountOnlyFromTheMethod)
{
    server.on("GET", kMethods, 200, R"({"success": true, "data": []})");
    openEditor();
    controller->selectProduct(0, 0);
    test::run(controller->saveInvoice());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "Missing Data", "Please select a payment method."));
    EXPECT_TRUE(requestsTo("POST", kSells).isEmpty());

    server.on("GET", kMethods, 200, R"({"success": true, "data": [{"id": 2, "name": "Card"}]})");
    openEditor();
    controller->selectProduct(0, 0);
    const kit::Json payment = controller->saveBody()["payment"][0];
    EXPECT_EQ(payment["method"], "card");
    // A method without an account leaves the key out of the payment; it is not sent as null or 0.
    EXPECT_FALSE(payment.contains("account_id"));
}

TEST_F(InvoiceControllerTest, SaveNeedsACustomerAndProducts)
{
    server.on("GET", kContacts, 200, R"({"success": true, "data": []})");
    openEditor();
    // No product is chosen either, so this also shows that the customer is asked for first.
    test::run(controller->saveInvoice());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "Missing Data", "Please select a customer."));
    test::run(controller->exportInvoiceToExcel());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "تحذير", "يرجى اختيار عميل أولاً"));
    EXPECT_TRUE(requestsTo("POST", kSells).isEmpty());
}

TEST_F(InvoiceControllerTest, ExportWritesTheWorkbookAndSharesIt)
{
    openEditor();
    // The slash and the colon become underscores in the file name; a slash left in would be read
    // as a folder separator.
    controller->setInvoiceNumber(QStringLiteral("INV/1:2"));
    controller->selectProduct(0, 0);
    test::run(controller->exportInvoiceToExcel());
    ASSERT_EQ(share->shared.size(), 1);
    EXPECT_EQ(QFileInfo(share->shared.first()).fileName(), QStringLiteral("invoice_INV_1_2.xlsx"));
    EXPECT_TRUE(QFileInfo::exists(share->shared.first()));
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "نجح", "تم تصدير الفاتورة بنجاح"));
    EXPECT_EQ(controller->saveStatus(), StatusRequest::none);
}

TEST_F(InvoiceControllerTest, PrintHandsThePrintMapToTheLayout)
{
    openEditor();
    controller->selectProduct(0, 0);
    controller->print(1);
    // print() is not run as a task here, so the test waits until the double has recorded a layout.
    ASSERT_TRUE(waitUntil([this] { return !printer->maps.isEmpty(); }));
    EXPECT_EQ(printer->formats.first(), PdfPageFormat::roll80());
    const kit::Json map = printer->maps.first();
    EXPECT_EQ(kit::jsonKeys(map), QStringList({"items", "subtotal", "tax", "grandTotal", "discount"}));
    EXPECT_EQ(kit::jsonKeys(map["items"][0]), QStringList({"name", "quantity", "unitPriceExTax", "unitDiscountAmount", "netUnitPriceExTax",
                                                           "unitTaxAmount", "finalUnitPriceIncTax", "lineTotal"}));
    EXPECT_TRUE(printer->pdf.startsWith("%PDF"));
}

TEST_F(InvoiceControllerTest, ScannedInvoiceMatchesOneWayAndKeepsAnUnknownBuyer)
{
    openEditor();
    // A scanned name matches a product whose name contains it, whatever the case, and the first in
    // the list wins: milk gives Fresh Milk 1L although a product called Milk follows. A matched
    // line takes the product's price, 23 and not the scanned 9; an unmatched one keeps 4.50, and a
    // missing quantity counts as 1.
    controller->applyCombinedInvoice({{"buyerName", "nobody"},
                                      {"items", QVariantList{QVariantMap{{"name", "milk"}, {"quantity", 2}, {"price", 9}},
                                                             QVariantMap{{"name", "Unknown thing"}, {"price", 4.5}}}},
                                      {"discount", 1}});
    EXPECT_EQ(controller->selectedCustomer()->id, 5);
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "No customer matches the scanned buyer; the selected customer was kept."));
    EXPECT_EQ(controller->invoiceName(), QStringLiteral("Scanned Invoice"));
    ASSERT_EQ(controller->items().size(), 2);
    EXPECT_EQ(line(0)->product()->name, QStringLiteral("Fresh Milk 1L"));
    EXPECT_EQ(line(0)->price(), QStringLiteral("23.00"));
    EXPECT_EQ(line(0)->quantity(), QStringLiteral("2"));
    EXPECT_FALSE(line(1)->hasProduct());
    EXPECT_EQ(line(1)->price(), QStringLiteral("4.50"));
    EXPECT_EQ(line(1)->quantity(), QStringLiteral("1"));
    EXPECT_EQ(controller->discountText(), QStringLiteral("1.00"));

    // The buyer is matched by part of the name too, whatever the case: NOOR is found in Noor
    // Stores and replaces the selected customer.
    controller->applyCombinedInvoice({{"buyerName", "NOOR"}, {"items", QVariantList{QVariantMap{{"name", "Fresh Milk 1L (big)"}}}}});
    EXPECT_EQ(controller->selectedCustomer()->id, 6);
    EXPECT_FALSE(line(0)->hasProduct()); // "Milk" does not contain the longer name
    controller->applyCombinedInvoice({});
    EXPECT_EQ(controller->items().size(), 1);
    EXPECT_EQ(controller->selectedCustomer()->id, 6);
}

TEST_F(InvoiceControllerTest, ScannedInvoiceAsRouteArgumentAppliesAfterTheLoad)
{
    // The scanned items can only be matched once the products are loaded, so the argument has to
    // wait for the lists. The price comes from the matched product: 3 x 23 = 69.
    openEditor(QVariantMap{{"invoiceNumber", "S-9"}, {"items", QVariantList{QVariantMap{{"name", "milk"}, {"quantity", 3}}}}});
    EXPECT_EQ(controller->invoiceNumber(), QStringLiteral("S-9"));
    ASSERT_EQ(controller->items().size(), 1);
    EXPECT_EQ(line(0)->product()->name, QStringLiteral("Fresh Milk 1L"));
    EXPECT_NEAR(controller->grandTotal(), 69, 1e-9);
}

TEST_F(InvoiceControllerTest, ListReadersAreStrictAboutKind)
{
    struct Case {
        const char *name;
        QByteArray products;
        bool loads;
    };
    // A wrong kind in the sku or an id fails the whole list and with it the load, while a price
    // that cannot be read only becomes 0.
    const Case cases[] = {
        {"null sku", R"({"success": true, "data": [{"product_id": 1, "variation_id": 2, "name": "A", "sku": null}]})", false},
        {"id as text", R"({"success": true, "data": [{"product_id": "1", "variation_id": 2, "name": "A", "sku": "S"}]})", false},
        {"unreadable price is 0", R"({"success": true, "data": [{"product_id": 1, "variation_id": 2, "name": "A", "sku": "S", "selling_price": "abc"}]})", true},
        {"data not a list", R"({"success": true, "data": {}})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", kProducts, 200, c.products);
        openEditor();
        EXPECT_EQ(controller->pageStatus() == StatusRequest::success, c.loads);
        if (c.loads) {
            EXPECT_EQ(controller->products().first().sellingPrice, 0);
        }
    }
    // Being offline is not told apart at this point: the page shows serverfailure, as it does for
    // a list that fails.
    env.goOffline();
    openEditor();
    EXPECT_EQ(controller->pageStatus(), StatusRequest::serverfailure);
}

} // namespace
