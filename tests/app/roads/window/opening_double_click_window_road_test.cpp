// A button that opens a dialog, double-clicked with the mouse of the X server as a person's finger
// gives it (the second press 150 ms after the first): the first click opens the dialog, and the
// second, landing where the button was (outside the dialog, or on it), belongs to the opening:
// the dialog stays open. A deliberate click outside it later still closes it, and opened again
// with one click, Escape closes it.
//
// The table holds every popup the application's QML declares that a click outside closes (read
// from the sources): each has its road here, or says why it has none.
#include "app/modules/attachments/controllers/attachments_controller.h"
#include "support/office_road.h"
#include "support/office_server.h"
#include "support/test_env.h"
#include "support/x_road.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

class OpeningRoad;

// A button that opens a popup, and the road to it.
struct Opener {
    const char *declared;             // the popup as the QML declares it: "<file under src/>#<its name or id>"
    void (*reach)(OpeningRoad &road); // the user on the screen with the button
    const char *button;               // the button's objectName
    const char *popup;                // the objectName of the popup it opens
};

void PrintTo(const Opener &opener, std::ostream *out) { *out << opener.declared; }

class OpeningRoad : public test::ThroughX<test::OfficeRoad>
{
public:
    // What the table's roads take.
    using test::OfficeRoad::reach;
    using test::OfficeRoad::useDrawerEntry;
    using test::RoadFixture::app;
    using test::RoadFixture::item;

    QObject *controller() const { return screen() ? screen()->property("controller").value<QObject *>() : nullptr; }

    // The manager on the office's first screen, in `language`.
    void reachTheOffice(const char *language)
    {
        test::serveStaffOffice(business);
        test::serveOutsideServices(business);
        signInStaff(false);
        setLanguage(language);
        launch();
        ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    }
    // The customer on a new attachment's composer.
    void reachTheComposer()
    {
        test::servePersonal(business);
        ASSERT_TRUE(m_documents.isValid());
        test::OfficeRoad::reachTheComposer("ar", m_documents.path());
    }

    // The popup of that name, shown or not.
    QObject *popupNamed(const char *name) const { return window()->findChild<QObject *>(QLatin1String(name)); }
    // Open and at rest: shown, its opening over, not on its way out.
    static bool openAndStaying(const QObject *popup)
    {
        return popup && popup->property("opened").toBool() && !popup->property("leaving").toBool();
    }
    static bool gone(const QPointer<QObject> &popup) { return !popup || !popup->property("visible").toBool(); }

    // A point of the window well away from the popup (whose shade takes the press when it is
    // modal): of the window's corners and the middles of its sides, the one farthest from it.
    QPoint outside(const QObject *popup) const
    {
        const auto *content = popup->property("contentItem").value<QQuickItem *>();
        const QQuickItem *frame = content && content->parentItem() ? content->parentItem() : content;
        const QRectF at = frame ? frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())) : QRectF();
        const qreal w = window()->width(), h = window()->height(), m = 12;
        QPointF best;
        qreal farthest = -1;
        for (const QPointF &point : {QPointF(m, m), QPointF(w - m, m), QPointF(m, h - m), QPointF(w - m, h - m), QPointF(w / 2, h - m),
                                     QPointF(m, h / 2), QPointF(w - m, h / 2)}) {
            const qreal dx = std::max({at.left() - point.x(), 0.0, point.x() - at.right()});
            const qreal dy = std::max({at.top() - point.y(), 0.0, point.y() - at.bottom()});
            if (dx * dx + dy * dy > farthest) {
                farthest = dx * dx + dy * dy;
                best = point;
            }
        }
        return window()->mapToGlobal(best.toPoint());
    }

    // `button`, brought into sight, once it lies at rest in the window: its middle on the screen.
    std::optional<QPoint> buttonAtRest(const char *button)
    {
        QQuickItem *target = waitForItem(QLatin1String(button));
        if (target)
            test::bringIntoSight(target);
        return restingMiddle(target);
    }

    QTemporaryDir m_documents;
};

class OpeningDoubleClickWindowRoadTest : public OpeningRoad, public ::testing::WithParamInterface<Opener>
{
};

const Opener kOpeners[] = {
    // The attachment composer's "Save and PDF" asks the file's name.
    {"app/modules/attachments/views/SaveAttachmentDialog.qml#saveAttachmentDialog",
     [](OpeningRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheComposer());
         qobject_cast<AttachmentsController *>(road.controller())->titleController()->setText(QStringLiteral("Rent"));
     },
     "saveButton", "saveAttachmentDialog"},
    // The composer's toolbar: the font, size and heading menus and the search box.
    {"app/modules/attachments/views/AttachmentEditorToolbar.qml#fontMenu", [](OpeningRoad &road) { ASSERT_NO_FATAL_FAILURE(road.reachTheComposer()); },
     "toolFont", "fontMenu"},
    {"app/modules/attachments/views/AttachmentEditorToolbar.qml#sizeMenu", [](OpeningRoad &road) { ASSERT_NO_FATAL_FAILURE(road.reachTheComposer()); },
     "toolSize", "sizeMenu"},
    {"app/modules/attachments/views/AttachmentEditorToolbar.qml#headerMenu",
     [](OpeningRoad &road) { ASSERT_NO_FATAL_FAILURE(road.reachTheComposer()); }, "toolHeader", "headerMenu"},
    {"app/modules/attachments/views/AttachmentEditorToolbar.qml#searchBox",
     [](OpeningRoad &road) { ASSERT_NO_FATAL_FAILURE(road.reachTheComposer()); }, "toolSearch", "searchBox"},
    // The assistant's information button.
    {"app/modules/chatbot/views/ChatBotScreen.qml#chatInfoDialog",
     [](OpeningRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheOffice("en"));
         road.app->router().toNamed(QStringLiteral("/chatbot"));
         ASSERT_TRUE(road.reach(QStringLiteral("ChatBotScreen")));
     },
     "chatInfo", "chatInfoDialog"},
    // The profile's "Delete account" asks first.
    {"app/modules/home/views/ProfileView.qml#confirmDeleteDialog",
     [](OpeningRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheOffice("ar"));
         ASSERT_TRUE(road.useDrawerEntry(QStringLiteral("profile")));
         ASSERT_TRUE(road.reach(QStringLiteral("ProfileView"), [&road] { return road.item(QStringLiteral("deleteAccountButton")) != nullptr; }));
     },
     "deleteAccountButton", "confirmDeleteDialog"},
    // A transfer's delete asks first (the dialog host's question).
    {"app/shared/widgets/RootDialogs.qml#confirmDialog",
     [](OpeningRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheOffice("en"));
         ASSERT_TRUE(road.useDrawerEntry(QStringLiteral("drawer_transfers")));
         ASSERT_TRUE(road.reach(QStringLiteral("TransfersView"), [&road] { return road.item(QStringLiteral("deleteTransfer")) != nullptr; }));
     },
     "deleteTransfer", "confirmDialog"},
    // The side menu of the staff's home, by its header's button.
    {"app/shared/DrawerPanel.qml#sideMenu", [](OpeningRoad &road) { ASSERT_NO_FATAL_FAILURE(road.reachTheOffice("en")); }, "menuButton",
     "sideMenu"},
};

// Popups a click outside closes that no road here opens, and why.
const std::pair<const char *, const char *> kNotDriven[] = {
    // Opened by an answer of the server or a step of a controller, never by a press of its own.
    {"app/shared/widgets/RootDialogs.qml#errorDialog", "opened by a failure a controller reports, not by a press"},
    {"app/shared/widgets/RootDialogs.qml#statusDialog", "opened by a controller's step, not by a press"},
    {"app/shared/widgets/RootDialogs.qml#successDialog", "opened by a success a controller reports, not by a press"},
    // Filling the window: no click lands outside it.
    {"app/modules/settings/views/SettingsView.qml#supportPage", "fills the window: no click lands outside it"},
    // Not driven through the X server yet: each is an AppDialog, AppPopup, AppDrawer or AppMenu, which
    // the rows above drive, and its road has still to be written.
    {"app/modules/age_time_calc/views/NumberBox.qml#picker", "road not written yet"},
    {"app/modules/age_time_calc/views/ResultDialog.qml#dialog", "road not written yet"},
    {"app/modules/chart_of_accounts/views/ChartOfAccountsView.qml#menu", "road not written yet"},
    {"app/modules/client_account/views/ClientAccountView.qml#addEntryDialog", "road not written yet"},
    {"app/modules/client_account/views/ClientAccountView.qml#sourceMenu", "road not written yet"},
    {"app/modules/financial_goals/views/GoalDateWheelSheet.qml#goalDateSheet", "road not written yet"},
    {"app/modules/invoice/views/AddInvoiceView.qml#printMenu", "road not written yet"},
    {"app/modules/personal_ledger/views/ContactFilterSheet.qml#contactFilterSheet", "road not written yet"},
    {"app/modules/pos/cashier/views/PosHomeAppBar.qml#locationMenu", "road not written yet"},
    {"app/modules/pos/cashier/views/PosHomeView.qml#customerDialog", "road not written yet"},
    {"app/modules/pos/catalogue/views/PosDiscountFormView.qml#categoryPicker", "road not written yet"},
    {"app/modules/pos/catalogue/views/PosDiscountFormView.qml#datePicker", "road not written yet"},
    {"app/modules/pos/catalogue/views/PosDiscountFormView.qml#productPicker", "road not written yet"},
    {"app/modules/pos/catalogue/views/PosDiscountListView.qml#deleteDialog", "road not written yet"},
    {"app/modules/pos/catalogue/views/PosDiscountListView.qml#discountDetails", "road not written yet"},
    {"app/modules/pos/catalogue/views/PosMultiProductSelectorDialog.qml#PosMultiProductSelectorDialog", "road not written yet"},
    {"app/modules/pos/catalogue/views/PosProductOpeningStockSheet.qml#openingStock", "road not written yet"},
    {"app/modules/pos/office/views/PosExpenseDialog.qml#expenseDialog", "road not written yet"},
    {"app/modules/pos/office/views/PosOpenRegisterDialog.qml#openRegisterDialog", "road not written yet"},
    {"app/modules/pos/printing/views/PosPrinterDiscoverySection.qml#roleMenu", "road not written yet"},
    {"app/modules/pos/printing/views/PosSettingsView.qml#editDialog", "road not written yet"},
    {"app/modules/pos/returns/views/PosDirectReturnProductPicker.qml#PosDirectReturnProductPicker", "road not written yet"},
    {"app/modules/pos/returns/views/PosSaleDetailsView.qml#deleteDialog", "road not written yet"},
    {"app/modules/pos/returns/views/PosSaleListView.qml#filtersDialog", "road not written yet"},
    {"app/modules/pos/returns/views/PosSaleListView.qml#saleMenu", "road not written yet"},
    {"app/modules/pos/returns/views/PosSalePaymentDialog.qml#PosSalePaymentDialog", "road not written yet"},
    {"app/modules/pos/sale/views/ModifierSelectionDialog.qml#ModifierSelectionDialog", "road not written yet"},
    {"app/modules/pos/sale/views/PosCashierSessionsDialog.qml#PosCashierSessionsDialog", "road not written yet"},
    {"app/modules/pos/sale/views/PosCustomerListView.qml#addCustomerDialog", "road not written yet"},
    {"app/modules/pos/sale/views/PosInvoiceDiscountDialog.qml#PosInvoiceDiscountDialog", "road not written yet"},
    {"app/modules/pos/sale/views/PosLineValueDialog.qml#dialog", "road not written yet"},
    {"app/modules/pos/sale/views/PosRestaurantSelectors.qml#tableDialog", "road not written yet"},
    {"app/modules/pos/sale/views/PosRestaurantSelectors.qml#waiterDialog", "road not written yet"},
    {"app/modules/report/views/ReportDateField.qml#picker", "road not written yet"},
    {"app/modules/transaction/views/MapTransactionDialog.qml#mapDialog", "road not written yet"},
    {"app/shared/widgets/DatePickerDialog.qml#datePicker", "road not written yet"},
    {"app/shared/widgets/dialogs/ChoiceSheet.qml#choiceSheet", "road not written yet"},
    {"app/shared/widgets/inputs/SearchPicker.qml#pickerSheet", "road not written yet"},
    {"app/shared/widgets/inputs/TimePickerDialog.qml#timePickerDialog", "road not written yet"},
};

// ---- the popups the QML declares -------------------------------------------------------------

// The types that are popups: Qt's own, the shared ones built on them, and a file's inline
// components built on either.
const QStringList kPopupTypes = {QStringLiteral("Popup"),     QStringLiteral("Dialog"),   QStringLiteral("Drawer"),
                                 QStringLiteral("Menu"),      QStringLiteral("AppPopup"), QStringLiteral("AppDialog"),
                                 QStringLiteral("AppDrawer"), QStringLiteral("AppMenu")};

struct Declared {
    QString key;       // "<file under src/>#<its objectName, or its id>"
    QString type;      // as declared
    bool closesOutside; // its close policy takes a click outside (Qt's default does)
};

// Every popup declared in the QML under src/ (inline components' declarations are not popups
// until made, and the shared popups' own files declare the types the others use).
std::vector<Declared> declaredPopups()
{
    std::vector<Declared> found;
    for (const test::SourceFile &source : test::sourceFiles({QStringLiteral("*.qml")})) {
        if (kPopupTypes.contains(QFileInfo(source.file).baseName()))
            continue;
        const QStringList lines = source.text.split(QLatin1Char('\n'));
        QStringList types = kPopupTypes;
        static const QRegularExpression component(QStringLiteral(R"(^\s*component\s+(\w+)\s*:\s*(\w+)\s*\{)"));
        for (const QString &line : lines) {
            const QRegularExpressionMatch m = component.match(line);
            if (m.hasMatch() && kPopupTypes.contains(m.captured(2)))
                types.append(m.captured(1));
        }
        const QRegularExpression declaration(QStringLiteral(R"(^\s*(%1)\s*\{)").arg(types.join(QLatin1Char('|'))));
        for (qsizetype at = 0; at < lines.size(); ++at) {
            const QRegularExpressionMatch m = declaration.match(lines[at]);
            if (!m.hasMatch())
                continue;
            // Its own lines (one brace deep): its id and close policy.
            QString id, name, policy;
            int depth = 0;
            for (qsizetype i = at; i < lines.size(); ++i) {
                if (depth == 1) {
                    static const QRegularExpression idLine(QStringLiteral(R"(^\s*id:\s*(\w+))"));
                    static const QRegularExpression nameLine(QStringLiteral(R"re(^\s*objectName:\s*"(\w+)")re"));
                    static const QRegularExpression policyLine(QStringLiteral(R"(^\s*closePolicy:\s*(.*)$)"));
                    if (const QRegularExpressionMatch idm = idLine.match(lines[i]); idm.hasMatch() && id.isEmpty())
                        id = idm.captured(1);
                    if (const QRegularExpressionMatch nm = nameLine.match(lines[i]); nm.hasMatch() && name.isEmpty())
                        name = nm.captured(1);
                    if (const QRegularExpressionMatch pm = policyLine.match(lines[i]); pm.hasMatch())
                        policy = pm.captured(1);
                }
                depth += int(lines[i].count(QLatin1Char('{'))) - int(lines[i].count(QLatin1Char('}')));
                if (depth <= 0)
                    break;
            }
            const QString key = source.file + QLatin1Char('#') + (!name.isEmpty() ? name : !id.isEmpty() ? id : QStringLiteral("line%1").arg(at + 1));
            found.push_back({key, m.captured(1), policy.isEmpty() || policy.contains(QLatin1String("CloseOnPressOutside"))});
        }
    }
    return found;
}

const Opener *openerOf(const QString &key)
{
    for (const Opener &opener : kOpeners)
        if (key == QLatin1String(opener.declared))
            return &opener;
    return nullptr;
}

const char *whyNotDriven(const QString &key)
{
    for (const auto &[declared, why] : kNotDriven)
        if (key == QLatin1String(declared))
            return why;
    return nullptr;
}

// Every popup a click outside closes has its road here or says why not, and none is listed that
// the QML does not declare (or that a click outside does not close).
TEST(OpeningDoubleClickTable, EveryPopupAClickOutsideClosesIsInTheTable)
{
    std::set<QString> closable;
    for (const Declared &popup : declaredPopups())
        if (popup.closesOutside)
            closable.insert(popup.key);
    ASSERT_FALSE(closable.empty()) << "no popup found under " << test::sourceDir().toStdString();
    for (const QString &key : closable)
        EXPECT_TRUE(openerOf(key) || whyNotDriven(key)) << key.toStdString() << ": a click outside closes it, and no road here opens it";
    for (const Opener &opener : kOpeners)
        EXPECT_TRUE(closable.count(QLatin1String(opener.declared))) << opener.declared << " is not a popup a click outside closes";
    for (const auto &[declared, why] : kNotDriven)
        EXPECT_TRUE(closable.count(QLatin1String(declared))) << declared << " is not a popup a click outside closes";
}

// Each popup is one the shared widgets make (they take the second press of an opening double
// click as the opening's): Qt's own popups are used only to build them.
TEST(OpeningDoubleClickTable, EveryPopupIsASharedOne)
{
    for (const Declared &popup : declaredPopups())
        EXPECT_TRUE(popup.type.startsWith(QLatin1String("App")) || !kPopupTypes.contains(popup.type))
            << popup.key.toStdString() << " is a " << popup.type.toStdString() << ", not one of the shared popups";
}

TEST_P(OpeningDoubleClickWindowRoadTest, TheSecondClickOfTheOpeningLeavesThePopupOpen)
{
    const Opener &opener = GetParam();
    ASSERT_NO_FATAL_FAILURE(opener.reach(*this));
    const std::optional<QPoint> button = buttonAtRest(opener.button);
    ASSERT_TRUE(button.has_value()) << opener.button;

    // A popup made once for its screen is seen closing: one that closes on the second press and
    // opens again on its release (the press reaches its button beneath) has still closed.
    QObject *made = popupNamed(opener.popup);
    const std::unique_ptr<QSignalSpy> closings(made ? new QSignalSpy(made, SIGNAL(aboutToHide())) : nullptr);
    // Both presses through the X server, the second 150 ms after the first by its clock. A starved
    // X server may stamp the second later than a double click's interval: the two are then two
    // clicks, not the double click this road is about, and it is sent again.
    QPointer<QObject> popup;
    bool doubleClicked = false;
    for (int attempt = 0; attempt < 5 && !doubleClicked; ++attempt) {
        if (attempt > 0) {
            popup = popupNamed(opener.popup);
            if (!gone(popup)) {
                ASSERT_TRUE(x().send({{QStringLiteral("Escape"), 0}}));
            }
            ASSERT_TRUE(waitFor([&] { return gone(popup); })) << "Escape left " << opener.popup << " open";
            if (closings)
                closings->clear();
        }
        test::Releases releases(window());
        x().doubleClick(*button, 150);
        ASSERT_TRUE(waitFor([&] { return releases.count >= 2; })) << "the two presses did not reach the window";
        doubleClicked = releases.doubleClicked;
    }
    ASSERT_TRUE(doubleClicked) << "the X server never stamped the two presses within a double click's interval";
    ASSERT_TRUE(waitFor([&] {
        popup = popupNamed(opener.popup);
        return popup && (openAndStaying(popup) || popup->property("leaving").toBool() || !popup->property("visible").toBool());
    })) << opener.popup << " did not open";
    EXPECT_TRUE(openAndStaying(popup)) << "the second click closed " << opener.popup;
    EXPECT_TRUE(!closings || closings->isEmpty()) << "the second click closed " << opener.popup << " (and opened it again)";
    shoot(QStringLiteral("road-opening-double-click-%1").arg(QLatin1String(opener.popup)));

    // A click outside, later, is the user's own: it closes the popup.
    {
        test::Releases releases(window());
        x().click(outside(popup));
        ASSERT_TRUE(waitFor([&] { return releases.count >= 1; }));
    }
    EXPECT_TRUE(waitFor([&] { return gone(popup); })) << "a later click outside left " << opener.popup << " open";

    // Opened again with one click, Escape closes it.
    ASSERT_TRUE(waitFor([&] { return !popup || !popup->property("visible").toBool(); }));
    const std::optional<QPoint> again = buttonAtRest(opener.button);
    ASSERT_TRUE(again.has_value()) << opener.button;
    x().click(*again);
    ASSERT_TRUE(waitFor([&] {
        popup = popupNamed(opener.popup);
        return openAndStaying(popup);
    })) << opener.popup << " did not open again";
    ASSERT_TRUE(x().send({{QStringLiteral("Escape"), 0}}));
    EXPECT_TRUE(waitFor([&] { return gone(popup); })) << "Escape left " << opener.popup << " open";
    expectNoQmlProblems();
}

INSTANTIATE_TEST_SUITE_P(Openers, OpeningDoubleClickWindowRoadTest, ::testing::ValuesIn(kOpeners),
                         [](const ::testing::TestParamInfo<Opener> &info) {
                             std::string name = info.param.popup;
                             return name;
                         });

} // namespace
