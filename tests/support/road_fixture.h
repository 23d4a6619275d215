#pragma once
// What the road tests share: the application started as main() starts it (the real Main.qml,
// router, bindings and start-up) against the loopback business server, with the stores as a
// sign-in leaves them, driven through its window with key and mouse events. Any QML warning or
// error in the log fails the road.
#include "app/my_app.h"
#include "support/business_server.h"
#include "support/loopback_printer.h"
#include "support/test_env.h"

#include <QQuickItem>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class QQuickWindow;

namespace test {

class RoadFixture : public ::testing::Test
{
protected:
    RoadFixture();
    ~RoadFixture() override;

    // The stores as a staff sign-in leaves them: the token, the user's type, role, permissions
    // and cashier flag.
    void signInStaff(bool cashier);
    // The stores as a customer's phone sign-in leaves them.
    void signInCustomer();
    // The receipt printer of the machine's registry is the loopback printer.
    void useReceiptPrinter();
    // The receipt printer is the loopback printer and printing after a sale is left to the
    // cashier (the question before printing), with no kitchen tickets: a print is one job.
    void askBeforePrintingReceipts();
    void setLanguage(const char *language);

    // How long a road waits for a step (a screen, an item, an answer): as long as a sanitizer
    // build on a loaded machine needs; each wait still ends as soon as its condition holds.
    static constexpr int kWaitMs = kPatienceMs;
    // test::waitUntil with that patience.
    static bool waitFor(const std::function<bool()> &done, int timeoutMs = kWaitMs) { return waitUntil(done, timeoutMs); }

    // Starts the application as main() does and shows its window at 1366 x 768.
    void launch();
    QQuickWindow *window() const;
    QString route() const;
    // The screen the window shows now (the top of the route stack).
    QQuickItem *screen() const;
    // Waits until the window shows the screen named `objectName`; false after `timeoutMs`.
    bool waitForScreen(const QString &objectName, int timeoutMs = kWaitMs);
    // The first visible item of that name in the window, popups included.
    QQuickItem *item(const QString &name) const;
    QQuickItem *waitForItem(const QString &name, int timeoutMs = kWaitMs);
    // Turns the mouse wheel over the list that holds `target` until its middle shows in the
    // window (a drawer's last entries on a short screen); false when the list cannot bring it.
    bool scrollIntoView(QQuickItem *target);
    // A left click in the middle of the item, as the mouse gives it (scrolled to first).
    void click(QQuickItem *target);
    bool click(const QString &name, int timeoutMs = kWaitMs);
    // Key events carry their own times, on the road's own clock: what tells a person's keys
    // from a scanner's is the gap between their times, not when the window handles them.
    static constexpr qint64 kPersonsGapMs = 150;
    static constexpr qint64 kScannersGapMs = 7;
    // Each character as a key press and release on the window, as a person types them, one
    // every 150 ms by their own times (an Arabic keyboard's digits included).
    void type(const QString &text);
    // One key as a person presses it, 150 ms after the key before.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The window busy for `ms` after the `afterKey`-th key of a scan, its next keys waiting;
    // `handled`: the window then handles what is due (an idle timer) before those keys.
    struct Stall {
        int afterKey;
        int ms;
        bool handled;
    };
    // A scanner's code: its characters 7 ms apart by their own times, then Enter, after a
    // person's pause; each stall holds the window as given.
    void scanKeys(const QString &code, const QList<Stall> &stalls = {});
    // One key press and release `afterMs` after the previous key, by their own times.
    void keyAt(qint64 afterMs, int key, Qt::KeyboardModifiers modifiers, const QString &text);
    // What has the keyboard: its type and name ("nothing" when nothing has it).
    std::string focusedName() const;
    // The till's product search has the keyboard.
    bool searchHasTheKeyboard() const;
    // The till after launch: its grid drawn, a customer chosen and the keyboard in the search.
    void reachTheTill();
    // A scanner's keys as it sends them, then Enter: the cart then has `lines` lines. Unless a
    // dialog holds the keyboard, the scan is over when the search is empty again and holds the
    // keyboard for the next code (a click before that may land on the search's closing list).
    void scan(const QString &code, qsizetype lines);
    // The keyboard rests in `popup` (a dialog's item or one inside it).
    bool holdsTheKeyboard(const QQuickItem *popup) const;
    // Shown whole in the window (a bar still sliding in is not).
    bool liesInTheWindow(const QQuickItem *target) const;
    // Presses `button` once it lies in the window, and again while `answer` does not show (a
    // notice may lie over the button a moment on a busy machine); the `answer` shown, if any.
    QQuickItem *pressUntilShown(const QString &button, const QString &answer);
    // The warnings the engine reported and the QML error lines of the log, one a line.
    QStringList qmlProblems() const;
    void shoot(const QString &name);

    BusinessServer business;
    AppEnvironment env;
    LoopbackPrinter printer;
    LogCapture log;
    QStringList warnings;
    std::unique_ptr<MyApp> app;

private:
    quint64 m_keyTime = 1000000;
};

} // namespace test
