// The product form let go: every field it made goes with it, and work that finishes after it
// closed touches nothing.
#include "pos_product_form_fixture.h"

#include <QPointer>

namespace {

using ProductFormReleaseTest = test::ProductFormTest;

TEST_F(ProductFormReleaseTest, ClosingReleasesEveryFieldOnce)
{
    open();
    form->addSubBarcodeField();
    form->addVariableGroup();
    form->addVariationValue(0);
    form->addVariationValue(0);
    QList<QPointer<kit::FormTextField>> fields;
    for (kit::FormTextField *f : form->findChildren<kit::FormTextField *>())
        fields << f;
    // 15 own fields, 2 sub-barcodes, 2 opening-stock rows of 5, 2 variation values of 6.
    EXPECT_EQ(fields.size(), 15 + 2 + 10 + 12);
    QPointer<PosProductFormController> controller(form);
    closeForm();
    test::processEvents();
    EXPECT_FALSE(controller);
    for (const auto &f : fields)
        EXPECT_FALSE(f);
}

// Save pressed, then the form left while a step before its request waits for its answer (a check,
// or the read of the listed products the guard makes before sending): the product goes out once
// all the same, without the form, and the user is told it was saved; a check that refuses it after
// the form left tells plainly that nothing was sent. Nothing of the form is touched meanwhile (the
// sanitizer build names any such touch).
TEST_F(ProductFormReleaseTest, AFormLeftBeforeItsProductWentOutSendsItOnceOrSaysNothingWasSent)
{
    struct Case {
        const char *name;
        const char *method; // the step held
        const char *path;
        QByteArray answer;  // its answer, once released
        bool sent;          // the product goes out after it
    };
    const QByteArray free = R"({"success":true,"data":{"exists":false}})";
    const Case cases[] = {
        {"sku_check", "POST", "/api/pos/v1/product-management/check-sku", free, true},
        {"name_check", "POST", "/api/pos/v1/product-management/check-name", free, true},
        {"products_read_before_sending", "GET", "/api/pos/v1/products/suggestion", R"({"success":true,"data":[]})", true},
        {"name_taken", "POST", "/api/pos/v1/product-management/check-name", R"({"success":true,"data":{"exists":true}})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", "/api/pos/v1/product-management/check-sku", 200, free);
        server.on("POST", "/api/pos/v1/product-management/check-name", 200, free);
        server.on("GET", "/api/pos/v1/products/suggestion", 200, R"({"success":true,"data":[]})");
        server.on("POST", "/api/pos/v1/product-management", 201, R"({"success":true,"message":"Saved"})");
        test::ScriptedReply held;
        held.pieces = {c.answer.left(c.answer.size() - 1), c.answer.right(1)};
        server.on(QString::fromLatin1(c.method), QString::fromLatin1(c.path), held);
        open();
        type(form->nameController(), QStringLiteral("Cola"));
        type(form->skuController(), QStringLiteral("C-1"));
        if (!form->selectedLocationIds().contains(1))
            form->toggleLocation(1);
        server.clearRequests();
        notices.clear();
        const auto asked = [this, &c] {
            return requestLines().contains(QString::fromLatin1(c.method) + QLatin1Char(' ') + QString::fromLatin1(c.path));
        };
        const auto posts = [this] { return int(requestLines().count(QStringLiteral("POST /api/pos/v1/product-management"))); };

        form->save();
        waitUntil(asked);
        QPointer<PosProductFormController> leaving(form);
        closeForm();
        waitUntil([&] { return leaving.isNull(); });
        EXPECT_EQ(posts(), 0);
        server.releasePiece();
        if (c.sent) {
            waitUntil([&] { return notices.has(feedback::Kind::successSnackbar, "success", "Saved"); });
            EXPECT_EQ(posts(), 1);
            EXPECT_EQ(bodyOf(server.requests().constLast())["name"], "Cola");
        } else {
            waitUntil([&] { return notices.has(feedback::Kind::lastingNotice, "warning", "change_left_not_sent"); });
            EXPECT_EQ(posts(), 0);
        }
    }
}

// A load that answers after the form closed touches nothing.
TEST_F(ProductFormReleaseTest, ALoadFinishingAfterTheFormClosedTouchesNothing)
{
    server.on("GET", "/api/pos/v1/product-management/form-data", delayed(kit::dumpJson({{"data", formData()}}), 150));
    router().toNamed(QStringLiteral("/pos-product-form"));
    QPointer<PosProductFormController> loading(kit::Container::instance().find<PosProductFormController>());
    closeForm();
    test::processEvents(400);
    EXPECT_FALSE(loading);
}

} // namespace
