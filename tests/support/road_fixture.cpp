/*
 * Drives the real application through its window, with a loopback business server and printer
 * around it. Tests seed the stores first, then launch() starts the application, and the helpers
 * after that find items, send mouse, wheel and key events and poll until the expected state shows.
 * Lookups go through window(), which is null before launch(), so they then give null, false or
 * empty text. Wheel and key events share one growing clock, m_keyTime, so the gaps between their
 * times do not depend on how fast the machine runs. The helpers that assert return void, and a
 * failed assertion leaves only that helper, not the test that called it.
 */
#include "support/road_fixture.h"

#include "app/core/services/my_services.h"
#include "app/core/services/snackbar_service.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "kit/json.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/quick_items.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QWheelEvent>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace test {

// Members are built in the order the class declares them, so business is already there when env
// asks for its address. Keep business declared before env.
RoadFixture::RoadFixture() : env(business.baseUrl()) { SnackbarService::resetDuplicateGuard(); }

RoadFixture::~RoadFixture()
{
    // A road that failed shows what the application said on the way.
    if (HasFailure() || qEnvironmentVariableIsSet("QALVORIN_ROAD_LOG")) {
        const QStringList lines = log.lines();
        // With 500 lines the loop starts at 300 and prints the last 200; with 50 lines the start
        // would be -150 and is raised to 0. With the variable set, size minus size gives 0, so the
        // whole log is printed.
        for (qsizetype i = std::max<qsizetype>(0, lines.size() - (qEnvironmentVariableIsSet("QALVORIN_ROAD_LOG") ? lines.size() : 200)); i < lines.size(); ++i)
            std::fprintf(stderr, "%s\n", qPrintable(lines[i].left(400)));
    }
    // The application goes first, and its last events run, while the server, the stores, the
    // printer and the log are still there.
    app.reset();
    processEvents(50);
}

// Seeding only fills the stores, so it belongs before launch(), which drops the opened stores and
// starts the application on their files.
void RoadFixture::signInStaff(bool cashier) { seedStaffSignIn(cashier); }

void RoadFixture::signInCustomer() { seedCustomerSignIn(); }

void RoadFixture::useReceiptPrinter() { seedReceiptPrinter(printer.port()); }

void RoadFixture::askBeforePrintingReceipts()
{
    useReceiptPrinter();
    ASSERT_TRUE(PosPrinterStorage(*MyServices::preferences()).setAutoPrintAfterSale(false));
    ASSERT_TRUE(MyServices::preferences()->setBool(QStringLiteral("pos_enable_kot"), false));
}

void RoadFixture::setLanguage(const char *language) { env.keyValue().write(QStringLiteral("languageCode"), kit::Json(language)); }

void RoadFixture::launch()
{
    // main() opens the stores once: what the seeding opened goes (the files stay).
    kit::Container::instance().reset();
    app = run(startApplication());
    ASSERT_TRUE(app) << "the application did not start";
    collectQmlWarnings(app->engine(), warnings);
    // The fixed size decides what must be scrolled to. The window must also be active, because
    // items get the active focus that searchHasTheKeyboard() and focusedName() read only while
    // their window has the focus.
    app->window()->resize(1366, 768);
    app->window()->show();
    app->window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->window()));
}

QQuickWindow *RoadFixture::window() const { return app ? app->window() : nullptr; }

QString RoadFixture::route() const { return app ? app->router().currentRoute() : QString(); }

QQuickItem *RoadFixture::screen() const
{
    // Looked up anew on each call, so a wait that polls screen() follows every change of route.
    // Without a window or a stack the answer is null.
    QQuickItem *stack = window() ? window()->findChild<QQuickItem *>(QStringLiteral("routeStack")) : nullptr;
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

bool RoadFixture::waitForScreen(const QString &objectName, int timeoutMs)
{
    return waitUntil([&] { return screen() && screen()->objectName() == objectName; }, timeoutMs);
}

QQuickItem *RoadFixture::item(const QString &name) const { return window() ? visibleItem(window()->contentItem(), name) : nullptr; }

QQuickItem *RoadFixture::waitForItem(const QString &name, int timeoutMs)
{
    QQuickItem *found = nullptr;
    // The condition stores its last lookup in found, so a wait that runs out leaves null there.
    waitUntil([&] { return (found = item(name)) != nullptr; }, timeoutMs);
    return found;
}

bool RoadFixture::scrollIntoView(QQuickItem *target)
{
    // A function rather than a value, because each notch of the wheel moves the target.
    const auto middle = [target] { return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)); };
    // Where the target can be seen: the window, cut by every view that clips it (a button laid
    // below a scrolled form covers what the form scrolls beneath it).
    QRectF shown(QPointF(0, 0), window()->size());
    // Example: in a window 768 high, a clipping form from y 100 to 600 leaves that band as shown.
    // A target with its middle at 650 is inside the window but outside the band, so it still has
    // to be scrolled.
    for (const QQuickItem *above = target->parentItem(); above; above = above->parentItem())
        if (above->clip())
            shown &= above->mapRectToScene(QRectF(QPointF(), above->size()));
    if (shown.contains(middle()))
        return true;
    // The nearest flickable ancestor is the one turned; list and grid views inherit that type too.
    // A target outside any of them cannot be moved, hence false.
    QQuickItem *list = target->parentItem();
    while (list && !list->inherits("QQuickFlickable"))
        list = list->parentItem();
    if (!list)
        return false;
    const QPointF over = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
    for (int turn = 0; turn < 50 && !shown.contains(middle()); ++turn) {
        const qreal before = list->property("contentY").toReal();
        // Scene y grows downwards. With shown ending at 600 and the middle at 650 the notch is
        // -120, which moves the content up; a target above the band gets 120.
        const int notch = middle().y() > shown.bottom() ? -120 : 120;
        QWheelEvent wheel(over, window()->mapToGlobal(over), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Each notch a second after the event before, on the road's clock, as a hand turns the
        // wheel (notches of one time are taken for one).
        m_keyTime += 1000;
        wheel.setTimestamp(ulong(m_keyTime));
        QCoreApplication::sendEvent(window(), &wheel);
        // Waits until the list has moved and come to rest, so that middle() is measured on a still
        // list. At the end of its content contentY stays the same, the wait runs out and the
        // answer is false.
        if (!waitFor([&] { return list->property("contentY").toReal() != before && !list->property("moving").toBool(); }))
            return false;
    }
    return shown.contains(middle());
}

void RoadFixture::click(QQuickItem *target)
{
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(scrollIntoView(target)) << qPrintable(target->objectName()) << " is outside the window";
    // Worked out after the scrolling, which may have moved the item.
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

bool RoadFixture::click(const QString &name, int timeoutMs)
{
    QQuickItem *target = waitForItem(name, timeoutMs);
    if (!target)
        return false;
    click(target);
    return true;
}

namespace {

// The key a character is typed with: its Latin key, or (Arabic-Indic digits and the like) a key
// of no Latin name that types it.
int keyOf(QChar c)
{
    // The Arabic-Indic digit three is U+0663, far above 0x80, so it gets Key_unknown; the
    // character itself travels in the text of the event.
    if (c.unicode() >= 0x80)
        return Qt::Key_unknown;
    const char ascii = c.toLatin1();
    return QTest::asciiToKey(ascii);
}

} // namespace

void RoadFixture::keyAt(qint64 afterMs, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    ASSERT_NE(window(), nullptr);
    // The clock moves before the press, and the release carries the same time. From 1000000,
    // typing two characters stamps them 1000150 and 1000300. sendEvent() delivers at once, so the
    // window has handled both events on return.
    m_keyTime += quint64(afterMs);
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, modifiers, text);
        event.setTimestamp(m_keyTime);
        QCoreApplication::sendEvent(window(), &event);
    }
}

void RoadFixture::type(const QString &text)
{
    for (const QChar c : text)
        keyAt(kPersonsGapMs, keyOf(c), Qt::NoModifier, QString(c));
}

void RoadFixture::key(int key, Qt::KeyboardModifiers modifiers)
{
    // The text the key types, as QTest gives it.
    const char ascii = QTest::keyToAscii(Qt::Key(key));
    // A key that types nothing, such as an arrow, gives 0 and goes out with empty text.
    keyAt(kPersonsGapMs, key, modifiers, ascii ? QString(QLatin1Char(ascii)) : QString());
}

void RoadFixture::scanKeys(const QString &code, const QList<Stall> &stalls)
{
    // The pause adds to the first scanner gap: for the code "123" the digits come 157, 164 and 171
    // ms after the previous key, and Enter at 178.
    m_keyTime += quint64(kPersonsGapMs);
    for (int i = 0; i < code.size(); ++i) {
        keyAt(kScannersGapMs, keyOf(code.at(i)), Qt::NoModifier, QString(code.at(i)));
        for (const Stall &stall : stalls) {
            // Keys count from 1, so afterKey 1 stalls after the first character, and the code's
            // length stalls just before Enter.
            if (stall.afterKey != i + 1)
                continue;
            // Busy: nothing is handled meanwhile, whatever falls due.
            QElapsedTimer busy;
            busy.start();
            // Spins without an event loop, so due timers stay waiting. m_keyTime does not move
            // either: the next key is still stamped 7 ms after the last, however long the stall.
            while (busy.elapsed() < stall.ms) {
            }
            if (stall.handled)
                QCoreApplication::processEvents();
        }
    }
    keyAt(kScannersGapMs, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
}

std::string RoadFixture::focusedName() const
{
    QQuickItem *focused = window() ? window()->activeFocusItem() : nullptr;
    if (!focused)
        return "nothing";
    QString name = QString::fromLatin1(focused->metaObject()->className()).append(QLatin1Char(' ')).append(focused->objectName());
    // A popup's own item has no name: the popup it belongs to has, or its type.
    if (focused->inherits("QQuickPopupItem")) {
        QList<QObject *> popups;
        for (QObject *root : app->engine().rootObjects())
            popups << root->findChildren<QObject *>();
        for (const QObject *popup : std::as_const(popups)) {
            // Popups are objects rather than items, so they are sought among the children of the
            // root objects. The popup whose content item sits directly in the focused item is its
            // owner.
            const QQuickItem *content = popup->inherits("QQuickPopup") ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
            if (content && content->parentItem() == focused)
                name.append(QStringLiteral(" (of %1 %2)").arg(QString::fromLatin1(popup->metaObject()->className()), popup->objectName()));
        }
    }
    return name.toStdString();
}

bool RoadFixture::searchHasTheKeyboard() const
{
    QQuickItem *search = item(QStringLiteral("productSearchField"));
    return search && search->hasActiveFocus();
}

void RoadFixture::reachTheTill()
{
    // Looked up on each poll, since the controller may not be registered yet when the wait begins.
    const auto sale = [] { return kit::Container::instance().find<PosSaleController>(); };
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
    ASSERT_NE(waitForItem(QStringLiteral("productCard2")), nullptr) << "the grid shows no products";
    ASSERT_TRUE(waitFor([&] { return sale() && sale()->selectedCustomer(); })) << "no customer chosen";
    ASSERT_TRUE(waitFor([this] { return searchHasTheKeyboard(); })) << "the keyboard is at " << focusedName();
}

void RoadFixture::scan(const QString &code, qsizetype lines)
{
    PosSaleController *sale = kit::Container::instance().find<PosSaleController>();
    ASSERT_NE(sale, nullptr);
    scanKeys(code);
    // The number is the cart's total after the scan, not the lines added by it.
    ASSERT_TRUE(waitFor([&] { return sale->cart()->cartLines().size() == lines; }))
        << code.toStdString() << " did not land: " << sale->cart()->cartLines().size() << " lines; the keyboard is at " << focusedName();
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *search = item(QStringLiteral("productSearchField"));
        return search && search->property("text").toString().isEmpty();
    })) << code.toStdString() << ": the search kept the code";
}

bool RoadFixture::holdsTheKeyboard(const QQuickItem *popup) const
{
    // Climbs the visual parents from the focused item, so focus on a field deep inside the popup
    // counts as well.
    for (QQuickItem *at = window() ? window()->activeFocusItem() : nullptr; at; at = at->parentItem())
        if (at == popup)
            return true;
    return false;
}

bool RoadFixture::liesInTheWindow(const QQuickItem *target) const
{
    // Only the middle is tested. In a window 768 high, a bar 80 high at y 740 has its middle at
    // 780 and is out; at y 720 the middle is 760 and it is in.
    const QPointF middle = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    return target->isVisible() && QRectF(QPointF(0, 0), window()->size()).contains(middle);
}

QQuickItem *RoadFixture::pressUntilShown(const QString &button, const QString &answer)
{
    QQuickItem *pressed = waitForItem(button);
    if (!pressed || !waitFor([&] { return pressed->isEnabled() && liesInTheWindow(pressed); }))
        return nullptr;
    QQuickItem *shown = nullptr;
    // Ten tries of a tenth of kWaitMs each keep the whole within about one kWaitMs. A slow answer
    // brings another press, so the button must bear being pressed twice.
    for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
        click(pressed);
        shown = waitForItem(answer, kWaitMs / 10);
    }
    return shown;
}

QStringList RoadFixture::qmlProblems() const
{
    // The engine's own warnings, and what QML and the JavaScript engine print outside them
    // (components that failed, objects that could not be destroyed, missing controllers).
    static const QRegularExpression problem(QStringLiteral(
        R"(TypeError|ReferenceError|Cannot |Unable to assign|Invalid attempt|QQmlComponent|is not ready|\.qml:\d+|has no controller)"));
    QStringList out = warnings;
    for (const QString &line : log.lines()) {
        const bool fromQml = line.startsWith(QLatin1String("qml: ")) || line.startsWith(QLatin1String("js: "))
                             || line.startsWith(QLatin1String("default: ")) || line.startsWith(QLatin1String("qt."))
                             || line.contains(QLatin1String("has no controller"));
        // Both tests must hold: "qml: TypeError" is kept, while a plain "qml: loaded" is not. A
        // line already among the warnings is not added again.
        if (fromQml && problem.match(line).hasMatch() && !out.contains(line))
            out << line;
    }
    return out;
}

void RoadFixture::shoot(const QString &name)
{
    processEvents(200);
    saveScreenshot(window(), name);
}

} // namespace test
