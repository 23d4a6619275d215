// The two client pages and the voice dialog on the real window in both languages: the
// clients page ends on its empty state, the account page shows the demo entries and takes a
// debt from its dialog, and the voice dialog opens over it.
#include "app/modules/client_account/controllers/client_account_controller.h"
#include "app/modules/clients_list/controllers/clients_list_controller.h"
#include "app/modules/voice_input/controllers/voice_input_controller.h"
#include "kit/container.h"
#include "support/generated_image.h"
#include "support/language_screen_test.h"
#include "support/quick_items.h"

#include <QQmlProperty>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

class ClientPagesViewTest : public test::LanguageScreenTest
{
};

TEST_P(ClientPagesViewTest, TheClientsPageEndsOnItsEmptyState)
{
    server.on("GET", "/api/v1/accounting/journal-entries", 200, R"({"data": []})");
    start(QStringLiteral("/clients-list"));
    auto *controller = kit::Container::instance().find<ClientsListController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return controller->clientsStatus() == StatusRequest::success; }));
    test::processEvents(100);
    EXPECT_NE(item(QStringLiteral("clientsEmpty")), nullptr);
    shoot(QStringLiteral("clients-list"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

TEST_P(ClientPagesViewTest, TheAccountPageTakesADebtFromItsDialogAndOpensTheVoiceDialog)
{
    start(QStringLiteral("/client-account"));
    auto *controller = kit::Container::instance().find<ClientAccountController>();
    ASSERT_NE(controller, nullptr);
    test::processEvents(100);
    EXPECT_EQ(QQmlProperty::read(item(QStringLiteral("balanceAmount")), "text").toString().left(7), "1250.00");
    shoot(QStringLiteral("client-account"));

    click(item(QStringLiteral("addDebtButton")));
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("entryAmount")) != nullptr; }));
    typeInto(item(QStringLiteral("entryAmount")), QStringLiteral("250"));
    test::processEvents(200);
    shoot(QStringLiteral("client-account-add"));
    click(item(QStringLiteral("entrySave")));
    ASSERT_TRUE(test::waitUntil([&] { return controller->entries().size() == 4; }));
    EXPECT_EQ(controller->totalBalance(), 1500.0);
    test::processEvents(400); // the dialog's closing
    // Scrolled to the end, the last entry is clear of the voice button.
    EXPECT_GE(test::roomAboveButtonAtEnd(item(QStringLiteral("clientEntries")), item(QStringLiteral("voiceEntryButton"))), 0);

    click(item(QStringLiteral("voiceEntryButton")));
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("recordButton")) != nullptr; }));
    EXPECT_TRUE(controller->isVoiceDialogOpen());
    test::processEvents(400);
    shoot(QStringLiteral("voice-input"));
    click(item(QStringLiteral("voiceCancelButton")));
    ASSERT_TRUE(test::waitUntil([&] { return !controller->isVoiceDialogOpen(); }));
    EXPECT_EQ(controller->entries().size(), 4);
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

// A small photo on an entry shows whole, in its own proportions, in the entry's wide band.
TEST_P(ClientPagesViewTest, AnEntrysPhotoKeepsItsProportions)
{
    const QString photo = test::writeImage(env.dir(), QStringLiteral("receipt.png"), QSize(64, 48));
    ASSERT_FALSE(photo.isEmpty());
    start(QStringLiteral("/client-account"));
    auto *controller = kit::Container::instance().find<ClientAccountController>();
    ASSERT_NE(controller, nullptr);
    controller->addTransaction(QStringLiteral("إيصال المحل"), TransactionType::debt, 10, photo);
    EXPECT_EQ(test::waitForImageInProportion(app->window()->contentItem(), QStringLiteral("/receipt.png"), QSizeF(64, 48)), QString());
    shoot(QStringLiteral("client-account-photo"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ClientPagesViewTest, ::testing::Values("ar", "en"));

} // namespace
