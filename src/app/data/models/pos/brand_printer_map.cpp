/*
 * Turns links between brands and printers into JSON and back, and edits them in a list that is
 * searched from the front. The reader and setPrinterForBrand overwrite the printer of a brand they
 * find already linked, so that brand keeps its single entry and its place. Links handed straight
 * to the constructor are not checked for repeats; lookup and removal then act on the first match.
 */
#include "app/data/models/pos/brand_printer_map.h"

#include "app/data/models/pos/pos_json.h"

BrandPrinterMap BrandPrinterMap::fromJson(const kit::Json &json)
{
    Links links;
    const kit::Json &map = pos::at(json, "map");
    if (!map.is_object())
        return BrandPrinterMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        const std::optional<qint64> brandId = pos::parseInteger(QString::fromStdString(it.key()));
        const QString printerId = pos::textOr(it.value(), QString());
        if (!brandId || *brandId == 0 || printerId.isEmpty())
            continue;
        // A key written twice in the text keeps its place and takes the later printer.
        bool replaced = false;
        for (auto &[id, printer] : links) {
            if (id == *brandId) {
                printer = printerId;
                replaced = true;
            }
        }
        if (!replaced)
            links.append({*brandId, printerId});
    }
    return BrandPrinterMap(std::move(links));
}

kit::Json BrandPrinterMap::toJson() const
{
    kit::Json map = kit::Json::object();
    // JSON object keys must be text, so brand 12 linked to printer "p1" is written as {"map":
    // {"12": "p1"}}.
    for (const auto &[brandId, printerId] : m_links)
        map[std::to_string(brandId)] = kit::toStd(printerId);
    kit::Json j = kit::Json::object();
    j["map"] = std::move(map);
    return j;
}

std::optional<QString> BrandPrinterMap::printerIdForBrand(qint64 brandId) const
{
    for (const auto &[id, printerId] : m_links) {
        if (id == brandId)
            return printerId;
    }
    return std::nullopt;
}

void BrandPrinterMap::setPrinterForBrand(qint64 brandId, const QString &printerId)
{
    if (brandId == 0)
        return;
    const QString trimmed = printerId.trimmed();
    if (trimmed.isEmpty()) {
        removeBrand(brandId);
        return;
    }
    // The binding is by reference, so the assignment below changes the stored pair and not a copy.
    for (auto &[id, printer] : m_links) {
        if (id == brandId) {
            printer = trimmed;
            return;
        }
    }
    m_links.append({brandId, trimmed});
}

std::optional<QString> BrandPrinterMap::removeBrand(qint64 brandId)
{
    for (qsizetype i = 0; i < m_links.size(); ++i) {
        // takeAt shifts the later links down, which is harmless to the loop because the method
        // returns at once.
        if (m_links[i].first == brandId)
            return m_links.takeAt(i).second;
    }
    return std::nullopt;
}
