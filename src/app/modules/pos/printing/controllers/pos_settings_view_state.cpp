/*
 * Carries out the gestures of the POS settings screen as coroutines that yield true only when the
 * change was applied. Each awaits an update on PosController and sorts the answer: apply is a
 * success, while told means the user already has a message, so no second one is shown. The
 * controllers or this object can be destroyed during an await, so what is used afterwards is held
 * in QPointer copies and checked again. A visibility change also brings the restaurant
 * controller's tables or waiters into line.
 */
#include "app/modules/pos/printing/controllers/pos_settings_view_state.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/modules/pos/sale/controllers/pos_restaurant_controller.h"

PosSettingsViewState::PosSettingsViewState(kit::Container &container, QObject *parent) : QObject(parent), m_container(container)
{
    // The pointers are weak and may be null, so each gesture checks its copy of m_pos before the
    // first await.
    m_pos = container.find<PosController>();
    m_sale = container.find<PosSaleController>();
    m_discovery = container.find<PosPrinterDiscovery>();
}

// The parameters are taken by value because the coroutine outlives the call that starts it; a
// reference from changeVisibility would dangle after the first suspension.
QCoro::Task<bool> PosSettingsViewState::setVisibility(QString which, bool value)
{
    QPointer<PosSettingsViewState> self(this);
    QPointer<PosController> pos = m_pos;
    if (!pos)
        co_return false;
    // An empty optional marks a switch that this call does not set: "show_tables" with true sends
    // none, true, none.
    const std::optional<bool> none;
    const bool products = which == QLatin1String("show_products");
    const bool tables = which == QLatin1String("show_tables");
    const bool staff = which == QLatin1String("show_service_staff");
    const setting_change::Next next = co_await pos->updatePosVisibilitySettings(products ? std::optional<bool>(value) : none,
                                                                                tables ? std::optional<bool>(value) : none,
                                                                                staff ? std::optional<bool>(value) : none);
    const bool saved = next == setting_change::Next::apply;
    // Both are checked because the steps below read m_container through this object and the
    // switches through pos.
    if (!self || !pos)
        co_return saved;
    if (next == setting_change::Next::refused) {
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("تعذر تحديث الإعداد"));
        co_return false;
    }
    // Saved, or told with the switches read again: the restaurant's lists follow what the server holds.
    QPointer<PosRestaurantController> restaurant = m_container.find<PosRestaurantController>();
    // The switch is read back from pos instead of using `value`, since after a told answer the two
    // can differ. Off clears the selected table or waiter, on loads the list again; the products
    // switch has no list to follow.
    if (restaurant && tables) {
        if (!pos->showTables())
            restaurant->selectTable(std::nullopt);
        else
            co_await restaurant->loadTables();
    } else if (restaurant && staff) {
        if (!pos->showServiceStaff())
            restaurant->selectWaiter(std::nullopt);
        else
            co_await restaurant->loadWaiters();
    }
    co_return saved;
}

QCoro::Task<bool> PosSettingsViewState::setShortcutEnabled(QString actionKey, bool enabled, QString shortcut)
{
    // Nothing after the await touches this object, so no weak pointer to it is needed here.
    QPointer<PosController> pos = m_pos;
    if (!pos)
        co_return false;
    // An empty text is passed as no shortcut at all.
    const std::optional<QString> text = shortcut.isEmpty() ? std::nullopt : std::optional<QString>(shortcut);
    const setting_change::Next next = co_await pos->updateSingleShortcut(actionKey, enabled, text);
    // Told already when the answer did not say: the table shows what the server holds.
    if (next == setting_change::Next::told)
        co_return false;
    const bool saved = next == setting_change::Next::apply;
    if (saved)
        feedback::successSnackbar(QStringLiteral("تم"), QStringLiteral("تم تحديث حالة الاختصار"));
    else
        feedback::errorSnackbar(QStringLiteral("خطأ"), QStringLiteral("تعذر تحديث حالة الاختصار"));
    co_return saved;
}

QCoro::Task<bool> PosSettingsViewState::saveShortcut(QString actionKey, bool enabled, QString text)
{
    QPointer<PosSettingsViewState> self(this);
    QPointer<PosController> pos = m_pos;
    if (!pos)
        co_return false;
    // Blanks around the text are dropped, so " F2 " is saved as "F2" and a text of blanks alone
    // counts as no shortcut.
    const QString trimmed = text.trimmed();
    const std::optional<QString> shortcut = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    const setting_change::Next next = co_await pos->updateSingleShortcut(actionKey, enabled, shortcut);
    const bool saved = next == setting_change::Next::apply;
    // The result is returned even when the screen is gone. After a told answer the signal is not
    // sent either, so the dialog is not asked to close.
    if (!self || next == setting_change::Next::told)
        co_return saved;
    if (saved) {
        Q_EMIT shortcutDialogDone();
        feedback::successSnackbar(QStringLiteral("تم"), QStringLiteral("تم حفظ الاختصار"));
    } else {
        feedback::errorSnackbar(QStringLiteral("خطأ"), QStringLiteral("تعذر حفظ الاختصار"));
    }
    co_return saved;
}

QCoro::Task<bool> PosSettingsViewState::restoreDefault(QString actionKey, QString defaultShortcut)
{
    QPointer<PosSettingsViewState> self(this);
    QPointer<PosController> pos = m_pos;
    if (!pos)
        co_return false;
    // Trimming only decides whether there is a default; the text itself is passed on unchanged.
    // The update below always sends true, so restoring also turns on a shortcut that was switched
    // off.
    const std::optional<QString> shortcut = defaultShortcut.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(defaultShortcut);
    const setting_change::Next next = co_await pos->updateSingleShortcut(actionKey, true, shortcut);
    const bool saved = next == setting_change::Next::apply;
    if (!self || next == setting_change::Next::told)
        co_return saved;
    if (saved) {
        Q_EMIT shortcutDialogDone();
        feedback::successSnackbar(QStringLiteral("تم"), QStringLiteral("تمت إعادة الاختصار للقيمة الافتراضية"));
    } else {
        feedback::errorSnackbar(QStringLiteral("خطأ"), QStringLiteral("تعذر إعادة الاختصار"));
    }
    co_return saved;
}

void PosSettingsViewState::openRoute(const QString &route) { nav::toNamed(route); }
