#pragma once
// The product form on its route against the loopback business server: the form's lookups
// scripted, a router holding a base route and the form, a stand-in for the cashier's
// catalogue whose row details come from the same server, and the snackbars recorded.
#include "support/patience.h"
#include "app/core/class/crud.h"
#include "app/data/repositories/pos/pos_product_repository.h"
#include "app/modules/pos/catalogue/bindings/pos_product_form_binding.h"
#include "app/modules/pos/sale/controllers/pos_product_catalogue.h"
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_form_controller.h"
#include "kit/container.h"
#include "kit/router.h"
#include "support/auth_fixture.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>
#include <functional>

namespace test {

// The catalogue's loaded page and its row details, read from the loopback server.
class TestCatalogue : public PosProductCatalogue
{
public:
    explicit TestCatalogue(QList<PosProductModel> products) : m_products(std::move(products)) {}
    QList<PosProductModel> products() const override { return m_products; }
    QCoro::Task<std::optional<PosProductModel>> getProductDetails(int variationId) override
    {
        const PosProductRepository repository;
        const Result<PosProductModel> result = co_await repository.getProductDetails(1, variationId);
        if (result.isFailure())
            co_return std::nullopt;
        co_return result.value();
    }

private:
    QList<PosProductModel> m_products;
};

inline PosProductModel catalogueProduct(const kit::Json &row) { return *PosProductModel::fromJson(row); }

class ProductFormTest : public ::testing::Test
{
protected:
    ProductFormTest() : env(server.baseUrl())
    {
        kit::Container &di = kit::Container::instance();
        di.put(std::make_unique<Crud>(), true);
        di.put(std::make_unique<CrudJson>(), true);
        m_router = di.put(std::make_unique<kit::Router>(di), true);
        m_router->setRoutes({
            {QStringLiteral("/pos/cashier"), QUrl(QStringLiteral("qrc:/test/cashier"))},
            {QStringLiteral("/pos-product-form"), QUrl(QStringLiteral("qrc:/test/form")), {&PosProductFormBinding::dependencies}},
        });
        m_router->offAllNamed(QStringLiteral("/pos/cashier"));
        server.on("GET", "/api/pos/v1/product-management/form-data", 200, kit::dumpJson({{"data", formData()}}));
    }

    static kit::Json formData()
    {
        return {
            {"product_types", {{{"id", "single"}, {"name", "Single"}}, {{"id", "variable"}, {"name", "Variable"}}, {{"id", "combo"}, {"name", "Combo"}}}},
            {"barcode_types", {{{"id", "C128"}, {"name", "Code 128"}}, {{"id", "EAN13"}, {"name", "EAN-13"}}}},
            {"barcode_default", "C128"},
            {"categories", {{{"id", 1}, {"name", "Drinks"}}}},
            {"brands", {{{"id", 2}, {"name", "Acme"}}}},
            {"units", {{{"id", 1}, {"name", "Piece"}}, {{"id", "2"}, {"name", "Box"}}}},
            {"taxes", {{{"id", 3}, {"name", "VAT 5"}}, {{"id", 4}, {"name", "VAT 10"}}, {{"id", 5}, {"name", "Minus 5"}}}},
            {"tax_attributes", {{"3", {{"data-rate", 5}}}, {"4", {{"data-rate", "10"}}}, {"5", {{"data-rate", -5}}}}},
            {"business_locations", {{{"id", 1}, {"name", "Main"}}, {{"id", "7"}, {"name", "North"}}, {{"id", "x"}, {"name", "Bad"}}}},
            {"settings", {{"default_unit", 1}}},
        };
    }

    // Opens the form (create mode without arguments) and waits until it has loaded.
    PosProductFormController &open(const QVariant &arguments = {})
    {
        m_router->toNamed(QStringLiteral("/pos-product-form"), arguments);
        form = kit::Container::instance().find<PosProductFormController>();
        waitUntil([&] { return form->statusRequest() != StatusRequest::loading; });
        return *form;
    }

    void openCatalogue(QList<PosProductModel> products)
    {
        kit::Container::instance().put<PosProductCatalogue>(std::make_unique<TestCatalogue>(std::move(products)));
    }

    // A reply that comes `delayMs` late.
    static ScriptedReply delayed(const QByteArray &body, int delayMs)
    {
        ScriptedReply reply;
        reply.body = body;
        reply.delayMs = delayMs;
        return reply;
    }

    // Leaves the form by the back control.
    void closeForm() { m_router->back(); }

    static void waitUntil(const std::function<bool()> &done, int timeoutMs = test::kPatienceMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!done() && !deadline.hasExpired())
            processEvents(5);
        ASSERT_TRUE(done()) << "timed out";
    }

    // Types `text` into a field as a person does, the caret after it.
    static void type(kit::FormTextField *field, const QString &text)
    {
        field->edit(text, int(text.size()), int(text.size()), int(text.size()));
    }

    // The requests that reached the server, as "METHOD path".
    QStringList requestLines() const
    {
        QStringList out;
        for (const RecordedRequest &r : server.requests())
            out << r.method + QLatin1Char(' ') + r.path;
        return out;
    }

    static kit::Json bodyOf(const RecordedRequest &request) { return kit::parseJson(request.body).value_or(kit::Json()); }

    kit::Router &router() { return *m_router; }

    LoopbackServer server;
    AppEnvironment env;
    NoticeCapture notices;
    PosProductFormController *form = nullptr;

private:
    kit::Router *m_router = nullptr;
};

} // namespace test

// Readable texts in assertion messages.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

inline std::ostream &operator<<(std::ostream &out, StatusRequest status) { return out << statusText(status).toStdString(); }
