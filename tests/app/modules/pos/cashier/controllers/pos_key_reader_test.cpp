// The cashier's reader of keys without a window: key presses carrying their own times, read
// against what has the keyboard, in virtual time. What a person types reaches the field in
// order, a scanner's burst is a scan, the till's own capture keeps its pause between codes.
#include "app/modules/pos/cashier/controllers/pos_key_reader.h"
#include "support/test_env.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace key_reader_test {

using Kind = PosKeyReader::Kind;

// The screen around the reader: what has the keyboard, what reached it, and the codes read.
class KeyReaderTest : public ::testing::Test
{
protected:
    KeyReaderTest()
    {
        reader.setDelivery([this](QKeyEvent &key) {
            delivered += shown(key);
            if (now.tillCaptures)
                if (const std::optional<QString> code = reader.capture(key))
                    scans << *code;
            return true;
        });
        QObject::connect(&reader, &PosKeyReader::codeCompleted, [this](const QString &code) { scans << code; });
        QObject::connect(&reader, &PosKeyReader::heldScanRead, [this](const QString &code) { scans << code; });
    }

    static QString shown(const QKeyEvent &key)
    {
        return PosKeyReader::closesACode(key) ? QStringLiteral("<enter>") : key.text();
    }

    // One key press `gapMs` after the one before by its own time, handled 1 ms after the one
    // before. A key the reader does not keep goes on to what has the keyboard and, where the till
    // captures, to its capture.
    Kind press(qint64 gapMs, int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
    {
        stamp += quint64(gapMs);
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text, repeat);
        event.setTimestamp(stamp);
        const PosKeyReader::Reading reading = reader.read(event, now);
        if (reading.kind == Kind::scan)
            scans << reading.code;
        if (!reading.kept() && reading.kind != Kind::ignored) {
            delivered += shown(event);
            if (captures)
                if (const std::optional<QString> code = reader.capture(event))
                    scans << *code;
        }
        time.advance(1);
        return reading.kind;
    }
    // The characters `gapMs` apart (the first after a person's pause), then Enter as long after.
    QList<Kind> type(const QString &keys, qint64 gapMs, bool enter = true)
    {
        QList<Kind> kinds;
        qint64 gap = 1000;
        for (const QChar c : keys) {
            kinds << press(gap, c.unicode() < 0x80 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown), QString(c));
            gap = gapMs;
        }
        if (enter)
            kinds << press(gapMs, Qt::Key_Return, QStringLiteral("\r"));
        return kinds;
    }
    // Long enough for any wait of the reader to end.
    void settle() { time.advance(1000); }
    void forget()
    {
        delivered.clear();
        scans.clear();
    }

    test::VirtualTime time;
    PosKeyReader reader;
    PosKeyReader::Situation now;
    bool captures = false;
    quint64 stamp = 10000;
    QString delivered;
    QStringList scans;
};

// Where the keys would fill a figure field (the amount paid, a line's quantity, price or
// discount, a split row) or press a dialog's button, a scanner's code is a scan and reaches
// nothing; a person's keys, at any pace a person reaches, reach the field in order with their
// Enter, and nothing is read as a scan. Arabic-Indic digits are keys like any other.
TEST_F(KeyReaderTest, AScannersBurstIsAScan_APersonsKeysAtAnyPaceReachTheField)
{
    struct Where {
        const char *name;
        PosKeyReader::Situation situation;
    };
    const Where places[] = {{"a figure field", {true, true}}, {"a dialog's button", {true, false}}};
    struct Pace {
        qint64 gapMs;
        bool scanner;
    };
    const Pace paces[] = {{1, true}, {7, true}, {20, true}, {40, false}, {60, false}, {100, false}, {150, false}};
    const QString figures[] = {QStringLiteral("1000"), QStringLiteral("١٠٠٠"), QStringLiteral("6281000000011"), QStringLiteral("12.50")};
    for (const Where &where : places) {
        now = where.situation;
        for (const Pace &pace : paces) {
            for (const QString &keys : figures) {
                SCOPED_TRACE(std::string(where.name) + ", " + keys.toStdString() + ", keys " + std::to_string(pace.gapMs) + " ms apart");
                forget();
                const QList<Kind> kinds = type(keys, pace.gapMs);
                settle();
                if (pace.scanner) {
                    EXPECT_EQ(scans, QStringList{keys});
                    EXPECT_EQ(delivered, QString()) << "a scanner's key reached what has the keyboard";
                    EXPECT_EQ(kinds.last(), Kind::scan);
                } else {
                    EXPECT_EQ(scans, QStringList()) << "typed by hand, read as a scan";
                    EXPECT_EQ(delivered, keys + QStringLiteral("<enter>"));
                    EXPECT_NE(kinds.last(), Kind::scan);
                }
            }
        }
    }
}

// One table of rhythms from both sides, wherever the reader holds keys (a field: the search, a
// figure; a dialog's button, the question before printing). A person's keys, however quick their
// rhythm (rolled pairs or triples at 20-35 ms with 60-120 ms between them, a key held down and
// repeating, Arabic letters, digits, a code typed by hand), reach what has the keyboard whole and
// in order, with their Enter, and nothing is read. A scanner's burst (every gap a few ms, or up to
// 30 ms; with Enter, without, cut by a pause, its Enter handed on late by a busy machine) is read
// and nothing of it reaches what has the keyboard, its Enter included.
TEST_F(KeyReaderTest, APersonsKeysStayTypedWhateverTheirRhythm_AScannersBurstIsReadWithItsEnter)
{
    struct Key {
        qint64 gapMs;
        QString text; // "\r": Enter
        bool repeat = false;
    };
    // `text` in pairs (or runs of `roll`) `inRollMs` apart, `betweenMs` between them.
    const auto rolled = [](const QString &text, qint64 inRollMs, qint64 betweenMs, int roll = 2) {
        QList<Key> keys;
        for (int i = 0; i < text.size(); ++i)
            keys.append({i == 0 ? 1000 : i % roll == 0 ? betweenMs : inRollMs, text.mid(i, 1)});
        return keys;
    };
    // `key` held down: its first repeat `firstMs` after it, then one every `rateMs`.
    const auto heldDown = [](const QString &key, qint64 firstMs, qint64 rateMs, int repeats) {
        QList<Key> keys{{1000, key}};
        for (int i = 0; i < repeats; ++i)
            keys.append({i == 0 ? firstMs : rateMs, key, true});
        return keys;
    };
    // A scanner's keys `gapMs` apart; the key at `cutAt` (the closing Enter when it is the code's
    // length) comes `cutMs` after the one before.
    const auto scanned = [](const QString &code, qint64 gapMs, bool enter, qsizetype cutAt = -1, qint64 cutMs = 0) {
        QList<Key> keys;
        for (qsizetype i = 0; i <= code.size(); ++i) {
            if (i == code.size() && !enter)
                break;
            const qint64 gap = i == 0 ? 1000 : i == cutAt ? cutMs : gapMs;
            keys.append({gap, i < code.size() ? code.mid(i, 1) : QStringLiteral("\r")});
        }
        return keys;
    };
    const auto withEnter = [](QList<Key> keys, qint64 gapMs) {
        keys.append({gapMs, QStringLiteral("\r")});
        return keys;
    };
    const QString code = QStringLiteral("6281000000011");
    struct Row {
        const char *what;
        QList<Key> keys;
        QStringList codes; // none: a person's keys
    };
    // Its zeros handled late together, taken for repeats: whole, and cut after six keys.
    QList<Key> doubled = scanned(code, 0, true);
    QList<Key> doubledCut = scanned(code, 0, true, 6, 400);
    for (qsizetype i = 5; i <= 9; ++i) {
        doubled[i].repeat = true;
        doubledCut[i].repeat = i != 6;
    }
    const Row rows[] = {
        {"Burger in pairs at 25 ms, 70 ms between", rolled(QStringLiteral("Burger"), 25, 70), {}},
        {"Burger in pairs at 20 ms, 60 ms between, Enter", withEnter(rolled(QStringLiteral("Burger"), 20, 60), 60), {}},
        {"Burger in threes at 25 ms, 70 ms between", rolled(QStringLiteral("Burger"), 25, 70, 3), {}},
        {"كبسة in pairs at 30 ms, 70 ms between", rolled(QStringLiteral("كبسة"), 30, 70), {}},
        {"كبسة in pairs at 35 ms, 120 ms between, Enter", withEnter(rolled(QStringLiteral("كبسة"), 35, 120), 35), {}},
        {"12.20 in pairs at 25 ms, 70 ms between", rolled(QStringLiteral("12.20"), 25, 70), {}},
        {"1250 in pairs at 30 ms, 100 ms between, Enter", withEnter(rolled(QStringLiteral("1250"), 30, 100), 100), {}},
        {"5 held down, repeating every 30 ms at once, Enter", withEnter(heldDown(QStringLiteral("5"), 30, 30, 6), 60), {}},
        {"5 held down, repeating every 30 ms after half a second", withEnter(heldDown(QStringLiteral("5"), 500, 30, 6), 60), {}},
        {"a code typed by hand at 60 ms, Enter", withEnter(rolled(code, 60, 60), 60), {}},
        {"a scanner at 3 ms, Enter", scanned(code, 3, true), {code}},
        {"a scanner at 30 ms, Enter", scanned(code, 30, true), {code}},
        {"a scanner at 3 ms, no Enter", scanned(code, 3, false), {code}},
        {"a scanner at 30 ms, no Enter", scanned(code, 30, false), {code}},
        {"a scanner's doubled digits taken for repeats, Enter", doubled, {code}},
        {"a scanner's doubled digits taken for repeats, cut 400 ms after six keys, Enter", doubledCut, {code.left(6), code.mid(6)}},
        {"a scanner at 3 ms, its Enter 80 ms late", scanned(code, 3, true, code.size(), 80), {code}},
        {"a scanner at 3 ms, its Enter 300 ms late", scanned(code, 3, true, code.size(), 300), {code}},
        {"a scanner at 3 ms cut 80 ms after six keys, Enter", scanned(code, 3, true, 6, 80), {code.left(6), code.mid(6)}},
        {"a scanner at 3 ms cut 400 ms after six keys, Enter", scanned(code, 3, true, 6, 400), {code.left(6), code.mid(6)}},
        {"a scanner at 3 ms cut 400 ms after six keys, no Enter", scanned(code, 3, false, 6, 400), {code.left(6), code.mid(6)}},
    };
    struct Where {
        const char *name;
        PosKeyReader::Situation situation;
    };
    const Where places[] = {{"a field", {true, true}}, {"a dialog's button", {true, false}}};
    for (const Where &where : places) {
        for (const Row &row : rows) {
            for (const bool lateTogether : {false, true}) {
                SCOPED_TRACE(std::string(where.name) + ": " + row.what + (lateTogether ? ", handled late together" : ""));
                reader.reset();
                forget();
                now = where.situation;
                QString typed;
                for (const Key &key : row.keys) {
                    const bool enter = key.text == QLatin1String("\r");
                    const QChar c = key.text.at(0);
                    const int code = enter ? int(Qt::Key_Return) : c.unicode() < 0x80 ? int(c.toUpper().unicode()) : int(c.unicode());
                    if (!lateTogether)
                        time.advance(key.gapMs > 1 ? key.gapMs - 1 : 0);
                    press(key.gapMs, code, key.text, Qt::NoModifier, key.repeat);
                    typed += enter ? QStringLiteral("<enter>") : key.text;
                }
                settle();
                EXPECT_EQ(scans, row.codes);
                EXPECT_EQ(delivered, row.codes.isEmpty() ? typed : QString());
            }
        }
    }
}

// A scanner's burst closed by Enter is read whole with one late key inside it (a wireless
// scanner's hiccup), and a long one with a late key in four (a busy machine's X server), however
// it ends (Enter, or the line feed some scanners and the X keyboard's Linefeed key send); a burst
// that loses that pace is typed, and the whole burst goes back to the field, never a typed head
// and a different code. A pause of 60 ms or more inside it is no scanner's: it cuts a code whose
// head kept a scanner's pace (each part read), and shows anything else typed. In a field a code
// is a scan from four characters on; a person's rolled keys among slower ones stay typed.
TEST_F(KeyReaderTest, ABurstIsReadWholeWithOneLateKey_InAFieldFromFourCharacters)
{
    const QString code = QStringLiteral("6281000000011");
    struct Case {
        const char *what;
        QString keys;
        qint64 gapMs;          // between the keys and before the closing key
        QList<int> late;       // the keys (0 the first, keys.size() the closing one) that come late
        qint64 lateMs;
        bool inAField;
        bool scan;
        int closingKey = Qt::Key_Return;
        QStringList codes = {}; // when the burst is cut: the codes read
    };
    const Case cases[] = {
        {"3 characters at 7 ms and Enter", QStringLiteral("628"), 7, {}, 0, true, false},
        {"4 characters at 7 ms and Enter", QStringLiteral("6281"), 7, {}, 0, true, true},
        {"3 characters at 7 ms and Enter on a dialog's button", QStringLiteral("628"), 7, {}, 0, false, true},
        {"a code at 10 ms, one key 35 ms late", code, 10, {3}, 35, true, true},
        {"a code at 10 ms, one key 100 ms late", code, 10, {8}, 100, true, true, Qt::Key_Return, {code.left(8), code.mid(8)}},
        {"a code at 10 ms, its third key 60 ms late", code, 10, {2}, 60, true, false},
        {"a code at 10 ms, its second key 35 ms late", code, 10, {1}, 35, true, true},
        {"a code at 10 ms, its Enter 60 ms late", code, 10, {13}, 60, true, true},
        {"a code at 10 ms, one key 35 ms late, on a dialog's button", code, 10, {3}, 35, false, true},
        {"a code at 10 ms, three keys 45 ms late, one in four", code, 10, {3, 9, 12}, 45, true, true},
        {"a code at 10 ms, four keys 35 ms late", code, 10, {2, 5, 8, 11}, 35, true, false},
        {"a code at 10 ms, four keys 35 ms late, on a dialog's button", code, 10, {2, 5, 8, 11}, 35, false, false},
        {"4 characters at 10 ms, two of them 35 ms late", QStringLiteral("6281"), 10, {1, 3}, 35, true, false},
        {"a code at 7 ms closed by a line feed", code, 7, {}, 0, true, true, 0x0a},
        {"two keys rolled, then a person's pace", QStringLiteral("5000"), 60, {1}, 10, true, false},
        {"a person's pace, the last two rolled", QStringLiteral("5000"), 10, {1, 2}, 60, true, false},
        {"one key and a late Enter on a dialog's button", QStringLiteral("5"), 7, {1}, 60, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        now = {true, c.inAField};
        for (int i = 0; i <= c.keys.size(); ++i) {
            const qint64 gap = i == 0 ? 1000 : c.late.contains(i) ? c.lateMs : c.gapMs;
            if (i < c.keys.size())
                press(gap, Qt::Key_0 + c.keys.at(i).digitValue(), c.keys.mid(i, 1));
            else
                press(gap, c.closingKey, c.closingKey == 0x0a ? QStringLiteral("\n") : QStringLiteral("\r"));
        }
        settle();
        EXPECT_EQ(scans, !c.scan ? QStringList() : c.codes.isEmpty() ? QStringList{c.keys} : c.codes);
        EXPECT_EQ(delivered, c.scan ? QString() : c.keys + QStringLiteral("<enter>"));
    }
    // A scanner's burst without Enter is a code once it is over (a key the till's gap late would
    // still have joined it); two keys rolled together are typed and reach the field then, or at
    // once when the mouse is pressed.
    now = {true, true};
    forget();
    type(QStringLiteral("6281"), 7, false);
    time.advance(PosKeyReader::kKeyGapMs);
    EXPECT_TRUE(scans.isEmpty());
    time.advance(PosKeyReader::kHeldBurstEndMs - PosKeyReader::kKeyGapMs);
    EXPECT_EQ(scans, QStringList{QStringLiteral("6281")});
    EXPECT_EQ(delivered, QString());
    forget();
    type(QStringLiteral("77"), 7, false);
    settle();
    EXPECT_EQ(delivered, QStringLiteral("77"));
    forget();
    type(QStringLiteral("77"), 7, false);
    reader.giveBack();
    EXPECT_EQ(delivered, QStringLiteral("77"));
    EXPECT_TRUE(scans.isEmpty());
}

// A code cut by a pause (its head, a pause, its tail), a scanner that sends no Enter, and a code
// followed at once by a command key: wherever the keyboard is, each part of the code is read as a
// code and none goes into a field; a code ended by a command key is read before the key is
// handed on. So when the keys are handled as they come (the head's end is its wait's), and when
// a busy machine handles them late together (the tail's first key ends the head).
TEST_F(KeyReaderTest, EveryPartOfACutCodeIsACode_ACodeEndedByACommandIsReadFirst)
{
    const QString code = QStringLiteral("6281000000028");
    struct Where {
        const char *name;
        PosKeyReader::Situation situation;
    };
    const Where places[] = {{"a field (the search, a figure)", {true, true, false}},
                            {"a dialog's button", {true, false, false}},
                            {"the till's key listener", {true, false, true}}};
    struct Cut {
        const char *what;
        qsizetype at;   // the keys of the head (the whole code: no tail)
        qint64 pauseMs; // before the tail
        bool enter;     // the code ends with Enter
        bool f9;        // F9 follows the code at a scanner's pace
        QStringList codes;
    };
    const Cut cuts[] = {
        {"cut after 6 keys by 400 ms", 6, 400, true, false, {code.left(6), code.mid(6)}},
        {"cut after 6 keys by 150 ms", 6, 150, true, false, {code.left(6), code.mid(6)}},
        {"cut after 9 keys by 400 ms, no Enter", 9, 400, false, false, {code.left(9), code.mid(9)}},
        {"no Enter", code.size(), 0, false, false, {code}},
        {"no Enter, F9 at once", code.size(), 0, false, true, {code}},
        {"Enter, F9 at once", code.size(), 0, true, true, {code}},
    };
    for (const Where &where : places) {
        for (const Cut &cut : cuts) {
            for (const bool lateTogether : {false, true}) {
                SCOPED_TRACE(std::string(where.name) + ", " + cut.what + (lateTogether ? ", handled late together" : ""));
                reader.reset();
                forget();
                now = where.situation;
                captures = now.tillCaptures;
                for (int i = 0; i < code.size(); ++i) {
                    const qint64 gap = i == 0 ? 1000 : i == cut.at ? cut.pauseMs : 7;
                    if (!lateTogether && i == cut.at)
                        time.advance(cut.pauseMs);
                    press(gap, Qt::Key_0 + code.at(i).digitValue(), code.mid(i, 1));
                }
                if (cut.enter)
                    press(7, Qt::Key_Return, QStringLiteral("\r"));
                if (cut.f9) {
                    EXPECT_EQ(press(7, Qt::Key_F9, {}), Kind::command);
                    EXPECT_EQ(scans, cut.codes) << "the code was not read before F9 was handed on";
                }
                settle();
                EXPECT_EQ(scans, cut.codes);
                EXPECT_EQ(delivered, QString()) << "a part of the code reached what has the keyboard";
            }
        }
    }
    captures = false;
}

// A modifier pressed alone (a scanner's Shift before a capital) neither ends a burst nor joins
// it. A held key's repeats are typed; a doubled digit that Qt takes for a repeat (its release
// and the next press handled as of one time) but that comes at a scanner's pace is a key of the
// burst.
TEST_F(KeyReaderTest, AModifierAloneNeitherEndsNorJoinsABurst_AHeldKeysRepeatsAreTyped)
{
    now = {true, true};
    press(1000, Qt::Key_6, QStringLiteral("6"));
    press(7, Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(press(3, Qt::Key_Shift, {}), Kind::ignored);
    press(4, Qt::Key_Q, QStringLiteral("Q"), Qt::ShiftModifier);
    press(7, Qt::Key_1, QStringLiteral("1"));
    EXPECT_EQ(press(7, Qt::Key_Return, QStringLiteral("\r")), Kind::scan);
    EXPECT_EQ(scans, QStringList{QStringLiteral("62Q1")});
    EXPECT_EQ(delivered, QString());

    forget();
    press(1000, Qt::Key_6, QStringLiteral("6"));
    press(7, Qt::Key_0, QStringLiteral("0"));
    EXPECT_EQ(press(7, Qt::Key_0, QStringLiteral("0"), Qt::NoModifier, true), Kind::held);
    press(7, Qt::Key_9, QStringLiteral("9"));
    EXPECT_EQ(press(7, Qt::Key_Return, QStringLiteral("\r")), Kind::scan);
    EXPECT_EQ(scans, QStringList{QStringLiteral("6009")});

    // '7' held down: its first repeat half a second after it, then one every 40 ms (or 25 ms).
    for (const qint64 rate : {40, 25}) {
        SCOPED_TRACE("repeats " + std::to_string(rate) + " ms apart");
        forget();
        press(1000, Qt::Key_7, QStringLiteral("7"));
        time.advance(500);
        EXPECT_NE(press(500, Qt::Key_7, QStringLiteral("7"), Qt::NoModifier, true), Kind::held);
        for (int i = 0; i < 3; ++i)
            EXPECT_NE(press(rate, Qt::Key_7, QStringLiteral("7"), Qt::NoModifier, true), Kind::held);
        press(rate, Qt::Key_Return, QStringLiteral("\r"));
        settle();
        EXPECT_TRUE(scans.isEmpty());
        EXPECT_EQ(delivered, QStringLiteral("77777<enter>"));
    }
}

// Where the till captures keys itself (no field, no dialog), the pause that ends a code is
// 100 ms by the keys' own times; without Enter a code ends 80 ms after its last key.
TEST_F(KeyReaderTest, TheTillsOwnCaptureEndsACodeAfterAPauseOrItsIdleWait)
{
    captures = true;
    struct Case {
        const char *what;
        qint64 gapMs;
        QStringList codes;
    };
    const Case cases[] = {
        {"a scanner", 7, {QStringLiteral("12345")}},
        {"keys 60 ms apart", 60, {QStringLiteral("12345")}},
        // Each key is a code of its own: the pause after it ends it, also when the idle wait
        // has not had its turn; the Enter after a pause closes an empty code.
        {"keys 150 ms apart, handled at once", 150,
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        type(QStringLiteral("12345"), c.gapMs);
        EXPECT_EQ(scans, c.codes);
        EXPECT_EQ(delivered, QStringLiteral("12345<enter>")) << "the till captures without keeping a key";
        EXPECT_TRUE(reader.buffer().isEmpty());
    }
    forget();
    type(QStringLiteral("987"), 5, false);
    EXPECT_EQ(reader.buffer(), QStringLiteral("987"));
    time.advance(PosKeyReader::kIdleFlushMs - 2); // 79 ms after the last key
    EXPECT_TRUE(scans.isEmpty());
    time.advance(1);
    EXPECT_EQ(scans, QStringList{QStringLiteral("987")});

    // A busy machine: a scanner's keys handled late together, one of them 120 ms late by its own
    // time. Its head is a code of its own, ended by the pause before the idle wait has had its
    // turn, and its tail another; each is looked up (and told when not found), none is dropped.
    // So where the till captures keys it is given, and where its reader holds the burst itself.
    for (const bool holds : {false, true}) {
        SCOPED_TRACE(holds ? "held by the reader" : "captured by the till");
        forget();
        now = {holds, false, holds};
        const QString code = QStringLiteral("6281000000011");
        for (int i = 0; i <= code.size(); ++i) {
            const qint64 gap = i == 0 ? 1000 : i == 6 ? 120 : 7;
            if (i < code.size())
                press(gap, Qt::Key_0 + code.at(i).digitValue(), code.mid(i, 1));
            else
                press(gap, Qt::Key_Return, QStringLiteral("\r"));
        }
        settle();
        EXPECT_EQ(scans, (QStringList{code.left(6), code.mid(6)}));
    }
    now = {};

    // A scanner's code begun where the till captures and ended where a dialog opened meanwhile
    // holds it is one code.
    forget();
    type(QStringLiteral("62"), 7, false);
    now = {true, false};
    EXPECT_EQ(press(7, Qt::Key_8, QStringLiteral("8")), Kind::held);
    press(7, Qt::Key_1, QStringLiteral("1"));
    EXPECT_EQ(press(7, Qt::Key_Return, QStringLiteral("\r")), Kind::scan);
    EXPECT_EQ(scans, QStringList{QStringLiteral("6281")});
}

// Function keys and combinations are commands wherever the keyboard is; "+", Enter and the
// arrows are commands only where no field takes them; letters and digits are typed. Where the
// reader holds bursts a command runs at once, and a character may begin a scan.
TEST_F(KeyReaderTest, CommandsAndTypedKeys)
{
    struct Case {
        int key;
        QString text;
        Qt::KeyboardModifiers modifiers;
        bool inAField;
        Kind kind;
        QString shortcut;
        bool holds = false;
    };
    const Case cases[] = {
        {Qt::Key_F9, {}, Qt::NoModifier, false, Kind::command, QStringLiteral("F9")},
        {Qt::Key_F9, {}, Qt::NoModifier, true, Kind::command, QStringLiteral("F9")},
        {Qt::Key_Delete, {}, Qt::ControlModifier, true, Kind::command, QStringLiteral("CTRL+DELETE")},
        {Qt::Key_Plus, QStringLiteral("+"), Qt::NoModifier, false, Kind::command, QStringLiteral("PLUS")},
        {Qt::Key_Plus, QStringLiteral("+"), Qt::NoModifier, true, Kind::typed, {}},
        {Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier, true, Kind::typed, {}},
        {Qt::Key_5, QStringLiteral("5"), Qt::NoModifier, false, Kind::typed, {}},
        {Qt::Key_Plus, QStringLiteral("+"), Qt::NoModifier, false, Kind::command, QStringLiteral("PLUS"), true},
        {Qt::Key_Minus, QStringLiteral("-"), Qt::NoModifier, false, Kind::command, QStringLiteral("MINUS"), true},
        {Qt::Key_Q, QStringLiteral("Q"), Qt::ShiftModifier, false, Kind::command, QStringLiteral("SHIFT+Q"), true},
        {Qt::Key_Plus, QStringLiteral("+"), Qt::NoModifier, true, Kind::held, {}, true},
        {Qt::Key_5, QStringLiteral("5"), Qt::NoModifier, false, Kind::held, {}, true},
    };
    for (const Case &c : cases) {
        reader.reset();
        now = {c.holds, c.inAField, c.holds && !c.inAField};
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        event.setTimestamp(stamp += 500);
        const PosKeyReader::Reading reading = reader.read(event, now);
        EXPECT_EQ(reading.kind, c.kind) << c.key << (c.inAField ? " in a field" : "");
        EXPECT_EQ(reading.shortcut, c.shortcut) << c.key;
    }
}

// The same code again within 500 ms of its last accepted reading is a repeat.
TEST_F(KeyReaderTest, ACodeAgainWithinHalfASecondIsARepeat)
{
    EXPECT_FALSE(reader.isDuplicate(QStringLiteral("12345")));
    time.advance(499);
    EXPECT_TRUE(reader.isDuplicate(QStringLiteral("12345")));
    EXPECT_FALSE(reader.isDuplicate(QStringLiteral("67890")));
    EXPECT_FALSE(reader.isDuplicate(QStringLiteral("12345")));
    time.advance(500);
    EXPECT_FALSE(reader.isDuplicate(QStringLiteral("12345")));
}

} // namespace key_reader_test
