#pragma once
// The cashier screen's controller against the loopback business server, as its tests drive it:
// an open register, the shortcuts the server gives, and the screen's surroundings (the route,
// a dialog, the field that holds the keyboard) as the test sets them; keys pressed by a scanner
// or by hand, in virtual time or by their own times; and the server's product replies.
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "app/modules/pos/cashier/controllers/pos_home_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "support/pos_fixture.h"

#include <QKeyEvent>
#include <memory>

namespace test {

inline QKeyEvent press(int key, const QString &text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text, repeat);
}

// A key press carrying the time it was pressed, offered to the screen: whether it was kept.
inline bool pressedAt(PosHomeController &home, quint64 stamp, int key, const QString &text)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    event.setTimestamp(stamp);
    return home.handleKeyEvent(event);
}

inline kit::Json productJson(qint64 variationId, const QString &sku, const QString &barcode = {})
{
    kit::Json json = {{"id", variationId}, {"product_id", variationId + 1000}, {"variation_id", variationId},
                      {"selling_price", 10}, {"selling_price_inc_tax", 10}};
    json["sku"] = sku.toStdString();
    json["barcode"] = barcode.isEmpty() ? kit::Json(nullptr) : kit::Json(barcode.toStdString());
    json["name"] = ("Item " + QString::number(variationId)).toStdString();
    return json;
}

// The suggestion reply with one product.
inline kit::Json oneProduct(const kit::Json &product)
{
    kit::Json list = kit::Json::array();
    list.push_back(product);
    return {{"success", true}, {"data", {{"data", list}}}};
}

class PosHomeControllerTest : public PosFixture
{
protected:
    void start(const kit::Json &shortcuts = kit::Json::array())
    {
        serveOpenRegister();
        answer("GET", "/settings/shortcuts", {{"success", true}, {"data", shortcuts}});
        startEngine();
        kit::Container::instance().lazyPut<PosDrawerController>([] { return std::make_unique<PosDrawerController>(); }, true);
        home = std::make_unique<PosHomeController>();
        home->setEnvironment({[this] { return route; }, [this] { return dialog; }, [this] { return fieldFocused; }, [this] { return notice; },
                              [this] { return fieldFocused && figureField; }, [this] { return keyboardLeft; }});
    }

    // A scanner: each character a few milliseconds after the last, then Enter.
    void scan(const QString &code, qint64 gapMs = 5, bool enter = true)
    {
        for (const QChar c : code) {
            home->handleKeyEvent(press(int(c.toUpper().unicode()), QString(c)));
            time.advance(gapMs);
        }
        if (enter)
            home->handleKeyEvent(press(Qt::Key_Return, QStringLiteral("\r")));
    }

    bool waitIdle() { return waitUntil([this] { return !home->processingBarcode(); }); }

    test::VirtualTime time;
    std::unique_ptr<PosHomeController> home;
    QString route = QStringLiteral("/pos/cashier");
    bool dialog = false;
    bool fieldFocused = false;
    bool notice = false; // the dialog open is the notice that a sale is done
    bool figureField = false; // the focused field takes a figure
    bool keyboardLeft = false; // the keyboard has left the dialog, which fades

    // Keys pressed `gapMs` apart by their own times, handled 1 ms apart; each result is whether
    // the key was kept from what holds the keyboard.
    QList<bool> keysAt(const QString &text, quint64 gapMs, bool enter)
    {
        QList<bool> kept;
        for (const QChar c : text) {
            stamp += gapMs;
            if (c.isUpper()) { // a scanner presses Shift for a capital
                EXPECT_FALSE(pressedAt(*home, stamp, Qt::Key_Shift, {}));
            }
            kept << pressedAt(*home, stamp, int(c.toUpper().unicode()), QString(c));
            time.advance(1);
        }
        if (enter) {
            stamp += gapMs;
            kept << pressedAt(*home, stamp, Qt::Key_Return, QStringLiteral("\r"));
        }
        return kept;
    }
    quint64 stamp = 5000;
};

} // namespace test
