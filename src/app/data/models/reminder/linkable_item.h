#pragma once
// A customer, invoice or task of the server that a reminder may point at.
#include <QString>

struct LinkableItem {
    QString id;    // the server's id in text form (12 becomes "12")
    QString name;  // never blank
    bool operator==(const LinkableItem &) const = default;
};
