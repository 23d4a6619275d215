#include "app/modules/pos/cashier/controllers/pos_key_reader.h"

#include "app/modules/pos/sale/controllers/pos_controller.h"

#include <QKeyEvent>
#include <QStringList>
#include <limits>
#include <utility>

PosKeyReader::PosKeyReader(QObject *parent) : QObject(parent)
{
    connect(&m_idleTimer, &kit::Timer::timeout, this, &PosKeyReader::idleTick);
}

PosKeyReader::~PosKeyReader() = default;

namespace {

PosKeyReader::Reading held()
{
    PosKeyReader::Reading reading;
    reading.kind = PosKeyReader::Kind::held;
    return reading;
}

} // namespace

PosKeyReader::Reading PosKeyReader::read(const QKeyEvent &event, const Situation &now)
{
    if (event.type() != QEvent::KeyPress || m_givingBack)
        return {};
    // A modifier pressed alone types nothing (a scanner presses Shift for a capital letter): it
    // neither ends a burst nor counts as one of its keys.
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
        return {};
    default:
        break;
    }
    const bool enter = closesACode(event);
    const std::optional<qint64> gap = gapBefore(event);
    const bool afterAPause = gap && *gap > kKeyGapMs;
    const bool withinTheTillsGap = gap && !afterAPause;
    // Qt takes a press for a key's repeat when the key's release and its next press carry the
    // same time: a scanner's doubled digit, handled late, may come so. A repeat that follows the
    // key before within a few milliseconds is such a press; a held key's repeats come later.
    const bool repeat = event.isAutoRepeat() && !(gap && *gap < kHeldKeysRepeatMs);
    const bool character = typesACharacter(event) && !repeat;
    // A scanner's burst, read by the gaps between its keys, is a scan wherever the keyboard
    // is: where its keys would press a dialog's button or fill a figure field they are held
    // back while they keep a scanner's pace. Closed by Enter it is a scan; a pause, the pace lost
    // or the burst's end without Enter shows it typed: the keys go where they were typed, in
    // order, before anything that follows them, and the run stays typed until the next pause.
    // A burst ended without Enter, every gap of it at a scanner's pace, is a code all the same (a
    // scanner that sends none, the head of a code cut by a pause): read before the key that ended
    // it, and the Enter that follows it soon is its own.
    const bool codeAwaitsItsEnter = std::exchange(m_codeAwaitsItsEnter, false);
    if (holding()) {
        if (!withinTheTillsGap || repeat) {
            endHeldBurst();
        } else if (enter && heldBurstIsAScan(*gap, now)) {
            Reading scan;
            scan.kind = Kind::scan;
            scan.code = takeHeldScan();
            return scan;
        } else if (*gap >= kPauseInABurstMs) {
            // A person's pause between rolled keys, or a cut.
            if (!endHeldBurst())
                m_typedRun = true;
        } else if (!keepsAScannersPace(*gap)) {
            giveBack();
            m_typedRun = true;
        } else if (character) {
            hold(event, false, now);
            return held();
        } else {
            // Enter closing what is no scan, or a key that types nothing.
            endHeldBurst();
        }
    }
    if (enter && (m_codeAwaitsItsEnter || codeAwaitsItsEnter) && gap && *gap <= kLateEnterOfACodeMs) {
        m_codeAwaitsItsEnter = false;
        Reading closing;
        closing.kind = Kind::closing;
        return closing;
    }
    m_codeAwaitsItsEnter = false;
    if (!withinTheTillsGap)
        m_typedRun = false;
    if (afterAPause) {
        // The pause ended the till's code, also when its idle wait has not had its turn yet (the
        // application busy, keys handled late together): the code is read, never dropped.
        flushIdle();
    }
    const std::optional<QString> text = shortcutText(event.key(), event.text(), event.modifiers());
    const bool command = text && triedAsShortcut(*text) && (!now.inAField || runsFromTextField(event.key(), event.modifiers()));
    // A key that is a command where the till takes keys itself ("+" on the till) runs at once;
    // inside a burst held already it is a character of the code.
    if (character && !event.isAutoRepeat() && now.holdsScans && !m_typedRun && !(command && now.tillCaptures)) {
        hold(event, gap && *gap <= kScannersGapMs, now);
        return held();
    }
    Reading reading;
    reading.kind = command ? Kind::command : Kind::typed;
    reading.afterAPause = afterAPause;
    if (command)
        reading.shortcut = *text;
    return reading;
}

std::optional<QString> PosKeyReader::capture(const QKeyEvent &event)
{
    if (closesACode(event)) {
        const QString code = m_buffer.trimmed();
        clear();
        return code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    }
    const QString text = event.text();
    if (text.isEmpty() || text == QLatin1String("\n") || text == QLatin1String("\r") || text == QLatin1String("\t"))
        return std::nullopt;
    if (text.size() == 1 && text.at(0).category() == QChar::Other_Control)
        return std::nullopt;
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    m_buffer += text;
    startIdleWait(kIdleFlushMs);
    return std::nullopt;
}

void PosKeyReader::startIdleWait(qint64 ms)
{
    m_idleWaitMs = ms;
    m_idleStartMs = m_idleTickAt = kit::Clock::instance().elapsedMs();
    m_idleTurnGiven = false;
    m_idleTimer.start(kIdleTickMs);
}

void PosKeyReader::idleTick()
{
    // A tick that comes late finds the application busy since the tick before: a scanner's next
    // keys may be waiting to be handled. The wait ends a turn of the loop later, once they have
    // been. (A key pressed within a tick's slack before the end is more than the till's gap
    // after the key before: a code of its own all the same.)
    const qint64 now = kit::Clock::instance().elapsedMs();
    const bool late = now - m_idleTickAt > kIdleTickMs + kLateTickMs;
    m_idleTickAt = now;
    const bool over = now - m_idleStartMs >= m_idleWaitMs;
    if (!over || (late && !m_idleTurnGiven)) {
        m_idleTurnGiven = over;
        m_idleTimer.start(kIdleTickMs);
        return;
    }
    flushIdle();
}

void PosKeyReader::clear()
{
    m_idleTimer.stop();
    m_buffer.clear();
}

void PosKeyReader::reset()
{
    clear();
    m_heldKeys.clear();
    m_heldText.clear();
    m_typedRun = false;
    m_codeAwaitsItsEnter = false;
}

std::optional<qint64> PosKeyReader::gapBefore(const QKeyEvent &event)
{
    // The events' own times tell when the keys were pressed, however late they are handled
    // (the application busy rendering a receipt or loading a list).
    const quint64 stamp = event.timestamp();
    const qint64 now = kit::Clock::instance().elapsedMs();
    std::optional<qint64> gap;
    if (stamp != 0 && m_lastKeyStamp && *m_lastKeyStamp != 0)
        gap = stamp < *m_lastKeyStamp ? std::numeric_limits<qint64>::max() : qint64(stamp - *m_lastKeyStamp);
    else if (m_lastKeyMs)
        gap = now - *m_lastKeyMs;
    m_lastKeyStamp = stamp;
    m_lastKeyMs = now;
    return gap;
}

void PosKeyReader::hold(const QKeyEvent &event, bool joinsTheTillsCode, const Situation &now)
{
    if (m_heldKeys.empty()) {
        m_heldBurstEndMs = now.tillCaptures ? kIdleFlushMs : kHeldBurstEndMs;
        // Keys of the burst the till captured just before are part of the code.
        m_heldText = joinsTheTillsCode ? m_buffer : QString();
        m_quickGaps = joinsTheTillsCode ? int(m_buffer.size()) : 0;
        m_lateGaps = 0;
        clear();
    }
    m_heldKeys.push_back(std::unique_ptr<QKeyEvent>(event.clone()));
    m_heldText += event.text();
    startIdleWait(m_heldBurstEndMs);
}

bool PosKeyReader::keepsAScannersPace(qint64 gap)
{
    if (gap <= kScannersGapMs)
        ++m_quickGaps;
    else
        ++m_lateGaps;
    return atAScannersPace(m_quickGaps, m_lateGaps);
}

void PosKeyReader::giveBack()
{
    m_idleTimer.stop();
    std::vector<std::unique_ptr<QKeyEvent>> keys = std::exchange(m_heldKeys, {});
    m_heldText.clear();
    if (!m_deliver)
        return;
    m_givingBack = true;
    for (const std::unique_ptr<QKeyEvent> &key : keys)
        if (!m_deliver(*key))
            break;
    m_givingBack = false;
}

bool PosKeyReader::heldBurstIsAScan(qint64 enterGap, const Situation &now) const
{
    // The closing Enter's gap counts with the burst's, and may be late up to the till's gap;
    // more of the gaps are a scanner's than late ("5" and a late Enter is a person's).
    const int quick = m_quickGaps + (enterGap <= kScannersGapMs ? 1 : 0);
    const int late = m_lateGaps + (enterGap <= kScannersGapMs ? 0 : 1);
    const QString code = m_heldText.trimmed();
    return !code.isEmpty() && atAScannersPace(quick, late) && quick > late && (!now.inAField || code.size() >= kShortestScanInAField);
}

bool PosKeyReader::heldBurstIsACode() const
{
    // Every gap of it a scanner's: a person's rolled keys have slower ones among them.
    return m_heldText.trimmed().size() >= kShortestScanInAField && m_lateGaps == 0;
}

bool PosKeyReader::endHeldBurst()
{
    if (!heldBurstIsACode()) {
        giveBack();
        return false;
    }
    const QString code = takeHeldScan();
    m_codeAwaitsItsEnter = true;
    Q_EMIT heldScanRead(code);
    return true;
}

QString PosKeyReader::takeHeldScan()
{
    m_idleTimer.stop();
    m_heldKeys.clear();
    return std::exchange(m_heldText, QString()).trimmed();
}

void PosKeyReader::flushIdle()
{
    // A burst held back has ended without Enter: a scanner's code is read, other keys go back
    // as typed. Where they join the till's capture, its code is complete with them.
    if (holding())
        endHeldBurst();
    m_idleTimer.stop();
    const QString code = m_buffer.trimmed();
    m_buffer.clear();
    if (!code.isEmpty())
        Q_EMIT codeCompleted(code);
}

bool PosKeyReader::isDuplicate(const QString &code)
{
    const qint64 now = kit::Clock::instance().elapsedMs();
    if (m_lastAcceptedCode && *m_lastAcceptedCode == code && now - m_lastAcceptedMs < kDuplicateWindowMs)
        return true;
    m_lastAcceptedCode = code;
    m_lastAcceptedMs = now;
    return false;
}

// ---- the shortcut text of a key ----------------------------------------------------------------

bool PosKeyReader::closesACode(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return true;
    return (event.text() == QLatin1String("\r") || event.text() == QLatin1String("\n"))
           && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool PosKeyReader::typesACharacter(const QKeyEvent &event)
{
    const QString text = event.text();
    return !text.isEmpty() && !text.at(0).isSpace() && text.at(0).category() != QChar::Other_Control
           && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

std::optional<QString> PosKeyReader::shortcutText(int key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    QString token;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        token = QStringLiteral("F") + QString::number(key - Qt::Key_F1 + 1);
    else if (key == Qt::Key_Escape)
        token = QStringLiteral("ESC");
    else if (key == Qt::Key_Delete)
        token = QStringLiteral("DELETE");
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        token = QStringLiteral("ENTER");
    else if (key == Qt::Key_Plus || text == QLatin1String("+"))
        token = QStringLiteral("PLUS");
    else if (key == Qt::Key_Minus || text == QLatin1String("-"))
        token = QStringLiteral("MINUS");
    else if (key == Qt::Key_Up)
        token = QStringLiteral("ARROWUP");
    else if (key == Qt::Key_Down)
        token = QStringLiteral("ARROWDOWN");
    else {
        // Printable keys carry their character as the key code; special keys lie above it.
        const char32_t codePoint = char32_t(key);
        const QString label = key > 0 && key < 0x01000000 ? QString::fromUcs4(&codePoint, 1).trimmed() : QString();
        // Control characters (Backspace, Escape) type nothing.
        const QString typed = text.size() == 1 && text.at(0).category() == QChar::Other_Control ? QString() : text.trimmed();
        if (label.size() == 1)
            token = label.toUpper();
        else if (typed.size() == 1)
            token = typed.toUpper();
        else
            return std::nullopt;
    }
    QStringList parts;
    if (modifiers & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (modifiers & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (modifiers & Qt::MetaModifier)
        parts << QStringLiteral("META");
    if (modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    parts << token;
    return PosController::normalizeShortcutString(parts.join(QLatin1Char('+')));
}

bool PosKeyReader::triedAsShortcut(const QString &text)
{
    static const QStringList named{QStringLiteral("DELETE"), QStringLiteral("ESC"), QStringLiteral("ENTER"), QStringLiteral("PLUS"),
                                   QStringLiteral("MINUS"), QStringLiteral("ARROWUP"), QStringLiteral("ARROWDOWN")};
    return text.startsWith(QLatin1Char('F')) || text.contains(QLatin1String("CTRL+")) || text.contains(QLatin1String("ALT+"))
        || text.contains(QLatin1String("META+")) || text.contains(QLatin1String("SHIFT+")) || named.contains(text);
}

bool PosKeyReader::runsFromTextField(int key, Qt::KeyboardModifiers modifiers)
{
    // A key that types or edits text belongs to the field that has the focus ("+", "-",
    // Delete, Enter, the arrows, letters and digits, with or without Shift); function keys,
    // Escape and combinations with Ctrl, Alt or Meta type nothing there.
    return (key >= Qt::Key_F1 && key <= Qt::Key_F35) || key == Qt::Key_Escape
        || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}
