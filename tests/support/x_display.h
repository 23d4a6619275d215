#pragma once
// A display of the test program's own, and keys and the mouse sent through its X server.
//
// A test program whose tests drive the application as the X server hands it a person's or a
// scanner's input starts Xvfb on a free display number before its application object exists,
// and runs the xcb platform on it (main() does so when QALVORIN_OWN_X_DISPLAY is set). The keys
// then reach the window as they do on a desktop: as X key events, with the X server's own
// times, releases between presses, and Qt's reading of repeats and of the keyboard map.
//
// XInput sends them with XTest, and the X server spaces them: each press carries its delay after
// the one before in the request itself, so a scanner's pace holds however busy this process is.
#include <QList>
#include <QPoint>
#include <QString>

struct _XDisplay;

namespace test {

// Starts Xvfb at 1366 x 768 on a display number the server picks, then points DISPLAY at it
// and the platform at xcb. Nothing when Xvfb is not installed (xDisplayProblem() says so).
void startOwnXDisplay();
// Stops it (before the program leaves).
void stopOwnXDisplay();
// Why the program has no display of its own: empty while one runs.
QString xDisplayProblem();
// Xvfb is installed here (a road through the X server is then never skipped).
bool xvfbInstalled();

class XInput
{
public:
    // One key: an X key symbol ("6", "Return", "Linefeed", "F9", "U0643"), pressed `afterMs` after the
    // press before it and released at once; with Control held, when `control`.
    struct Stroke {
        QString keysym;
        int afterMs = 0;
        bool control = false;
    };

    XInput();
    ~XInput();
    XInput(const XInput &) = delete;
    XInput &operator=(const XInput &) = delete;

    bool isOpen() const { return m_display != nullptr; }
    // A left click at that point of the screen.
    void click(QPoint global);
    // A double click there: the second press `gapMs` after the first, as a person's finger gives it.
    void doubleClick(QPoint global, int gapMs);
    // The mouse pressed at `from`, moved to `to` in `steps` even steps `gapMs` apart, and let go
    // there: a swipe as a person's hand gives it.
    void drag(QPoint from, QPoint to, int steps, int gapMs);
    // The strokes in order, spaced by the X server; returns at once (the server sends them
    // while the caller waits for what they do). False when a key symbol has no key here.
    bool send(const QList<Stroke> &strokes);

    // Letters (Latin, Arabic: a key that has none on the map is given it), digits and "." typed
    // `gapMs` apart, the first `firstAfterMs` after the key before.
    static QList<Stroke> text(const QString &keys, int gapMs, int firstAfterMs);
    // The X key symbol that types `c`.
    static QString keysymOf(QChar c);

private:
    _XDisplay *m_display = nullptr;
};

} // namespace test
