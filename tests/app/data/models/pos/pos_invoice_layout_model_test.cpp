// The invoice layout: the envelope, the flag rule, the QR switch and the writer's order.
#include "app/data/models/pos/pos_invoice_layout_model.h"
#include "pos_test_support.h"

#include <gtest/gtest.h>

using postest::json;
using postest::sameJson;

namespace {

// Null, floats, lists and objects say nothing and give the fallback. Integers and texts do decide:
// 1, "1" and "true" in small or capital letters mean true, while 2, -1 and "yes" mean false even
// when the fallback is true.
TEST(PosInvoiceLayoutModelTest, FlagRule)
{
    struct Case {
        const char *value;
        bool fallback;
        bool expected;
    } cases[] = {
        {"null", true, true},   {"null", false, false}, {"true", false, true},   {"false", true, false},
        {"1", false, true},     {"0", true, false},     {"2", true, false},      {"-1", true, false},
        {"\"1\"", false, true}, {"\"true\"", false, true}, {"\"TRUE\"", false, true}, {"\"yes\"", true, false},
        {"\"0\"", true, false}, {"1.0", false, false},  {"1.0", true, true},     {"[1]", true, true},
        {"{}", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.fallback ? " / true" : " / false"));
        EXPECT_EQ(PosInvoiceLayoutModel::flag(json(c.value), c.fallback), c.expected);
    }
}

TEST(PosInvoiceLayoutModelTest, ReadsTheEnvelopeAndFallsBackPerField)
{
    const auto inner = PosInvoiceLayoutModel::fromJson(
        json(R"({"data": {"show_customer": 0, "footer_text": "شكراً"}, "show_logo": true})"));
    // The object under data is the layout here, and its integer 0 overrides the default of true.
    EXPECT_FALSE(inner.showCustomer);
    EXPECT_EQ(inner.footerText, QStringLiteral("شكراً"));
    EXPECT_EQ(inner.name, "Default");
    EXPECT_EQ(inner.id, 0);
    EXPECT_TRUE(inner.showBusinessName);
    EXPECT_FALSE(inner.showLogo);  // the outer object is not read

    // A list under data is no envelope, so the outer object itself is read. The float 1.0 leaves
    // show_payments at its default, and settings sent as a JSON text are not parsed, which keeps
    // showSku false.
    const auto outer = PosInvoiceLayoutModel::fromJson(json(R"({"data": [1], "show_logo": "1", "show_payments": 1.0,
        "id": "12", "name": 7, "logo": null, "header_text": 15, "invoice_layout_settings": "{\"show_sku\": 1}"})"));
    EXPECT_TRUE(outer.showLogo);
    EXPECT_TRUE(outer.showPayments);
    EXPECT_EQ(outer.id, 12);
    EXPECT_EQ(outer.name, "7");
    EXPECT_EQ(outer.logo, std::nullopt);
    EXPECT_EQ(outer.headerText, QStringLiteral("15"));
    EXPECT_FALSE(outer.showSku);

    // Floats, fractions, words and lists fall back to id 0 instead of being cut to a whole number.
    for (const char *id : {R"({"id": 12.0})", R"({"id": "12.5"})", R"({"id": "x"})", R"({"id": [1]})"})
        EXPECT_EQ(PosInvoiceLayoutModel::fromJson(json(id)).id, 0) << id;

    // QR fields switch the QR on whatever show_qr says.
    const auto qr = PosInvoiceLayoutModel::fromJson(json(R"({"show_qr": false, "qr_code_fields": ["seller", 7, true]})"));
    EXPECT_TRUE(qr.showQr);
    // Entries that are not texts are converted, not skipped, so the list keeps its length.
    EXPECT_EQ(qr.qrCodeFields, (QStringList{QStringLiteral("seller"), QStringLiteral("7"), QStringLiteral("true")}));
    // A plain text is not a list of fields, so it cannot switch the QR on, and "yes" is no true
    // value.
    EXPECT_FALSE(PosInvoiceLayoutModel::fromJson(json(R"({"show_qr": "yes", "qr_code_fields": "seller"})")).showQr);
    EXPECT_TRUE(PosInvoiceLayoutModel::fromJson(json(R"({"show_qr": "true"})")).showQr);
}

TEST(PosInvoiceLayoutModelTest, WriterOrderAndRoundTrip)
{
    const auto layout = PosInvoiceLayoutModel::fromJson(json(R"({"id": 3, "name": "Main", "show_logo": 1,
        "header_text": "a\nb", "show_tax_1": "0", "qr_code_fields": ["vat"],
        "invoice_layout_settings": {"show_sku": "1", "show_brand": true, "show_expiry": 1}})"));
    // The outer flags are written as booleans but the nested settings as the texts "1" and "0".
    // show_qr comes out true because of the field list alone.
    EXPECT_TRUE(sameJson(layout.toJson(), R"({"id":3,"name":"Main","logo":null,"show_logo":true,"header_text":"a\nb",
        "footer_text":null,"footer_text_plain":null,"show_business_name":true,"show_location_name":true,
        "show_mobile_number":false,"show_alternate_number":false,"show_email":false,"show_customer":true,
        "show_tax_1":false,"show_payments":true,"show_qr":true,"qr_code_fields":["vat"],
        "invoice_layout_settings":{"show_sku":"1","show_brand":"1","show_cat_code":"0","show_image":"0","show_expiry":"1"}})"));
    // This holds only while the flag reader accepts the "1" and "0" texts the writer produces.
    EXPECT_EQ(PosInvoiceLayoutModel::fromJson(layout.toJson()), layout);

    PosInvoiceLayoutModel defaults;
    EXPECT_EQ(PosInvoiceLayoutModel::fromJson(defaults.toJson()), defaults);
    // The reader's fall-backs and the member defaults must agree, so a default changed on one side
    // alone fails here.
    EXPECT_EQ(PosInvoiceLayoutModel::fromJson(json("{}")), defaults);
}

} // namespace
