// A form's change whose answer was lost, and the application closed and started again on the same
// folders: the form the start notice's entry opens, laid out as when it was typed in. (Whether it
// holds what was sent and the server holds it once is the window road's of the same name.)
#include "app/core/class/change_record.h"
#include "app/core/services/session_service.h"
#include "app/modules/pos/office/controllers/pos_expense_controller.h"
#include "kit/router.h"
#include "support/doubt_roads.h"
#include "support/form_fills.h"
#include "support/form_in_doubt_road.h"
#include "support/listed_pages.h"
#include "support/notice_in_sight.h"
#include "support/office_road.h"
#include "support/quick_items.h"
#include "support/record_book.h"
#include "support/record_book_shapes.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <tuple>

namespace {

class FormAfterAStartRoadTest;

// A guarded form, the server's records it adds to, and how its user reaches and fills it.
struct GuardedForm {
    const char *name;
    const char *path; // the list's GET and the form's POST
    std::function<test::RecordBook::Shape()> shape;
    // Opens the form from the first screen, and fills it as its user does.
    std::function<void(FormAfterAStartRoadTest &)> openAndFill;
    const char *save; // the form's save button
    // Reaches the form from the screen the start notice's entry opened.
    std::function<void(FormAfterAStartRoadTest &)> reachFromEntry;
    // The object that holds the form's fields, and the fields that show what was entered.
    std::function<QObject *(FormAfterAStartRoadTest &)> form;
    QStringList fields;
};

void PrintTo(const GuardedForm &form, std::ostream *out) { *out << form.name; }

// A form, and whether the server recorded the change before its answer was lost.
class FormAfterAStartRoadTest : public test::FormInDoubtRoad, public ::testing::WithParamInterface<std::tuple<GuardedForm, bool>>
{
public:
    using test::OfficeRoad::reach;
    using test::OfficeRoad::useDrawerEntry;
    using test::RoadFixture::app;
    using test::RoadFixture::click;
    using test::RoadFixture::item;
    using test::RoadFixture::liesInTheWindow;
    using test::RoadFixture::type;
    using test::RoadFixture::waitFor;
    using test::RoadFixture::waitForItem;
};

QObject *formScreensController(FormAfterAStartRoadTest &road) { return road.controller(); }

const GuardedForm kGuardedForms[] = {
    {"income",
     "/api/v1/accounting/transactions",
     test::transactionsBook,
     [](FormAfterAStartRoadTest &road) { ASSERT_NO_FATAL_FAILURE(test::fillAnIncome(road, QStringLiteral("till"))); },
     "saveTransactionButton",
     [](FormAfterAStartRoadTest &road) { ASSERT_TRUE(road.reach(QStringLiteral("AddTransactionView"))); },
     formScreensController,
     {"transactionType", "amount", "selectedCategoryId", "selectedAccountId", "notes", "selectedDateText"}},
    {"transfer",
     "/api/v1/accounting/transfers",
     test::transfersBook,
     [](FormAfterAStartRoadTest &road) {
         ASSERT_TRUE(road.useDrawerEntry(QStringLiteral("drawer_transfers")));
         ASSERT_TRUE(road.reach(QStringLiteral("TransfersView")));
         ASSERT_NO_FATAL_FAILURE(test::fillANewTransfer(road, QStringLiteral("88"), QStringLiteral("float")));
     },
     "saveTransferButton",
     [](FormAfterAStartRoadTest &road) {
         ASSERT_TRUE(road.reach(QStringLiteral("TransfersView")));
         ASSERT_TRUE(road.click(QStringLiteral("addTransferButton")));
         ASSERT_TRUE(road.reach(QStringLiteral("TransferFormView")));
     },
     formScreensController,
     {"fromAccountId", "toAccountId", "amount", "note", "operationDateText"}},
    {"account",
     "/api/v1/accounting/chart-of-accounts",
     test::accountsBook,
     [](FormAfterAStartRoadTest &road) {
         ASSERT_NO_FATAL_FAILURE(test::fillANewAccount(road, QStringLiteral("صندوق فرعي"), QStringLiteral("the second till")));
     },
     "saveAccountButton",
     [](FormAfterAStartRoadTest &road) {
         ASSERT_TRUE(road.reach(QStringLiteral("ChartOfAccountsView")));
         ASSERT_TRUE(road.click(QStringLiteral("addAccountButton")));
         ASSERT_TRUE(road.reach(QStringLiteral("AccountFormView")));
     },
     formScreensController,
     {"accountName", "accountNumber", "description", "accountPrimaryType"}},
    {"journal entry",
     "/api/v1/accounting/journal-entries",
     test::journalBook,
     [](FormAfterAStartRoadTest &road) { ASSERT_NO_FATAL_FAILURE(test::fillAJournalEntry(road, QStringLiteral("rent"))); },
     "createEntryButton",
     [](FormAfterAStartRoadTest &road) { ASSERT_TRUE(road.reach(QStringLiteral("JournalEntryFormView"))); },
     formScreensController,
     {"date", "note", "debitTotal", "creditTotal", "isBalanced"}},
    {"till expense",
     "/connector/api/expense",
     test::expensesBook,
     [](FormAfterAStartRoadTest &road) { ASSERT_NO_FATAL_FAILURE(test::fillATillExpense(road)); },
     "saveButton",
     [](FormAfterAStartRoadTest &road) {
         // The entry opens the list with its add dialog holding what was sent. Its drop-downs are
         // filled, the payment methods among them, as its user sees them.
         ASSERT_TRUE(road.reach(QStringLiteral("PosExpenseListView")));
         ASSERT_TRUE(road.waitFor([&] { return road.expenseForm() && !road.expenseForm()->paymentMethodItems().isEmpty(); }));
     },
     [](FormAfterAStartRoadTest &road) -> QObject * { return road.expenseForm(); },
     {"amountText", "category", "noteText", "paymentMethod", "dateText", "branch"}},
    {"till customer",
     "/api/pos/v1/customers",
     test::customersBook,
     [](FormAfterAStartRoadTest &road) {
         road.app->router().toNamed(QStringLiteral("/pos/customers"));
         ASSERT_TRUE(road.reach(QStringLiteral("PosCustomerListPage")));
         ASSERT_NO_FATAL_FAILURE(test::fillANewCustomer(road, QStringLiteral("Huda"), QStringLiteral("0555000111"), QStringLiteral("500")));
     },
     "addCustomerConfirm",
     [](FormAfterAStartRoadTest &road) { ASSERT_TRUE(road.reach(QStringLiteral("PosCustomerListPage"))); },
     [](FormAfterAStartRoadTest &) -> QObject * { return nullptr; },
     {"customerNameField.text", "customerMobileField.text", "customerEmailField.text", "customerLimitField.text"}},
};

// The form the start notice's entry opened after a restart, laid out as when it is typed in: at
// 1366 x 768, in Arabic and English, the journal entry's lines give the account, the debit and
// the credit their room (no field squeezed to a sliver), and the till's expense dialog shows its
// notice over none of its fields, the total included, the total still reached.
class WhatComesBackRoadTest : public FormAfterAStartRoadTest
{
public:
    // The field's width as laid out (a field squeezed by its row is narrower than it is drawn).
    static qreal widthOf(QQuickItem *field) { return field ? field->width() : -1; }
};

TEST_P(WhatComesBackRoadTest, TheFormHoldingWhatWasSentIsLaidOutAsWhenItWasTyped)
{
    const GuardedForm &form = std::get<0>(GetParam());
    const bool arabic = std::get<1>(GetParam());
    test::serveStaffOffice(business);
    test::serveOutsideServices(business);
    business.servePos();
    signInStaff(false);
    setLanguage(arabic ? "ar" : "en");
    test::RecordBook book(business.server, QString::fromLatin1(form.path), QString::fromLatin1(form.path), form.shape());
    launch();
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    ASSERT_NO_FATAL_FAILURE(form.openAndFill(*this));
    const QVariantMap entered = fieldsOf(form.form(*this), form.fields);
    book.loseNext(false, test::Loss::dropped);
    const int listedBefore = requestsOf("GET", form.path);
    ASSERT_TRUE(click(QString::fromLatin1(form.save)));
    ASSERT_TRUE(waitFor([&] { return inDoubt() == 1; })) << "the change is not in doubt";
    ASSERT_TRUE(waitFor([&] { return requestsOf("GET", form.path) > listedBefore; }));

    app.reset();
    test::restartChangeRecord();
    launch();
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    ASSERT_TRUE(click(QStringLiteral("changeInDoubtEntry"))) << "the start does not tell of the change";
    ASSERT_NO_FATAL_FAILURE(form.reachFromEntry(*this));
    ASSERT_TRUE(waitFor([&] { return fieldsOf(form.form(*this), form.fields) == entered; })) << "the form does not hold what was sent";
    QQuickItem *notice = nullptr;
    ASSERT_TRUE(waitFor([&] { return (notice = test::noticeInDoubt(window()->contentItem())) != nullptr; })) << "no notice of the change";
    test::processEvents(400);
    const QString name = QString::fromLatin1(form.name).replace(QLatin1Char(' '), QLatin1Char('-'));
    shoot(QStringLiteral("road-what-comes-back-%1-%2").arg(name, QLatin1String(arabic ? "ar" : "en")));

    if (QString::fromLatin1(form.name) == QLatin1String("journal entry")) {
        // As opened, and after the window was made smaller and larger again (as a window manager
        // does that maximises it once it shows).
        for (const bool resized : {false, true}) {
            SCOPED_TRACE(resized ? "the window resized" : "as opened");
            if (resized) {
                window()->resize(900, 600);
                ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("lineRow0")) && item(QStringLiteral("lineRow0"))->width() < 900; }));
                window()->resize(1366, 768);
                ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("lineRow0"))->width() > 1200; }));
                test::processEvents(200);
                shoot(QStringLiteral("road-what-comes-back-journal-entry-resized-%1").arg(QLatin1String(arabic ? "ar" : "en")));
            }
            for (int line = 0; line < 2; ++line) {
                SCOPED_TRACE(line);
                QQuickItem *row = item(QStringLiteral("lineRow%1").arg(line));
                ASSERT_TRUE(row);
                QQuickItem *account = test::visibleItems(row, QStringLiteral("accountBox")).value(0);
                QQuickItem *debit = test::visibleItems(row, QStringLiteral("debitField")).value(0);
                QQuickItem *credit = test::visibleItems(row, QStringLiteral("creditField")).value(0);
                ASSERT_TRUE(account && debit && credit);
                // The heading gives the account three sevenths of the row, each amount two.
                EXPECT_GE(widthOf(debit), row->width() * 0.25) << "debit squeezed";
                EXPECT_GE(widthOf(credit), row->width() * 0.25) << "credit squeezed";
                EXPECT_GE(widthOf(account), row->width() * 0.38) << "account squeezed";
                EXPECT_LE(widthOf(account), row->width() * 0.45) << "account stretched across the line";
            }
        }
    } else {
        QList<QQuickItem *> fields{item(QStringLiteral("expenseForm"))};
        for (const char *field : {"amountField", "paymentMethodDropdown", "saveButton", "cancelButton"})
            fields << item(QString::fromLatin1(field));
        EXPECT_EQ(test::noticeOutOfSight(notice, window()->size(), fields), QStringList());
        const QStringList reach = test::outOfReach(item(QStringLiteral("amountField")), window()->size())
                                + test::noticeOutOfSight(notice, window()->size(), {item(QStringLiteral("amountField"))});
        EXPECT_TRUE(reach.isEmpty()) << "the total:\n" << test::faultLines(reach);
    }
    expectNoQmlProblems();
}

INSTANTIATE_TEST_SUITE_P(Layouts, WhatComesBackRoadTest,
                         ::testing::Combine(::testing::Values(kGuardedForms[3], kGuardedForms[4]), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<GuardedForm, bool>> &info) {
                             std::string name = std::get<0>(info.param).name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name + (std::get<1>(info.param) ? "_ar" : "_en");
                         });

} // namespace
