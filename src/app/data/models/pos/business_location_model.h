/*
 * Plain record of a branch, filled by fromJson and written by toJson; it does no checks when built
 * in code.
 */
#pragma once
// One business location (branch) the point of sale can sell from.
#include "kit/json.h"

#include <QString>
#include <optional>

struct BusinessLocation {
    qint64 id = 0;
    qint64 businessId = 0;
    QString name;
    // Text, unlike the numeric id above. Being optional, it can tell an absent value from an empty
    // one.
    std::optional<QString> locationId;
    std::optional<QString> landmark;
    std::optional<QString> city;
    std::optional<QString> state;
    std::optional<QString> country;
    std::optional<QString> zipCode;
    std::optional<QString> mobile;
    std::optional<QString> taxNumber;
    std::optional<QString> registrationNumber;

    static std::optional<BusinessLocation> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};
