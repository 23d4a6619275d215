#pragma once
// The state of one text field of a form, owned by its controller: the text, the caret and
// the selection, and the message the form gives about its text. The view shows it and forwards
// what the person types or moves; code sets texts through setText(). Listeners hear every
// change of the editing value.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kit {

class FormTextField : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Form fields belong to their controller")
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(int cursorPosition READ cursorPosition NOTIFY selectionChanged)
    Q_PROPERTY(int selectionStart READ selectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd NOTIFY selectionChanged)
    // What the form refuses about the text (a translation key), "" while it takes it.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    explicit FormTextField(const QString &text = {}, QObject *parent = nullptr);

    QString text() const { return m_text; }
    int cursorPosition() const { return m_cursor; }
    int selectionStart() const { return m_selectionStart; }
    int selectionEnd() const { return m_selectionEnd; }
    QString error() const { return m_error; }
    void setError(const QString &error);

    // From code: the new text with the caret after its last character and nothing selected.
    // An equal text changes nothing.
    void setText(const QString &text);
    void clear() { setText(QString()); }

    // From the view: the text the person typed, with where the caret and selection now are.
    Q_INVOKABLE void edit(const QString &text, int cursorPosition, int selectionStart, int selectionEnd);
    // From the view: the caret or selection moved, the text unchanged.
    Q_INVOKABLE void moveCursor(int cursorPosition, int selectionStart, int selectionEnd);

Q_SIGNALS:
    void textChanged();
    void selectionChanged();
    void errorChanged();
    // Any change of the text, the caret or the selection, from code or from the view.
    void valueChanged();
    // The person changed the text (edit() with a new text); not emitted by setText().
    void edited(const QString &text);

private:
    bool apply(const QString &text, int cursor, int selectionStart, int selectionEnd);

    QString m_text;
    int m_cursor = 0;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    QString m_error;
};

} // namespace kit
