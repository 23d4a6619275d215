// What the screens show on the real window at 1366 x 768 (the X server's own window, as a person
// sees it), in Arabic and in English.
#include "window_road.h"

#include <QElapsedTimer>
#include <QQuickWindow>

namespace {

using test::kCoffee;

std::string rectText(const QRectF &r)
{
    return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" + std::to_string(r.height()) + ")";
}

QRectF sceneRect(QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

class CashBoxWindowRoadTest : public test::WindowRoad, public ::testing::WithParamInterface<const char *>
{
};

// The register open, the cashier allowed to close it, a shift paid in cash and by card; the cash
// box opened from the till's wallet by an X click, at 1366 x 768: its Shift Details and Close Shift
// buttons lie whole in what the dialog shows (inside the dialog, above its footer, inside every
// clip around them), whatever the language.
TEST_P(CashBoxWindowRoadTest, ItsButtonsLieWhollyInWhatTheDialogShows)
{
    serveTheTill();
    business.serveDay();
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/status"), [](const test::RecordedRequest &) {
        const kit::Json data{{"register", {{"id", 3}, {"status", "open"}, {"cash_in_hand", 150}}}, {"permissions", {"close_cash_register"}}};
        return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", data}})};
    });
    setLanguage(GetParam());
    ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
    ASSERT_NO_FATAL_FAILURE(scanAtTheSearch(kCoffee));
    ASSERT_NO_FATAL_FAILURE(payWithF9(1));
    ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("registerBadge"))));

    QQuickItem *closeShift = waitForItem(QStringLiteral("closeShiftButton"));
    ASSERT_NE(closeShift, nullptr) << "no Close Shift in the cash box" << popupsShown();
    QQuickItem *dialog = closeShift;
    while (dialog && !dialog->inherits("QQuickPopupItem"))
        dialog = dialog->parentItem();
    ASSERT_NE(dialog, nullptr);
    QQuickItem *footer = item(QStringLiteral("closeButton"));
    while (footer && footer->parentItem() != dialog)
        footer = footer->parentItem();
    ASSERT_NE(footer, nullptr) << "the dialog has no footer";
    // Opened: where it lies has not changed for a while.
    QRectF last;
    QElapsedTimer still;
    still.start();
    ASSERT_TRUE(waitFor([&] {
        const QRectF now = sceneRect(dialog);
        if (now != last || dialog->opacity() < 1) {
            last = now;
            still.restart();
        }
        return still.elapsed() >= kAtRestMs * 3;
    }));

    const QRectF shown = sceneRect(dialog).intersected(QRectF(0, 0, window()->width(), window()->height()));
    for (const char *name : {"shiftDetailsButton", "closeShiftButton"}) {
        SCOPED_TRACE(name);
        QQuickItem *button = item(QLatin1String(name));
        ASSERT_NE(button, nullptr);
        // The frame the button draws (its background, inside the control's insets).
        auto *frame = button->property("background").value<QQuickItem *>();
        ASSERT_NE(frame, nullptr);
        const QRectF drawn = sceneRect(frame);
        EXPECT_TRUE(shown.contains(drawn)) << rectText(drawn) << " outside the dialog shown " << rectText(shown);
        EXPECT_LE(drawn.bottom(), sceneRect(footer).top()) << "under the footer at " << rectText(sceneRect(footer));
        for (QQuickItem *around = button->parentItem(); around && around != dialog; around = around->parentItem()) {
            if (around->clip()) {
                EXPECT_TRUE(sceneRect(around).contains(drawn)) << rectText(drawn) << " cut by " << around->metaObject()->className() << " "
                                                               << rectText(sceneRect(around));
            }
        }
    }
    shoot(QStringLiteral("road-cash-box-%1").arg(QLatin1String(GetParam())));
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, CashBoxWindowRoadTest, ::testing::Values("en", "ar"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
