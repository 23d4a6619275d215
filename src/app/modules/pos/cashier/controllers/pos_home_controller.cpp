#include "app/modules/pos/cashier/controllers/pos_home_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/my_services.h"
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "app/modules/pos/cashier/controllers/pos_home_bottom_bar_state.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/returns/controllers/pos_return_controller.h"
#include "app/modules/pos/sale/controllers/pos_restaurant_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/modules/pos/sale/controllers/payments/pos_money.h"
#include "app/modules/pos/cashier/services/pos_keyboard_focus_service.h"
#include "app/modules/pos/cashier/services/pos_search_focus_service.h"
#include "kit/log.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "kit/translations.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <utility>

namespace {
Q_LOGGING_CATEGORY(lcCashier, "qalvorin.pos.cashier")
Q_LOGGING_CATEGORY(lcShortcut, "qalvorin.pos.shortcut")
Q_LOGGING_CATEGORY(lcBarcode, "qalvorin.pos.barcode")

// Offers every key press of the window to the cashier screen and lets it go on, unless the
// screen keeps it from everything (a scanner's keys held back from a dialog or a figure field);
// a mouse press first gives such keys back to their field.
class KeyFilter : public QObject
{
public:
    KeyFilter(PosHomeController *home, QObject *parent) : QObject(parent), m_home(home) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && m_home && m_home->handleKeyEvent(*static_cast<QKeyEvent *>(event)))
            return true;
        if (event->type() == QEvent::MouseButtonPress && m_home)
            m_home->handleMousePress();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<PosHomeController> m_home;
};

// A key that types a character (as a scanner's do): not a blank, a control key or a command.
bool typesACharacter(const QKeyEvent &event)
{
    const QString text = event.text();
    return !text.isEmpty() && !text.at(0).isSpace() && text.at(0).category() != QChar::Other_Control
           && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

QString errorText(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

} // namespace

PosHomeController::PosHomeController(kit::Container &container, QObject *parent) : QObject(parent), m_container(container)
{
    m_sale = container.find<PosSaleController>();
    m_pos = container.find<PosController>();
    m_cashRegister = container.find<PosCashRegisterController>();
    m_restaurant = container.find<PosRestaurantController>();
    m_customers = container.find<PosCustomerController>();
    m_products = container.find<PosProductController>();
    m_drawer = container.find<PosDrawerController>();
    m_bottomBar = new PosHomeBottomBarState(m_sale, m_pos, [this] { return completeFromPaymentBar(); }, this);
    connect(&m_idleTimer, &kit::Timer::timeout, this, &PosHomeController::flushIdleBuffer);
    if (m_sale) {
        // Once the question before printing is answered the keyboard goes back where the next
        // scan lands (unless a dialog that follows it has taken it).
        connect(m_sale->printing(), &PosPrintLogic::askingBeforePrintingChanged, this, [this] {
            if (!askingBeforePrinting())
                QMetaObject::invokeMethod(this, &PosHomeController::requestBarcodeFocus, Qt::QueuedConnection);
        });
        connect(m_sale, &PosSaleController::cartQuestionClosed, this, &PosHomeController::requestBarcodeFocus, Qt::QueuedConnection);
    }
    if (m_pos) {
        connect(m_pos, &PosController::locationIdChanged, this, &PosHomeController::locationChanged);
        connect(m_pos->locationsModel(), &QAbstractItemModel::modelReset, this, &PosHomeController::locationChanged);
    }
}

QString PosHomeController::locationName() const
{
    if (m_pos)
        for (const BusinessLocation &location : m_pos->locations())
            if (location.id == m_pos->locationId())
                return location.name;
    return {};
}

int PosHomeController::currentLocationId() const { return m_pos ? int(m_pos->locationId()) : 0; }

void PosHomeController::changeLocation(int id)
{
    if (!m_pos)
        return;
    KIT_LOG(lcCashier, QStringLiteral("[LOCATION] changeLocation => %1 | from=%2").arg(id).arg(m_pos->locationId()));
    m_pos->changeLocation(id);
}

PosHomeController::~PosHomeController() = default;

bool PosHomeController::isAdmin() const
{
    const kit::PreferencesStore *prefs = MyServices::preferences();
    const QString role = prefs ? prefs->string(QStringLiteral("role_name")) : QString();
    return role.toLower().contains(QLatin1String("admin"));
}

void PosHomeController::attachScreen(QQuickWindow *window, QQuickItem *keyListener)
{
    if (window && window != m_window) {
        if (m_window && m_keyFilter)
            m_window->removeEventFilter(m_keyFilter);
        delete m_keyFilter;
        m_window = window;
        m_keyFilter = new KeyFilter(this, this);
        window->installEventFilter(m_keyFilter);
    }
    if (auto *keyboard = m_container.find<PosKeyboardFocusService>())
        keyboard->setNode(keyListener);
    // After the first frame the focus goes where the next scan should land.
    QMetaObject::invokeMethod(this, &PosHomeController::requestBarcodeFocus, Qt::QueuedConnection);
}

void PosHomeController::detachScreen(QQuickItem *keyListener)
{
    if (auto *keyboard = m_container.find<PosKeyboardFocusService>())
        keyboard->detach(keyListener);
    if (m_window && m_keyFilter)
        m_window->removeEventFilter(m_keyFilter);
    m_window.clear();
    m_idleTimer.stop();
    m_heldKeys.clear();
    m_heldText.clear();
}

QString PosHomeController::currentRoute() const
{
    if (m_env.currentRoute)
        return m_env.currentRoute();
    kit::Router *router = nav::router();
    return router ? router->currentRoute() : QString();
}

PosTillCover PosHomeController::cover() const
{
    if (m_env.dialogOpen) {
        if (!m_env.dialogOpen())
            return PosTillCover::none;
        return m_env.saleNotice && m_env.saleNotice() ? PosTillCover::saleNotice : PosTillCover::dialog;
    }
    return tillCover(m_window);
}

bool PosHomeController::dialogOpen() const { return cover() != PosTillCover::none; }

bool PosHomeController::editableTextFocused() const
{
    if (m_env.editableTextFocused)
        return m_env.editableTextFocused();
    const QQuickItem *focused = m_window ? m_window->activeFocusItem() : nullptr;
    return focused && (focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit"));
}

// ---- keys --------------------------------------------------------------------------------------

std::optional<QString> PosHomeController::eventToShortcutString(int key, const QString &text, Qt::KeyboardModifiers modifiers)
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

bool PosHomeController::shouldTryShortcutExecution(const QString &text)
{
    static const QStringList named{QStringLiteral("DELETE"), QStringLiteral("ESC"), QStringLiteral("ENTER"), QStringLiteral("PLUS"),
                                   QStringLiteral("MINUS"), QStringLiteral("ARROWUP"), QStringLiteral("ARROWDOWN")};
    return text.startsWith(QLatin1Char('F')) || text.contains(QLatin1String("CTRL+")) || text.contains(QLatin1String("ALT+"))
        || text.contains(QLatin1String("META+")) || text.contains(QLatin1String("SHIFT+")) || named.contains(text);
}

bool PosHomeController::runsFromTextField(int key, Qt::KeyboardModifiers modifiers)
{
    // A key that types or edits text belongs to the field that has the focus ("+", "-",
    // Delete, Enter, the arrows, letters and digits, with or without Shift); function keys,
    // Escape and combinations with Ctrl, Alt or Meta type nothing there.
    return (key >= Qt::Key_F1 && key <= Qt::Key_F35) || key == Qt::Key_Escape
        || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool PosHomeController::askingBeforePrinting() const { return m_sale && m_sale->printing()->askingBeforePrinting(); }

bool PosHomeController::leavesTheSaleNotice(const QKeyEvent &event)
{
    // The notice only tells that the sale is done and offers its prints: a person works it
    // with Tab, Space, Enter and Escape, and no command of the till runs beneath it. A character
    // typed is the next sale beginning (a scanner's code): the notice goes, the keyboard goes
    // where the next scan lands, and the character with it.
    const bool keyboardLeft = m_env.dialogOpen ? m_env.keyboardLeftTheDialog && m_env.keyboardLeftTheDialog()
                                               : m_window && !keyboardInAPopup(m_window);
    if (keyboardLeft)
        return true; // it has left the notice already, while the notice fades
    if (!typesACharacter(event) || event.isAutoRepeat())
        return false;
    Q_EMIT completionDialogDismissed();
    focusWhereTheNextScanLands();
    return true;
}

void PosHomeController::focusWhereTheNextScanLands()
{
    // At once, not after the frame: the scanner's next key follows straight away.
    if (auto *search = m_container.find<PosSearchFocusService>(); search && search->hasField()) {
        search->requestFocus(false);
        return;
    }
    auto *keyboard = m_container.find<PosKeyboardFocusService>();
    if (QQuickItem *node = keyboard ? keyboard->node() : nullptr)
        node->forceActiveFocus(Qt::OtherFocusReason);
}

std::optional<QString> PosHomeController::shortcutAction(const QKeyEvent &event)
{
    const std::optional<QString> text = eventToShortcutString(event.key(), event.text(), event.modifiers());
    KIT_LOG(lcShortcut, QStringLiteral("SHORTCUT STRING => ") + text.value_or(QStringLiteral("null")));
    if (!text || !shouldTryShortcutExecution(*text) || !m_pos
        || (editableTextFocused() && !runsFromTextField(event.key(), event.modifiers())))
        return std::nullopt;
    QString tried = *text;
    if (tried == QLatin1String("ARROWUP") && !m_pos->resolveShortcutAction(tried))
        tried = QStringLiteral("PLUS");
    else if (tried == QLatin1String("ARROWDOWN") && !m_pos->resolveShortcutAction(tried))
        tried = QStringLiteral("MINUS");
    const std::optional<QString> action = m_pos->resolveShortcutAction(tried);
    KIT_LOG(lcShortcut, QStringLiteral("RESOLVED ACTION => shortcut=") + tried + QStringLiteral(" | actionKey=")
                            + action.value_or(QStringLiteral("null")));
    return action;
}

bool PosHomeController::handleKeyEvent(const QKeyEvent &event)
{
    if (event.type() != QEvent::KeyPress || currentRoute() != kRoute || m_givingBack)
        return false;
    // A modifier pressed alone types nothing (a scanner presses Shift for a capital letter): it
    // neither ends a burst nor counts as one of its keys.
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
        return false;
    default:
        break;
    }
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    const bool character = typesACharacter(event) && !event.isAutoRepeat();
    const bool afterAPause = !event.isAutoRepeat() && comesAfterAPause(event);
    // A scanner's burst, read by the gaps between its keys, is a scan wherever the keyboard
    // is: where its keys would press a dialog's button or fill a figure field they are held
    // back until the burst ends. Closed by Enter it is a scan; otherwise it was typed, and the
    // keys go where they were typed, in order, before anything that follows them.
    if (afterAPause && !m_heldKeys.empty())
        giveBackHeldKeys();
    if (!m_heldKeys.empty() || (character && holdsScans())) {
        if (character) {
            holdKey(event);
            return true;
        }
        if (enter && heldBurstIsAScan()) {
            takeHeldScan();
            return true;
        }
        giveBackHeldKeys();
    }
    // The question before printing holds the keyboard: Tab, Space and Enter work its buttons,
    // and nothing of the till runs beneath it (no shortcut, no capture).
    if (askingBeforePrinting())
        return false;
    const PosTillCover over = cover();
    if (over == PosTillCover::saleNotice && !leavesTheSaleNotice(event))
        return false;
    if (over == PosTillCover::dialog) {
        // A dialog over the till holds the keyboard as the question does: no command of the
        // till runs and nothing is captured beneath it, but the cashier's cancel key, which
        // closes it. A key that would still reach the till beneath it reaches nothing.
        clearBarcodeBuffer();
        if (!event.isAutoRepeat() && shortcutAction(event) == QStringLiteral("cancel_action")) {
            handleShortcutAction(QStringLiteral("cancel_action"));
            return false;
        }
        return !m_env.dialogOpen && keyboardBeneathADialog(m_window);
    }
    if (event.isAutoRepeat())
        return false;
    if (event.key() == Qt::Key_Escape && m_drawer && m_drawer->isOpen()) {
        // Escape closes the side menu first, as it closes any other popup.
        m_drawer->close(QStringLiteral("escape"));
        return false;
    }
    if (const std::optional<QString> action = shortcutAction(event)) {
        // A scanner's closing Enter bound to confirm_action still confirms the code it ends.
        m_confirmedCode = *action == QLatin1String("confirm_action") && !afterAPause ? m_buffer.trimmed() : QString();
        clearBarcodeBuffer();
        handleShortcutAction(*action);
        return false;
    }
    if (afterAPause)
        clearBarcodeBuffer();
    captureKey(event.key(), event.text(), event.modifiers());
    return false;
}

void PosHomeController::handleMousePress()
{
    if (!m_heldKeys.empty())
        giveBackHeldKeys();
}

bool PosHomeController::comesAfterAPause(const QKeyEvent &event)
{
    // The events' own times tell when the keys were pressed, however late they are handled
    // (the application busy rendering a receipt or loading a list).
    const quint64 stamp = event.timestamp();
    const qint64 now = kit::Clock::instance().elapsedMs();
    bool pause = false;
    if (stamp != 0 && m_lastKeyStamp && *m_lastKeyStamp != 0)
        pause = stamp < *m_lastKeyStamp || stamp - *m_lastKeyStamp > quint64(kKeyGapMs);
    else if (m_lastKeyMs)
        pause = now - *m_lastKeyMs > kKeyGapMs;
    m_lastKeyStamp = stamp;
    m_lastKeyMs = now;
    return pause;
}

bool PosHomeController::figureFieldFocused() const
{
    if (m_env.dialogOpen)
        return m_env.figureFieldFocused && m_env.figureFieldFocused();
    const QQuickItem *focused = m_window ? m_window->activeFocusItem() : nullptr;
    return focused && editableTextFocused()
           && (focused->property("inputMethodHints").toInt() & (Qt::ImhFormattedNumbersOnly | Qt::ImhDigitsOnly));
}

bool PosHomeController::holdsScans() const
{
    if (askingBeforePrinting())
        return true;
    switch (cover()) {
    case PosTillCover::saleNotice:
        return false; // a scanner's first key puts the notice away, and the code goes to the till
    case PosTillCover::dialog:
        // A dialog's field of words or codes (a search, an invoice number) takes what is
        // typed or scanned into it; its buttons and its figures take no scan.
        if (editableTextFocused() && !figureFieldFocused() && (m_env.dialogOpen || keyboardInAPopup(m_window)))
            return false;
        return true;
    case PosTillCover::none:
        break;
    }
    return figureFieldFocused();
}

void PosHomeController::holdKey(const QKeyEvent &event)
{
    if (m_heldKeys.empty()) {
        // Keys of the burst the till captured before are part of the code.
        m_heldText = m_buffer;
        m_buffer.clear();
    }
    m_heldKeys.push_back(std::unique_ptr<QKeyEvent>(event.clone()));
    m_heldText += event.text();
    m_idleDeferred = false;
    m_idleTimer.start(kIdleFlushMs);
}

void PosHomeController::giveBackHeldKeys()
{
    m_idleTimer.stop();
    std::vector<std::unique_ptr<QKeyEvent>> keys = std::exchange(m_heldKeys, {});
    m_heldText.clear();
    if (!m_window)
        return;
    QPointer<QQuickWindow> window = m_window;
    m_givingBack = true;
    for (const std::unique_ptr<QKeyEvent> &key : keys) {
        if (!window)
            break;
        QCoreApplication::sendEvent(window, key.get());
    }
    m_givingBack = false;
}

bool PosHomeController::heldBurstIsAScan() const
{
    const QString code = m_heldText.trimmed();
    return !code.isEmpty() && (!editableTextFocused() || code.size() >= kShortestScanInAField);
}

void PosHomeController::takeHeldScan()
{
    m_idleTimer.stop();
    m_heldKeys.clear();
    const QString code = std::exchange(m_heldText, QString()).trimmed();
    KIT_LOG(lcBarcode, QStringLiteral("📦 POS BARCODE READ PAST WHAT HOLDS THE KEYBOARD => ") + code);
    if (cover() == PosTillCover::saleNotice) {
        // The next sale has begun: the notice goes, as for a scan the till captures.
        Q_EMIT completionDialogDismissed();
        focusWhereTheNextScanLands();
    }
    addScannedCode(code, true);
}

QCoro::Task<void> PosHomeController::handleShortcutAction(QString actionKey)
{
    QPointer<PosHomeController> self(this);
    QPointer<PosSaleController> sale = m_sale;
    KIT_LOG(lcShortcut, QStringLiteral("⌨️ SHORTCUT ACTION => ") + actionKey);
    if (actionKey == QLatin1String("search_product")) {
        if (auto *search = m_container.find<PosSearchFocusService>())
            search->requestFocus(true);
        KIT_LOG(lcShortcut, QStringLiteral("🔍 SEARCH FOCUS TRIGGERED"));
        co_return;
    }
    if (!sale)
        co_return;
    if (actionKey == QLatin1String("edit_quantity")) {
        sale->showEditSelectedQuantityDialog();
    } else if (actionKey == QLatin1String("item_discount")) {
        sale->showLineDiscountDialog();
    } else if (actionKey == QLatin1String("invoice_discount") || actionKey == QLatin1String("apply_direct_discount")) {
        sale->openInvoiceDiscountFromShortcut();
    } else if (actionKey == QLatin1String("open_multi_payment")) {
        sale->openMultiPaymentFromShortcut();
    } else if (actionKey == QLatin1String("increase_selected_line_qty")) {
        sale->increaseSelectedCartItemQty();
    } else if (actionKey == QLatin1String("decrease_selected_line_qty")) {
        sale->decreaseSelectedCartItemQty();
    } else if (actionKey == QLatin1String("delete_selected_line")) {
        sale->removeSelectedCartItem();
    } else if (actionKey == QLatin1String("checkout_cash") || actionKey == QLatin1String("checkout_card")) {
        const bool cash = actionKey == QLatin1String("checkout_cash");
        // The key pays the whole total as the cash button does, with every figure being edited
        // taken in first, and is refused as it is for a typed amount below the total.
        if (sale->takeInFiguresBeingEdited() && !(cash ? m_bottomBar->refusesShortCash() : m_bottomBar->refusesUnreadablePaid())) {
            const bool hadLines = !sale->cart()->cartLines().isEmpty();
            const QString sessionId = sale->currentSessionId();
            const bool sold = co_await sale->processExpressSale(cash ? QStringLiteral("cash") : QStringLiteral("card"));
            if (self && hadLines)
                m_bottomBar->afterCompletion(sessionId, sold);
        }
    } else if (actionKey == QLatin1String("clear_cart")) {
        sale->askToClearCart(); // the question the trash icon asks
    } else if (actionKey == QLatin1String("print_invoice")) {
        KIT_LOG(lcShortcut, QStringLiteral("🖨️ PRINT SHORTCUT => reprintLastSaleShortcut"));
        co_await sale->reprintLastSaleShortcut();
    } else if (actionKey == QLatin1String("show_invoice_total")) {
        sale->showInvoiceTotalShortcut();
    } else if (actionKey == QLatin1String("suspend_sale")) {
        // An empty cart holds nothing to come back to: no empty cart is parked.
        if (sale->cart()->cartLines().isEmpty())
            feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("nothing_to_park"));
        else
            sale->openFreshCashierSession();
        requestBarcodeFocus();
    } else if (actionKey == QLatin1String("resume_suspended_sale")) {
        Q_EMIT cashierSessionsDialogRequested();
    } else if (actionKey == QLatin1String("cancel_action")) {
        clearBarcodeBuffer();
        if (dialogOpen())
            Q_EMIT closeDialogRequested();
        else if (m_window && m_window->contentItem())
            m_window->contentItem()->forceActiveFocus(Qt::OtherFocusReason);
    } else if (actionKey == QLatin1String("confirm_action")) {
        if (dialogOpen())
            co_return;
        const QString code = m_confirmedCode.isEmpty() ? m_buffer.trimmed() : m_confirmedCode;
        m_confirmedCode.clear();
        clearBarcodeBuffer();
        if (!code.isEmpty())
            co_await processBarcode(code);
    } else {
        feedback::warningSnackbar(QStringLiteral("warning"),
                                  QStringLiteral("الاختصار مربوط في الخلفية لكن لم يتم تنفيذ هذا الإجراء في التطبيق بعد"));
    }
    if (self)
        requestBarcodeFocus();
}

// ---- scanner -------------------------------------------------------------------------------------

bool PosHomeController::shouldHandleBarcodeInput() const
{
    if (currentRoute() != kRoute)
        return false;
    if (const auto *search = m_container.find<PosSearchFocusService>(); search && (search->searchMode() || search->hasFocus()))
        return false;
    if (editableTextFocused())
        return false;
    return !(m_sale && m_sale->inlineEditing());
}

void PosHomeController::clearBarcodeBuffer()
{
    m_idleTimer.stop();
    m_buffer.clear();
}

void PosHomeController::captureKey(int key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    if (!shouldHandleBarcodeInput())
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const QString code = m_buffer.trimmed();
        clearBarcodeBuffer();
        if (!code.isEmpty())
            processBarcode(code);
        return;
    }
    if (text.isEmpty() || text == QLatin1String("\n") || text == QLatin1String("\r") || text == QLatin1String("\t"))
        return;
    if (text.size() == 1 && text.at(0).category() == QChar::Other_Control)
        return;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    m_buffer += text;
    m_idleDeferred = false;
    m_idleTimer.start(kIdleFlushMs);
}

void PosHomeController::flushIdleBuffer()
{
    // A flush that comes late finds the application busy since the last key: the scanner's next
    // keys may be waiting to be handled. They are given one more round before the burst ends.
    if (!m_idleDeferred && m_lastKeyMs && kit::Clock::instance().elapsedMs() - *m_lastKeyMs > kKeyGapMs) {
        m_idleDeferred = true;
        m_idleTimer.start(kIdleFlushMs);
        return;
    }
    if (!m_heldKeys.empty()) {
        giveBackHeldKeys();
        return;
    }
    const QString code = m_buffer.trimmed();
    m_buffer.clear();
    if (!code.isEmpty())
        processBarcode(code);
}

bool PosHomeController::isDuplicateBarcode(const QString &code)
{
    const qint64 now = kit::Clock::instance().elapsedMs();
    if (m_lastAcceptedCode && *m_lastAcceptedCode == code && now - m_lastAcceptedMs < kDuplicateWindowMs)
        return true;
    m_lastAcceptedCode = code;
    m_lastAcceptedMs = now;
    return false;
}

void PosHomeController::setProcessing(bool value)
{
    if (m_processing == value)
        return;
    m_processing = value;
    Q_EMIT processingBarcodeChanged();
}

std::optional<PosProductModel> PosHomeController::findLoadedProduct(const QString &code)
{
    auto *catalogue = m_container.find<PosProductController>();
    if (!catalogue)
        return std::nullopt;
    if (catalogue != m_indexedCatalogue) {
        // Each new page of the catalogue is indexed again at the next scan.
        if (m_indexedCatalogue)
            disconnect(m_indexedCatalogue, nullptr, this, nullptr);
        m_indexedCatalogue = catalogue;
        connect(catalogue, &PosProductController::productsChanged, this, [this] { m_codeIndexStale = true; });
        m_codeIndexStale = true;
    }
    if (m_codeIndexStale) {
        m_codeIndex.rebuild(catalogue->products());
        m_codeIndexStale = false;
    }
    return m_codeIndex.find(code);
}

QCoro::Task<void> PosHomeController::processBarcode(QString code)
{
    if (!shouldHandleBarcodeInput())
        co_return;
    co_await addScannedCode(std::move(code), false);
}

QCoro::Task<void> PosHomeController::addScannedCode(QString code, bool held)
{
    code = code.trimmed();
    if (m_processing) {
        // A code read while another is looked up is not added; one read past a dialog or a
        // field is said aloud, since nothing else shows it was read.
        if (held)
            feedback::warningSnackbar(QStringLiteral("warning"), kit::Translations::fill(feedback::translate(QStringLiteral("scan_not_added_busy")),
                                                                                         {{QStringLiteral("code"), code}}));
        co_return;
    }
    if (code.isEmpty() || isDuplicateBarcode(code))
        co_return;
    QPointer<PosHomeController> self(this);
    setProcessing(true);
    KIT_LOG(lcBarcode, QStringLiteral("📦 POS BARCODE SCANNED => ") + code);
    std::exception_ptr failure;
    try {
        std::optional<PosProductModel> product = findLoadedProduct(code);
        QPointer<PosProductController> catalogue = m_container.find<PosProductController>();
        if (!product && catalogue) {
            // The server's suggestions match by its own rule; only the product whose code is
            // exactly the scanned one is taken.
            const std::optional<PosProductModel> suggested = co_await catalogue->findProductByBarcodeFromApi(code);
            if (suggested && PosProductCodeIndex::matches(*suggested, code))
                product = suggested;
        }
        if (!self)
            co_return;
        if (!product) {
            KIT_LOG(lcBarcode, QStringLiteral("⚠️ POS BARCODE NOT FOUND => ") + code);
            feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("no_product_found"));
        } else {
            std::optional<PosProductModel> details;
            if (catalogue)
                details = co_await catalogue->getProductDetails(int(product->variationId));
            if (!self)
                co_return;
            const PosProductModel chosen = details.value_or(*product);
            if (held && chosen.hasModifiers() && dialogOpen()) {
                // Its extras would be asked in a dialog over the one open: it waits for the
                // cashier to close that one and scan it again.
                KIT_LOG(lcBarcode, QStringLiteral("⚠️ POS BARCODE NOT ADDED UNDER A DIALOG => ") + code);
                feedback::warningSnackbar(QStringLiteral("warning"),
                                          kit::Translations::fill(feedback::translate(QStringLiteral("scan_not_added_dialog_open")),
                                                                  {{QStringLiteral("code"), code}}));
            } else if (m_sale) {
                co_await m_sale->cart()->addProductToCart(chosen);
                if (!self)
                    co_return;
                KIT_LOG(lcBarcode, QStringLiteral("✅ POS BARCODE ADDED TO CART => ") + chosen.name + QStringLiteral(" | SKU: ")
                                       + chosen.sku.value_or(QString()));
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        KIT_LOG(lcBarcode, QStringLiteral("❌ POS BARCODE ERROR => ") + errorText(failure));
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("something_went_wrong"));
    }
    setProcessing(false);
    requestBarcodeFocus();
}

void PosHomeController::requestBarcodeFocus()
{
    if (dialogOpen() || editableTextFocused())
        return;
    if (m_sale && m_sale->inlineEditing())
        return;
    auto *keyboard = m_container.find<PosKeyboardFocusService>();
    if (m_sale && m_sale->cart()->selectedLineIndex() >= 0 && m_sale->cart()->selectedLineIndex() < m_sale->cart()->cartLines().size()) {
        if (keyboard)
            keyboard->requestFocus();
        return;
    }
    // The catalogue's search field, once its grid has attached it.
    if (auto *search = m_container.find<PosSearchFocusService>(); search && search->hasField()) {
        search->requestFocus(false);
        return;
    }
    if (keyboard)
        keyboard->requestFocus();
}

// ---- completion and dialogs ----------------------------------------------------------------------

QString PosHomeController::completionRefusal(bool cartEmpty, bool registerOpen, const QList<PosPaymentRow> &payments, bool creditSale,
                                             double finalTotal)
{
    if (cartEmpty)
        return QStringLiteral("cart_empty");
    if (!registerOpen)
        return QStringLiteral("please_open_register_to_proceed");
    if (payments.isEmpty() && !creditSale)
        return QStringLiteral("يرجى إضافة طريقة دفع");
    kit::Decimal paid;
    for (const PosPaymentRow &row : payments)
        paid += PosMoney::exact(row.amount);
    if (!creditSale && PosMoney::exact(finalTotal).isPositive() && !paid.isPositive())
        return QStringLiteral("please_add_payment");
    if (!creditSale && !PosMoney::settle(finalTotal, paid).settled)
        return QStringLiteral("remaining_amount_must_be_paid");
    return {};
}

QCoro::Task<std::optional<PosSaleModel>> PosHomeController::handleCompleteSale()
{
    QPointer<PosHomeController> self(this);
    QPointer<PosSaleController> sale = m_sale;
    if (!sale)
        co_return std::nullopt;
    const bool registerOpen = m_pos && m_pos->isCashRegisterOpen();
    const QString refusal =
        completionRefusal(sale->cart()->cartLines().isEmpty(), registerOpen, sale->cart()->payments(), sale->creditSale(), sale->cart()->finalTotal());
    if (!refusal.isEmpty()) {
        feedback::warningSnackbar(QStringLiteral("warning"), refusal);
        co_return std::nullopt;
    }
    const std::optional<PosSaleModel> created = co_await sale->createSale();
    if (!self || !sale || !created)
        co_return created;
    if (!sale->printing()->autoPrintAfterSale())
        requestCompletionDialog(*sale->printing(), created->id, created->invoiceNo);
    co_return created;
}

QCoro::Task<bool> PosHomeController::completeFromPaymentBar()
{
    QPointer<PosHomeController> self(this);
    const std::optional<PosSaleModel> created = co_await handleCompleteSale();
    // The click on the bar's button took the keyboard with it; the next customer's scan must
    // not end there. A field the cashier went into meanwhile and an open dialog keep it.
    if (self && created)
        requestBarcodeFocus();
    co_return created.has_value();
}

void PosHomeController::requestCompletionDialog(const PosPrintLogic &printing, qint64 saleId, const QString &invoiceNo)
{
    // Both open at once, the later dialog would cover the question the cashier has to answer.
    if (!printing.askingBeforePrinting()) {
        Q_EMIT completionDialogRequested(saleId, invoiceNo);
        return;
    }
    connect(
        &printing, &PosPrintLogic::askingBeforePrintingChanged, this, [this, saleId, invoiceNo] { Q_EMIT completionDialogRequested(saleId, invoiceNo); },
        Qt::SingleShotConnection);
}

void PosHomeController::returnInvoice(const QString &invoiceNo)
{
    KIT_LOG(lcCashier, QStringLiteral("🔎 return search => ") + invoiceNo);
    if (PosReturnController *returns = m_container.find<PosReturnController>())
        returns->validateReturnAndNavigate(invoiceNo);
}

void PosHomeController::openAddProductPage()
{
    QPointer<PosHomeController> self(this);
    [](QPointer<PosHomeController> home) -> QCoro::Task<void> {
        kit::Router *router = nav::router();
        if (!router)
            co_return;
        const QVariant result = co_await router->toNamedForResult(QStringLiteral("/pos-product-form"));
        if (!home)
            co_return;
        if (result.toBool())
            if (auto *catalogue = home->m_container.find<PosProductController>())
                co_await catalogue->loadProducts();
        if (home)
            home->requestBarcodeFocus();
    }(self);
}

void PosHomeController::printCashierReceipt(qint64 saleId)
{
    if (m_sale)
        m_sale->printing()->printCashierReceiptManual(saleId);
}

void PosHomeController::openSaleDetails(qint64 saleId) { nav::toNamed(QStringLiteral("/pos/sales/") + QString::number(saleId)); }

void PosHomeController::openRoute(const QString &route) { nav::toNamed(route); }

void PosHomeController::backToDashboard() { nav::offAllNamed(QStringLiteral("/home_view")); }

void PosHomeController::openCashRegisterDialog()
{
    if (m_cashRegister)
        m_cashRegister->showOpenCashRegisterDialog();
}

void PosHomeController::showCashRegisterDetails()
{
    if (m_cashRegister)
        m_cashRegister->showCashRegisterDetails();
}

PosMultiProductSelectorState *PosHomeController::createMultiProductSelector()
{
    auto *state = new PosMultiProductSelectorState(m_container.find<PosProductController>(), m_sale, this);
    QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);
    return state;
}

PosProductController *PosHomeController::products() const { return m_products; }

PosSearchFocusService *PosHomeController::searchFocus() const { return m_container.find<PosSearchFocusService>(); }
