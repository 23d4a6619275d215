/*
 * Turns the replies about expenses, their payment lines and the form's lookups into structs, and
 * builds the body that creates an expense. Each reader runs inside guardRead and mixes two kinds
 * of helper: the lenient ones replace an odd value by none or a default, while the strict ones
 * throw and so fail the whole record. Lists are read record by record through recordList, which
 * ties the page reader to the expense reader and that one to the payment line reader. The writers
 * leave out optional values that are not set instead of sending null.
 */
#include "app/data/models/pos/pos_expense_model.h"

#include "app/data/models/pos/pos_json.h"

using namespace pos;

namespace {

// Holds a copy, so the record does not depend on the parsed reply staying alive. A list, text or
// number in the object's place gives none and does not fail the read.
std::optional<Json> objectOrNone(const Json &value)
{
    return value.is_object() ? std::optional<Json>(value) : std::nullopt;
}

// Empty when the object is none or when its value under `key` is missing or null, so callers need
// no check of their own.
QString nameIn(const std::optional<Json> &object, std::string_view key)
{
    return object ? textOr(at(*object, key), QString()) : QString();
}

// The text form parsed as a whole number; none for null or a text that does not parse.
std::optional<qint64> textInteger(const Json &value)
{
    return value.is_null() ? std::nullopt : parseInteger(textForm(value));
}

} // namespace

// ---- ExpensePaymentLine -----------------------------------------------------------------

std::optional<ExpensePaymentLine> ExpensePaymentLine::fromJson(const Json &json, QString *error)
{
    return guardRead<ExpensePaymentLine>(json, error, [&] {
        ExpensePaymentLine l;
        // Strict: an id sent as the text "12" fails the line, while `account_id` below is parsed
        // from its text form.
        l.id = strictInteger(at(json, "id"), "id");
        l.amount = number(at(json, "amount"));
        l.method = textOr(at(json, "method"), QStringLiteral("cash"));
        l.accountId = textInteger(at(json, "account_id"));
        l.note = text(at(json, "note"));
        l.transactionNo = text(at(json, "transaction_no"));
        return l;
    });
}

Json ExpensePaymentLine::toJson() const
{
    Json j = Json::object();
    j["amount"] = amount;
    j["method"] = pos::toJson(method);
    // An unset account leaves the key out of the body; an account id of 0 is still written.
    if (accountId)
        j["account_id"] = *accountId;
    if (note && !note->isEmpty())
        j["note"] = pos::toJson(*note);
    if (transactionNo && !transactionNo->isEmpty())
        j["transaction_no"] = pos::toJson(*transactionNo);
    return j;
}

// ---- PosExpenseModel --------------------------------------------------------------------

std::optional<PosExpenseModel> PosExpenseModel::fromJson(const Json &json, QString *error)
{
    return guardRead<PosExpenseModel>(json, error, [&] {
        PosExpenseModel e;
        // A fractional number is cut towards zero, so 12.9 gives 12; null or an unreadable value
        // gives 0.
        e.id = truncatedInteger(at(json, "id"));
        e.paymentStatus = textOr(at(json, "payment_status"), QStringLiteral("due"));
        e.refNo = textOr(at(json, "ref_no"), QString());
        e.transactionDate = textOr(at(json, "transaction_date"), QString());
        e.totalBeforeTax = number(at(json, "total_before_tax"));
        e.taxAmount = number(at(json, "tax_amount"));
        e.finalTotal = number(at(json, "final_total"));
        // A list here is skipped and leaves the notes at none; without the check, text() would
        // store the list's text form as the note.
        if (const Json &notes = at(json, "additional_notes"); !notes.is_array())
            e.additionalNotes = text(notes);
        e.expenseCategory = objectOrNone(at(json, "expense_category"));
        e.expenseSubCategory = objectOrNone(at(json, "expense_sub_category"));
        e.contact = objectOrNone(at(json, "contact"));
        e.expenseForUser = objectOrNone(at(json, "expense_for_user"));
        e.paymentLines = recordList<ExpensePaymentLine>(at(json, "payment_lines"), "payment_lines");
        return e;
    });
}

QString PosExpenseModel::contactName() const { return nameIn(contact, "name"); }
// Looks up `first_name` where the other three use `name`, so a user object holding just a `name`
// gives an empty text.
QString PosExpenseModel::expenseForName() const { return nameIn(expenseForUser, "first_name"); }
QString PosExpenseModel::expenseCategoryName() const { return nameIn(expenseCategory, "name"); }
QString PosExpenseModel::expenseSubCategoryName() const { return nameIn(expenseSubCategory, "name"); }

std::optional<QString> PosExpenseModel::primaryPaymentMethod() const
{
    // Calling first() on an empty QList is not allowed, so an expense without payment lines has to
    // leave here.
    if (paymentLines.isEmpty())
        return std::nullopt;
    return paymentLines.first().method;
}

// ---- PosExpenseListResponse -------------------------------------------------------------

std::optional<PosExpenseListResponse> PosExpenseListResponse::fromJson(const Json &json, QString *error)
{
    return guardRead<PosExpenseListResponse>(json, error, [&] {
        PosExpenseListResponse page;
        // Stays null when `data` is missing, null or a plain value; the page then has no expenses
        // but still reads successfully.
        const Json *list = nullptr;
        const Json &data = at(json, "data");
        if (data.is_array()) {
            list = &data;
        } else if (data.is_object()) {
            // Points into `json`, or at the shared null value, without copying the list; both
            // outlive this lambda.
            list = &listOrNull(at(data, "data"), "data.data");
            page.lastPage = strictInteger(at(data, "last_page"), "data.last_page");
            // The results of these two calls are dropped on purpose of the check alone: a `total`
            // sent as the text "50" throws and fails the page, null passes.
            strictInteger(at(data, "current_page"), "data.current_page");
            strictInteger(at(data, "total"), "data.total");
        }
        if (has(json, "meta")) {
            const Json &meta = objectOrNull(at(json, "meta"), "meta");
            if (meta.is_object()) {
                strictInteger(at(meta, "current_page"), "meta.current_page");
                strictInteger(at(meta, "total"), "meta.total");
                // Runs after the `data` branch so that it can override it: with 3 under `data` and
                // 5 under `meta` the last page is 5, and with null under `meta` it stays 3.
                if (const auto last = strictInteger(at(meta, "last_page"), "meta.last_page"))
                    page.lastPage = last;
            }
        }
        // Checked for its kind alone; nothing from the links is kept.
        if (has(json, "links"))
            objectOrNull(at(json, "links"), "links");
        if (list)
            page.expenses = recordList<PosExpenseModel>(*list, "data");
        return page;
    });
}

// ---- PosExpenseRequest ------------------------------------------------------------------

Json PosExpenseRequest::toJson() const
{
    Json j = Json::object();
    j["location_id"] = locationId;
    j["final_total"] = finalTotal;
    j["transaction_date"] = pos::toJson(transactionDate);
    // Leaves the key out when the id is none. The test is on the optional, not on the number, so
    // an id of 0 is sent.
    auto id = [&j](const char *key, const std::optional<qint64> &value) {
        if (value)
            j[key] = *value;
    };
    // An empty text is treated like none, so a field left blank does not reach the body.
    auto nonEmpty = [&j](const char *key, const std::optional<QString> &value) {
        if (value && !value->isEmpty())
            j[key] = pos::toJson(*value);
    };
    id("expense_category_id", expenseCategoryId);
    id("expense_sub_category_id", expenseSubCategoryId);
    id("expense_for", expenseFor);
    id("contact_id", contactId);
    id("tax_id", taxId);
    nonEmpty("ref_no", refNo);
    nonEmpty("additional_notes", additionalNotes);
    id("cost_center_id", costCenterId);
    // Without payment lines the key is absent, not an empty list.
    if (!payment.isEmpty())
        j["payment"] = listToJson(payment);
    return j;
}

// ---- PosExpenseActionResponse -----------------------------------------------------------

std::optional<PosExpenseActionResponse> PosExpenseActionResponse::fromJson(const Json &json, bool success, QString *error)
{
    return guardRead<PosExpenseActionResponse>(json, error, [&] {
        PosExpenseActionResponse r;
        r.success = success;
        if (success) {
            // `msg` is used just when there is no `data` key at all. A `data` of null still counts
            // as present, so {"msg": "ok", "data": null} takes its message from `message`.
            if (has(json, "msg") && !has(json, "data"))
                r.message = text(at(json, "msg"));
            else
                r.message = text(at(json, "message"));
            return r;
        }
        QMap<QString, QStringList> errors;
        const Json &fields = objectOrNull(at(json, "errors"), "errors");
        if (fields.is_object()) {
            for (auto it = fields.begin(); it != fields.end(); ++it) {
                // A field whose value is not a list is skipped: {"amount": ["required"], "note":
                // "bad"} keeps the entry for `amount` alone.
                if (!it.value().is_array())
                    continue;
                QStringList messages;
                for (const Json &message : it.value())
                    messages << textForm(message);
                errors.insert(QString::fromStdString(it.key()), messages);
            }
        }
        // Set even when the map is empty, so a failed answer that was read has `errors` present;
        // test the map for content, not the optional.
        r.errors = errors;
        // Here a null or missing `message` falls back to `msg`, whatever other keys the answer
        // has.
        r.message = text(firstSet(json, {"message", "msg"}));
        return r;
    });
}

// ---- lookups ----------------------------------------------------------------------------

std::optional<ExpenseCategoryModel> ExpenseCategoryModel::fromJson(const Json &json, QString *error)
{
    return guardRead<ExpenseCategoryModel>(json, error, [&] {
        ExpenseCategoryModel c;
        // Null or missing gives 0, but a text or a fractional number fails the category.
        c.id = strictInteger(at(json, "id"), "id").value_or(0);
        c.name = textOr(at(json, "name"), QString());
        // These two ids are not stored; the calls make the read fail when either is neither an
        // integer nor null.
        strictInteger(at(json, "parent_id"), "parent_id");
        strictInteger(at(json, "accounting_account_id"), "accounting_account_id");
        // Recursive: each subcategory goes through this same reader, so the tree becomes as deep
        // as the JSON nests it.
        c.subCategories = recordList<ExpenseCategoryModel>(at(json, "sub_categories"), "sub_categories");
        return c;
    });
}

std::optional<ExpenseCategoryListResponse> ExpenseCategoryListResponse::fromJson(const Json &json, QString *error)
{
    return guardRead<ExpenseCategoryListResponse>(json, error, [&] {
        ExpenseCategoryListResponse r;
        r.data = recordList<ExpenseCategoryModel>(at(json, "data"), "data");
        return r;
    });
}

std::optional<TaxRateModel> TaxRateModel::fromJson(const Json &json, QString *error)
{
    return guardRead<TaxRateModel>(json, error, [&] {
        TaxRateModel t;
        t.id = strictInteger(at(json, "id"), "id").value_or(0);
        t.name = textOr(at(json, "name"), QString());
        t.amount = number(at(json, "amount"));
        return t;
    });
}

QString TaxRateModel::toString() const
{
    // QString::number ignores the user's locale, so the decimal mark is a dot: 12.5 gives "12.50".
    return name + QStringLiteral(" (") + QString::number(amount, 'f', 2) + QStringLiteral("%)");
}

std::optional<PosCostCenterModel> PosCostCenterModel::fromJson(const Json &json, QString *error)
{
    return guardRead<PosCostCenterModel>(json, error, [&] {
        PosCostCenterModel c;
        // Lenient, unlike the category and tax rate ids: a text is parsed, and an unreadable id
        // gives 0 without failing.
        c.id = integer(at(json, "id"));
        c.name = textOr(at(json, "name"), QString());
        return c;
    });
}

std::optional<PosPaymentMethodAccount> PosPaymentMethodAccount::fromJson(const Json &json, QString *error)
{
    return guardRead<PosPaymentMethodAccount>(json, error, [&] {
        PosPaymentMethodAccount a;
        a.key = textOr(at(json, "key"), QString());
        a.name = textOr(at(json, "name"), QString());
        // When the account is null or not an object, both account fields stay none and the method
        // itself is still read.
        if (const Json &account = at(json, "account"); account.is_object()) {
            a.accountId = textInteger(at(account, "id"));
            a.accountName = text(at(account, "name"));
        }
        return a;
    });
}
