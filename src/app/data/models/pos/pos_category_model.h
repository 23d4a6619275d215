#pragma once
// One catalogue category with its sub-categories and the printer address kept with it.
#include "kit/json.h"

#include <QList>
#include <QString>
#include <optional>

struct PosCategoryModel {
    qint64 id = 0;
    QString name;
    std::optional<QString> shortCode;
    // `image_url` (must be text), else the text of `image`.
    std::optional<QString> imageUrl;
    std::optional<QString> printerIp;
    std::optional<qint64> printerPort;
    qint64 paperSize = 80;
    QList<PosCategoryModel> subCategories;

    // Fails when `image_url` is not text or `sub_categories` is not a list of objects.
    static std::optional<PosCategoryModel> fromJson(const kit::Json &json, QString *error = nullptr);
    // The image goes under `image`.
    kit::Json toJson() const;
};
