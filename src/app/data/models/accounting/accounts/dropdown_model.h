#pragma once
// One entry of the account sub-type or detail-type list.
#include "kit/json.h"

#include <QList>
#include <QString>
#include <optional>

struct DropdownModel {
    qint64 id = 0;
    QString name = QStringLiteral("Unnamed");

    static std::optional<DropdownModel> fromJson(const kit::Json &json);
    // The entries of a lookup reply's "data"; nullopt when it is not an array of readable
    // entries.
    static std::optional<QList<DropdownModel>> listFromReply(const kit::Json &reply);
    kit::Json toJson() const;
};
