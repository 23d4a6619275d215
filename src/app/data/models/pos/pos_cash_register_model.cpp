/*
 * Reads a register's state and the user's rights from JSON, and writes them back as one flat
 * object. The reader first settles which object holds the fields, then fills the model from it,
 * with alternative keys for some values. Some steps depend on earlier ones: the expected network
 * balance falls back to totals read before it. canCloseCashRegister later picks between the two
 * forms of rights that were read.
 */
#include "app/data/models/pos/pos_cash_register_model.h"

#include "app/data/models/pos/pos_json.h"

std::optional<PosCashRegisterAbilities> PosCashRegisterAbilities::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosCashRegisterAbilities>(json, error, [&] {
        PosCashRegisterAbilities a;
        a.canOpenCashRegister = pos::flagTextTrue(pos::at(json, "can_open_cash_register"));
        a.canCloseCashRegister = pos::flagTextTrue(pos::at(json, "can_close_cash_register"));
        a.canViewCashRegister = pos::flagTextTrue(pos::at(json, "can_view_cash_register"));
        a.canViewRegisterReport = pos::flagTextTrue(pos::at(json, "can_view_register_report"));
        return a;
    });
}

kit::Json PosCashRegisterAbilities::toJson() const
{
    kit::Json j = kit::Json::object();
    j["can_open_cash_register"] = canOpenCashRegister;
    j["can_close_cash_register"] = canCloseCashRegister;
    j["can_view_cash_register"] = canViewCashRegister;
    j["can_view_register_report"] = canViewRegisterReport;
    return j;
}

namespace {

// A present `is_open` settles the answer alone, and `status` is then not looked at. The text "1"
// or "TRUE" means open, while "yes" means closed even beside a status of "open".
bool readIsOpen(const kit::Json &json)
{
    if (pos::has(json, "is_open")) {
        const kit::Json &value = pos::at(json, "is_open");
        if (value.is_boolean())
            return value.get<bool>();
        const QString text = pos::textForm(value);
        return text == QLatin1String("1") || text.toLower() == QLatin1String("true");
    }
    const kit::Json &status = pos::at(json, "status");
    // This match is exact, unlike the one for "true" above: "Open" does not count as open.
    return !status.is_null() && pos::textForm(status) == QLatin1String("open");
}

} // namespace

std::optional<PosCashRegisterModel> PosCashRegisterModel::fromJson(const kit::Json &outer, QString *error)
{
    return pos::guardRead<PosCashRegisterModel>(outer, error, [&] {
        using namespace pos;
        const Json &inner = at(outer, "data");
        // Accepts both a wrapped and a bare register: {"data": {"id": 5}} and {"id": 5} give the
        // same id. Once the inner object is chosen, fields beside "data" are ignored.
        const Json &json = inner.is_object() ? inner : outer;

        PosCashRegisterModel r;
        r.id = truncatedInteger(at(json, "id"));
        r.locationId = truncatedInteger(at(json, "location_id"));
        r.isOpen = readIsOpen(json);
        r.openedAt = dateTime(firstSet(json, {"opened_at", "open_time"}));
        // Anything but an object, such as a bare user id, leaves openedBy empty.
        if (const Json &by = at(json, "opened_by"); by.is_object())
            r.openedBy = nested<PosUserModel>(by, "opened_by");
        // The presence of the key decides, not its value: with a null `cash_in_hand` and an
        // `initial_amount` of 200, the 200 is not used.
        r.cashInHand = number(has(json, "cash_in_hand") ? at(json, "cash_in_hand") : at(json, "initial_amount"));
        r.totalSales = number(firstSet(json, {"total_sales", "total_sale"}));
        r.totalCash = number(at(json, "total_cash"));
        r.totalCard = number(at(json, "total_card"));
        r.totalCheque = number(at(json, "total_cheque"));
        r.totalBankTransfer = number(at(json, "total_bank_transfer"));
        r.totalOther = number(at(json, "total_other"));
        r.totalExpense = number(at(json, "total_expense"));
        // A value that is not a list leaves the field unset, while an empty list sets it to an
        // empty list; toJson keeps the two apart as null and [].
        if (const Json &list = at(json, "denominations"); list.is_array()) {
            QList<double> values;
            for (const Json &element : list) {
                // One wrong element refuses the whole register instead of being dropped, so [10,
                // "20"] fails and no shortened list gets through.
                if (!element.is_number())
                    readFailure(std::string("denominations: expected numbers, got ") + element.type_name());
                values << element.get<double>();
            }
            r.denominations = values;
        }
        r.lastClosingAmount = number(at(json, "last_closing_amount"));
        // Must stay below the reading of the card and transfer totals, which it adds up: 300 by
        // card and 50 by transfer give 350 when the server sends no usable number.
        r.expectedNetworkBalance = numberOrNone(at(json, "expected_network_balance")).value_or(r.totalCard + r.totalBankTransfer);
        r.closingNetworkAmount = number(at(json, "closing_network_amount"));
        if (const Json &list = at(json, "permissions"); list.is_array())
            for (const Json &element : list)
                r.permissions << textForm(element);
        // Left empty unless an object came, since an empty value is what makes
        // canCloseCashRegister turn to the permissions.
        if (const Json &abilities = at(json, "abilities"); abilities.is_object())
            r.abilities = nested<PosCashRegisterAbilities>(abilities, "abilities");
        return r;
    });
}

kit::Json PosCashRegisterModel::toJson() const
{
    kit::Json j = kit::Json::object();
    // Where the reader knows two keys for a value, the one it tries first is written, and there is
    // no "data" wrapper, so fromJson takes the bare form.
    j["id"] = id;
    j["location_id"] = locationId;
    j["is_open"] = isOpen;
    j["opened_at"] = pos::toJson(openedAt);
    j["opened_by"] = openedBy ? openedBy->toJson() : kit::Json(nullptr);
    j["cash_in_hand"] = cashInHand;
    j["total_sales"] = totalSales;
    j["total_cash"] = totalCash;
    j["total_card"] = totalCard;
    j["total_cheque"] = totalCheque;
    j["total_bank_transfer"] = totalBankTransfer;
    j["total_other"] = totalOther;
    j["total_expense"] = totalExpense;
    if (denominations) {
        kit::Json list = kit::Json::array();
        for (double value : *denominations)
            list.push_back(value);
        j["denominations"] = list;
    } else {
        j["denominations"] = nullptr;
    }
    j["last_closing_amount"] = lastClosingAmount;
    j["expected_network_balance"] = expectedNetworkBalance;
    j["closing_network_amount"] = closingNetworkAmount;
    kit::Json permissionList = kit::Json::array();
    for (const QString &permission : permissions)
        permissionList.push_back(permission.toStdString());
    j["permissions"] = permissionList;
    j["abilities"] = abilities ? abilities->toJson() : kit::Json(nullptr);
    return j;
}

bool PosCashRegisterModel::canCloseCashRegister() const
{
    // The two sources are not combined: abilities with a false flag refuse closing even when the
    // permissions list "close_cash_register".
    if (abilities)
        return abilities->canCloseCashRegister;
    return permissions.contains(QStringLiteral("close_cash_register"));
}
