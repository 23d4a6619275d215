#pragma once
// The restaurant table and the waiter of a sale; the restaurant lists use them too.
#include "kit/json.h"

#include <QString>
#include <optional>

struct PosTableModel {
    qint64 id = 0;
    QString name;
    std::optional<QString> description;

    static std::optional<PosTableModel> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};

struct PosWaiterModel {
    qint64 id = 0;
    QString fullName;

    static std::optional<PosWaiterModel> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};
