/*
 * Holds rich text in a QTextDocument and turns it to and from a delta, a JSON array of text
 * inserts with attributes. The delta's own values are stored as user properties in the character
 * and block formats, and the visible look is worked out from them; toDelta reads those properties,
 * the heading level and the list, not the look. Edits to runs of text go through editInline and
 * edits to whole paragraphs through editLines, each as one undo step. Everything acts on
 * document(), which is the editor's document once one is set and the object's own until then.
 */
#include "app/modules/attachments/controllers/delta_document.h"

#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

// The inline attributes of a run of text, as a map of the delta's names.
constexpr int kInline = QTextFormat::UserProperty + 1;
// The line's "align" and "direction" as the delta names them.
constexpr int kAlign = QTextFormat::UserProperty + 2;
constexpr int kDirection = QTextFormat::UserProperty + 3;

// The order the attributes are written in.
const char *const kFlags[] = {"bold", "italic", "underline", "strike", "code"};
const char *const kTexts[] = {"font", "size", "script"};

// How the editor shows a run: its own formats, and the heading's size and weight.
QTextCharFormat displayFormat(const QVariantMap &attributes, int heading)
{
    QTextCharFormat format;
    // The attributes are kept beside the look because they cannot be told from it: bold may come
    // from a heading, and toDelta must not write that as a bold run.
    if (!attributes.isEmpty())
        format.setProperty(kInline, attributes);
    const QString size = attributes.value(QStringLiteral("size")).toString();
    int pixels = size == QLatin1String("small") ? 13 : size == QLatin1String("large") ? 22 : size == QLatin1String("huge") ? 28 : 0;
    // A heading's size replaces the run's own: levels 1, 2 and 3 give 27, 24 and 21 pixels. A
    // level above 3 is shown bold but keeps the run's size.
    if (heading >= 1 && heading <= 3)
        pixels = 30 - 3 * heading;
    if (pixels > 0)
        format.setProperty(QTextFormat::FontPixelSize, pixels);
    if (heading > 0 || attributes.value(QStringLiteral("bold")).toBool())
        format.setFontWeight(QFont::Bold);
    if (attributes.value(QStringLiteral("italic")).toBool())
        format.setFontItalic(true);
    if (attributes.value(QStringLiteral("underline")).toBool())
        format.setFontUnderline(true);
    if (attributes.value(QStringLiteral("strike")).toBool())
        format.setFontStrikeOut(true);
    // Code wins over a chosen font for display only; the font stays among the attributes and shows
    // again when code is removed.
    const QString font = attributes.value(QStringLiteral("code")).toBool() ? QStringLiteral("monospace")
                                                                           : attributes.value(QStringLiteral("font")).toString();
    if (!font.isEmpty())
        format.setFontFamilies(QStringList{font});
    const QString script = attributes.value(QStringLiteral("script")).toString();
    if (script == QLatin1String("sub"))
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    else if (script == QLatin1String("super"))
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    return format;
}

// AlignAbsolute keeps left and right as physical sides; without it Qt swaps them in a right to
// left paragraph. Any other name falls through to justify, so callers test for an empty name
// first.
Qt::Alignment displayAlignment(const QString &align)
{
    if (align == QLatin1String("left"))
        return Qt::AlignLeft | Qt::AlignAbsolute;
    if (align == QLatin1String("right"))
        return Qt::AlignRight | Qt::AlignAbsolute;
    if (align == QLatin1String("center"))
        return Qt::AlignHCenter;
    return Qt::AlignJustify;
}

// How every paragraph of the editor is spaced: 1.6 lines high, 6 points above.
QTextBlockFormat paragraphFormat()
{
    QTextBlockFormat format;
    format.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
    format.setTopMargin(6);
    return format;
}

// Text without the property gives an empty map, the same as text with no attributes.
QVariantMap inlineOf(const QTextCharFormat &format) { return format.property(kInline).toMap(); }

// The delta's inline attributes of a map, in their order.
kit::Json inlineJson(const QVariantMap &attributes)
{
    kit::Json json = kit::Json::object();
    // False flags and empty texts are left out, so runs with the same attributes give equal
    // objects and appendInsert can join them.
    for (const char *flag : kFlags)
        if (attributes.value(QLatin1String(flag)).toBool())
            json[flag] = true;
    for (const char *key : kTexts) {
        const QString value = attributes.value(QLatin1String(key)).toString();
        if (!value.isEmpty())
            json[key] = kit::toStd(value);
    }
    return json;
}

// Takes over only flags that are boolean true and texts that are non-empty strings; unknown keys
// and other types are dropped. The texts are not held to known values here, so an unfamiliar size
// survives a round trip though it has no look of its own.
QVariantMap inlineFromJson(const kit::Json &attributes)
{
    QVariantMap map;
    for (const char *flag : kFlags) {
        const auto it = attributes.find(flag);
        if (it != attributes.end() && it->is_boolean() && it->get<bool>())
            map.insert(QLatin1String(flag), true);
    }
    for (const char *key : kTexts) {
        const auto it = attributes.find(key);
        if (it != attributes.end() && it->is_string() && !it->get<std::string>().empty())
            map.insert(QLatin1String(key), kit::fromStd(it->get<std::string>()));
    }
    return map;
}

// An empty name means the line is in no list. Every style but decimal counts as a bullet.
QString listName(const QTextList *list)
{
    if (!list)
        return {};
    return list->format().style() == QTextListFormat::ListDecimal ? QStringLiteral("ordered") : QStringLiteral("bullet");
}

// The attributes of a whole line, which toDelta puts on the line break that ends it. Alignment and
// direction come from the user properties, so a default alignment is not written.
kit::Json lineJson(const QTextBlock &block)
{
    kit::Json json = kit::Json::object();
    const QTextBlockFormat format = block.blockFormat();
    if (format.headingLevel() > 0)
        json["header"] = format.headingLevel();
    if (const QString list = listName(block.textList()); !list.isEmpty())
        json["list"] = kit::toStd(list);
    if (const QString align = format.property(kAlign).toString(); !align.isEmpty())
        json["align"] = kit::toStd(align);
    if (const QString direction = format.property(kDirection).toString(); !direction.isEmpty())
        json["direction"] = kit::toStd(direction);
    return json;
}

// A missing key and a value that is not a string both give an empty string, so callers need only
// test for empty.
QString jsonText(const kit::Json &attributes, const char *key)
{
    const auto it = attributes.find(key);
    return it != attributes.end() && it->is_string() ? kit::fromStd(it->get<std::string>()) : QString();
}

// Adds an insert, joined to the one before when their attributes are the same.
void appendInsert(kit::Json &operations, const QString &text, const kit::Json &attributes)
{
    // Plain "ab" followed by a plain line break becomes the single insert "ab\n"; if "ab" is bold,
    // the break has other attributes and gets an insert of its own. An insert without attributes
    // compares as an empty object.
    if (!operations.empty()) {
        kit::Json &last = operations.back();
        const auto found = last.find("attributes");
        const kit::Json lastAttributes = found != last.end() ? *found : kit::Json::object();
        if (lastAttributes == attributes) {
            last["insert"] = last["insert"].get<std::string>() + kit::toStd(text);
            return;
        }
    }
    kit::Json op = kit::Json::object();
    op["insert"] = kit::toStd(text);
    if (!attributes.empty())
        op["attributes"] = attributes;
    operations.push_back(std::move(op));
}

QTextListFormat::Style listStyle(const QString &list)
{
    return list == QLatin1String("ordered") ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
}

// The positions from `start` to `end`, in order and inside the text.
std::pair<int, int> orderedRange(const QTextDocument *doc, int start, int end)
{
    // characterCount includes the final paragraph separator, so one less is the last position a
    // cursor can take. For the text "ab" the count is 3 and the last position 2, and a range given
    // as 5 to 1 becomes 1 to 2.
    const int last = doc->characterCount() - 1;
    return {std::clamp(std::min(start, end), 0, last), std::clamp(std::max(start, end), 0, last)};
}

// One stretch of a fragment inside a range: where it lies, its inline attributes and its
// line's heading.
struct InlineRun {
    int from, to;
    QVariantMap attributes;
    int heading;
};

// The stretches of text from `start` to `end`; with nothing selected, those of the word at
// the caret (none when the caret is in no word).
QList<InlineRun> inlineRuns(QTextDocument *doc, int start, int end)
{
    auto [from, to] = orderedRange(doc, start, end);
    if (from == to) {
        QTextCursor word(doc);
        word.setPosition(from);
        word.select(QTextCursor::WordUnderCursor);
        from = word.selectionStart();
        to = word.selectionEnd();
    }
    QList<InlineRun> runs;
    // The end is exclusive: a line that begins exactly at it gives no run. Empty lines have no
    // fragments and give none either.
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // A fragment may reach beyond the range, so it is cut to it: one at 0 to 10 with a
            // range of 4 to 6 gives the run 4 to 6.
            const int runFrom = std::max(fragment.position(), from);
            const int runTo = std::min(fragment.position() + fragment.length(), to);
            if (runFrom < runTo)
                runs << InlineRun{runFrom, runTo, inlineOf(fragment.charFormat()), block.blockFormat().headingLevel()};
        }
    }
    return runs;
}

} // namespace

DeltaDocument::DeltaDocument(QObject *parent) : QObject(parent), m_own(std::make_unique<QTextDocument>())
{
    // An empty text is one line break in a delta. Starting through setDelta also gives the first
    // paragraph the same spacing as later ones.
    setDelta(kit::Json::array({kit::Json{{"insert", "\n"}}}));
}

DeltaDocument::~DeltaDocument() = default;

// Asked anew for each operation, because setTextDocument can change the answer; a pointer kept
// across that call would still name the former document.
QTextDocument *DeltaDocument::document() const
{
    if (m_quick && m_quick->textDocument())
        return m_quick->textDocument();
    return m_own.get();
}

void DeltaDocument::setTextDocument(QQuickTextDocument *textDocument)
{
    if (m_quick == textDocument)
        return;
    // The content must be read before m_quick changes, since toDelta reads document() and setDelta
    // then writes to the new one. Passing null carries the text back into the object's own
    // document.
    const kit::Json content = toDelta();
    m_quick = textDocument;
    setDelta(content);
    // Undo in the new document must not reach back to what it held before the content was moved
    // in.
    document()->clearUndoRedoStacks();
    Q_EMIT textDocumentChanged();
}

// Walks the paragraphs in order, writing each one's runs and then its line break. The last
// paragraph gets a break too, so the result is never empty and ends with "\n".
kit::Json DeltaDocument::toDelta() const
{
    kit::Json operations = kit::Json::array();
    const QTextDocument *doc = document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            QString text = fragment.text();
            // A soft break inside a paragraph is written as a line break with the run's inline
            // attributes; setDelta reads it back as the end of a paragraph.
            text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            appendInsert(operations, text, inlineJson(inlineOf(fragment.charFormat())));
        }
        appendInsert(operations, QStringLiteral("\n"), lineJson(block));
    }
    return operations;
}

// Replaces the whole content. Line attributes arrive with the break that ends a line, so text is
// inserted first and its paragraph is formatted when the break is reached. Anything but an array
// leaves the document blank, and inserts that are not text are skipped.
void DeltaDocument::setDelta(const kit::Json &operations)
{
    QTextDocument *doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    // Filling the document is not a user's edit and must not be undoable; the former setting is
    // put back at the end.
    doc->setUndoRedoEnabled(false);
    doc->clear();
    QTextCursor cursor(doc);
    bool lineOpen = true; // the cursor's block has had no line break yet
    QTextList *list = nullptr;
    QString listType;
    const auto openLine = [&] {
        if (!lineOpen) {
            // A new paragraph is opened only when more content follows, so the closing break
            // leaves no empty paragraph behind. The plain formats keep it from inheriting the
            // heading, list or alignment of the line above.
            cursor.insertBlock(paragraphFormat(), QTextCharFormat());
            lineOpen = true;
        }
    };
    for (const kit::Json &op : operations.is_array() ? operations : kit::Json::array()) {
        if (!op.is_object() || !op.contains("insert") || !op["insert"].is_string())
            continue;
        const auto found = op.find("attributes");
        const kit::Json attributes = found != op.end() && found->is_object() ? *found : kit::Json::object();
        const QVariantMap inlineAttributes = inlineFromJson(attributes);
        // Each piece but the last ends in a line break: "a\nb\n" splits into "a", "b" and "",
        // which makes two paragraphs and nothing after them.
        const QStringList pieces = kit::fromStd(op["insert"].get<std::string>()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (!pieces.at(i).isEmpty()) {
                openLine();
                // The line's heading is not known yet, so the run is shown as body text until
                // refreshBlock below.
                cursor.insertText(pieces.at(i), displayFormat(inlineAttributes, 0));
            }
            if (i + 1 == pieces.size())
                break;
            openLine();
            QTextBlockFormat format = paragraphFormat();
            const auto header = attributes.find("header");
            if (header != attributes.end() && header->is_number_integer())
                format.setHeadingLevel(header->get<int>());
            if (const QString align = jsonText(attributes, "align"); !align.isEmpty()) {
                format.setProperty(kAlign, align);
                format.setAlignment(displayAlignment(align));
            }
            if (jsonText(attributes, "direction") == QLatin1String("rtl")) {
                format.setProperty(kDirection, QStringLiteral("rtl"));
                format.setLayoutDirection(Qt::RightToLeft);
            }
            // This must come before the list is set: Qt keeps list membership in the block format,
            // and replacing the format afterwards would take the line out of its list.
            cursor.setBlockFormat(format);
            const QString lineList = jsonText(attributes, "list");
            if (lineList == QLatin1String("ordered") || lineList == QLatin1String("bullet")) {
                // Neighbouring lines of one type share a list so that their numbers run on, and
                // any other line ends it. Ordered, ordered, plain, ordered shows 1, 2, no number,
                // 1.
                if (list && listType == lineList)
                    list->add(cursor.block());
                else
                    list = cursor.createList(listStyle(lineList));
                listType = lineList;
            } else {
                list = nullptr;
            }
            refreshBlock(cursor.block());
            lineOpen = false;
        }
    }
    doc->setUndoRedoEnabled(undo);
}

// Redraws the runs of a paragraph from their stored attributes and its current heading level. The
// level must already be set on the block, and the attributes themselves do not change.
void DeltaDocument::refreshBlock(const QTextBlock &block)
{
    const int heading = block.blockFormat().headingLevel();
    QTextCursor cursor(document());
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        cursor.setPosition(fragment.position());
        cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(displayFormat(inlineOf(fragment.charFormat()), heading));
    }
}

template <class Fn>
void DeltaDocument::editInline(int start, int end, Fn change)
{
    // The runs are gathered before the first change because formatting can split or join
    // fragments; the positions stay right, since no text is added or removed.
    QList<InlineRun> runs = inlineRuns(document(), start, end);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (InlineRun &run : runs) {
        change(run.attributes);
        cursor.setPosition(run.from);
        cursor.setPosition(run.to, QTextCursor::KeepAnchor);
        // The format is replaced, not merged, because a merge would leave the look of an attribute
        // that was just removed.
        cursor.setCharFormat(displayFormat(run.attributes, run.heading));
    }
    cursor.endEditBlock();
}

// True also when the range holds no runs; a toggle then chooses to switch off and has nothing to
// change. A run without the attribute has an invalid value, which does not equal the one asked
// for.
bool DeltaDocument::allInline(int start, int end, const QString &attribute, const QVariant &value) const
{
    const QList<InlineRun> runs = inlineRuns(document(), start, end);
    return std::all_of(runs.begin(), runs.end(), [&](const InlineRun &run) { return run.attributes.value(attribute) == value; });
}

template <class Fn>
void DeltaDocument::editLines(int start, int end, Fn change)
{
    QTextDocument *doc = document();
    const auto [from, to] = orderedRange(doc, start, end);
    QList<QTextBlock> blocks;
    for (QTextBlock block = doc->findBlock(from); block.isValid(); block = block.next()) {
        blocks << block;
        // A paragraph contains its own separator, so an end at the start of a line takes that line
        // in. With "ab" and "cd", 0 to 2 covers the first line and 0 to 3 covers both. The list is
        // never empty, as the range is held inside the text.
        if (block.contains(to) || block.position() > to)
            break;
    }
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    change(blocks, cursor);
    cursor.endEditBlock();
}

void DeltaDocument::toggleInline(const QString &attribute, int start, int end)
{
    static const QStringList known{QStringLiteral("bold"), QStringLiteral("italic"), QStringLiteral("underline"), QStringLiteral("strike"),
                                   QStringLiteral("code")};
    if (!known.contains(attribute))
        return;
    // A mixed selection is switched on throughout, and only one that has the attribute everywhere
    // is switched off: bold "ab" with plain "cd" first becomes all bold, then all plain.
    const bool on = !allInline(start, end, attribute, true);
    editInline(start, end, [&](QVariantMap &attributes) {
        if (on)
            attributes.insert(attribute, true);
        else
            attributes.remove(attribute);
    });
}

// An empty value removes the attribute. Neither name nor value is checked here; the public setters
// narrow them first.
void DeltaDocument::setInlineText(const QString &attribute, const QString &value, int start, int end)
{
    editInline(start, end, [&](QVariantMap &attributes) {
        if (value.isEmpty())
            attributes.remove(attribute);
        else
            attributes.insert(attribute, value);
    });
}

// Any other name, such as "normal", removes the size and so returns the text to its default.
void DeltaDocument::setSize(const QString &size, int start, int end)
{
    const bool known = size == QLatin1String("small") || size == QLatin1String("large") || size == QLatin1String("huge");
    setInlineText(QStringLiteral("size"), known ? size : QString(), start, end);
}

// As with setSize, a name outside the two known ones removes the attribute instead of storing it.
void DeltaDocument::setFont(const QString &font, int start, int end)
{
    const bool known = font == QLatin1String("serif") || font == QLatin1String("monospace");
    setInlineText(QStringLiteral("font"), known ? font : QString(), start, end);
}

// Sub and super share one attribute, so choosing one replaces the other. The script is removed
// only when every run in the range already has it.
void DeltaDocument::toggleScript(const QString &script, int start, int end)
{
    if (script != QLatin1String("sub") && script != QLatin1String("super"))
        return;
    const bool on = !allInline(start, end, QStringLiteral("script"), script);
    setInlineText(QStringLiteral("script"), on ? script : QString(), start, end);
}

// Clears inline attributes only. Headings, lists, alignment and direction belong to the line and
// stay, and text in a heading keeps the heading's look.
void DeltaDocument::clearFormat(int start, int end)
{
    editInline(start, end, [](QVariantMap &attributes) { attributes.clear(); });
}

void DeltaDocument::toggleAlign(const QString &align, int start, int end)
{
    static const QStringList known{QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right"), QStringLiteral("justify")};
    if (!known.contains(align))
        return;
    editLines(start, end, [&](const QList<QTextBlock> &blocks, QTextCursor &cursor) {
        // Lines that are left, left and center all become left on the first press of "left"; the
        // second press finds them alike and clears the alignment.
        const bool off = std::all_of(blocks.begin(), blocks.end(), [&](const QTextBlock &b) { return b.blockFormat().property(kAlign) == align; });
        for (const QTextBlock &block : blocks) {
            // Starting from the line's own format keeps its heading, direction, spacing and list
            // membership, which setBlockFormat would otherwise wipe out.
            QTextBlockFormat format = block.blockFormat();
            if (off) {
                format.clearProperty(kAlign);
                format.clearProperty(QTextFormat::BlockAlignment);
            } else {
                format.setProperty(kAlign, align);
                format.setAlignment(displayAlignment(align));
            }
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
        }
    });
}

// Right to left is the only direction stored; its absence means the default. As with alignment, a
// mixed range is first made alike and only then cleared.
void DeltaDocument::toggleDirection(int start, int end)
{
    editLines(start, end, [&](const QList<QTextBlock> &blocks, QTextCursor &cursor) {
        const bool off = std::all_of(blocks.begin(), blocks.end(), [](const QTextBlock &b) { return b.blockFormat().hasProperty(kDirection); });
        for (const QTextBlock &block : blocks) {
            QTextBlockFormat format = block.blockFormat();
            if (off) {
                format.clearProperty(kDirection);
                format.clearProperty(QTextFormat::LayoutDirection);
            } else {
                format.setProperty(kDirection, QStringLiteral("rtl"));
                format.setLayoutDirection(Qt::RightToLeft);
            }
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
        }
    });
}

// Sets the level and does not toggle: the same level twice changes nothing, and 0 turns the lines
// back to body text. Levels outside 0 to 3 are ignored.
void DeltaDocument::setHeader(int level, int start, int end)
{
    if (level < 0 || level > 3)
        return;
    editLines(start, end, [&](const QList<QTextBlock> &blocks, QTextCursor &cursor) {
        for (const QTextBlock &block : blocks) {
            QTextBlockFormat format = block.blockFormat();
            if (level == 0)
                format.clearProperty(QTextFormat::HeadingLevel);
            else
                format.setHeadingLevel(level);
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
            // Size and weight sit on the characters, so they must be redrawn after the new level
            // is on the block. The edit block opened by editLines covers this too, making it one
            // undo step.
            refreshBlock(block);
        }
    });
}

void DeltaDocument::toggleList(const QString &list, int start, int end)
{
    if (list != QLatin1String("ordered") && list != QLatin1String("bullet"))
        return;
    editLines(start, end, [&](const QList<QTextBlock> &blocks, QTextCursor &cursor) {
        const bool off = std::all_of(blocks.begin(), blocks.end(), [&](const QTextBlock &b) { return listName(b.textList()) == list; });
        for (const QTextBlock &block : blocks) {
            // The line leaves its list before its format is read. A format read earlier would
            // still name the list and put the line back when set.
            if (QTextList *current = block.textList())
                current->remove(block);
            QTextBlockFormat format = block.blockFormat();
            // Qt adds the list's indent to a line taken out of it; without this reset the text
            // would stay shifted.
            format.setIndent(0);
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
        }
        if (off)
            return;
        // Selecting up to the start of the last line is enough, as list membership applies to
        // whole paragraphs. All the lines join one new list, so lines taken from different lists
        // are numbered together from 1.
        cursor.setPosition(blocks.first().position());
        cursor.setPosition(blocks.last().position(), QTextCursor::KeepAnchor);
        cursor.createList(listStyle(list));
    });
}

// The attributes are part of the formats, so a step back restores them together with the look.
void DeltaDocument::undo() { document()->undo(); }

void DeltaDocument::redo() { document()->redo(); }

// Gives the start of the match, or -1 for an empty text or no match. Case is ignored, as is Qt's
// default. In "abcab", "ab" from 1 is found at 3; from 4 the search goes on from the top and gives
// 0. To move on, a caller must pass a position beyond the last result, because a match at `from`
// itself counts.
int DeltaDocument::find(const QString &text, int from) const
{
    if (text.isEmpty())
        return -1;
    QTextCursor found = document()->find(text, from);
    if (found.isNull())
        found = document()->find(text, 0);
    return found.isNull() ? -1 : found.selectionStart();
}
