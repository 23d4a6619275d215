// The owner's road through the real window: from start-up to the personal ledger with the
// contacts and their balances, a contact's statement, then each tool of the drawer (activity log, age calculator and
// its date converter, currency converter, VAT calculator, reminders, files, savings goals,
// profile, settings) opened, used or looked at, and left with its back arrow; last the chat
// assistant, asked one question from the ledger's chat button.
#include "support/office_road.h"
#include "support/quick_items.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

class OwnerToolsRoadTest : public test::OfficeRoad
{
protected:
    QString textOf(const char *name) const
    {
        QQuickItem *found = item(QString::fromLatin1(name));
        return found ? found->property("text").toString() : QString();
    }
    int count(const char *name) const { return test::visibleItems(window()->contentItem(), QString::fromLatin1(name)).size(); }

    void reachLedger()
    {
        ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView"), [this] {
            return item(QStringLiteral("contactRow_1")) && item(QStringLiteral("contactRow_2")) && item(QStringLiteral("contactRow_3"));
        }));
    }

    // Opens the drawer's `entry`, waits for the screen `name` with its data, lets `use` do what
    // the owner does there, and goes back to the ledger.
    void tool(const char *entry, const char *name, const std::function<bool()> &loaded, const std::function<void()> &use = {})
    {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(useDrawerEntry(QString::fromLatin1(entry)));
        ASSERT_TRUE(reach(QString::fromLatin1(name), loaded));
        if (use) {
            ASSERT_NO_FATAL_FAILURE(use());
        }
        shoot(QStringLiteral("road-owner-%1").arg(QString::fromLatin1(name)));
        ASSERT_TRUE(goBack(QStringLiteral("PersonalLedgerView")));
        ASSERT_NO_FATAL_FAILURE(reachLedger());
    }

    // The date converter opened over the age calculator: a Gregorian date typed and converted
    // to its Hijri date, and the converter left with its own back arrow.
    void convertADate()
    {
        ASSERT_TRUE(click(QStringLiteral("openDateConverter")));
        QQuickItem *input = waitForItem(QStringLiteral("dateInput"));
        ASSERT_NE(input, nullptr) << "the date converter did not open";
        EXPECT_TRUE(nullControllers().isEmpty()) << nullControllers().join(QLatin1String(", ")).toStdString();
        // The field starts with today's date: it is selected and typed over.
        click(input);
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("2024/3/11"));
        ASSERT_TRUE(click(QStringLiteral("convertButton")));
        ASSERT_TRUE(waitFor([this] { return textOf("dateOutput") == QLatin1String("1445/9/1"); })) << textOf("dateOutput").toStdString();
        ASSERT_TRUE(click(QStringLiteral("dateConverterBack")));
        ASSERT_TRUE(waitFor([this] { return !item(QStringLiteral("dateInput")); }));
    }

    // The VAT calculator: 100 before the Saudi 15 % is 115.
    void workOutTheVat()
    {
        click(item(QStringLiteral("amountField")));
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("100"));
        ASSERT_TRUE(waitFor([this] { return textOf("totalAmount") == QLatin1String("115.00 SAR"); })) << textOf("totalAmount").toStdString();
    }
};

TEST_F(OwnerToolsRoadTest, TheOwnerOpensEveryToolFromTheLedgerUsesItAndComesBack)
{
    test::servePersonal(business);
    test::serveOutsideServices(business);
    signInCustomer();
    test::seedReminder(env.keyValue());
    setLanguage("ar");
    launch();
    ASSERT_NO_FATAL_FAILURE(reachLedger());
    shoot(QStringLiteral("road-owner-ledger"));

    // Ali's statement, opened from his row: his two debts.
    ASSERT_TRUE(click(QStringLiteral("contactRow_1")));
    ASSERT_TRUE(reach(QStringLiteral("PersonalContactDetailsView"), [this] { return count("transactionRow") == 2; }));
    shoot(QStringLiteral("road-owner-statement"));
    ASSERT_TRUE(goBack(QStringLiteral("PersonalLedgerView")));
    ASSERT_NO_FATAL_FAILURE(reachLedger());

    ASSERT_NO_FATAL_FAILURE(tool("activity_log", "ActivityLogView", [this] { return count("logTile") == 1; }));

    // The age calculator, and the date converter over it.
    ASSERT_NO_FATAL_FAILURE(tool("age_time_calc", "AgeTimeCalcView", [this] { return item(QStringLiteral("resultButton")) != nullptr; },
                                 [this] { convertADate(); }));

    // One riyal in Yemeni rials, at the rate of the day.
    ASSERT_NO_FATAL_FAILURE(tool("currency_converter", "CurrencyConverterView", [this] { return textOf("resultAmount").contains(QStringLiteral("66.75")); }));

    ASSERT_NO_FATAL_FAILURE(tool("fee_tax_calculator_title", "AutoCalculatorView", [this] { return item(QStringLiteral("amountField")) != nullptr; },
                                 [this] { workOutTheVat(); }));

    ASSERT_NO_FATAL_FAILURE(tool("reminders", "ReminderListView", [this] { return textOf("reminderTitle") == QStringLiteral("تحصيل دين علي"); }));
    ASSERT_NO_FATAL_FAILURE(tool("my_attachments", "UserAttachmentsView", [this] { return count("attachmentCard") == 1; }));
    ASSERT_NO_FATAL_FAILURE(tool("financial_goals", "FinancialGoalsView", [this] { return item(QStringLiteral("goalList")) && item(QStringLiteral("goalList"))->property("count").toInt() == 1; }));
    ASSERT_NO_FATAL_FAILURE(tool("profile", "ProfileView", [this] { return itemWithText(QStringLiteral("خالد العمري")) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(tool("settings", "SettingsView", [this] { return item(QStringLiteral("languageTile")) != nullptr; }));

    // The assistant greets, and answers the question typed and sent.
    ASSERT_TRUE(closeDrawer());
    ASSERT_TRUE(click(QStringLiteral("chatButton")));
    ASSERT_TRUE(reach(QStringLiteral("ChatBotScreen"), [this] { return item(QStringLiteral("chatInput")) != nullptr; }));
    QObject *assistant = screen()->property("controller").value<QObject *>();
    ASSERT_NE(assistant, nullptr);
    QObject *messages = assistant->property("messages").value<QObject *>();
    ASSERT_NE(messages, nullptr);
    ASSERT_TRUE(waitFor([&] { return messages->property("count").toInt() == 1; })) << "no welcome";
    click(item(QStringLiteral("chatInput")));
    type(QStringLiteral("What are assets?"));
    ASSERT_TRUE(click(QStringLiteral("chatSend")));
    ASSERT_TRUE(waitFor([&] { return messages->property("count").toInt() == 3; }));
    ASSERT_TRUE(waitFor([&] { return itemWithText(QString::fromUtf8(test::kAssistantReply)) != nullptr; })) << "the reply is not shown";
    shoot(QStringLiteral("road-owner-chat"));
    ASSERT_TRUE(goBack(QStringLiteral("PersonalLedgerView")));
    ASSERT_NO_FATAL_FAILURE(reachLedger());

    expectNoQmlProblems();
}

} // namespace
