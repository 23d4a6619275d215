#pragma once
// The rich text of the composer's editor. The text lives in a QTextDocument (the editor's own
// once the view hands it over); the toolbar's actions format its selection, and the content
// reads and writes as delta operations: inserts of text carrying inline attributes (bold,
// italic, underline, strike, code, font, size, script) and line breaks carrying the line's
// attributes (header, list, align, direction).
#include "kit/json.h"

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QTextBlock;
class QTextCursor;
class QTextDocument;

class DeltaDocument : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The composer owns its document")
    // The editor's document: set by the view; the content moves over to it.
    Q_PROPERTY(QQuickTextDocument *textDocument READ textDocument WRITE setTextDocument NOTIFY textDocumentChanged)
public:
    explicit DeltaDocument(QObject *parent = nullptr);
    ~DeltaDocument() override;

    QQuickTextDocument *textDocument() const { return m_quick; }
    void setTextDocument(QQuickTextDocument *document);
    // The document being edited.
    QTextDocument *document() const;

    // The content as delta operations; always ends with a line break.
    kit::Json toDelta() const;
    // Replaces the content (operations that are no text insert are skipped).
    void setDelta(const kit::Json &operations);

    // The toolbar. Each acts on the selection from `start` to `end` (character positions of
    // the editor); an inline format with nothing selected takes the word at the caret, a line
    // format every line the selection touches.
    // "bold", "italic", "underline", "strike", "code": on when any of the range lacks it, else off.
    Q_INVOKABLE void toggleInline(const QString &attribute, int start, int end);
    // "small", "large", "huge"; empty takes the size away.
    Q_INVOKABLE void setSize(const QString &size, int start, int end);
    // "serif", "monospace"; empty gives back the standard face.
    Q_INVOKABLE void setFont(const QString &font, int start, int end);
    // "sub" or "super"; the same again takes it away.
    Q_INVOKABLE void toggleScript(const QString &script, int start, int end);
    // Takes every inline format away.
    Q_INVOKABLE void clearFormat(int start, int end);
    // "left", "center", "right", "justify"; the alignment the lines already have takes it away.
    Q_INVOKABLE void toggleAlign(const QString &align, int start, int end);
    // Right to left on, or off when every line has it.
    Q_INVOKABLE void toggleDirection(int start, int end);
    // Heading 1 to 3; 0 for normal text.
    Q_INVOKABLE void setHeader(int level, int start, int end);
    // "ordered" or "bullet"; lines that are all in such a list leave it.
    Q_INVOKABLE void toggleList(const QString &list, int start, int end);
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    // The next place of `text` after `from` (wrapping to the start), case ignored; -1 when
    // the text is nowhere. The view selects it.
    Q_INVOKABLE int find(const QString &text, int from) const;

Q_SIGNALS:
    void textDocumentChanged();

private:
    template <class Fn>
    void editInline(int start, int end, Fn change);
    template <class Fn>
    void editLines(int start, int end, Fn change);
    bool allInline(int start, int end, const QString &attribute, const QVariant &value) const;
    // Sets a text attribute over the range; an empty value takes it away.
    void setInlineText(const QString &attribute, const QString &value, int start, int end);
    void refreshBlock(const QTextBlock &block);

    std::unique_ptr<QTextDocument> m_own;
    QPointer<QQuickTextDocument> m_quick;
};
