// The composer's rich text: what the toolbar does to a selection, read back as the delta
// operations the PDF is made from; and delta content written into the document and read back.
#include "app/modules/attachments/controllers/delta_document.h"

#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Feeds delta content to a DeltaDocument, acts on it through the toolbar methods and compares what
// toDelta gives back. Expected values are JSON literals read by the helper below, so a test fails
// on a difference in content and not on the spacing of a literal. Positions are character offsets
// in the whole text, where a line break takes one place. Each toolbar case works on a new document
// with the same two lines, so no case depends on another.
kit::Json json(const char *text)
{
    const std::optional<kit::Json> parsed = kit::parseJson(QByteArray(text));
    // EXPECT rather than ASSERT, since ASSERT works only in functions that return void. A literal
    // that does not parse is reported with its text, and the test goes on with a default Json.
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(kit::Json());
}

} // namespace

TEST(DeltaDocument, StartsAsOneEmptyLineAndKeepsWhatItIsGiven)
{
    DeltaDocument document;
    EXPECT_EQ(document.toDelta(), json(R"([{"insert":"\n"}])"));

    // Written in the form toDelta produces, or the round trip would not compare equal: neighbours
    // with the same attributes are one insert, and a line's attributes sit on its closing break.
    // So "\none" joins the plain break that ends the second line with the text of the list item
    // after it.
    const kit::Json content = json(R"([
        {"insert":"Title"},{"insert":"\n","attributes":{"header":1,"align":"center"}},
        {"insert":"plain "},{"insert":"bold","attributes":{"bold":true}},{"insert":" "},
        {"insert":"mixed","attributes":{"italic":true,"underline":true,"strike":true,"font":"serif","size":"large"}},
        {"insert":" "},{"insert":"x2","attributes":{"code":true,"script":"super"}},{"insert":"\none"},{"insert":"\n","attributes":{"list":"ordered"}},
        {"insert":"two"},{"insert":"\n","attributes":{"list":"ordered"}},
        {"insert":"dot"},{"insert":"\n","attributes":{"list":"bullet","align":"right","direction":"rtl"}},
        {"insert":"\n"},
        {"insert":"end","attributes":{"size":"small"}},{"insert":"\n","attributes":{"align":"justify"}}])");
    document.setDelta(content);
    EXPECT_EQ(document.toDelta(), content);
    // The delta has seven breaks, one closing each line; the plain text has six, as they only
    // stand between lines.
    EXPECT_EQ(document.document()->toPlainText(), QStringLiteral("Title\nplain bold mixed x2\none\ntwo\ndot\n\nend"));

    // A text without a final line break ends with one; embeds are left out.
    document.setDelta(json(R"([{"insert":{"image":"a.png"}},{"insert":"last"}])"));
    // The image leaves neither a placeholder nor a line of its own, and nothing of the earlier
    // content remains after a second setDelta.
    EXPECT_EQ(document.toDelta(), json(R"([{"insert":"last\n"}])"));
}

TEST(DeltaDocument, ToolbarFormatsTheSelectionOrTheWordOrTheLines)
{
    // "Hello world" 0..11, line break, "Second" 12..18.
    const char *start = R"([{"insert":"Hello world\nSecond\n"}])";
    const struct {
        const char *name;
        std::function<void(DeltaDocument &)> act;
        const char *delta;
    } cases[] = {
        {"bold on a selection", [](DeltaDocument &d) { d.toggleInline("bold", 0, 5); },
         R"([{"insert":"Hello","attributes":{"bold":true}},{"insert":" world\nSecond\n"}])"},
        {"bold twice is off again", [](DeltaDocument &d) { d.toggleInline("bold", 0, 5); d.toggleInline("bold", 5, 0); },
         start},
        {"a partly bold range becomes all bold",
         [](DeltaDocument &d) { d.toggleInline("bold", 0, 5); d.toggleInline("bold", 3, 8); },
         R"([{"insert":"Hello wo","attributes":{"bold":true}},{"insert":"rld\nSecond\n"}])"},
        {"a selection made backwards", [](DeltaDocument &d) { d.toggleInline("bold", 8, 2); },
         R"([{"insert":"He"},{"insert":"llo wo","attributes":{"bold":true}},{"insert":"rld\nSecond\n"}])"},
        {"no selection takes the word at the caret", [](DeltaDocument &d) { d.toggleInline("italic", 8, 8); },
         R"([{"insert":"Hello "},{"insert":"world","attributes":{"italic":true}},{"insert":"\nSecond\n"}])"},
        {"underline, strike and code across lines", [](DeltaDocument &d) {
             // 6..15 takes "world" (6..11), the break at 11 and "Sec" (12..15). The break takes
             // none of the inline attributes, so it comes back as a plain insert between the two
             // formatted pieces.
             d.toggleInline("underline", 6, 15); d.toggleInline("strike", 6, 15); d.toggleInline("code", 6, 15); },
         R"([{"insert":"Hello "},{"insert":"world","attributes":{"underline":true,"strike":true,"code":true}},{"insert":"\n"},
             {"insert":"Sec","attributes":{"underline":true,"strike":true,"code":true}},{"insert":"ond\n"}])"},
        {"sizes, then the size cleared", [](DeltaDocument &d) { d.setSize("huge", 0, 5); d.setSize("small", 6, 11); d.setSize("", 0, 3); },
         R"([{"insert":"Hel"},{"insert":"lo","attributes":{"size":"huge"}},{"insert":" "},{"insert":"world","attributes":{"size":"small"}},
             {"insert":"\nSecond\n"}])"},
        {"font, script and clear formatting", [](DeltaDocument &d) {
             // The second "super" on 6..11 undoes the first, so only "Hello" keeps a font and a
             // script.
             d.setFont("monospace", 0, 5); d.toggleScript("sub", 0, 5); d.toggleScript("super", 6, 11); d.toggleScript("super", 6, 11);
             // Once cleared, "Second" has no attributes left and joins " world\n" in one insert
             // again.
             d.toggleInline("bold", 12, 18); d.clearFormat(12, 18); },
         R"([{"insert":"Hello","attributes":{"font":"monospace","script":"sub"}},{"insert":" world\nSecond\n"}])"},
        {"a header on the caret's line, then back to normal on the other",
         [](DeltaDocument &d) { d.setHeader(2, 3, 3); d.setHeader(3, 14, 14); d.setHeader(0, 14, 14); },
         R"([{"insert":"Hello world"},{"insert":"\n","attributes":{"header":2}},{"insert":"Second\n"}])"},
        {"a list over both lines, then one line leaves it",
         [](DeltaDocument &d) { d.toggleList("ordered", 2, 14); d.toggleList("ordered", 13, 13); },
         R"([{"insert":"Hello world"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"Second\n"}])"},
        {"bullets replace numbers", [](DeltaDocument &d) { d.toggleList("ordered", 0, 14); d.toggleList("bullet", 0, 14); },
         R"([{"insert":"Hello world"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"Second"},
             {"insert":"\n","attributes":{"list":"bullet"}}])"},
        {"alignment and direction; the same alignment again takes it away", [](DeltaDocument &d) {
             // A caret is enough to choose a line: 0 is in the first, 13 in the second. "justify"
             // twice leaves nothing, while "left" is stored as an attribute of its own and not
             // treated as the absence of one.
             d.toggleAlign("center", 0, 0); d.toggleAlign("justify", 13, 13); d.toggleAlign("justify", 13, 13); d.toggleAlign("left", 13, 13);
             // The range ends two characters into "Second", yet that whole line turns too: line
             // formats go to every line the range touches.
             d.toggleDirection(0, 14); },
         R"([{"insert":"Hello world"},{"insert":"\n","attributes":{"align":"center","direction":"rtl"}},{"insert":"Second"},
             {"insert":"\n","attributes":{"align":"left","direction":"rtl"}}])"},
        {"undo takes back the last action, redo brings it again",
         [](DeltaDocument &d) { d.toggleInline("bold", 0, 5); d.setHeader(1, 0, 0); d.undo(); d.undo(); d.redo(); },
         R"([{"insert":"Hello","attributes":{"bold":true}},{"insert":" world\nSecond\n"}])"},
        {"unknown names do nothing", [](DeltaDocument &d) {
             // The names and the header level 7 are outside what the document accepts; the text
             // must come back unchanged, without a partial format.
             d.toggleInline("color", 0, 5); d.toggleAlign("middle", 0, 0); d.toggleList("checked", 0, 0); d.setHeader(7, 0, 0); },
         start},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeltaDocument document;
        document.setDelta(json(start));
        // Leaves undo nothing from loading the text. The undo case takes back the header, then the
        // bold, and its redo must bring back the bold alone.
        document.document()->clearUndoRedoStacks();
        c.act(document);
        // Both sides are dumped from parsed JSON, so a failure prints two comparable strings.
        EXPECT_EQ(document.toDelta().dump(), json(c.delta).dump());
    }
}

TEST(DeltaDocument, FindsTheNextPlaceOfATextAndWraps)
{
    DeltaDocument document;
    // The three words begin at 0, 4 and 8.
    document.setDelta(json(R"([{"insert":"abc Abc abc\n"}])"));
    EXPECT_EQ(document.find(QStringLiteral("abc"), 0), 0);
    // A match must begin at or after the given position, and case is ignored: from 1 the next one
    // is "Abc" at 4.
    EXPECT_EQ(document.find(QStringLiteral("abc"), 1), 4);
    // The last match begins at 8, before 9, so the search goes on from the top and finds 0.
    EXPECT_EQ(document.find(QStringLiteral("abc"), 9), 0);
    EXPECT_EQ(document.find(QStringLiteral("zzz"), 0), -1);
    // An empty search text counts as not found, not as a match at the starting position.
    EXPECT_EQ(document.find(QString(), 0), -1);
}
