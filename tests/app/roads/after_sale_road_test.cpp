// The till right after a sale, through the real window: where the keyboard goes once the sale
// is paid (by the payment bar's buttons or by F9), and the dialogs that follow a sale when the
// machine asks before printing.
#include "app/modules/pos/cashier/controllers/pos_key_reader.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "support/business_server.h"
#include "support/quick_items.h"
#include "support/road_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QKeySequence>
#include <QPointer>
#include <QQuickWindow>
#include <QTest>

namespace {

// How long a road waits for a printed job (rendering a receipt is slow in sanitizer builds).
constexpr int kReceiptWaitMs = 30000;

class AfterSaleRoadTest : public test::RoadFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    PosSaleController *sale() const { return kit::Container::instance().find<PosSaleController>(); }

    void reachTheTill()
    {
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
        ASSERT_NE(waitForItem(QStringLiteral("productCard2")), nullptr) << "the grid shows no products";
        ASSERT_TRUE(waitFor([this] { return sale() && sale()->selectedCustomer(); })) << "no customer chosen";
    }

    // The till of a machine that asks before printing, with a receipt printer and no kitchen
    // tickets: the receipt is the one job each print sends.
    void reachTheTillAskingBeforePrinting()
    {
        business.servePos(true, printer.port());
        signInStaff(true);
        ASSERT_NO_FATAL_FAILURE(askBeforePrintingReceipts());
        setLanguage(GetParam());
        launch();
        reachTheTill();
    }

    // A scanner's keys as it sends them, the window doing what is due between them, then
    // Enter, with no click before: the product lands in the cart as its only line and the
    // search is empty again, holding the keyboard for the next code.
    void scanWithoutClick(const QString &code)
    {
        const std::string before = focusedName();
        scanKeys(code);
        ASSERT_TRUE(waitFor([&] {
            const QList<PosCartLine> lines = sale()->cart()->cartLines();
            return lines.size() == 1 && lines.first()->product().barcode == code && lines.first()->quantity() == 1;
        })) << code.toStdString() << " is not the new cart's line (" << sale()->cart()->cartLines().size() << " lines); the keyboard was at "
            << before << ", now at " << focusedName();
        ASSERT_TRUE(waitFor([&] {
            QQuickItem *search = item(QStringLiteral("productSearchField"));
            return search && search->property("text").toString().isEmpty() && searchHasTheKeyboard();
        })) << code.toStdString() << ": the search did not take the keyboard back; it is at " << focusedName();
    }

    // The sale-completed dialog while it shows.
    QQuickItem *completedDialog() const
    {
        for (QQuickItem *at = item(QStringLiteral("saleCompletedInvoiceNo")); at; at = at->parentItem())
            if (at->inherits("QQuickPopupItem"))
                return at;
        return nullptr;
    }

    // The sale of the cart is sent (the `sales`-th), the cart emptied for the next one and the
    // keyboard back at the product search.
    void sold(int sales)
    {
        ASSERT_TRUE(waitFor([&] { return business.posRequests("POST", "/sales").size() == sales; })) << "no sale sent";
        ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); })) << "the cart was not emptied";
        ASSERT_TRUE(waitFor([&] { return searchHasTheKeyboard(); })) << "the keyboard stayed at " << focusedName();
    }
};

// The cashier pays with the mouse (cash, cash with the amount handed over typed first, card)
// or with F9, and at once scans the next customer's product with no click: it lands in the new
// cart, wherever the click on the payment bar had left the keyboard.
TEST_P(AfterSaleRoadTest, AfterPayingByMouseOrByF9TheScannersNextKeysReachTheNewCart)
{
    business.servePos(true);
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    reachTheTill();

    struct Payment {
        const char *button; // on the payment bar; none for F9
        const char *handedOver; // typed into the paid input first, if any
    };
    const Payment payments[] = {{"cashButton", nullptr}, {"cashButton", "20"}, {"cardButton", nullptr}, {nullptr, nullptr}};
    const QString codes[] = {QStringLiteral("6281000000011"), QStringLiteral("6281000000028")};
    // The first customer's product, as any scan at the start of the day.
    ASSERT_NO_FATAL_FAILURE(scanWithoutClick(codes[1]));
    int sales = 0;
    for (const Payment &payment : payments) {
        SCOPED_TRACE(std::string(payment.button ? payment.button : "F9") + (payment.handedOver ? " after typing the amount" : ""));
        if (payment.handedOver) {
            QQuickItem *paid = item(QStringLiteral("paidField"));
            ASSERT_NE(paid, nullptr);
            click(paid);
            ASSERT_TRUE(waitFor([&] { return paid->hasActiveFocus(); })) << "the keyboard is at " << focusedName();
            type(QLatin1String(payment.handedOver));
        }
        if (payment.button)
            ASSERT_TRUE(click(QLatin1String(payment.button)));
        else
            key(Qt::Key_F9);
        ASSERT_NO_FATAL_FAILURE(sold(++sales));
        ASSERT_NO_FATAL_FAILURE(scanWithoutClick(codes[sales % 2]));
    }
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// Printing after a sale is off, so the machine asks before printing (kitchen tickets are off).
// The question shows alone; once it is answered with a click (print, or cancel) the
// sale-completed dialog shows and holds a person's keyboard: a click on its print entry prints
// and leaves it open, and Enter, Escape or its "done" button close it with nothing reaching the
// till. Then the keyboard is back at the product search and the next scan lands in the new
// cart. (A scanner's code while it shows lands too: see the till's carts road.)
TEST_P(AfterSaleRoadTest, AskedBeforePrintingTheSaleCompletedDialogFollowsTheAnswerHoldsTheKeysThenGivesThemBack)
{
    ASSERT_NO_FATAL_FAILURE(reachTheTillAskingBeforePrinting());

    struct Road {
        const char *payButton;
        const char *answer;    // to the question before printing
        bool printAgain;       // with the dialog's own entry
        const char *closeWith; // a button of the dialog; none: the key
        int key;
    };
    const Road roads[] = {
        {"cashButton", "confirmButton", true, nullptr, Qt::Key_Return},
        {"cardButton", "cancelButton", false, nullptr, Qt::Key_Escape},
        {"cashButton", "cancelButton", false, "saleCompletedDoneButton", 0},
    };
    const QString codes[] = {QStringLiteral("6281000000011"), QStringLiteral("6281000000028")};
    ASSERT_NO_FATAL_FAILURE(scanWithoutClick(codes[0]));
    int sales = 0;
    qsizetype jobs = 0;
    for (const Road &road : roads) {
        SCOPED_TRACE(std::string(road.payButton) + ", " + road.answer + ", closed with "
                     + (road.closeWith ? road.closeWith : QKeySequence(road.key).toString().toStdString()));
        ASSERT_TRUE(click(QLatin1String(road.payButton)));
        ASSERT_TRUE(waitFor([&] { return business.posRequests("POST", "/sales").size() == sales + 1 && sale()->cart()->cartLines().isEmpty(); }))
            << "the sale did not go";
        ++sales;
        // The question alone, however long the cashier takes to answer it.
        ASSERT_NE(waitForItem(QLatin1String(road.answer)), nullptr) << "no question before printing";
        QCoreApplication::processEvents();
        EXPECT_EQ(completedDialog(), nullptr) << "the sale-completed dialog showed before the question was answered";
        // Only its buttons answer it: a tap beside it and Escape leave it open.
        QObject *question = window()->contentItem()->findChild<QObject *>(QStringLiteral("confirmDialog"));
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(waitFor([&] { return question->property("opened").toBool(); }));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(4, window()->height() / 2));
        key(Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(question->property("opened").toBool()) << "the question closed without an answer";
        ASSERT_TRUE(click(QLatin1String(road.answer)));
        const bool print = QLatin1String(road.answer) == QLatin1String("confirmButton");
        if (print) {
            ASSERT_TRUE(test::waitUntil([&] { return printer.jobs().size() == jobs + 1; }, kReceiptWaitMs)) << "the receipt was not printed";
            ++jobs;
        }

        QQuickItem *dialog = nullptr;
        ASSERT_TRUE(waitFor([&] { return (dialog = completedDialog()) != nullptr; })) << "no sale-completed dialog";
        EXPECT_TRUE(item(QStringLiteral("saleCompletedInvoiceNo"))->property("text").toString().contains(QLatin1String(": INV-")))
            << item(QStringLiteral("saleCompletedInvoiceNo"))->property("text").toString().toStdString();
        ASSERT_TRUE(waitFor([&] { return holdsTheKeyboard(dialog); })) << "the keyboard is at " << focusedName();
        EXPECT_EQ(item(QStringLiteral("printKitchenReceiptEntry")), nullptr) << "a kitchen ticket is offered with kitchen tickets off";
        if (road.printAgain) {
            ASSERT_TRUE(click(QStringLiteral("printCashierReceiptEntry")));
            ASSERT_TRUE(test::waitUntil([&] { return printer.jobs().size() == jobs + 1; }, kReceiptWaitMs)) << "the receipt was not printed again";
            ++jobs;
            EXPECT_EQ(completedDialog(), dialog) << "printing closed the dialog";
            EXPECT_TRUE(holdsTheKeyboard(dialog)) << "the keyboard is at " << focusedName();
        }
        if (road.closeWith)
            ASSERT_TRUE(click(QLatin1String(road.closeWith)));
        else
            key(road.key);
        ASSERT_TRUE(waitFor([&] { return completedDialog() == nullptr; })) << "the dialog stayed open";
        EXPECT_EQ(route(), QStringLiteral("/pos/cashier"));
        EXPECT_TRUE(sale()->cart()->cartLines().isEmpty()) << "keys meant for the dialog reached the till";
        ASSERT_TRUE(waitFor([&] { return searchHasTheKeyboard(); })) << "the keyboard stayed at " << focusedName();
        ASSERT_NO_FATAL_FAILURE(scanWithoutClick(codes[sales % 2]));
    }
    EXPECT_EQ(printer.jobs().size(), jobs) << "printed without being asked";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// Printing after a sale is off and the cashier works by keys alone. F9 sells and the question
// before printing opens over the till holding the keyboard, on its print button: a scanner's
// code and its Enter answer nothing (no print) and the product lands in the next customer's
// cart beneath it, F9 sends nothing and opens no second question, and the pay buttons beneath
// do nothing. Tab and Shift+Tab go between its two buttons; Enter or Space answers with the one
// that has the keys. Then the keyboard is back at the product search and the next scan is read
// whole.
TEST_P(AfterSaleRoadTest, TheQuestionBeforePrintingHoldsTheKeysUntilAnsweredByThem)
{
    ASSERT_NO_FATAL_FAILURE(reachTheTillAskingBeforePrinting());

    struct Answer {
        int key;            // Enter or Space, on the button that has the keys
        const char *button; // the button that answers
        bool prints;
    };
    const Answer answers[] = {{Qt::Key_Return, "confirmButton", true}, {Qt::Key_Space, "cancelButton", false}, {Qt::Key_Space, "confirmButton", true}};
    const QString codes[] = {QStringLiteral("6281000000011"), QStringLiteral("6281000000028")};
    // When each code was scanned last: the same code again within the till's window for a
    // repeat is dropped (a scanner's double read), so it is scanned again only once past it,
    // as a cashier would, whether the till or the search took it before.
    QHash<QString, QElapsedTimer> scannedAt;
    const auto scanned = [&](const QString &code) { scannedAt[code].start(); };
    const auto pastTheRepeatWindow = [&](const QString &code) {
        return !scannedAt.contains(code) || scannedAt.value(code).elapsed() > PosKeyReader::kDuplicateWindowMs;
    };
    ASSERT_NO_FATAL_FAILURE(scanWithoutClick(codes[0]));
    scanned(codes[0]);
    int sales = 0;
    qsizetype jobs = 0;
    for (const Answer &answer : answers) {
        SCOPED_TRACE(std::string(answer.button) + " by " + QKeySequence(answer.key).toString().toStdString());
        key(Qt::Key_F9);
        ASSERT_TRUE(waitFor([&] { return business.posRequests("POST", "/sales").size() == sales + 1 && sale()->cart()->cartLines().isEmpty(); }))
            << "the sale did not go";
        ++sales;
        QQuickItem *confirm = waitForItem(QStringLiteral("confirmButton"));
        ASSERT_NE(confirm, nullptr) << "no question before printing";
        QPointer<QQuickItem> question = confirm; // gone once answered
        while (question && !question->inherits("QQuickPopupItem"))
            question = question->parentItem();
        ASSERT_FALSE(question.isNull());
        ASSERT_TRUE(waitFor([&] { return confirm->hasActiveFocus(); })) << "the keyboard is at " << focusedName();

        // A scanner's code and its Enter, then F9: the product lands in the new cart, the
        // question stays, alone, and nothing is printed.
        const QString underTheQuestion = codes[(sales + 1) % 2];
        const QString afterTheAnswer = codes[sales % 2];
        ASSERT_TRUE(waitFor([&] { return pastTheRepeatWindow(underTheQuestion); }));
        scanKeys(underTheQuestion);
        scanned(underTheQuestion);
        ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().size() == 1; })) << "the scanned product is in no cart";
        EXPECT_EQ(sale()->cart()->cartLines().first()->product().barcode, underTheQuestion);
        key(Qt::Key_F9);
        QCoreApplication::processEvents();
        ASSERT_TRUE(question && question->isVisible()) << "the scanner's Enter answered the question";
        EXPECT_TRUE(holdsTheKeyboard(question)) << "the keyboard is at " << focusedName();
        EXPECT_EQ(printer.jobs().size(), jobs) << "the scan printed";
        EXPECT_TRUE(item(QStringLiteral("productSearchField"))->property("text").toString().isEmpty())
            << item(QStringLiteral("productSearchField"))->property("text").toString().toStdString();
        EXPECT_FALSE(sale()->submitting()) << "F9 sent a sale under the question";
        ASSERT_TRUE(click(QStringLiteral("cashButton")));
        QCoreApplication::processEvents();
        EXPECT_FALSE(sale()->submitting()) << "the cash button sent a sale under the question";
        EXPECT_EQ(test::visibleItems(window()->contentItem(), QStringLiteral("confirmButton")).size(), 1) << "a second question";
        EXPECT_EQ(business.posRequests("POST", "/sales").size(), sales);
        EXPECT_EQ(completedDialog(), nullptr);

        // Its buttons by Tab, Shift+Tab, and the answer by Enter or Space.
        key(Qt::Key_Tab);
        ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("cancelButton"))->hasActiveFocus(); })) << "Tab: the keyboard is at " << focusedName();
        key(Qt::Key_Tab);
        ASSERT_TRUE(waitFor([&] { return confirm->hasActiveFocus(); })) << "Tab again: the keyboard is at " << focusedName();
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("cancelButton"))->hasActiveFocus(); })) << "Shift+Tab: the keyboard is at " << focusedName();
        if (QLatin1String(answer.button) == QLatin1String("confirmButton"))
            key(Qt::Key_Tab);
        ASSERT_TRUE(waitFor([&] { return item(QLatin1String(answer.button))->hasActiveFocus(); })) << "the keyboard is at " << focusedName();
        key(answer.key);
        if (answer.prints) {
            ASSERT_TRUE(test::waitUntil([&] { return printer.jobs().size() == jobs + 1; }, kReceiptWaitMs)) << "the receipt was not printed";
            ++jobs;
        }
        // Answered, it gives the keyboard back to the product search (a sale by F9 has no
        // sale-completed dialog to follow it).
        ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("confirmButton")) == nullptr; })) << "the question was not answered";
        ASSERT_TRUE(waitFor([&] { return searchHasTheKeyboard(); })) << "the keyboard stayed at " << focusedName();
        EXPECT_EQ(completedDialog(), nullptr);
        EXPECT_EQ(business.posRequests("POST", "/sales").size(), sales);
        // The next scan, read whole beside the product scanned under the question.
        ASSERT_TRUE(waitFor([&] { return pastTheRepeatWindow(afterTheAnswer); }));
        scanKeys(afterTheAnswer);
        scanned(afterTheAnswer);
        ASSERT_TRUE(waitFor([&] {
            const QList<PosCartLine> lines = sale()->cart()->cartLines();
            return lines.size() == 2 && lines.first()->product().barcode == underTheQuestion && lines.last()->product().barcode == afterTheAnswer;
        })) << "the next scan did not land whole: " << sale()->cart()->cartLines().size() << " lines; the search reads "
            << item(QStringLiteral("productSearchField"))->property("text").toString().toStdString();
        ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("productSearchField"))->property("text").toString().isEmpty() && searchHasTheKeyboard(); }))
            << "the keyboard is at " << focusedName();
    }
    EXPECT_EQ(printer.jobs().size(), jobs) << "printed without being asked";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, AfterSaleRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
