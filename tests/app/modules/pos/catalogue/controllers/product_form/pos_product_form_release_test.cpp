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

TEST_F(ProductFormReleaseTest, WorkFinishingAfterTheFormClosedTouchesNothing)
{
    server.on("POST", "/api/pos/v1/product-management/check-name", delayed(R"({"success":true,"data":{"exists":false}})", 150));
    open();
    type(form->nameController(), QStringLiteral("Cola"));
    server.clearRequests();
    form->save();
    closeForm();
    test::processEvents(400);
    EXPECT_EQ(requestLines(), QStringList{"POST /api/pos/v1/product-management/check-name"});
    EXPECT_TRUE(notices.notices().isEmpty());

    // A load that answers after the form closed.
    server.on("GET", "/api/pos/v1/product-management/form-data", delayed(kit::dumpJson({{"data", formData()}}), 150));
    router().toNamed(QStringLiteral("/pos-product-form"));
    QPointer<PosProductFormController> loading(kit::Container::instance().find<PosProductFormController>());
    closeForm();
    test::processEvents(400);
    EXPECT_FALSE(loading);
}

} // namespace
