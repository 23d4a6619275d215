/*
 * Reads contact cards in stages: unfold joins physical lines into logical ones, property splits a
 * line into name, parameters and raw value, and decoded turns the value's bytes into text.
 * components then splits structured text and undoes its escapes. readVCards drives these line by
 * line and gathers one card's fields between its BEGIN and END. The order matters: folding depends
 * on leading blanks, so lines are trimmed only after unfolding, and bytes are decoded before the
 * text is split.
 */
#include "app/core/functions/vcard.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

struct Property {
    QByteArray name;           // upper case, without its group
    QList<QByteArray> params;  // upper case
    // Still the raw bytes, with transfer encoding and escapes in place.
    QByteArray value;
};

// The logical lines: a line that starts with a space or a tab continues the one before
// (3.0, 4.0); a quoted-printable value ending in "=" continues on the next line (2.1).
QList<QByteArray> unfold(const QByteArray &data)
{
    QList<QByteArray> lines;
    QByteArray text = data;
    // CRLF is replaced before lone CR; the other way round each CRLF would become two line ends,
    // and the empty line between would break folding.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    const QList<QByteArray> raw = text.split('\n');
    bool softBreak = false;
    for (const QByteArray &line : raw) {
        // A soft break is tested before folding, so a leading space on the next line stays part of
        // the value.
        if (!lines.isEmpty() && softBreak) {
            lines.last().chop(1); // the "=" of the soft break
            lines.last() += line;
        } else if (!lines.isEmpty() && (line.startsWith(' ') || line.startsWith('\t'))) {
            // Only the first blank marks the fold; further ones belong to the value.
            lines.last() += line.mid(1);
        } else {
            lines << line;
        }
        const QByteArray &last = lines.last();
        const qsizetype colon = last.indexOf(':');
        // Tested on the joined line, whose head still names the encoding, so a value can run over
        // several soft breaks.
        softBreak = colon > 0 && last.left(colon).toUpper().contains("QUOTED-PRINTABLE") && last.endsWith('=');
    }
    return lines;
}

std::optional<Property> property(const QByteArray &line)
{
    const qsizetype colon = line.indexOf(':');
    // A line with no colon, or with nothing before it, is no property and is skipped by the
    // caller.
    if (colon <= 0)
        return std::nullopt;
    QList<QByteArray> head = line.left(colon).split(';');
    Property p;
    p.name = head.takeFirst().trimmed().toUpper();
    // A group prefix is cut off: "ITEM1.TEL" becomes "TEL".
    const qsizetype dot = p.name.lastIndexOf('.');
    if (dot >= 0)
        p.name = p.name.mid(dot + 1);
    for (const QByteArray &param : head)
        p.params << param.trimmed().toUpper();
    p.value = line.mid(colon + 1);
    return p;
}

QByteArray quotedPrintable(const QByteArray &value)
{
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // "=41" becomes the byte for "A". An "=" without two hexadecimal digits after it is kept
        // as it stands.
        if (value.at(i) == '=' && i + 2 < value.size()) {
            bool ok = false;
            const int byte = value.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(byte);
                i += 2;
                continue;
            }
        }
        out += value.at(i);
    }
    return out;
}

QString decoded(const Property &p)
{
    // The escapes are undone on bytes before the charset is applied, since one character may span
    // several: "=C3=A9" is two bytes but a single "é" in UTF-8.
    QByteArray bytes = p.value;
    QByteArray charset = "UTF-8";
    for (const QByteArray &param : p.params) {
        if (param == "ENCODING=QUOTED-PRINTABLE" || param == "QUOTED-PRINTABLE")
            bytes = quotedPrintable(bytes);
        else if (param.startsWith("CHARSET="))
            charset = param.mid(8);
    }
    QStringDecoder decoder(charset.constData());
    // A charset the decoder does not know is read as UTF-8, so the contact is not lost.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder(bytes);
}

// The value's components split at unescaped ";", each with its escapes undone.
QStringList components(const QString &value)
{
    // Starting with one empty part keeps last() valid and gives an empty value one component.
    QStringList out{QString()};
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // An escaped character is consumed here and so never splits: "a\;b;c" gives "a;b" and "c".
        // A lone backslash at the end is kept.
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            out.last() += (next == QLatin1Char('n') || next == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : next;
        } else if (c == QLatin1Char(';')) {
            out << QString();
        } else {
            out.last() += c;
        }
    }
    return out;
}

} // namespace

std::optional<QList<VCardContact>> readVCards(const QByteArray &data)
{
    QList<VCardContact> cards;
    bool inCard = false;
    QString fullName, structuredName, phone;
    bool hasPhone = false;
    for (const QByteArray &line : unfold(data)) {
        const std::optional<Property> p = property(line.trimmed());
        if (!p)
            continue;
        const QByteArray value = p->value.trimmed().toUpper();
        if (p->name == "BEGIN" && value == "VCARD") {
            // A new BEGIN clears all the fields, so a card that was never ended is dropped and
            // cannot leak into the next.
            inCard = true;
            fullName.clear();
            structuredName.clear();
            phone.clear();
            hasPhone = false;
        } else if (p->name == "END" && value == "VCARD" && inCard) {
            inCard = false;
            const QString name = !fullName.isEmpty() ? fullName : structuredName;
            if (!name.isEmpty() || !phone.isEmpty())
                cards << VCardContact{name, phone};
        } else if (!inCard) {
            continue;
        } else if (p->name == "FN" && fullName.isEmpty()) {
            fullName = components(decoded(*p)).join(QLatin1Char(' ')).simplified();
        } else if (p->name == "N" && structuredName.isEmpty()) {
            // Family; given; additional; prefix; suffix, read as prefix given additional family suffix.
            const QStringList parts = components(decoded(*p));
            // value() gives an empty string for a part that is absent, and simplified() removes
            // the gaps: "Doe;Jane;;Dr." becomes "Dr. Jane Doe".
            const QStringList order{parts.value(3), parts.value(1), parts.value(2), parts.value(0), parts.value(4)};
            structuredName = order.join(QLatin1Char(' ')).simplified();
        } else if (p->name == "TEL" && !hasPhone) {
            QString number = decoded(*p).trimmed();
            if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                number = number.mid(4);
            number.remove(QLatin1Char(' '));
            // An empty number does not count as the first, so a later TEL can still supply one.
            if (!number.isEmpty()) {
                phone = number;
                hasPhone = true;
            }
        }
    }
    if (cards.isEmpty())
        return std::nullopt;
    return cards;
}
