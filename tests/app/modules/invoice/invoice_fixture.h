/*
 * Sets up a test around the invoice editor: the constructor registers routes, services and canned
 * list answers, and one of the two open methods then brings up the editor's route and waits for
 * loading to end. Opening is also what fills in the controller pointer, so helpers that go through
 * it work only afterwards. Tests then drive the controller and check the recording services or the
 * requests the server received.
 */
#pragma once
// The invoice editor opened on a business server serving two customers, two products and two
// payment methods, with what it shares, prints and exports recorded.
#include "app/modules/invoice/controllers/invoice_controller.h"
#include "app/core/class/crud.h"
#include "app/core/services/excel_export_service.h"
#include "app/modules/invoice/bindings/invoice_binding.h"
#include "kit/container.h"
#include "support/bookkeeping_fixture.h"
#include "support/report_doubles.h"

#include <gtest/gtest.h>

namespace test {

const QString kContacts = QStringLiteral("/api/v1/accounting/data/contacts");
const QString kProducts = QStringLiteral("/api/v1/accounting/data/products");
const QString kMethods = QStringLiteral("/api/v1/accounting/data/payment-methods");
// The constructor registers answers for the three lists above but none for this path, which leaves
// the outcome of a save to each test.
const QString kSells = QStringLiteral("/api/v1/accounting/sells");

class InvoiceControllerTest : public test::BookkeepingFixture
{
protected:
    InvoiceControllerTest()
    {
        router().setRoutes(testRoutes({{"/home_view", {}}, {"/whatsapp_verification_view", {}}, {"/AddInvoiceView", &InvoiceBinding::dependencies}}));
        auto &di = kit::Container::instance();
        // The container takes ownership through the unique_ptr. The raw pointer is kept so tests
        // can read the recordings, and registering under the base type makes a lookup of
        // ShareService find the double.
        share = new test::RecordingShareService;
        di.put<ShareService>(std::unique_ptr<ShareService>(share));
        printer = new test::RecordingPrintService;
        di.put<PrintService>(std::unique_ptr<PrintService>(printer));
        // The real export service, not a double, so its output is pointed at a folder under the
        // test's own directory.
        excel = di.put(std::make_unique<ExcelExportService>());
        di.put(std::make_unique<CrudJson>());
        excel->setOutputDirectory(env.dir() + QStringLiteral("/documents"));
        server.on("GET", kContacts, 200,
                  json({{"success", true},
                        {"data", {{{"id", 5}, {"name", "Acme Trading"}, {"contact_id", "C-5"}}, {{"id", 6}, {"name", "Noor Stores"}}}}}));
        // The prices differ in form on purpose of coverage: 23 is a JSON number, "12.50" a string.
        // "Milk" is also part of "Fresh Milk 1L", so a name alone can match both by substring.
        server.on("GET", kProducts, 200,
                  json({{"success", true},
                        {"data",
                         {{{"product_id", 1}, {"variation_id", 11}, {"name", "Fresh Milk 1L"}, {"sku", "M1"}, {"selling_price", 23}},
                          {{"product_id", 2}, {"variation_id", 22}, {"name", "Milk"}, {"sku", "M2"}, {"selling_price", "12.50"}}}}}));
        server.on("GET", kMethods, 200,
                  json({{"success", true}, {"data", {{{"id", 1}, {"name", "Cash"}, {"account_id", 31}}, {{"id", 2}, {"name", "Card"}}}}}));
    }

    // The wait ends on any status other than loading, a failed load included. A failed ASSERT
    // leaves only this method, and the calling test runs on.
    void openEditor(const QVariant &arguments = {})
    {
        open(QStringLiteral("/AddInvoiceView"), arguments);
        controller = kit::Container::instance().find<InvoiceController>();
        ASSERT_TRUE(controller);
        ASSERT_TRUE(waitUntil([this] { return controller->pageStatus() != StatusRequest::loading; }));
    }

    // The editor opened over the home screen, its lists loaded.
    void openFromHome()
    {
        open(QStringLiteral("/home_view"));
        router().toNamed(QStringLiteral("/AddInvoiceView"));
        controller = kit::Container::instance().find<InvoiceController>();
        ASSERT_TRUE(waitUntil([this] { return controller->pageStatus() != StatusRequest::loading; }));
    }

    // When each invoice sent was made, as it says.
    QStringList invoiceDates() const
    {
        QStringList dates;
        for (const RecordedRequest &sent : requestsTo(QStringLiteral("POST"), kSells))
            dates << QString::fromStdString(kit::parseJson(sent.body)->value("transaction_date", std::string()));
        // An invoice sent without a transaction_date yields an empty string, so the list keeps one
        // entry per POST.
        return dates;
    }

    InvoiceItem *line(int i) const { return controller->items().at(i); }
    // The sale found behind a lost answer may be another device's: named, the editor waits for
    // its user, who says it is theirs.
    void sayTheLikeSaleIsMine()
    {
        EXPECT_FALSE(controller->saveNotice()->likeRecord().isEmpty());
        EXPECT_EQ(currentRoute(), QStringLiteral("/AddInvoiceView"));
        test::run(controller->saveNotice()->settleByHand(Appeared::yes));
    }

    // Null until an open method runs; the three service pointers below are set in the constructor.
    // None of the four owns its object.
    InvoiceController *controller = nullptr;
    test::RecordingShareService *share = nullptr;
    test::RecordingPrintService *printer = nullptr;
    ExcelExportService *excel = nullptr;
};

} // namespace test
