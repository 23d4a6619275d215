/*
 * Reads a catalogue category together with its nested categories and writes the tree back. Both
 * directions recurse through the sub-category list, so each level follows the same rules.
 */
#include "app/data/models/pos/pos_category_model.h"

#include "app/data/models/pos/pos_json.h"

std::optional<PosCategoryModel> PosCategoryModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosCategoryModel>(json, error, [&] {
        using namespace pos;
        PosCategoryModel c;
        c.id = integer(at(json, "id"));
        c.name = textOr(at(json, "name"), QString());
        c.shortCode = text(at(json, "short_code"));
        c.imageUrl = strictText(at(json, "image_url"), "image_url");
        // `image` is tried only when `image_url` gave nothing.
        if (!c.imageUrl)
            c.imageUrl = text(at(json, "image"));
        c.printerIp = text(at(json, "printer_ip"));
        c.printerPort = integerOrNone(at(json, "printer_port"));
        // The fallback of 80 matches the default of the field in a category built in code.
        c.paperSize = integer(at(json, "paper_size"), 80);
        c.subCategories = recordList<PosCategoryModel>(at(json, "sub_categories"), "sub_categories");
        return c;
    });
}

kit::Json PosCategoryModel::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["name"] = pos::toJson(name);
    j["short_code"] = pos::toJson(shortCode);
    // A category written here has no `image_url`, so fromJson finds the picture again through its
    // fallback to this key.
    j["image"] = pos::toJson(imageUrl);
    j["printer_ip"] = pos::toJson(printerIp);
    j["printer_port"] = pos::toJson(printerPort);
    j["paper_size"] = paperSize;
    j["sub_categories"] = pos::listToJson(subCategories);
    return j;
}
