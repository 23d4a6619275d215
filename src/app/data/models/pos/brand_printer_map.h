#pragma once
// The links from product brands to kitchen printers used to route kitchen tickets.
#include "kit/json.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

class BrandPrinterMap
{
public:
    using Links = QList<std::pair<qint64, QString>>;

    BrandPrinterMap() = default;
    explicit BrandPrinterMap(Links links) : m_links(std::move(links)) {}

    // Reads the object under "map": keys are brand ids in decimal text; entries whose key
    // does not parse, is 0, or whose printer id is empty are skipped.
    static BrandPrinterMap fromJson(const kit::Json &json);
    // {"map": {"<brand id>": "<printer id>", ...}} in the links' order.
    kit::Json toJson() const;

    // Brand id to printer id, in insertion order.
    const Links &map() const { return m_links; }
    std::optional<QString> printerIdForBrand(qint64 brandId) const;
    // Brand 0 changes nothing; a printer id blank after trimming removes the link,
    // otherwise the trimmed id is stored.
    void setPrinterForBrand(qint64 brandId, const QString &printerId);
    // The removed printer id, or none.
    std::optional<QString> removeBrand(qint64 brandId);

private:
    Links m_links;
};
