#pragma once
// The product of a sale line, as the server describes it for that line.
#include "kit/json.h"

#include <QString>
#include <optional>

struct SaleLineProductModel {
    qint64 id = 0;
    QString name;
    std::optional<QString> nameEn;
    std::optional<QString> sku;
    // Sent as a text or as an object with a `name`; an empty text counts as none.
    std::optional<QString> brand;
    std::optional<QString> unit;
    // Sent as a text or as an object with `short_name` (else `name`).
    std::optional<QString> unitShort;
    // `image`, else `image_url`.
    std::optional<QString> image;

    static std::optional<SaleLineProductModel> fromJson(const kit::Json &json, QString *error = nullptr);
    // `id` and `name` always, the other keys only when they hold a value.
    kit::Json toJson() const;
};
