#pragma once
// The three lists the sales-invoice editor offers: customers, products and payment methods.
// Read-only records; a reader gives nullopt when a required key is missing or a key holds a
// value of another JSON type.
#include "kit/json.h"

#include <QList>
#include <QString>
#include <optional>

struct ContactModel {
    qint64 id = 0;
    QString name;
    std::optional<QString> contactId;

    // "Name (REF)", with empty brackets when there is no reference.
    QString label() const;
    static std::optional<ContactModel> fromJson(const kit::Json &json);
};

struct ProductModel {
    qint64 productId = 0;
    qint64 variationId = 0;
    QString name;
    QString sku;
    // With tax; a number or a numeric text, anything else 0.
    double sellingPrice = 0;

    QString label() const;
    static std::optional<ProductModel> fromJson(const kit::Json &json);
};

struct PaymentMethodModel {
    qint64 id = 0;
    QString name;
    std::optional<qint64> accountId;

    static std::optional<PaymentMethodModel> fromJson(const kit::Json &json);
};

// Every element of a reply's "data" list read with `read`; nullopt when "data" is not a list
// or one element cannot be read.
template <class T>
std::optional<QList<T>> readInvoiceList(const kit::Json &reply)
{
    const auto it = reply.find("data");
    if (it == reply.end() || !it->is_array())
        return std::nullopt;
    QList<T> out;
    for (const kit::Json &element : *it) {
        std::optional<T> row = T::fromJson(element);
        if (!row)
            return std::nullopt;
        out << std::move(*row);
    }
    return out;
}
