#include "support/x_display.h"

#include <QByteArray>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Last: the X headers define words (None, KeyPress, Bool) that Qt's own headers use.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace test {

namespace {

pid_t g_server = 0;
QString g_problem = QStringLiteral("no display of its own was asked for");

// How long the server may take to open its display on a loaded machine.
constexpr int kServerStartMs = 30000;
constexpr int kServerNice = -10;

QString xvfbPath() { return QStandardPaths::findExecutable(QStringLiteral("Xvfb")); }

} // namespace

bool xvfbInstalled() { return !xvfbPath().isEmpty(); }

QString xDisplayProblem() { return g_problem; }

void startOwnXDisplay()
{
    const QByteArray path = xvfbPath().toLocal8Bit();
    if (path.isEmpty()) {
        g_problem = QStringLiteral("Xvfb is not installed");
        return;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        g_problem = QStringLiteral("no pipe for the display number");
        return;
    }
    const std::string fd = std::to_string(pipeFds[1]);
    const pid_t child = fork();
    if (child == 0) {
        // The server goes with this program, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Ahead of the machine's other work where it may be: on a busy machine a server that
        // waits for the processor hands a scanner's keys on late, at a person's pace (the road
        // then proves the scheduler, not the application). Where it may not, it runs as it is.
        setpriority(PRIO_PROCESS, 0, kServerNice);
        close(pipeFds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        // -displayfd: the server takes the first free display number and writes it there once
        // it accepts clients.
        execl(path.constData(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1366x768x24", "-nolisten", "tcp", "-noreset",
              static_cast<char *>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    if (child < 0) {
        close(pipeFds[0]);
        g_problem = QStringLiteral("Xvfb could not be started");
        return;
    }
    g_server = child;
    QByteArray number;
    pollfd wait{pipeFds[0], POLLIN, 0};
    while (!number.endsWith('\n')) {
        const int ready = poll(&wait, 1, kServerStartMs);
        if (ready < 0 && errno == EINTR)
            continue;
        char c = 0;
        if (ready <= 0 || read(pipeFds[0], &c, 1) != 1)
            break;
        number.append(c);
    }
    close(pipeFds[0]);
    if (!number.endsWith('\n')) {
        stopOwnXDisplay();
        g_problem = QStringLiteral("Xvfb did not open a display");
        return;
    }
    qputenv("DISPLAY", ":" + number.trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");
    g_problem.clear();
}

void stopOwnXDisplay()
{
    if (g_server <= 0)
        return;
    kill(g_server, SIGTERM);
    waitpid(g_server, nullptr, 0);
    g_server = 0;
    g_problem = QStringLiteral("the display was stopped");
}

XInput::XInput() : m_display(XOpenDisplay(nullptr)) {}

XInput::~XInput()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void XInput::click(QPoint global)
{
    if (!m_display)
        return;
    XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XFlush(m_display);
}

void XInput::doubleClick(QPoint global, int gapMs)
{
    if (!m_display)
        return;
    XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    // The second press `gapMs` after the first, spaced by the X server.
    XTestFakeButtonEvent(m_display, 1, True, gapMs);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XFlush(m_display);
}

void XInput::drag(QPoint from, QPoint to, int steps, int gapMs)
{
    if (!m_display || steps < 1)
        return;
    XTestFakeMotionEvent(m_display, -1, from.x(), from.y(), CurrentTime);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    for (int step = 1; step <= steps; ++step) {
        const QPoint at = from + (to - from) * step / steps;
        XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), gapMs);
    }
    XTestFakeButtonEvent(m_display, 1, False, gapMs);
    XFlush(m_display);
}

namespace {

// A key of the keyboard map that types `symbol`: one that has it, or else a key that types
// nothing given it (as a person's keyboard switched to a layout that has it); 0 when none is free.
KeyCode keyFor(_XDisplay *display, KeySym symbol)
{
    if (symbol == NoSymbol)
        return 0;
    if (const KeyCode code = XKeysymToKeycode(display, symbol))
        return code;
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    int perKey = 0;
    KeySym *map = XGetKeyboardMapping(display, KeyCode(first), last - first + 1, &perKey);
    KeyCode spare = 0;
    for (int code = last; map && code >= first && spare == 0; --code) {
        bool empty = true;
        for (int i = 0; i < perKey && empty; ++i)
            empty = map[(code - first) * perKey + i] == NoSymbol;
        if (empty)
            spare = KeyCode(code);
    }
    if (map)
        XFree(map);
    if (spare == 0)
        return 0;
    KeySym symbols[2] = {symbol, symbol};
    XChangeKeyboardMapping(display, spare, 2, symbols, 1);
    XSync(display, False);
    return spare;
}

} // namespace

bool XInput::send(const QList<Stroke> &strokes)
{
    if (!m_display)
        return false;
    const KeyCode control = XKeysymToKeycode(m_display, XStringToKeysym("Control_L"));
    // Every key is on the map before the first is pressed: the application reads the new map
    // before the keys that follow it.
    QList<KeyCode> codes;
    for (const Stroke &stroke : strokes) {
        const KeyCode code = keyFor(m_display, XStringToKeysym(stroke.keysym.toLatin1().constData()));
        if (code == 0)
            return false;
        codes.append(code);
    }
    for (qsizetype at = 0; at < strokes.size(); ++at) {
        const Stroke &stroke = strokes.at(at);
        const KeyCode code = codes.at(at);
        // The delay is the X server's: it handles the press that long after the request before.
        if (stroke.control) {
            XTestFakeKeyEvent(m_display, control, True, stroke.afterMs);
            XTestFakeKeyEvent(m_display, code, True, 0);
        } else {
            XTestFakeKeyEvent(m_display, code, True, stroke.afterMs);
        }
        XTestFakeKeyEvent(m_display, code, False, 0);
        if (stroke.control)
            XTestFakeKeyEvent(m_display, control, False, 0);
    }
    XFlush(m_display);
    return true;
}

QList<XInput::Stroke> XInput::text(const QString &keys, int gapMs, int firstAfterMs)
{
    QList<Stroke> strokes;
    for (const QChar c : keys)
        strokes.append({keysymOf(c), strokes.isEmpty() ? firstAfterMs : gapMs});
    return strokes;
}

QString XInput::keysymOf(QChar c)
{
    if (c == QLatin1Char('.'))
        return QStringLiteral("period");
    if (c.unicode() < 0x80)
        return QString(c);
    return QStringLiteral("U%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace test
