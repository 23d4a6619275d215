#pragma once
// A customer of the point of sale, with its credit limit and balance.
#include "kit/json.h"

#include <QString>
#include <optional>

struct PosCustomerGroup {
    qint64 id = 0;
    QString name;

    static std::optional<PosCustomerGroup> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};

struct PosCustomerModel {
    qint64 id = 0;
    QString contactId;
    QString name;
    std::optional<QString> mobile;
    std::optional<QString> email;
    std::optional<QString> taxNumber;
    std::optional<QString> landmark;
    std::optional<QString> city;
    std::optional<QString> state;
    std::optional<QString> country;
    // None and 0 both mean no limit.
    std::optional<double> creditLimit;
    std::optional<double> creditAvailable;
    // The reader always gives a number; none only in customers built in code.
    std::optional<double> balance;
    std::optional<PosCustomerGroup> customerGroup;

    // Fails when `customer_group` holds something other than an object or null.
    static std::optional<PosCustomerModel> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;

    // Whether balance + amount goes above the credit limit; never with no limit or a limit
    // of 0. Reaching the limit exactly does not exceed it.
    bool isCreditLimitExceeded(double amount) const;
};
