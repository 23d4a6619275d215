// The transaction screens on the real window: the list under its type chips with the map
// dialog over it (which loads the chart itself), and the add form saving an expense.
#include "app/modules/transaction/controllers/transactions_controller.h"
#include "kit/container.h"
#include "kit/router.h"
#include "support/notice_in_sight.h"
#include "support/language_screen_test.h"
#include "support/listed_pages.h"
#include "support/served_state.h"
#include "support/quick_items.h"

#include <QQuickWindow>
#include <QUrlQuery>

namespace {

const QString kTransactions = QStringLiteral("/api/v1/accounting/transactions");

class TransactionViewsTest : public test::LanguageScreenTest
{
protected:
    TransactionViewsTest()
    {
        server.on("GET", kTransactions, [](const test::RecordedRequest &request) {
            const QString type = QUrlQuery(request.query).queryItemValue(QStringLiteral("type"));
            if (type == QLatin1String("purchase"))
                return test::ScriptedReply{200, R"({"data": [], "meta": {"pagination": {"page": 1, "last_page": 1}}})"};
            return test::ScriptedReply{200, R"({"data": [
                {"id": 41, "type": "sales", "invoice_no": "INV-0041", "final_total": 1250.5, "transaction_date": "2026-03-05 10:20:00"},
                {"id": 42, "type": "sell", "invoice_no": null, "ref_no": "R-42", "final_total": 80, "transaction_date": "2026-03-06"},
                {"id": 43, "type": "expense", "final_total": 19.99, "transaction_date": "not a date"}],
                "meta": {"pagination": {"page": 1, "last_page": 3}}})"};
        });
        server.on("GET", "/api/v1/accounting/chart-of-accounts", 200,
                  R"({"success": true, "data": [
                      {"id": 1, "name": "الصندوق", "type": "asset", "status": "active"},
                      {"id": 2, "name": "Bank", "type": "asset", "status": "active"},
                      {"id": 3, "name": "مصروف الإيجار", "type": "expense", "status": "active"},
                      {"id": 4, "name": "Consulting income", "type": "income", "status": "active"}]})");
        server.on("POST", kTransactions, 200, R"({"success": true, "data": {"created": true}})");
        // A row's type is the server's word, shown untranslated under the invoice number.
        shownAsSent = {QStringLiteral("sales"), QStringLiteral("sell"), QStringLiteral("expense")};
    }

    TransactionsController *controller() const { return kit::Container::instance().find<TransactionsController>(); }
};

TEST_P(TransactionViewsTest, TheListItsChipsAndTheMapDialog)
{
    start(QStringLiteral("/show_transactions_view"));
    ASSERT_TRUE(test::waitUntil([this] { return controller() && controller()->statusRequest() == StatusRequest::success; }));
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("filter_sell")) && item(QStringLiteral("pageFooter")) && items(QStringLiteral("mapButton")).size() == 3; }))
        << "the list is not drawn";
    EXPECT_EQ(item(QStringLiteral("filter_sell"))->property("text").toString(),
              language() == QLatin1String("ar") ? QStringLiteral("بيع") : QStringLiteral("Sale"));
    EXPECT_EQ(item(QStringLiteral("filter_purchase"))->property("text").toString(),
              language() == QLatin1String("ar") ? QStringLiteral("شراء") : QStringLiteral("Purchase"));
    EXPECT_EQ(item(QStringLiteral("filter_expense"))->property("text").toString(),
              language() == QLatin1String("ar") ? QStringLiteral("المصروفات") : QStringLiteral("Expense"));
    ASSERT_NE(item(QStringLiteral("pageFooter")), nullptr);
    EXPECT_EQ(items(QStringLiteral("mapButton")).size(), 3);
    // Each row reads from its icon: the number and the type start at the reading start, on the
    // right in Arabic, though an invoice number is written left to right.
    const Qt::Alignment start = language() == QLatin1String("ar") ? Qt::AlignRight : Qt::AlignLeft;
    for (const char *name : {"transactionTitle", "transactionSubtitle"})
        for (QQuickItem *text : items(QString::fromLatin1(name)))
            EXPECT_EQ(text->property("effectiveHorizontalAlignment").toInt(), int(start)) << text->property("text").toString().toStdString();
    // No row ever lies under the add button: the list ends above it, at rest and scrolled.
    EXPECT_GE(test::roomAboveButton(item(QStringLiteral("transactionList")), item(QStringLiteral("addTransactionButton"))), 0);
    shoot(QStringLiteral("transactions"));

    // The map dialog opened before any screen loaded the chart loads it itself.
    click(items(QStringLiteral("mapButton")).at(0));
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("depositBox")) != nullptr; }));
    server.clearRequests();
    controller()->selectDepositTo(2);
    click(item(QStringLiteral("performMap")));
    EXPECT_EQ(controller()->paymentError(), QStringLiteral("مطلوب"));
    EXPECT_EQ(server.requestCount(), 0);
    shoot(QStringLiteral("transactions-map-dialog"));
    controller()->closeMapDialog();
    // Gone, it no longer covers the chips (on a busy machine its closing takes a while).
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("depositBox")) == nullptr; })) << "the map dialog stayed";

    // An empty page of a filter: no rows and no footer.
    click(item(QStringLiteral("filter_purchase")));
    ASSERT_TRUE(test::waitUntil([this] { return controller()->statusRequest() == StatusRequest::none; }));
    EXPECT_TRUE(test::waitUntil([this] { return item(QStringLiteral("pageFooter")) == nullptr && items(QStringLiteral("mapButton")).isEmpty(); }))
        << "the rows of the other filter stayed";
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

TEST_P(TransactionViewsTest, TheAddFormSavesAnExpense)
{
    start(QStringLiteral("/show_transactions_view"));
    ASSERT_TRUE(test::waitUntil([this] { return controller() && controller()->statusRequest() == StatusRequest::success; }));
    click(item(QStringLiteral("addTransactionButton")));
    ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/add_transaction_view")
                                                 && !controller()->assetAccountsView().isEmpty(); }));
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("categoryBox")) && item(QStringLiteral("type_income")); })) << "the form is not drawn";
    EXPECT_EQ(item(QStringLiteral("categoryBox"))->property("displayText").toString(), QStringLiteral("اختر فئة المصروف"));
    click(item(QStringLiteral("type_income")));
    EXPECT_EQ(item(QStringLiteral("categoryBox"))->property("displayText").toString(), QStringLiteral("اختر فئة الإيراد"));
    click(item(QStringLiteral("type_expense")));

    // An amount that is not a number is refused under the field.
    typeInto(item(QStringLiteral("amountField")), QStringLiteral("12x"));
    click(item(QStringLiteral("saveTransactionButton")));
    EXPECT_EQ(controller()->amountError(), QStringLiteral("رقم غير صالح"));
    shoot(QStringLiteral("add-transaction-invalid"));

    QMetaObject::invokeMethod(item(QStringLiteral("amountField")), "clear");
    typeInto(item(QStringLiteral("amountField")), QStringLiteral("250.75"));
    controller()->selectCategory(3);
    controller()->selectAccount(1);
    typeInto(item(QStringLiteral("notesField")), QStringLiteral("rent"));
    EXPECT_TRUE(test::waitUntil([this] { return item(QStringLiteral("categoryBox"))->property("displayText").toString() == QStringLiteral("مصروف الإيجار"); }))
        << item(QStringLiteral("categoryBox"))->property("displayText").toString().toStdString();
    shoot(QStringLiteral("add-transaction"));
    server.clearRequests();
    click(item(QStringLiteral("saveTransactionButton")));
    ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/show_transactions_view"); }));
    // The expenses are read first (what the server held before), then the one POST.
    QList<test::RecordedRequest> posts;
    for (const test::RecordedRequest &request : server.requests())
        if (request.method == QLatin1String("POST"))
            posts << request;
    ASSERT_EQ(posts.size(), 1);
    const test::RecordedRequest post = posts.constFirst();
    EXPECT_TRUE(post.body.startsWith(R"({"type":"expense","final_total":250.75,"transaction_date":")")) << post.body.toStdString();
    EXPECT_TRUE(post.body.endsWith(R"(","account_id":1,"category_id":3,"description":"rent"})")) << post.body.toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

// The add form's header keeps its given order in both languages: a blank, the title, the back
// arrow and the attachments button, from the reading start to the end; the arrow points and
// goes back.
TEST_P(TransactionViewsTest, TheAddFormHeaderRunsFromTitleToBackArrow)
{
    start(QStringLiteral("/show_transactions_view"));
    ASSERT_TRUE(test::waitUntil([this] { return controller() && controller()->statusRequest() == StatusRequest::success; }));
    // The arrow points the way back as on every other screen: left in English, right in Arabic.
    const auto pointsLeft = [this] {
        QQuickItem *arrow = item(QStringLiteral("backButton"));
        const bool mirrored = arrow->property("followsReadingDirection").toBool() && language() == QLatin1String("ar");
        return (arrow->property("iconName").toString() == QLatin1String("arrow_back")) != mirrored;
    };
    EXPECT_EQ(pointsLeft(), language() == QLatin1String("en")) << "the list's arrow";
    click(item(QStringLiteral("addTransactionButton")));
    ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/add_transaction_view")
                                                 && item(QStringLiteral("backButton")) && item(QStringLiteral("openAttachments")); }));
    EXPECT_EQ(pointsLeft(), language() == QLatin1String("en")) << "the add form's arrow";
    const auto across = [this](const char *name) {
        QQuickItem *part = item(QString::fromLatin1(name));
        return part->mapToScene(QPointF(part->width() / 2, 0)).x();
    };
    const qreal middle = app->window()->width() / 2.0;
    if (language() == QLatin1String("ar")) {
        EXPECT_LT(across("backButton"), middle);
        EXPECT_LT(across("openAttachments"), across("backButton"));
    } else {
        EXPECT_GT(across("backButton"), middle);
        EXPECT_GT(across("openAttachments"), across("backButton"));
    }
    click(item(QStringLiteral("backButton")));
    EXPECT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/show_transactions_view"); }));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

// An expense whose answer is lost: the list under the form is read again while the form keeps
// what was typed and chosen, so the untouched press is the same expense: nothing goes out when
// it was recorded (and the form closes), the very same body when it was not.
TEST_P(TransactionViewsTest, AnExpenseInDoubtStaysAsEnteredThroughTheListsReload)
{
    test::ServedState books(server, kit::Json::array());
    books.show(kTransactions, [](const kit::Json &held, const test::RecordedRequest &request) {
        const QUrlQuery query(request.query);
        kit::Json rows = kit::Json::array();
        for (const kit::Json &row : held)
            if (row["type"] == query.queryItemValue(QStringLiteral("type")).toStdString())
                rows.push_back(row);
        return test::listedPage(rows, test::ListOrder::idNewestFirst, query.queryItemValue(QStringLiteral("page")).toInt());
    });
    books.change(QStringLiteral("POST"), kTransactions, [](kit::Json &held, const kit::Json &body) {
        held.push_back({{"id", 100 + held.size()}, {"type", body["type"]}, {"final_total", body["final_total"]},
                        {"transaction_date", body["transaction_date"]}});
    }, {{"success", true}, {"data", {{"created", true}}}});
    const auto posts = [this] {
        QList<QByteArray> bodies;
        for (const test::RecordedRequest &request : server.requests())
            if (request.method == QLatin1String("POST"))
                bodies << request.body;
        return bodies;
    };
    start(QStringLiteral("/show_transactions_view"));
    app->window()->resize(1366, 768);
    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "recorded" : "not recorded");
        server.clearRequests();
        ASSERT_TRUE(test::waitUntil([this] { return controller() && item(QStringLiteral("addTransactionButton")); }));
        click(item(QStringLiteral("addTransactionButton")));
        ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/add_transaction_view")
                                                     && !controller()->assetAccountsView().isEmpty() && item(QStringLiteral("amountField")); }));
        // A form opened fresh tells nothing of the change before it.
        EXPECT_EQ(item(QStringLiteral("changeNoticeMessage")), nullptr);
        EXPECT_EQ(item(QStringLiteral("changeDoubtNotice")), nullptr);
        typeInto(item(QStringLiteral("amountField")), QStringLiteral("250.75"));
        controller()->selectCategory(3);
        controller()->selectAccount(1);
        typeInto(item(QStringLiteral("notesField")), QStringLiteral("rent"));
        books.loseNextAnswer({.drop = true}, recorded);
        click(item(QStringLiteral("saveTransactionButton")));
        // The list is read again after the answer was lost.
        ASSERT_TRUE(test::waitUntil([&] {
            const QList<test::RecordedRequest> sent = server.requests();
            return !sent.isEmpty() && sent.last().method == QLatin1String("GET") && posts().size() == 1
                   && controller()->saveStatus() != StatusRequest::loading && controller()->statusRequest() != StatusRequest::loading;
        }));
        test::processEvents(50);
        EXPECT_EQ(app->router().currentRoute(), QStringLiteral("/add_transaction_view"));
        EXPECT_EQ(item(QStringLiteral("amountField"))->property("text").toString(), QStringLiteral("250.75"));
        EXPECT_EQ(item(QStringLiteral("categoryBox"))->property("displayText").toString(), QStringLiteral("مصروف الإيجار"));
        EXPECT_EQ(item(QStringLiteral("accountBox"))->property("displayText").toString(), QStringLiteral("الصندوق"));
        EXPECT_EQ(item(QStringLiteral("notesField"))->property("text").toString(), QStringLiteral("rent"));
        EXPECT_EQ(test::noticeOutOfSight(item(QStringLiteral("changeDoubtNotice")), app->window()->size(),
                                         {item(QStringLiteral("formScroller")), item(QStringLiteral("saveTransactionButton"))}),
                  QStringList());

        click(item(QStringLiteral("saveTransactionButton")));
        if (recorded) {
            // The expense found may be another device's: named on the notice, the form waits for
            // its user's word.
            ASSERT_TRUE(test::waitUntil([this] {
                const QQuickItem *mine = item(QStringLiteral("thatIsMineButton"));
                return mine && mine->isVisible() && mine->isEnabled();
            }));
            EXPECT_EQ(app->router().currentRoute(), QStringLiteral("/add_transaction_view"));
            // The notice at its largest leaves the form and its save button in sight.
            const QStringList faults = test::largestNoticeFaults(item(QStringLiteral("changeDoubtNotice")), app->window()->size(),
                                                                 {item(QStringLiteral("formScroller"))}, item(QStringLiteral("saveTransactionButton")));
            EXPECT_TRUE(faults.isEmpty()) << "at its largest:\n" << test::faultLines(faults);
            shoot(QStringLiteral("add-transaction-notice-at-its-largest"));
            QMetaObject::invokeMethod(item(QStringLiteral("thatIsMineButton")), "clicked");
        }
        ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/show_transactions_view"); }));
        const QList<QByteArray> bodies = posts();
        ASSERT_EQ(bodies.size(), recorded ? 1 : 2);
        if (!recorded) {
            EXPECT_EQ(bodies.at(1), bodies.at(0));
        }
        EXPECT_EQ(books.held().size(), recorded ? 1u : 2u);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, TransactionViewsTest, ::testing::Values("ar", "en"));

} // namespace
