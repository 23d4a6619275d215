// The reminder message and its links in both languages, and the links as a launcher gets them.
#include "app/core/config/app_settings.h"
#include "app/core/localization/my_translation.h"
#include "app/modules/personal_ledger/controllers/balance_reminder.h"

#include <gtest/gtest.h>

namespace {

// The tables are a member and are installed for each test. The destructor's body runs before
// members are destroyed, so they are uninstalled while they still exist.
class BalanceReminderTest : public ::testing::Test
{
protected:
    BalanceReminderTest() { MyTranslation::install(translations); }
    ~BalanceReminderTest() override { MyTranslation::uninstall(translations); }
    kit::Translations translations;
};

TEST_F(BalanceReminderTest, TheMessageListsEveryBalanceButExactZerosInBothLanguages)
{
    // Only an exact 0 is left out. -0.004 is listed as "0.00 (Owed by you)": the side is taken
    // from the sign of the unrounded balance and the amount is printed without it.
    const balance_reminder::Balances balances{{"SAR", 150}, {"EUR", 0}, {"USD", -20.5}, {"YER", -0.004}};
    translations.setLocale(QStringLiteral("en_US"));
    const QString promo = MyTranslation::tr(QStringLiteral("reminder_app_promo"));
    EXPECT_EQ(balance_reminder::message(QStringLiteral("Ali"), balances),
              QStringLiteral("Hello Ali, this is a friendly reminder regarding your account balance with us.\n\n"
                             "• SAR: 150.00 (Owed by customer)\n"
                             "• USD: 20.50 (Owed by you)\n"
                             "• YER: 0.00 (Owed by you)\n\n")
                  + promo);
    translations.setLocale(QStringLiteral("ar_SA"));
    // With no line to list, three line breaks stay: two after the greeting and one before the
    // closing text.
    EXPECT_EQ(balance_reminder::message(QStringLiteral("سالم"), {{"SAR", 0}}),
              QStringLiteral("مرحباً سالم، هذا تذكير بالمبالغ المستحقة بينكما:\n\n\n") + MyTranslation::tr(QStringLiteral("reminder_app_promo")));
    EXPECT_TRUE(balance_reminder::message(QStringLiteral("سالم"), {{"SAR", 5}}).contains(QStringLiteral("• SAR: 5.00 (مبلغ على العميل)\n")));
}

TEST_F(BalanceReminderTest, LinksCarryTheMessageAsAUriComponentAndThePhoneAsOneSegment)
{
    const QString message = QStringLiteral("Hi سالم!\n* 'ok' (1) ~x_y.z-w & a=b/c?");
    // UTF-8 bytes are percent-encoded, a space becomes %20 and not a plus, and a line break %0A.
    // The marks ! ' ( ) * ~ _ . - stay as they are, while & = / ? are escaped so the text cannot
    // end its query value.
    const QByteArray encoded = "Hi%20%D8%B3%D8%A7%D9%84%D9%85!%0A*%20'ok'%20(1)%20~x_y.z-w%20%26%20a%3Db%2Fc%3F";
    EXPECT_EQ(balance_reminder::encodeComponent(message), encoded);
    // The plus sign stays, but the slash, question mark and hash are escaped; bare, they would
    // split the path or begin a query or fragment.
    EXPECT_EQ(balance_reminder::encodePhone(QStringLiteral("+9665 1?2#/3")), QByteArray("+9665%201%3F2%23%2F3"));

    struct Case {
        QString service;
        QByteArray link;
    };
    // Scheme, host and port come from the setting, while its path, query and fragment are
    // replaced. A scheme such as ftp, or no service, gives an empty link.
    const QList<Case> cases{
        {QStringLiteral("https://wa.me"), "https://wa.me/+9665%201%3F2%23?text=" + encoded},
        {QStringLiteral("https://wa.example.com:8443/chat/?x=1#y"), "https://wa.example.com:8443/+9665%201%3F2%23?text=" + encoded},
        {QStringLiteral("ftp://wa.me"), ""},
        {QString(), ""},
    };
    for (const Case &c : cases) {
        const QUrl link = balance_reminder::whatsappLink(c.service, QStringLiteral("+9665 1?2#"), message);
        EXPECT_EQ(link.toEncoded(), c.link) << c.service.toStdString();
        if (!c.link.isEmpty()) {
            // Decoding gives back the phone exactly as typed, so nothing was lost or escaped
            // twice.
            EXPECT_EQ(link.path(QUrl::FullyDecoded), QStringLiteral("/+9665 1?2#"));
            EXPECT_EQ(link.host(), QUrl(c.service).host());
        }
    }
    const QUrl sms = balance_reminder::smsLink(QStringLiteral("+966 50"), message);
    EXPECT_EQ(sms.toEncoded(), "sms:+966%2050?body=" + encoded);
    EXPECT_EQ(sms.scheme(), QStringLiteral("sms"));
}

TEST(WhatsappSettingTest, TheChatServiceIsASettingWithThePublicServiceAsDefault)
{
    EXPECT_TRUE(AppSettings::knownKeys().contains(AppSettings::WhatsappChatUrl));
    // Read without setting anything first, so this is the default.
    EXPECT_EQ(AppSettings::instance().value(AppSettings::WhatsappChatUrl), QStringLiteral("https://wa.me"));
}

} // namespace
