#pragma once
// The state of the current cash register and the user's rights on it.
#include "app/data/models/pos/pos_sale_model.h"
#include "kit/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct PosCashRegisterAbilities {
    bool canOpenCashRegister = false;
    bool canCloseCashRegister = false;
    bool canViewCashRegister = false;
    bool canViewRegisterReport = false;

    static std::optional<PosCashRegisterAbilities> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};

struct PosCashRegisterModel {
    qint64 id = 0;
    qint64 locationId = 0;
    // From `is_open` when present, else whether `status` is "open".
    bool isOpen = false;
    // `opened_at`, else `open_time`.
    std::optional<QDateTime> openedAt;
    std::optional<PosUserModel> openedBy;
    // `cash_in_hand` when the key is present (even null), else `initial_amount`.
    double cashInHand = 0;
    // `total_sales`, else `total_sale`.
    double totalSales = 0;
    double totalCash = 0;
    double totalCard = 0;
    double totalCheque = 0;
    double totalBankTransfer = 0;
    double totalOther = 0;
    double totalExpense = 0;
    std::optional<QList<double>> denominations;
    double lastClosingAmount = 0;
    // Card + bank transfer unless the server sends a usable number.
    double expectedNetworkBalance = 0;
    double closingNetworkAmount = 0;
    QStringList permissions;
    std::optional<PosCashRegisterAbilities> abilities;

    // Reads the inner `data` object when there is one. Fails only when `denominations` is
    // a list holding something other than numbers.
    static std::optional<PosCashRegisterModel> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;

    // The abilities decide when present; otherwise the "close_cash_register" permission.
    bool canCloseCashRegister() const;
};
