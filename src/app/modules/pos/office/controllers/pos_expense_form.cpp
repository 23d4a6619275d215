/*
 * Keeps one expense as it is typed and picked, then turns it into a single create request. The
 * attached controller supplies the option lists and the saving state; attaching it, and each
 * optionsChanged after that, fills a branch and payment method that are still unset. save() checks
 * the amount, copies the fields into a PosExpenseInput together with the raw snapshot from
 * values(), and awaits the controller. holdExpenseInDoubt() reads the same JSON keys back, so a
 * key renamed in one of the two must be renamed in the other.
 */
#include "app/modules/pos/office/controllers/pos_expense_form.h"

#include "app/core/class/kept_form.h"
#include "app/core/functions/user_feedback.h"
#include "app/modules/pos/office/controllers/pos_expense_controller.h"
#include "kit/typed_number.h"

namespace {
// Shared by the opening moment, a picked date and the text sent as transactionDate, e.g.
// "2024-03-05 14:07:00". The text carries no time zone.
const QString kWireFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Keeps "nothing entered" apart from a value: a blank note or reference goes out as none, and a
// blank payment method counts as unset for applyDefaults().
std::optional<QString> noneWhenEmpty(const QString &text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); }
} // namespace

PosExpenseForm::PosExpenseForm(QObject *parent) : QObject(parent), m_dateText(kit::Clock::instance().now().toString(kWireFormat)) {}

void PosExpenseForm::setController(PosExpenseController *controller)
{
    // Setting the same controller again must stop here, or the connections below would be made
    // twice and each options change handled twice.
    if (m_controller == controller)
        return;
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (m_controller) {
        // Defaults go in before the signal is passed on, so whoever rereads the lists already
        // finds a matching selection.
        connect(m_controller, &PosExpenseController::optionsChanged, this, [this] {
            applyDefaults();
            Q_EMIT optionsChanged();
        });
        connect(m_controller, &PosExpenseController::createExpenseStatusChanged, this, &PosExpenseForm::savingChanged);
        // Settled from the notice, this form's save is pressed again (while the form is open).
        m_controller->createNotice()->setRetry([form = QPointer<PosExpenseForm>(this)]() {
            // The QPointer turns null once the form is destroyed, so a late press gets
            // nothingToPress() instead of a call on a dead object.
            return form ? form->pressAgain() : ChangeNotice::nothingToPress();
        });
        // Comes before applyDefaults(): the kept values overwrite the branch and payment method
        // even with none, and the defaults then fill only what the kept expense lacked.
        holdExpenseInDoubt();
    }
    applyDefaults();
    Q_EMIT controllerChanged();
    // Sent by hand because the new controller may already hold its lists or be mid-request, and a
    // null one empties the lists and ends saving.
    Q_EMIT optionsChanged();
    Q_EMIT savingChanged();
}

// Null, undefined and unreadable values all become none: "12" gives 12, "abc" gives none. A 0
// stays a real id here, which is why setTax() handles it separately.
std::optional<qint64> PosExpenseForm::idOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

void PosExpenseForm::setBranch(const QVariant &id)
{
    m_branch = idOf(id);
    Q_EMIT changed();
}

void PosExpenseForm::setCategory(const QVariant &id)
{
    m_category = idOf(id);
    // Reset before changed() goes out, so no listener sees the new category paired with a
    // sub-category of the old one.
    m_subCategory.reset();
    Q_EMIT changed();
    if (m_controller)
        m_controller->onCategoryChanged(m_category);
}

void PosExpenseForm::setSubCategory(const QVariant &id)
{
    m_subCategory = idOf(id);
    Q_EMIT changed();
}

void PosExpenseForm::setContact(const QVariant &id)
{
    m_contact = idOf(id);
    Q_EMIT changed();
}

void PosExpenseForm::setExpenseFor(const QVariant &id)
{
    m_expenseFor = idOf(id);
    Q_EMIT changed();
}

void PosExpenseForm::setCostCenter(const QVariant &id)
{
    m_costCenter = idOf(id);
    Q_EMIT changed();
}

void PosExpenseForm::setTax(const QVariant &id)
{
    const std::optional<qint64> tax = idOf(id);
    // "no_tax" (0) clears the tax.
    m_tax = tax && *tax != 0 ? tax : std::nullopt;
    Q_EMIT changed();
}

void PosExpenseForm::setPaymentMethod(const QString &key)
{
    m_paymentMethod = noneWhenEmpty(key);
    Q_EMIT changed();
}

QVariantList PosExpenseForm::taxItems() const
{
    // The value 0 is what tax() returns when no tax is set, so the picker has an entry to select;
    // setTax() turns it back into none.
    QVariantList out{QVariantMap{{QStringLiteral("value"), qint64(0)}, {QStringLiteral("text"), QStringLiteral("no_tax")}}};
    if (m_controller)
        for (const TaxRateModel &rate : m_controller->taxRates())
            out << QVariantMap{{QStringLiteral("value"), rate.id},
                               {QStringLiteral("text"), rate.name + QStringLiteral(" (") + QString::number(rate.amount, 'f', 1) + QStringLiteral("%)")}};
    return out;
}

QVariantList PosExpenseForm::paymentMethodItems() const
{
    QVariantList out;
    if (m_controller)
        for (const PosPaymentMethodAccount &method : m_controller->paymentMethodsAccounts()) {
            const bool named = method.accountName && !method.accountName->isEmpty();
            out << QVariantMap{{QStringLiteral("value"), method.key},
                               {QStringLiteral("text"), named ? method.name + QStringLiteral(" - ") + *method.accountName : method.name}};
        }
    return out;
}

// Read from the controller's status, not from a flag of this form, so a create started elsewhere
// on the same controller also counts as saving.
bool PosExpenseForm::saving() const { return m_controller && m_controller->createExpenseStatus() == StatusRequest::loading; }

// Runs again on each options change, so the unset checks are what keep a user's pick from being
// replaced when lists reload.
void PosExpenseForm::applyDefaults()
{
    if (!m_controller)
        return;
    bool touched = false;
    const QList<BusinessLocation> &locations = m_controller->locations();
    if (!m_branch && !locations.isEmpty()) {
        const qint64 current = m_controller->currentLocationId();
        // The current location counts only if it is in the list: with current 7 and locations 3
        // and 5, the branch becomes 3.
        const bool offered = std::any_of(locations.cbegin(), locations.cend(), [current](const BusinessLocation &l) { return l.id == current; });
        m_branch = offered ? current : locations.first().id;
        touched = true;
    }
    const QList<PosPaymentMethodAccount> &methods = m_controller->paymentMethodsAccounts();
    if (!m_paymentMethod && !methods.isEmpty()) {
        // The first method is the fallback and the loop replaces it when "cash" is found: card,
        // cash gives "cash"; card, bank gives "card".
        m_paymentMethod = methods.first().key;
        for (const PosPaymentMethodAccount &method : methods)
            if (method.key == QStringLiteral("cash")) {
                m_paymentMethod = method.key;
                break;
            }
        touched = true;
    }
    if (touched)
        Q_EMIT changed();
}

void PosExpenseForm::setDateTime(const QDate &date, int hour, int minute)
{
    // A day text that setDayAndTime() cannot parse arrives here as an invalid date, and the
    // earlier date text stays.
    if (!date.isValid())
        return;
    m_dateText = QDateTime(date, QTime(hour, minute, 0)).toString(kWireFormat);
    Q_EMIT changed();
}

// Texts are stored as typed, not parsed, so a refilled form shows exactly what the user entered.
// An unset payment method is stored as JSON null.
kit::Json PosExpenseForm::values() const
{
    return {{"amount", kit::toStd(m_amountText)},
            {"note", kit::toStd(m_noteText)},
            {"ref", kit::toStd(m_refText)},
            {"date", kit::toStd(m_dateText)},
            {"branch", kept_form::id(m_branch)},
            {"category", kept_form::id(m_category)},
            {"subCategory", kept_form::id(m_subCategory)},
            {"contact", kept_form::id(m_contact)},
            {"expenseFor", kept_form::id(m_expenseFor)},
            {"costCenter", kept_form::id(m_costCenter)},
            {"tax", kept_form::id(m_tax)},
            {"paymentMethod", m_paymentMethod ? kit::Json(kit::toStd(*m_paymentMethod)) : kit::Json()}};
}

void PosExpenseForm::holdExpenseInDoubt()
{
    // Anything but an object means no expense is in doubt, and the fresh form is left as it is.
    const kit::Json kept = m_controller->keptNewExpense();
    if (!kept.is_object())
        return;
    m_amountText = kept_form::text(kept, "amount");
    m_noteText = kept_form::text(kept, "note");
    m_refText = kept_form::text(kept, "ref");
    // Without a kept date the opening moment set by the constructor remains.
    if (const QString date = kept_form::text(kept, "date"); !date.isEmpty())
        m_dateText = date;
    m_branch = kept_form::id(kept, "branch");
    m_category = kept_form::id(kept, "category");
    // The fields are written directly, without setCategory(), so the controller has to be told
    // here to follow the kept category.
    m_controller->onCategoryChanged(m_category);
    m_subCategory = kept_form::id(kept, "subCategory");
    m_contact = kept_form::id(kept, "contact");
    m_expenseFor = kept_form::id(kept, "expenseFor");
    m_costCenter = kept_form::id(kept, "costCenter");
    m_tax = kept_form::id(kept, "tax");
    m_paymentMethod = noneWhenEmpty(kept_form::text(kept, "paymentMethod"));
    Q_EMIT changed();
}

QCoro::Task<void> PosExpenseForm::pressAgain()
{
    co_await save();
}

QCoro::Task<bool> PosExpenseForm::save()
{
    // The form can be destroyed while the request is awaited; after that point only locals may be
    // used until self is checked.
    QPointer<PosExpenseForm> self(this);
    if (!m_controller || saving())
        co_return false;
    const std::optional<kit::Decimal> amount = kit::typedDecimal(m_amountText);
    if (!amount || !amount->isPositive()) {
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("please_enter_valid_amount"));
        co_return false;
    }
    PosExpenseInput input;
    // The account id is taken from the list entry whose key matches the selection. Without a
    // match, method and accountId keep the input's defaults.
    for (const PosPaymentMethodAccount &method : m_controller->paymentMethodsAccounts()) {
        if (m_paymentMethod && method.key == *m_paymentMethod) {
            input.method = method.key;
            input.accountId = method.accountId;
            break;
        }
    }
    input.note = noneWhenEmpty(m_noteText);
    input.categoryId = m_category;
    input.contactId = m_contact;
    input.costCenterId = m_costCenter;
    input.amount = amount->toDouble();
    input.expenseFor = m_expenseFor;
    input.locationId = m_branch;
    input.refNo = noneWhenEmpty(m_refText);
    input.subCategoryId = m_subCategory;
    input.taxId = m_tax;
    input.transactionDate = m_dateText;
    // The snapshot travels with the request so that the form can be refilled from it if the
    // outcome stays in doubt.
    input.form = values();
    QPointer<PosExpenseController> controller = m_controller;
    const bool created = co_await controller->createExpense(std::move(input));
    // A refused expense leaves the form as typed and emits nothing; the caller still gets the
    // result if the form has gone.
    if (created && self)
        Q_EMIT saved();
    co_return created;
}
