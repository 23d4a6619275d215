#pragma once
// The cashier screen's reader of keys. Fed every key press with the time it carries, it says what
// the key is: typed (it goes on to what has the keyboard), a command for the till's shortcut
// table, held back (it may be the start of a scanner's code), or the end of a scan. It keeps the
// till's own capture of a code (the buffer and its idle wait), the keys held back from what has
// the keyboard and given back in order when they prove typed, and the guard against a code read
// twice in a row. Gaps are read from the key events' own times, not from when they are handled.
#include "kit/clock.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;

class PosKeyReader : public QObject
{
    Q_OBJECT
public:
    // The till's own capture: a pause longer than this before a key starts a fresh code.
    static constexpr qint64 kKeyGapMs = 100;
    static constexpr qint64 kIdleFlushMs = 80;
    static constexpr qint64 kDuplicateWindowMs = 500;
    // Keys held back from what has the keyboard are a scanner's while they come this close
    // together: a wedge scanner sends its keys a few milliseconds apart, a person's fastest run on
    // a number pad comes 40 ms apart and more, and a person's rolled keys come in pairs 20-35 ms
    // apart with a slower gap between the pairs. A burst closed by Enter may have one key come
    // later than that (a wireless scanner's hiccup), and a long one a key in four (a busy
    // machine's X server hands keys on late now and then); a burst that loses that pace shows it
    // typed, and it goes back whole to where it was typed.
    static constexpr qint64 kScannersGapMs = 30;
    static constexpr int kQuickGapsPerLateGap = 3;
    // A gap this long inside a burst is no scanner's: a person's pause between rolled keys, or a
    // scanner's code cut (by a busy machine). The keys before it are a code only when every gap
    // of theirs kept a scanner's pace and they are long enough to be one; else they were typed,
    // and so is the run they began, until the next pause.
    static constexpr qint64 kPauseInABurstMs = 60;
    // A burst held back ends when no key has come for the till's gap, with a margin for a key
    // that late by its own time and handled a moment after it; its keys then go back as typed.
    static constexpr qint64 kHeldBurstEndMs = kKeyGapMs + 20;
    // A burst that ends in Enter while a field has the keyboard is a scan from this length on:
    // a person's "20" and Enter typed in a hurry stay the field's. A burst that ends without
    // Enter is a code from this length on, every gap of it at a scanner's pace (a scanner that
    // sends no Enter, or the head of a code cut by a pause); anything else stays typed.
    static constexpr qsizetype kShortestScanInAField = 4;
    // The Enter of a code read before it came (the code cut from its Enter by a busy machine)
    // comes no later than this after the code's last key: it is the code's, and answers nothing.
    static constexpr qint64 kLateEnterOfACodeMs = 500;
    // A key held down repeats every 25-40 ms: a press Qt takes for a repeat (a key's release and
    // the next press stamped as one) that comes sooner than this after the key before is a
    // scanner's doubled key, handled late with it; a later one is a held key's, and typed.
    static constexpr qint64 kHeldKeysRepeatMs = 15;

    // What has the keyboard when the key comes, as the till sees it.
    struct Situation {
        // A scanner's keys would press a button or fill a figure there: they are held back until
        // the burst shows what it is.
        bool holdsScans = false;
        // A text field has the keyboard.
        bool inAField = false;
        // Nothing that takes keys has the keyboard (the till's key listener, a button, nothing):
        // keys held back and shown typed are the till's own capture, and a burst held here ends
        // as the till's code does, after its idle wait.
        bool tillCaptures = false;
    };
    enum class Kind {
        ignored, // nothing for the till (a modifier alone, a key given back, a release)
        held,    // kept from what has the keyboard: its burst may be a scan
        scan,    // a burst held back and closed by Enter: `code` is a scan
        command, // a key for the till's shortcut table (`shortcut`), then its capture
        typed,   // a key for what has the keyboard and the till's capture
        closing, // the late Enter of a code read already: it reaches nothing
    };
    struct Reading {
        Kind kind = Kind::ignored;
        QString code;
        QString shortcut;
        // More than the till's gap since the key before, by their own times.
        bool afterAPause = false;
        bool kept() const { return kind == Kind::held || kind == Kind::scan || kind == Kind::closing; }
    };

    explicit PosKeyReader(QObject *parent = nullptr);
    ~PosKeyReader() override;

    // Where keys given back go (the window); false when there is nowhere to send them.
    void setDelivery(std::function<bool(QKeyEvent &)> deliver) { m_deliver = std::move(deliver); }

    Reading read(const QKeyEvent &event, const Situation &now);
    // The till's capture of a key its commands did not take: a character joins the code and the
    // idle wait starts again; Enter closes the code, returned when it is not empty.
    std::optional<QString> capture(const QKeyEvent &event);
    // The keys held back, in order, to what has the keyboard now: they were typed, not scanned.
    void giveBack();
    // Empties the till's code and stops its wait.
    void clear();
    // Forgets everything in progress (the screen is gone).
    void reset();
    // The characters of the burst in progress (captured or held back).
    QString buffer() const { return m_heldText.isEmpty() ? m_buffer : m_heldText; }
    bool holding() const { return !m_heldKeys.empty(); }
    // Records the code unless it is the last accepted code within 500 ms.
    bool isDuplicate(const QString &code);
    // The next code is no repeat of the last (a sale went out, another cart is in hand).
    void forgetLastCode() { m_lastAcceptedCode.reset(); }

    // The shortcut text of a key press: held modifiers in the order CTRL, ALT, META, SHIFT, then
    // one key token; none for keys without a token (modifiers alone, Tab, Space, ...).
    static std::optional<QString> shortcutText(int key, const QString &text, Qt::KeyboardModifiers modifiers);
    // Function keys (and a bare F), combinations with a modifier and the named keys are looked
    // up; a bare letter or digit goes to the scanner.
    static bool triedAsShortcut(const QString &text);
    // Whether a key pressed while a text field has the focus may still run a command: only
    // function keys, Escape and Ctrl, Alt or Meta combinations; every other key is the field's.
    static bool runsFromTextField(int key, Qt::KeyboardModifiers modifiers);
    // A key that types a character (as a scanner's do): not a blank, a control key or a command.
    static bool typesACharacter(const QKeyEvent &event);
    // Enter, the keypad's Enter, or a key that types a carriage return or a line feed (a
    // scanner set to end its codes with one; the X keyboard's Linefeed key): it closes a code.
    static bool closesACode(const QKeyEvent &event);

Q_SIGNALS:
    // The till's code completed by the idle wait.
    void codeCompleted(const QString &code);
    // A burst held back ended without Enter (a pause, its idle wait, a key that types nothing),
    // every gap of it at a scanner's pace: a scan all the same, read before the key that ended it.
    void heldScanRead(const QString &code);

private:
    // An idle wait looks at the clock in ticks of the event loop: a tick that comes more than
    // kLateTickMs after its time found the application busy (keys pressed meanwhile may still
    // wait to be handled), and the wait does not end on it but a turn of the loop later.
    static constexpr qint64 kIdleTickMs = 10;
    static constexpr qint64 kLateTickMs = 20;
    // The gap since the previous key press, by the events' own times (by when they are handled
    // for an event without one); records this key as the previous one. None for the first key;
    // a time that goes back counts as a long pause.
    std::optional<qint64> gapBefore(const QKeyEvent &event);
    // `joinsTheTillsCode`: the key follows the till's captured keys at a scanner's pace, and they
    // begin the held code.
    void hold(const QKeyEvent &event, bool joinsTheTillsCode, const Situation &now);
    // Counts a key of the held burst `gap` after the one before (within the till's gap): false
    // when the burst has lost a scanner's pace with it.
    bool keepsAScannersPace(qint64 gap);
    static bool atAScannersPace(int quick, int late) { return late <= 1 || quick >= kQuickGapsPerLateGap * late; }
    // The held burst, closed by an Enter `enterGap` after its last key, is a scan (the Enter's
    // gap counted with the burst's).
    bool heldBurstIsAScan(qint64 enterGap, const Situation &now) const;
    // The held burst, ended without Enter, is a scanner's code by its pace and length.
    bool heldBurstIsACode() const;
    QString takeHeldScan();
    // The held burst has ended without Enter: read as a scan when it is a code (true), else
    // given back.
    bool endHeldBurst();
    // Waits `ms` from now (the last key), then flushes.
    void startIdleWait(qint64 ms);
    void idleTick();
    void flushIdle();

    std::function<bool(QKeyEvent &)> m_deliver;
    QString m_buffer;
    kit::Timer m_idleTimer;
    // The previous key press: its own time (0: none given) and when it was handled.
    std::optional<quint64> m_lastKeyStamp;
    std::optional<qint64> m_lastKeyMs;
    qint64 m_idleWaitMs = kIdleFlushMs;
    // When the wait began and when its last tick came; a late tick at its end gave the loop a
    // turn for keys waiting to be handled.
    qint64 m_idleStartMs = 0;
    qint64 m_idleTickAt = 0;
    bool m_idleTurnGiven = false;
    std::vector<std::unique_ptr<QKeyEvent>> m_heldKeys;
    QString m_heldText;
    // How long the held burst waits for its next key.
    qint64 m_heldBurstEndMs = kHeldBurstEndMs;
    // The gaps of the held burst: at a scanner's pace, and late (within the till's gap).
    int m_quickGaps = 0;
    int m_lateGaps = 0;
    // A code was read from a burst that ended without Enter, and no key has come after its
    // last one: an Enter that comes next, soon, is its own.
    bool m_codeAwaitsItsEnter = false;
    // The keys since the last pause were shown typed and given back: the run stays typed until
    // the next pause.
    bool m_typedRun = false;
    bool m_givingBack = false;
    std::optional<QString> m_lastAcceptedCode;
    qint64 m_lastAcceptedMs = 0;
};
