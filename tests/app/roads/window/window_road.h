#pragma once
// The cashier's roads driven through the X server: the application started as main() starts it
// on a display of the test program's own (Xvfb, the xcb platform), every key and click sent
// through that display with XTest, as a person's keyboard and mouse and a scanner reach a
// desktop. The X server spaces a scanner's keys by its own clock; the keys reach the window as X
// key events (the server's times, releases between presses, the keyboard map's keys). Each road
// ends with F9 and the sale the loopback server received.
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "kit/json.h"
#include "support/auth_fixture.h"
#include "support/business_server.h"
#include "support/road_fixture.h"
#include "support/x_road.h"

#include <QDir>
#include <QLockFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <vector>

namespace test {

const QString kCoffee = QStringLiteral("6281000000011"); // 12.00, variation 101
const QString kWater = QStringLiteral("6281000000028");  // 2.50, variation 102

// A scanner: its keys `gapMs` apart after a person's pause, closed by Return, or by the
// Linefeed key (what `xdotool type` sends for "\n"); the keys at `late` (0 the first, the
// code's length the closing key) come `lateMs` after the key before. The X server stamps a key
// sent through it when it handles it, and a key it is asked to hold back for a few milliseconds
// is handled as late as a busy machine lets its timer fire: keys sent apart can be stamped a
// pause apart, which a scanner's keys, stamped by the device, never are. So a scanner's keys go
// together (no gap of their own), and only a key meant late is held back.
struct Scanner {
    QString closing = QStringLiteral("Return");
    QList<int> late = {};
    int lateMs = 35;
    int gapMs = 0;
};

// A busy machine: `count` processes burning a core each beside the application while the object
// lives. Each is bounded by `timeout` and ends by itself after two minutes whatever happens to
// the test. One test at a time burns: tests run side by side (ctest -j) wait their turn here, so
// the machine is as busy as asked, not that many times over.
class CpuBurners
{
public:
    explicit CpuBurners(int count)
        : m_turn(QDir::temp().filePath(QStringLiteral("qalvorin-cpu-burners.lock")))
    {
        m_turn.setStaleLockTime(0);
        m_turn.lock();
        for (int i = 0; i < count; ++i) {
            auto burner = std::make_unique<QProcess>();
            burner->setStandardOutputFile(QProcess::nullDevice());
            burner->start(QStringLiteral("timeout"), {QStringLiteral("120"), QStringLiteral("yes")});
            if (burner->waitForStarted())
                m_burners.push_back(std::move(burner));
        }
    }
    ~CpuBurners()
    {
        // `timeout` hands the signal on to its `yes`.
        for (const std::unique_ptr<QProcess> &burner : m_burners)
            burner->terminate();
        for (const std::unique_ptr<QProcess> &burner : m_burners)
            if (!burner->waitForFinished(5000))
                burner->kill();
        m_turn.unlock();
    }
    CpuBurners(const CpuBurners &) = delete;
    CpuBurners &operator=(const CpuBurners &) = delete;
    qsizetype running() const { return qsizetype(m_burners.size()); }

private:
    QLockFile m_turn;
    std::vector<std::unique_ptr<QProcess>> m_burners;
};

class WindowRoad : public ThroughX<RoadFixture>
{
protected:
    PosSaleController *sale() const { return kit::Container::instance().find<PosSaleController>(); }

    // The till's shortcuts: F9 pays in cash, Ctrl+Delete clears the cart.
    void serveTheTill()
    {
        business.servePos(true);
        business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/settings/shortcuts"), 200,
                           kit::dumpJson({{"success", true},
                                          {"data",
                                           {{{"action_key", "checkout_cash"}, {"shortcut", "F9"}, {"is_enabled", true}},
                                            {{"action_key", "clear_cart"}, {"shortcut", "Ctrl+Delete"}, {"is_enabled", true}}}}}));
    }

    // Signed in as a cashier, the till open, its catalogue drawn and the keyboard in its search.
    void reachTheTillSignedIn()
    {
        signInStaff(true);
        ASSERT_NO_FATAL_FAILURE(launch());
        ASSERT_NO_FATAL_FAILURE(reachTheTill());
        ASSERT_TRUE(waitFor([this] { return QGuiApplication::focusWindow() == window(); })) << "the window has not the keyboard";
    }

    // Clicks the field and waits until it has the keyboard.
    void clickInto(const QString &name)
    {
        QQuickItem *field = waitForItem(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        ASSERT_NO_FATAL_FAILURE(clickThroughX(field));
        ASSERT_TRUE(waitFor([&] { return field->hasActiveFocus(); })) << name.toStdString() << ": the keyboard is at " << focusedName();
    }
    // Clicks `button` until `answer` shows (a notice may lie over the button a moment).
    QQuickItem *clickUntilShown(const QString &button, const QString &answer)
    {
        QQuickItem *shown = nullptr;
        for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
            QQuickItem *pressed = waitForItem(button);
            if (!pressed)
                return nullptr;
            clickThroughX(pressed);
            shown = waitForItem(answer, kWaitMs / 10);
        }
        return shown;
    }

    void scanThroughX(const QString &code, const Scanner &scanner = {})
    {
        QList<XInput::Stroke> strokes = XInput::text(code, scanner.gapMs, kPersonsPauseMs);
        strokes.append({scanner.closing, scanner.gapMs});
        for (const int at : scanner.late)
            strokes[at].afterMs = scanner.lateMs;
        ASSERT_TRUE(x().send(strokes)) << "a key of the code has no key on this display";
    }
    // A person's keys, `gapMs` apart, the first after a pause.
    void typeThroughX(const QString &text, int gapMs) { ASSERT_TRUE(x().send(XInput::text(text, gapMs, kPersonsPauseMs))); }
    void keyThroughX(const QString &keysym, bool control = false, int afterMs = kPersonsPauseMs)
    {
        ASSERT_TRUE(x().send({{keysym, afterMs, control}}));
    }

    // How many of the product with that barcode the cart in hand holds.
    double inTheCart(const QString &barcode) const
    {
        double quantity = 0;
        for (const PosCartLine &line : sale()->cart()->cartLines())
            if (line->product().barcode == barcode)
                quantity += line->quantity();
        return quantity;
    }
    QString textOf(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<none>");
    }
    qsizetype sales() const { return business.posRequests("POST", "/sales").size(); }
    // The till or the search looked `code` up on the server.
    bool lookedUp(const QString &code) const
    {
        for (const RecordedRequest &request : business.posRequests("GET", "/products/suggestion"))
            if (request.target.contains(QStringLiteral("term=") + code + QLatin1Char('&')) || request.target.endsWith(QStringLiteral("term=") + code))
                return true;
        return false;
    }
    bool saidNotFound() const { return notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("no_product_found")); }

    // After the scan that makes the cart's first line: the search is empty again and the
    // keyboard rests there or on the till's key listener.
    void scanAtTheSearch(const QString &code, const Scanner &scanner = {})
    {
        ASSERT_NO_FATAL_FAILURE(scanThroughX(code, scanner));
        ASSERT_TRUE(waitFor([&] {
            QQuickItem *focused = window()->activeFocusItem();
            return inTheCart(code) == 1 && textOf(QStringLiteral("productSearchField")).isEmpty() && focused
                   && (focused->objectName() == QLatin1String("productSearchField") || focused->objectName() == QLatin1String("barcodeKeyListener"));
        })) << code.toStdString() << " did not land: the search reads " << textOf(QStringLiteral("productSearchField")).toStdString()
            << ", the keyboard is at " << focusedName();
    }

    // F9 through the X server; the `sales`-th sale the server received, once the cart it sold
    // is empty.
    kit::Json payWithF9(qsizetype salesSent)
    {
        keyThroughX(QStringLiteral("F9"));
        const bool sent = waitFor([&] { return sales() == salesSent && sale()->cart()->cartLines().isEmpty(); });
        EXPECT_TRUE(sent) << "F9 sold nothing: " << sales() << " sales sent; the amount paid reads "
                          << textOf(QStringLiteral("paidField")).toStdString() << popupsShown();
        return sent ? business.bodyOf(business.posRequests("POST", "/sales").last()) : kit::Json();
    }
    // The popups the window shows, by the title of their dialog (a notice that fell back to a
    // dialog holds the keyboard).
    std::string popupsShown() const
    {
        std::string shown;
        for (QQuickItem *layer : window()->contentItem()->childItems()) {
            if (!layer->inherits("QQuickOverlay"))
                continue;
            for (QQuickItem *child : layer->childItems())
                if (child->isVisible() && child->inherits("QQuickPopupItem") && child->parent())
                    shown += " [" + child->parent()->objectName().toStdString() + ": "
                             + child->parent()->property("title").toString().toStdString() + " / "
                             + child->parent()->property("message").toString().toStdString() + "]";
        }
        return shown.empty() ? "; no popup shown" : "; popups shown:" + shown;
    }
    // The first sale the server received, once F9 pressed already has sold the cart.
    kit::Json payWithF9Pressed()
    {
        const bool sent = waitFor([&] { return sales() == 1 && sale()->cart()->cartLines().isEmpty(); });
        EXPECT_TRUE(sent) << "F9 sold nothing: " << sales() << " sales sent, " << sale()->cart()->cartLines().size() << " lines in the cart"
                          << popupsShown();
        return sent ? business.bodyOf(business.posRequests("POST", "/sales").last()) : kit::Json();
    }
    // The sale's lines as variation and quantity, and what it was paid.
    static QList<std::pair<qint64, double>> linesOf(const kit::Json &body)
    {
        QList<std::pair<qint64, double>> lines;
        if (!body.is_object())
            return lines;
        for (const kit::Json &line : body.value("products", kit::Json::array()))
            lines.append({line["variation_id"].get<qint64>(), line["quantity"].get<double>()});
        return lines;
    }
    static double paidIn(const kit::Json &body)
    {
        double paid = 0;
        if (!body.is_object())
            return paid;
        for (const kit::Json &payment : body.value("payment", kit::Json::array()))
            paid += payment["amount"].get<double>();
        return paid;
    }

    // A person's pause before a burst or a key of their own.
    static constexpr int kPersonsPauseMs = 150;
    NoticeCapture notices;
};

} // namespace test
