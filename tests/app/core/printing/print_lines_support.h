#pragma once
// Looking into a template's lines by their texts.
#include "app/core/printing/models/print_line.h"

#include <QList>
#include <QStringList>

namespace printtest {

inline QStringList texts(const QList<PrintLine> &lines)
{
    QStringList out;
    for (const PrintLine &line : lines)
        out << line.text;
    return out;
}

// The first line with exactly this text; nullptr when there is none.
inline const PrintLine *find(const QList<PrintLine> &lines, const QString &text)
{
    for (const PrintLine &line : lines) {
        if (line.text == text)
            return &line;
    }
    return nullptr;
}

} // namespace printtest
