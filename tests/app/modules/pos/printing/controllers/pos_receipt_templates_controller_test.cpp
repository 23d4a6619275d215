// The receipt design picker: the stored design, picking one, and previewing one on sale 1 of
// the current location.
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/printing/controllers/pos_receipt_templates_controller.h"
#include "app/routes/app_pages.h"
#include "kit/container.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/auth_fixture.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;

// Checks how a design id travels through the picker: selectTemplate writes it to the preference
// store and announces it, loadSelectedTemplate reads it back into selectedTemplate, and
// previewTemplate turns it into a route with arguments. The store, the captured notices and the
// container are what the tests look at afterwards. Preview depends on order: a PosController with
// its location and a router with routes are registered before the preview that should succeed.
class PosReceiptTemplatesControllerTest : public ::testing::Test
{
protected:
    test::AppEnvironment env;
    test::NoticeCapture notices;
    PosReceiptTemplatesController controller;
};

TEST_F(PosReceiptTemplatesControllerTest, TheStoredDesignIsMarkedAndDefaultStandsInForNone)
{
    const struct {
        std::optional<QString> stored;
        const char *selected;
    } cases[] = {{std::nullopt, "default"}, {QString(), "default"}, {QStringLiteral("classic"), "classic"}, {QStringLiteral("gold"), "gold"}};
    // The rows build on one store, so their order matters: the first writes nothing and must run
    // while no design is stored yet. "gold" comes last because the checks after the loop rely on
    // it still being selected.
    for (const auto &c : cases) {
        if (c.stored)
            env.prefs().setString(PosReceiptTemplatesController::kPreferenceKey, *c.stored);
        controller.loadSelectedTemplate();
        EXPECT_EQ(controller.selectedTemplate(), QString::fromLatin1(c.selected));
    }
    // A stored id that is none of the four designs marks no card.
    QStringList ids;
    for (const QVariant &design : controller.templates())
        ids << design.toMap().value(QStringLiteral("id")).toString();
    EXPECT_EQ(ids, (QStringList{"default", "modern", "classic", "minimal"}));
    EXPECT_FALSE(ids.contains(controller.selectedTemplate()));
    EXPECT_EQ(controller.templates().at(3).toMap().value(QStringLiteral("icon")), QStringLiteral("receipt_long"));
    EXPECT_EQ(PosReceiptTemplatesController::iconFor(QStringLiteral("unknown")), QStringLiteral("receipt"));
}

TEST_F(PosReceiptTemplatesControllerTest, PickingStoresTheDesignEachTime)
{
    controller.selectTemplate(QStringLiteral("modern"));
    controller.selectTemplate(QStringLiteral("modern"));
    EXPECT_EQ(env.prefs().getString(PosReceiptTemplatesController::kPreferenceKey), QStringLiteral("modern"));
    EXPECT_EQ(controller.selectedTemplate(), QStringLiteral("modern"));
    // Counted rather than merely looked for, because picking "modern" again must confirm again;
    // each matching notice adds 1, so two picks give 2.
    int saved = 0;
    for (const feedback::Notice &n : notices.notices())
        saved += n.kind == Kind::successSnackbar && n.message == feedback::translate(QStringLiteral("template_saved_successfully"));
    EXPECT_EQ(saved, 2);
}

TEST_F(PosReceiptTemplatesControllerTest, PreviewOpensSaleOneAtTheCurrentLocation)
{
    test::LogCapture log;
    // No POS screen was opened: nothing to preview against.
    controller.previewTemplate(QStringLiteral("modern"));
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, feedback::translate(QStringLiteral("error_title")),
                            feedback::translate(QStringLiteral("error_previewing_template"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Error previewing template: PosController is not registered")));

    kit::Container &di = kit::Container::instance();
    // Stored before the PosController is built, and the wait below lets the controller arrive at
    // location 4 before the preview takes the location from it.
    env.prefs().setInt(QStringLiteral("location_id"), 4);
    PosController *context = di.put(std::make_unique<PosController>());
    ASSERT_TRUE(test::waitUntil([&] { return context->locationId() == 4; }));
    kit::Router *router = di.put(std::make_unique<kit::Router>(di));
    router->setRoutes(AppPages::routes());
    controller.previewTemplate(QStringLiteral("classic"));
    // Stops the test here if no page was opened, since the lines below dereference the current
    // route.
    ASSERT_NE(router->current(), nullptr);
    EXPECT_EQ(router->current()->path, QStringLiteral("/pos/sales/1/receipt-html"));
    const QVariantMap arguments = router->current()->arguments.toMap();
    EXPECT_EQ(arguments.value(QStringLiteral("saleId")).toInt(), 1);
    EXPECT_EQ(arguments.value(QStringLiteral("locationId")).toInt(), 4);
    EXPECT_EQ(arguments.value(QStringLiteral("design")).toString(), QStringLiteral("classic"));
}

} // namespace
