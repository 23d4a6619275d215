#include "app/modules/pos/cashier/controllers/pos_home_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/session_service.h"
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
#include "app/modules/pos/catalogue/controllers/pos_search_focus_service.h"
#include "kit/log.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "kit/translations.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <utility>

namespace {
Q_LOGGING_CATEGORY(lcCashier, "qalvorin.pos.cashier")
Q_LOGGING_CATEGORY(lcShortcut, "qalvorin.pos.shortcut")

// The till is reading its payment accounts (a command that pays waits for them).
bool readingPaymentOptions(const PosHomeBottomBarState *bar) { return bar && bar->loadingOptions(); }

// The till is reading its customers with none chosen yet (a command that sells waits for the
// one the till chooses from them).
bool choosingTheCustomer(const PosSaleController *sale, const PosCustomerController *customers)
{
    return sale && customers && !sale->selectedCustomer() && customers->statusRequest() == StatusRequest::loading;
}

// The window's overlay, where its dialogs open.
QQuickItem *overlayOf(const QQuickWindow *window)
{
    if (QQuickItem *root = window ? window->contentItem() : nullptr)
        for (QQuickItem *layer : root->childItems())
            if (layer->inherits("QQuickOverlay"))
                return layer;
    return nullptr;
}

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
    m_scans = new PosScanLanding(container, m_sale, this);
    m_bottomBar = new PosHomeBottomBarState(m_sale, m_pos, [this] { return completeFromPaymentBar(); }, this);
    // The commands pressed while the payment accounts or the customers were read act now that
    // they are known.
    const auto readyToSell = [this] {
        if (!gettingReadyToSell() && !m_waitingCommands.isEmpty())
            runWaitingCommands();
    };
    connect(m_bottomBar, &PosHomeBottomBarState::optionsStateChanged, this, readyToSell);
    if (m_customers)
        connect(m_customers, &PosCustomerController::statusRequestChanged, this, readyToSell);
    m_keys.setDelivery([this](QKeyEvent &key) {
        // Keys held back and shown typed go where they were typed: a field, a dialog; where no
        // field takes them (the till's key listener, a button, nothing) they are the till's own.
        if (tillCaptures()) {
            if (const std::optional<QString> code = m_keys.capture(key))
                processBarcode(*code);
            return true;
        }
        if (!m_window)
            return false;
        QCoreApplication::sendEvent(m_window, &key);
        return true;
    });
    connect(&m_keys, &PosKeyReader::codeCompleted, this, [this](const QString &code) { processBarcode(code); });
    connect(&m_keys, &PosKeyReader::heldScanRead, this, &PosHomeController::takeHeldScan);
    if (m_sale) {
        // Once the question before printing is answered the keyboard goes back where the next
        // scan lands (unless a dialog that follows it has taken it).
        connect(m_sale->printing(), &PosPrintLogic::askingBeforePrintingChanged, this, [this] {
            if (!askingBeforePrinting())
                QMetaObject::invokeMethod(this, &PosHomeController::requestBarcodeFocus, Qt::QueuedConnection);
        });
        connect(m_sale, &PosSaleController::cartQuestionClosed, this, &PosHomeController::requestBarcodeFocus, Qt::QueuedConnection);
        // A code read again once its sale has gone out, or in another cart, is the next item,
        // never a repeat of the reading before.
        connect(m_sale, &PosSaleController::submittingChanged, this, [this] { m_keys.forgetLastCode(); });
        connect(m_sale, &PosSaleController::currentSessionIdChanged, this, [this] { m_keys.forgetLastCode(); });
        connect(m_sale->cart()->cartLinesModel(), &QAbstractItemModel::modelReset, this, [this] { m_keys.forgetLastCode(); });
        connect(m_sale->cart()->cartLinesModel(), &QAbstractItemModel::rowsRemoved, this, [this] { m_keys.forgetLastCode(); });
        // The cart a command waits on: other lines, other quantities, another cart in hand.
        QAbstractItemModel *lines = m_sale->cart()->cartLinesModel();
        connect(lines, &QAbstractItemModel::modelReset, this, &PosHomeController::cartChanged);
        connect(lines, &QAbstractItemModel::layoutChanged, this, &PosHomeController::cartChanged);
        connect(lines, &QAbstractItemModel::rowsInserted, this, &PosHomeController::cartChanged);
        connect(lines, &QAbstractItemModel::rowsRemoved, this, &PosHomeController::cartChanged);
        connect(lines, &QAbstractItemModel::rowsMoved, this, &PosHomeController::cartChanged);
        connect(lines, &QAbstractItemModel::dataChanged, this, &PosHomeController::cartChanged);
        connect(m_sale, &PosSaleController::currentSessionIdChanged, this, &PosHomeController::cartChanged);
    }
    // A command pressed before the sign-out never acts for the next user.
    if (auto *session = container.find<SessionService>())
        connect(session, &SessionService::signingOutChanged, this, [this, session] {
            if (session->signingOut())
                dropWaitingCommands(QStringLiteral("waiting_command_signed_out"));
        });
    if (kit::Router *router = nav::router())
        connect(router, &kit::Router::currentChanged, this, &PosHomeController::lookAtTheTill, Qt::QueuedConnection);
    if (auto *search = container.find<PosSearchFocusService>()) {
        // The commands pressed after a code typed in the search act now that it has landed or
        // been told.
        connect(search, &PosSearchFocusService::codesLookedUp, this, &PosHomeController::codeLanded);
    }
    if (m_pos) {
        connect(m_pos, &PosController::locationIdChanged, this, &PosHomeController::locationChanged);
        connect(m_pos->locationsModel(), &QAbstractItemModel::modelReset, this, &PosHomeController::locationChanged);
        connect(m_pos, &PosController::shortcutsStatusChanged, this, [this] {
            if (m_pos && m_pos->shortcutsStatus() != StatusRequest::loading && !m_waitingCommands.isEmpty())
                runWaitingCommands();
        });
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
        // A dialog opened over the till while commands wait drops them, also one closed again
        // before they could run.
        if (QQuickItem *overlay = overlayOf(window)) {
            connect(overlay, &QQuickItem::visibleChildrenChanged, this, &PosHomeController::lookAtTheTill,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
            connect(overlay, &QQuickItem::childrenChanged, this, &PosHomeController::lookAtTheTill,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        }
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
    m_keys.reset();
    dropWaitingCommands(QStringLiteral("waiting_command_till_left"));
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
    if (!PosKeyReader::typesACharacter(event) || event.isAutoRepeat())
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

std::optional<QString> PosHomeController::shortcutAction(const PosKeyReader::Reading &reading)
{
    if (reading.kind != PosKeyReader::Kind::command || !m_pos)
        return std::nullopt;
    QString tried = reading.shortcut;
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
    if (event.type() != QEvent::KeyPress || currentRoute() != kRoute)
        return false;
    const PosKeyReader::Reading reading = m_keys.read(event, {holdsScans(), editableTextFocused(), tillCaptures()});
    if (reading.kind == PosKeyReader::Kind::scan)
        takeHeldScan(reading.code);
    if (reading.kind == PosKeyReader::Kind::ignored || reading.kept())
        return reading.kept();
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
        m_keys.clear();
        if (!event.isAutoRepeat() && shortcutAction(reading) == QStringLiteral("cancel_action")) {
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
    KIT_LOG(lcShortcut, QStringLiteral("SHORTCUT STRING => ") + (reading.shortcut.isEmpty() ? QStringLiteral("null") : reading.shortcut));
    if (waitsForTheShortcuts(event, reading)) {
        keepWaiting(reading);
        return true;
    }
    if (const std::optional<QString> action = shortcutAction(reading)) {
        // A scanner's closing Enter bound to confirm_action still confirms the code it ends.
        const QString confirmed = *action == QLatin1String("confirm_action") ? m_keys.buffer().trimmed() : QString();
        m_keys.clear();
        if (aCodeIsOnItsWay() || gettingReadyToSell() || !m_waitingCommands.isEmpty()) {
            // A command pressed after a code (scanned, or typed in the search and entered) acts
            // once that code has landed or been told (F9 sells what was read before it), and
            // after the commands waiting before it; one pressed while the till reads its payment
            // accounts or its customers acts once they are known (F9 pays into the default cash
            // account, for the customer the till chose).
            PosKeyReader::Reading waiting = reading;
            waiting.code = confirmed;
            keepWaiting(waiting);
            return true;
        }
        m_confirmedCode = confirmed;
        handleShortcutAction(*action);
        return false;
    }
    if (shouldHandleBarcodeInput())
        if (const std::optional<QString> code = m_keys.capture(event))
            processBarcode(*code);
    return false;
}

bool PosHomeController::waitsFor(TillWait wait) const
{
    switch (wait) {
    case TillWait::scanLanding:
        return m_processing;
    case TillWait::typedCode: {
        const auto *search = m_container.find<PosSearchFocusService>();
        return search && search->lookingUpACode();
    }
    case TillWait::shortcuts:
        return m_pos && m_pos->shortcutsStatus() == StatusRequest::loading;
    case TillWait::paymentAccounts:
        return readingPaymentOptions(m_bottomBar);
    case TillWait::customers:
        return choosingTheCustomer(m_sale, m_customers);
    }
    return false;
}

bool PosHomeController::gettingReadyToSell() const { return waitsFor(TillWait::paymentAccounts) || waitsFor(TillWait::customers); }

bool PosHomeController::aCodeIsOnItsWay() const { return waitsFor(TillWait::scanLanding) || waitsFor(TillWait::typedCode); }

bool PosHomeController::waitsForTheShortcuts(const QKeyEvent &event, const PosKeyReader::Reading &reading) const
{
    // While the till's shortcuts load, a function key (or, where no field takes it, a
    // combination with Ctrl, Alt or Meta) is kept and runs once they are known.
    if (reading.kind != PosKeyReader::Kind::command || !m_pos || m_pos->shortcutsStatus() != StatusRequest::loading)
        return false;
    return (event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F35)
           || (!editableTextFocused() && (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)));
}

void PosHomeController::runWaitingCommands()
{
    // Only on the till they were pressed on.
    judgeTheCart(false);
    // In the order pressed; one that reads a code (Enter confirming what was typed) holds the
    // rest until that code has landed.
    QPointer<PosHomeController> self(this);
    const auto ready = [this] { return std::none_of(kTillWaits.begin(), kTillWaits.end(), [this](TillWait wait) { return waitsFor(wait); }); };
    while (self && !m_waitingCommands.isEmpty() && ready()) {
        const PosKeyReader::Reading reading = m_waitingCommands.takeFirst().reading;
        if (const std::optional<QString> action = shortcutAction(reading)) {
            m_confirmedCode = reading.code;
            handleShortcutAction(*action);
        }
        // What it did at once is part of the till the commands pressed after it were pressed on.
        if (self)
            m_judgedCart = cartPrint();
    }
}

void PosHomeController::keepWaiting(PosKeyReader::Reading reading)
{
    int codesAhead = (waitsFor(TillWait::scanLanding) ? 1 : 0) + (waitsFor(TillWait::typedCode) ? 1 : 0);
    for (const WaitingCommand &waiting : std::as_const(m_waitingCommands))
        codesAhead += waiting.reading.code.isEmpty() ? 0 : 1;
    if (m_waitingCommands.isEmpty())
        m_judgedCart = cartPrint();
    // Every command still waiting was pressed on the till in hand (any other change has dropped
    // it): the same command with the same codes ahead is the same press again.
    for (const WaitingCommand &waiting : std::as_const(m_waitingCommands))
        if (waiting.reading.shortcut == reading.shortcut && waiting.reading.code == reading.code && waiting.codesAhead == codesAhead)
            return;
    m_waitingCommands.append({std::move(reading), codesAhead});
}

void PosHomeController::cartChanged()
{
    if (m_waitingCommands.isEmpty() || m_cartJudgeDue)
        return;
    // A code landing changes the cart and ends in the same turn; the change is judged after it.
    m_cartJudgeDue = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_cartJudgeDue = false;
            judgeTheCart(false);
        },
        Qt::QueuedConnection);
}

void PosHomeController::judgeTheCart(bool codeLanded)
{
    if (m_waitingCommands.isEmpty())
        return;
    const QString cart = cartPrint();
    const bool changed = cart != m_judgedCart;
    m_judgedCart = cart;
    QList<WaitingCommand> dropped;
    for (auto waiting = m_waitingCommands.begin(); waiting != m_waitingCommands.end();) {
        // A code's landing belongs to the cart of a command pressed while it was on its way;
        // any other change is a cart the command was not pressed on.
        if (codeLanded && waiting->codesAhead > 0) {
            --waiting->codesAhead;
            ++waiting;
        } else if (changed) {
            dropped << *waiting;
            waiting = m_waitingCommands.erase(waiting);
        } else {
            ++waiting;
        }
    }
    tellDropped(dropped, QStringLiteral("waiting_command_cart_changed"));
    lookAtTheTill();
}

void PosHomeController::lookAtTheTill()
{
    if (m_waitingCommands.isEmpty())
        return;
    if (currentRoute() != kRoute)
        dropWaitingCommands(QStringLiteral("waiting_command_till_left"));
    else if (cover() == PosTillCover::dialog || askingBeforePrinting())
        dropWaitingCommands(QStringLiteral("waiting_command_till_covered"));
}

void PosHomeController::dropWaitingCommands(const QString &why)
{
    tellDropped(std::exchange(m_waitingCommands, {}), why);
}

void PosHomeController::tellDropped(const QList<WaitingCommand> &dropped, const QString &why)
{
    if (dropped.isEmpty())
        return;
    QStringList keys;
    for (const WaitingCommand &waiting : dropped)
        keys << waiting.reading.shortcut;
    const QString pressed = keys.join(QStringLiteral(", "));
    KIT_LOG(lcShortcut, QStringLiteral("⏹ WAITING COMMANDS DROPPED => ") + pressed + QStringLiteral(" | ") + why);
    const QString reason = feedback::translate(why);
    const QString told = kit::Translations::fill(feedback::translate(QStringLiteral("waiting_command_dropped")),
                                                 {{QStringLiteral("key"), pressed}, {QStringLiteral("why"), reason}});
    feedback::warningSnackbar(QStringLiteral("warning"), told);
}

void PosHomeController::codeLanded()
{
    if (m_waitingCommands.isEmpty())
        return;
    judgeTheCart(true);
    if (!m_waitingCommands.isEmpty())
        runWaitingCommands();
}

QString PosHomeController::cartPrint() const
{
    if (!m_sale)
        return {};
    // Each line by its own object: a line removed and the same product rung up again is another
    // line (every change is judged in its own turn, so an object's place is never reused unseen).
    QString print = m_sale->currentSessionId();
    for (const PosCartLine &line : m_sale->cart()->cartLines())
        print += QLatin1Char('|') + QString::number(quintptr(line.get()), 16) + QLatin1Char('x') + QString::number(line->quantity(), 'g', 17);
    return print;
}

bool PosHomeController::figureFieldFocused() const
{
    if (m_env.dialogOpen)
        return m_env.figureFieldFocused && m_env.figureFieldFocused();
    const QQuickItem *focused = m_window ? m_window->activeFocusItem() : nullptr;
    return focused && editableTextFocused()
           && (focused->property("inputMethodHints").toInt() & (Qt::ImhFormattedNumbersOnly | Qt::ImhDigitsOnly));
}

bool PosHomeController::tillCaptures() const
{
    return cover() == PosTillCover::none && !askingBeforePrinting() && !editableTextFocused();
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
    // On the till the reader decides every burst itself, whatever has the keyboard: the search
    // field, a figure field, the key listener, a button, or nothing.
    return true;
}

void PosHomeController::takeHeldScan(const QString &code)
{
    KIT_LOG(lcPosBarcode, QStringLiteral("📦 POS BARCODE READ PAST WHAT HOLDS THE KEYBOARD => ") + code);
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
        m_keys.clear();
        if (dialogOpen())
            Q_EMIT closeDialogRequested();
        else if (m_window && m_window->contentItem())
            m_window->contentItem()->forceActiveFocus(Qt::OtherFocusReason);
    } else if (actionKey == QLatin1String("confirm_action")) {
        if (dialogOpen())
            co_return;
        const QString code = m_confirmedCode.isEmpty() ? m_keys.buffer().trimmed() : m_confirmedCode;
        m_confirmedCode.clear();
        m_keys.clear();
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

void PosHomeController::setProcessing(bool value)
{
    if (m_processing == value)
        return;
    m_processing = value;
    Q_EMIT processingBarcodeChanged();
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
        // A code read while another is looked up is not added, and is said aloud: nothing
        // else shows it was read.
        if (!code.isEmpty())
            feedback::warningSnackbar(QStringLiteral("warning"), kit::Translations::fill(feedback::translate(QStringLiteral("scan_not_added_busy")),
                                                                                         {{QStringLiteral("code"), code}}));
        co_return;
    }
    if (code.isEmpty() || m_keys.isDuplicate(code))
        co_return;
    QPointer<PosHomeController> self(this);
    setProcessing(true);
    const std::function<bool()> underADialog = [self] { return self && self->dialogOpen(); };
    co_await m_scans->land(code, held, underADialog);
    if (!self)
        co_return;
    setProcessing(false);
    requestBarcodeFocus();
    // The commands pressed after the code act now that it has landed or been told.
    codeLanded();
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
