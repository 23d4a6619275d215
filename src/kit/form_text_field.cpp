/*
 * Keeps a text, its caret and its selection as one value and tells listeners what changed.
 * setText(), edit() and moveCursor() all go through apply(), which stores the whole value before
 * it emits, so a listener reads no half-changed state. Only edit() adds edited(), and only when
 * the text differs.
 */
#include "kit/form_text_field.h"

#include <algorithm>

namespace kit {

FormTextField::FormTextField(const QString &text, QObject *parent)
    : QObject(parent), m_text(text), m_cursor(int(text.size())), m_selectionStart(m_cursor), m_selectionEnd(m_cursor)
{
}

bool FormTextField::apply(const QString &text, int cursor, int selectionStart, int selectionEnd)
{
    // Positions are forced into the new text, with the end not before the start: for "abc", a
    // cursor of 9 becomes 3 and a selection from 2 to 1 becomes 2 to 2.
    const int length = int(text.size());
    cursor = std::clamp(cursor, 0, length);
    selectionStart = std::clamp(selectionStart, 0, length);
    selectionEnd = std::clamp(selectionEnd, selectionStart, length);
    const bool textChanges = text != m_text;
    const bool selectionChanges = cursor != m_cursor || selectionStart != m_selectionStart || selectionEnd != m_selectionEnd;
    if (!textChanges && !selectionChanges)
        return false;
    m_text = text;
    m_cursor = cursor;
    m_selectionStart = selectionStart;
    m_selectionEnd = selectionEnd;
    if (textChanges)
        Q_EMIT textChanged();
    if (selectionChanges)
        Q_EMIT selectionChanged();
    Q_EMIT valueChanged();
    return textChanges;
}

void FormTextField::setText(const QString &text)
{
    // Without this, an equal text would still send the caret to the end.
    if (text == m_text)
        return;
    const int end = int(text.size());
    apply(text, end, end, end);
}

void FormTextField::edit(const QString &text, int cursorPosition, int selectionStart, int selectionEnd)
{
    if (apply(text, cursorPosition, selectionStart, selectionEnd))
        Q_EMIT edited(m_text);
}

void FormTextField::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void FormTextField::moveCursor(int cursorPosition, int selectionStart, int selectionEnd)
{
    apply(m_text, cursorPosition, selectionStart, selectionEnd);
}

} // namespace kit
