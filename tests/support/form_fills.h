#pragma once
// The forms the roads fill, each filled one way wherever a road needs it: opened from the screen
// its user is on and filled as its user fills it. `Road` is the road fixture that drives it, with
// its steps (click, reach, type, waitFor, item, controller) in reach.
#include "app/modules/pos/office/controllers/pos_expense_form.h"
#include "kit/form_text_field.h"
#include "kit/router.h"

#include <QDate>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace test {

// Sets the text of the form field `field` (a kit::FormTextField of the screen's controller).
template <class Road>
void setFormField(Road &road, const char *field, const QString &text)
{
    const QObject *form = road.controller();
    auto *typed = form ? form->property(field).value<kit::FormTextField *>() : nullptr;
    ASSERT_NE(typed, nullptr) << field;
    typed->setText(text);
}

// From the office's first screen, its add button: an income of 45 typed, category 4, into
// account 1; with `notes`, those too.
template <class Road>
void fillAnIncome(Road &road, const QString &notes = {})
{
    ASSERT_TRUE(road.click(QStringLiteral("addTransactionFab")));
    ASSERT_TRUE(road.reach(QStringLiteral("AddTransactionView")));
    ASSERT_TRUE(road.waitFor([&] { return road.item(QStringLiteral("type_income")) && road.item(QStringLiteral("amountField")); }));
    ASSERT_TRUE(road.click(QStringLiteral("type_income")));
    ASSERT_TRUE(road.click(QStringLiteral("amountField")));
    road.type(QStringLiteral("45"));
    QObject *form = road.controller();
    QMetaObject::invokeMethod(form, "selectCategory", Q_ARG(QVariant, 4));
    QMetaObject::invokeMethod(form, "selectAccount", Q_ARG(QVariant, 1));
    if (!notes.isEmpty())
        form->setProperty("notes", notes);
}

// From the transfers' list, its add button: `amount` from account 1 to account 2; with `note`,
// the note and the date 5 March 2026.
template <class Road>
void fillANewTransfer(Road &road, const QString &amount, const QString &note = {})
{
    ASSERT_TRUE(road.click(QStringLiteral("addTransferButton")));
    ASSERT_TRUE(road.reach(QStringLiteral("TransferFormView")));
    ASSERT_TRUE(road.waitForItem(QStringLiteral("fromAccountBox")));
    QObject *form = road.controller();
    QMetaObject::invokeMethod(form, "selectFromAccount", Q_ARG(QVariant, 1));
    QMetaObject::invokeMethod(form, "selectToAccount", Q_ARG(QVariant, 2));
    form->setProperty("amount", amount);
    if (!note.isEmpty()) {
        form->setProperty("note", note);
        form->setProperty("operationDate", QDate(2026, 3, 5));
    }
}

// From the drawer, the chart of accounts, Add: the asset account `name` numbered 1030; with
// `description`, that too.
template <class Road>
void fillANewAccount(Road &road, const QString &name, const QString &description = {})
{
    ASSERT_TRUE(road.useDrawerEntry(QStringLiteral("chart_of_accounts")));
    ASSERT_TRUE(road.reach(QStringLiteral("ChartOfAccountsView")));
    ASSERT_TRUE(road.click(QStringLiteral("addAccountButton")));
    ASSERT_TRUE(road.reach(QStringLiteral("AccountFormView")));
    QObject *form = road.controller();
    form->setProperty("accountName", name);
    form->setProperty("accountNumber", QStringLiteral("1030"));
    if (!description.isEmpty())
        form->setProperty("description", description);
    form->setProperty("accountPrimaryType", QStringLiteral("asset"));
}

// From the drawer, the journal entries, Add: on 7 March 2026, 100 credited to account 1 and
// debited to account 5, on two lines; with `note`, that too.
template <class Road>
void fillAJournalEntry(Road &road, const QString &note = {})
{
    ASSERT_TRUE(road.useDrawerEntry(QStringLiteral("journal_entries")));
    ASSERT_TRUE(road.reach(QStringLiteral("JournalEntriesView")));
    ASSERT_TRUE(road.click(QStringLiteral("addEntryButton")));
    ASSERT_TRUE(road.reach(QStringLiteral("JournalEntryFormView")));
    ASSERT_TRUE(road.click(QStringLiteral("addLine")));
    ASSERT_TRUE(road.click(QStringLiteral("addLine")));
    QObject *form = road.controller();
    form->setProperty("date", QStringLiteral("2026-03-07"));
    if (!note.isEmpty())
        form->setProperty("note", note);
    QMetaObject::invokeMethod(form, "setLineAccount", Q_ARG(int, 0), Q_ARG(qint64, 1));
    QMetaObject::invokeMethod(form, "setLineAccount", Q_ARG(int, 1), Q_ARG(qint64, 5));
    QMetaObject::invokeMethod(form, "setLineCredit", Q_ARG(int, 0), Q_ARG(QString, QStringLiteral("100")));
    QMetaObject::invokeMethod(form, "setLineDebit", Q_ARG(int, 1), Q_ARG(QString, QStringLiteral("100")));
}

// The till's expenses, Add expense (the road's `expenseForm()`, once its branch is known): 33.50
// of category 1 for milk, paid by card on 5 March 2026 at 9:30.
template <class Road>
void fillATillExpense(Road &road)
{
    road.app->router().toNamed(QStringLiteral("/pos/expenses"));
    ASSERT_TRUE(road.reach(QStringLiteral("PosExpenseListView")));
    ASSERT_TRUE(road.click(QStringLiteral("addExpenseButton")));
    ASSERT_TRUE(road.waitFor([&] { return road.expenseForm() && road.expenseForm()->branch().isValid(); }));
    PosExpenseForm *form = road.expenseForm();
    form->setProperty("amountText", QStringLiteral("33.50"));
    form->setCategory(1);
    form->setNoteText(QStringLiteral("milk"));
    form->setPaymentMethod(QStringLiteral("card"));
    form->setDateTime(QDate(2026, 3, 5), 9, 30);
}

// From the till's customers, Add customer: `name` and `mobile` typed; with `limit`, the credit
// limit too.
template <class Road>
void fillANewCustomer(Road &road, const QString &name, const QString &mobile, const QString &limit = {})
{
    ASSERT_TRUE(road.click(QStringLiteral("addCustomerButton")));
    std::vector<std::pair<const char *, QString>> typed{{"customerNameField", name}, {"customerMobileField", mobile}};
    if (!limit.isEmpty())
        typed.emplace_back("customerLimitField", limit);
    for (const auto &[field, text] : typed) {
        ASSERT_TRUE(road.click(QString::fromLatin1(field)));
        road.type(text);
    }
}

// From the goals' list, New goal: "Laptop", 4,000 through 2026.
template <class Road>
void fillANewGoal(Road &road)
{
    ASSERT_TRUE(road.click(QStringLiteral("newGoalButton")));
    ASSERT_TRUE(road.reach(QStringLiteral("AddFinancialGoalView")));
    ASSERT_NO_FATAL_FAILURE(setFormField(road, "goalName", QStringLiteral("Laptop")));
    ASSERT_NO_FATAL_FAILURE(setFormField(road, "targetAmount", QStringLiteral("4000")));
    ASSERT_NO_FATAL_FAILURE(setFormField(road, "startDate", QStringLiteral("2026-01-01")));
    ASSERT_NO_FATAL_FAILURE(setFormField(road, "endDate", QStringLiteral("2026-12-31")));
}

} // namespace test
