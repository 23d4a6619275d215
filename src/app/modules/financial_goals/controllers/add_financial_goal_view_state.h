#pragma once
// The add form of a savings goal: its seven fields, the wheel date picker of its two date
// fields, and saving. A successful save goes back to the list, which already holds the goal.
// A save in doubt is shown on the form until its user settles it; settled from there, the form
// is saved again (found saved, it goes back to the list).
#include "app/core/class/change_notice.h"
#include "kit/form_text_field.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <utility>

class FinancialGoalsController;

class AddFinancialGoalViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the savings goals' list")
    Q_PROPERTY(kit::FormTextField *goalName READ goalName CONSTANT)
    Q_PROPERTY(kit::FormTextField *targetAmount READ targetAmount CONSTANT)
    Q_PROPERTY(kit::FormTextField *startDate READ startDate CONSTANT)
    Q_PROPERTY(kit::FormTextField *endDate READ endDate CONSTANT)
    Q_PROPERTY(kit::FormTextField *incomeAmount READ incomeAmount CONSTANT)
    Q_PROPERTY(kit::FormTextField *deductionPercent READ deductionPercent CONSTANT)
    Q_PROPERTY(kit::FormTextField *monthlySaving READ monthlySaving CONSTANT)
    // A request of the goals is running: the save button shows a spinner.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // The goals' changes in doubt (a save whose answer was lost), until the user settles them.
    Q_PROPERTY(ChangeNotice *changeNotice READ changeNotice CONSTANT)
public:
    AddFinancialGoalViewState(FinancialGoalsController &goals, QObject *parent = nullptr);

    kit::FormTextField *goalName() { return &m_goalName; }
    kit::FormTextField *targetAmount() { return &m_targetAmount; }
    kit::FormTextField *startDate() { return &m_startDate; }
    kit::FormTextField *endDate() { return &m_endDate; }
    kit::FormTextField *incomeAmount() { return &m_incomeAmount; }
    kit::FormTextField *deductionPercent() { return &m_deductionPercent; }
    kit::FormTextField *monthlySaving() { return &m_monthlySaving; }
    bool isLoading() const;
    ChangeNotice *changeNotice() const;

    Q_INVOKABLE void save() { saveAsync(); }
    // Refuses a form without a name, a target above 0 or either date (nothing is sent);
    // otherwise creates the goal and, when the server did, goes back to the list with true.
    QCoro::Task<bool> saveAsync();

    // Opens the date picker for `field` (startDate or endDate) and writes what it gives.
    Q_INVOKABLE void pickDate(kit::FormTextField *field) { pickDateAsync(field); }
    QCoro::Task<void> pickDateAsync(kit::FormTextField *field);

    // Where the picker starts: today, with as many of year, month and day as the field's
    // "-"-separated pieces give in that order (the first piece that is no whole number ends
    // the reading). {year, month, day}.
    static QVariantMap pickerStart(const QString &fieldText, QDate today);
    static QUrl datePickerPage();

Q_SIGNALS:
    void isLoadingChanged();

private:
    QCoro::Task<void> saveAgain();
    // The form's fields and the names their texts are kept under while a new goal is in doubt.
    QList<std::pair<kit::FormTextField *, const char *>> fields();

    FinancialGoalsController &m_goals;
    bool m_made = false; // its goal was made: the form leaves, nothing more is sent
    kit::FormTextField m_goalName;
    kit::FormTextField m_targetAmount;
    kit::FormTextField m_startDate;
    kit::FormTextField m_endDate;
    kit::FormTextField m_incomeAmount;
    kit::FormTextField m_deductionPercent;
    kit::FormTextField m_monthlySaving;
};
