#pragma once
// Contact files (vCard 2.1, 3.0 and 4.0): the desktop's stand-in for the device's contact
// picker. The user picks a ".vcf" file; each card in it gives a name and a phone number.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct VCardContact {
    // The formatted name (FN), else the parts of the structured name (N) in reading order.
    QString name;
    // The first telephone number (TEL) with every space removed; empty when the card has none.
    QString phone;
    bool operator==(const VCardContact &) const = default;
};

// The cards of a contact file, in file order; nullopt when the data holds no card that can be
// read (no BEGIN:VCARD ... END:VCARD, or a card with neither a name nor a number). Folded
// lines are unfolded, quoted-printable values (2.1) decoded, escapes (3.0, 4.0) undone.
std::optional<QList<VCardContact>> readVCards(const QByteArray &data);
