// A like record named on each screen that adds such records, on the real window at 1366 x 768 in
// Arabic and English: the notice, its question and its buttons ("that is mine", "not mine: send
// mine") whole inside the window and over none of the screen's fields. With QALVORIN_SCREENSHOTS
// set to a folder, each is also saved there as a picture.
#include "app/modules/attachments/controllers/attachments_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_add_edit_discount_controller.h"
#include "app/modules/pos/printing/controllers/pos_printer_settings_controller.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "kit/container.h"
#include "kit/preferences_store.h"
#include "support/notice_in_sight.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

kit::Json envelope(const kit::Json &data) { return {{"success", true}, {"data", data}}; }
const test::ScriptedReply kLost{.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = QStringLiteral("text/html")};

class LikeRecordNoticesViewTest;

// A screen: its route, the list the server keeps (`listPath`, as `list` gives it with the like
// record or without) and where its records are added; how the screen sends its record once
// (`press`), where its notice shows and what it must stay clear of.
struct NoticeCase {
    const char *name;
    const char *route;
    const char *listPath;
    std::function<kit::Json(bool liked)> list;
    const char *addPath;
    std::function<void(LikeRecordNoticesViewTest &)> press;
    // The item the notice lies in (a dialog's), the window's when empty.
    const char *within;
    QStringList clear;
};

class LikeRecordNoticesViewTest : public ::testing::TestWithParam<std::tuple<int, const char *>>, public test::ScreenFixture
{
public:
    LikeRecordNoticesViewTest()
    {
        env.prefs().setString(QStringLiteral("token"), QStringLiteral("T-1"));
        env.prefs().setInt(QStringLiteral("location_id"), 1);
        pos("GET", "/cash-register/status", {{"success", false}});
        pos("GET", "/locations", envelope({{{"id", 1}, {"name", "الفرع الرئيسي"}}}));
        pos("GET", "/brands", envelope(kit::Json::array()));
        pos("GET", "/printers/settings", envelope(kit::Json::object()));
        pos("GET", "/payments/options",
            envelope({{"accounts_by_method", {{"cash", {{{"id", 11}, {"name", "الصندوق"}}}}}}, {"default_accounts", {{"cash", 11}}}}));
        pos("GET", "/sales", envelope(kit::Json::array({sale(false)})));
    }
    void pos(const char *method, const char *path, const kit::Json &body)
    {
        server.on(QString::fromLatin1(method), QStringLiteral("/api/pos/v1") + QLatin1String(path), 200, kit::dumpJson(body));
    }
    // Sale 77, 230 due, paid in full when `liked`.
    static kit::Json sale(bool liked)
    {
        kit::Json payments = kit::Json::array();
        if (liked)
            payments.push_back({{"id", 100}, {"amount", 230}, {"method", "cash"}, {"is_return", 0}});
        return {{"id", 77}, {"invoice_no", "INV-77"}, {"status", "final"}, {"payment_status", "due"},
                {"transaction_date", "2026-01-01 09:12:00"}, {"final_total", 230}, {"payment_lines", payments}};
    }
    template <class T>
    static T *found() { return kit::Container::instance().find<T>(); }
    QString pdf() { return test::fileWith(QDir(documents.path()).filePath(QStringLiteral("report.pdf")), "%PDF-1.4 report"); }
    void click(const char *name)
    {
        QQuickItem *button = nullptr;
        ASSERT_TRUE(test::waitUntil([&] { return (button = item(QString::fromLatin1(name))) != nullptr; })) << name;
        QMetaObject::invokeMethod(button, "clicked");
    }

    QTemporaryDir documents;
};

const NoticeCase kNoticeCases[] = {
    {"customers", "/pos/customers", "/api/pos/v1/customers",
     [](bool liked) { return envelope(liked ? kit::Json::array({{{"id", 100}, {"name", "Sara"}, {"mobile", nullptr}}}) : kit::Json::array()); },
     "/api/pos/v1/customers",
     [](LikeRecordNoticesViewTest &t) {
         if (!t.item(QStringLiteral("customerNameField")))
             t.click("addCustomerButton");
         ASSERT_TRUE(test::waitUntil([&t] { return t.item(QStringLiteral("customerNameField")) != nullptr; }));
         t.item(QStringLiteral("customerNameField"))->setProperty("text", QStringLiteral("Sara"));
         t.click("addCustomerConfirm");
     },
     "addCustomerDialogContent", {QStringLiteral("customerNameField"), QStringLiteral("addCustomerConfirm")}},
    {"discount rules", "/pos/discounts/form", "/api/pos/v1/discounts",
     [](bool liked) { return envelope(liked ? kit::Json::array({{{"id", 100}, {"name", "Eid"}, {"priority", 1}, {"discount_type", "fixed"}, {"discount_amount", 5}}}) : kit::Json::array()); },
     "/api/pos/v1/discounts",
     [](LikeRecordNoticesViewTest &t) {
         auto *form = LikeRecordNoticesViewTest::found<PosAddEditDiscountController>();
         ASSERT_TRUE(form);
         form->setName(QStringLiteral("Eid"));
         form->setAmount(QStringLiteral("5"));
         form->setSelectedLocationId(1);
         t.click("saveDiscountButton");
     },
     "", {QStringLiteral("nameField"), QStringLiteral("saveDiscountButton")}},
    {"printers", "/pos/printers", "/api/pos/v1/printers",
     [](bool liked) {
         return envelope(liked ? kit::Json::array({{{"id", 100}, {"name", "Bar"}, {"type", "network"}, {"address", "127.0.0.1"}}}) : kit::Json::array());
     },
     "/api/pos/v1/printers",
     [](LikeRecordNoticesViewTest &) {
         auto *printers = LikeRecordNoticesViewTest::found<PosPrinterSettingsController>();
         ASSERT_TRUE(printers);
         printers->addPrinter(SavedPrinter{QStringLiteral("local"), QStringLiteral("Bar"), PrinterConnectionType::network, QStringLiteral("127.0.0.1")});
     },
     "", {QStringLiteral("addPrinterButton")}},
    {"sale payments", "/pos/sales", "/api/pos/v1/sales/77", [](bool liked) { return envelope(LikeRecordNoticesViewTest::sale(liked)); },
     "/api/pos/v1/sales/77/payments",
     [](LikeRecordNoticesViewTest &t) {
         if (!t.item(QStringLiteral("amountField"))) {
             // A payment opens on a sale the list holds: the list has been read first.
             ASSERT_TRUE(test::waitUntil([&t] { return t.item(QStringLiteral("saleCard")) != nullptr; }));
             QMetaObject::invokeMethod(t.item(QStringLiteral("PosSaleListView")), "openPayment", Q_ARG(QVariant, QVariant(qint64(77))));
         }
         // The 230 the dialog offers.
         ASSERT_TRUE(test::waitUntil([&t] {
             return t.item(QStringLiteral("amountField")) && t.item(QStringLiteral("amountField"))->property("text").toString() == "230.00"
                 && t.item(QStringLiteral("saveButton"))->isEnabled();
         }));
         t.click("saveButton");
     },
     "", {QStringLiteral("amountField"), QStringLiteral("methodBox"), QStringLiteral("accountBox"), QStringLiteral("noteField"), QStringLiteral("saveButton")}},
    {"attachments", "/attachments", "/api/user/attachments",
     [](bool liked) {
         return envelope(liked ? kit::Json::array({{{"id", 100}, {"file_name", "report.pdf"}, {"file_path", "attachments/x.pdf"}}}) : kit::Json::array());
     },
     "/api/attachments",
     [](LikeRecordNoticesViewTest &t) {
         auto *page = LikeRecordNoticesViewTest::found<AttachmentsController>();
         ASSERT_TRUE(page);
         page->uploadAndClose(t.pdf(), QStringLiteral("report"));
     },
     "", {QStringLiteral("documentTitleField"), QStringLiteral("saveButton")}},
};

} // namespace

// Each screen's record sent once behind a lost answer; then a like record shows on the server and
// the screen's save is pressed again: the record found is named, and the notice with its question,
// both answers and a message below them is in sight.
TEST_P(LikeRecordNoticesViewTest, TheLikeRecordIsNamedInSight)
{
    const NoticeCase &screen = kNoticeCases[std::get<0>(GetParam())];
    const char *language = std::get<1>(GetParam());
    auto liked = std::make_shared<std::atomic_bool>(false);
    server.on(QStringLiteral("GET"), QString::fromLatin1(screen.listPath), [liked, list = screen.list](const test::RecordedRequest &) {
        return test::ScriptedReply{.body = kit::dumpJson(list(*liked))};
    });
    server.on(QStringLiteral("POST"), QString::fromLatin1(screen.addPath), kLost);
    start(QString::fromLatin1(screen.route), language, [] { return true; });
    ASSERT_TRUE(app && app->window());
    app->window()->resize(1366, 768);
    test::processEvents(200);

    screen.press(*this);
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("lookAgainButton")) != nullptr; })) << "the record in doubt";
    *liked = true;
    test::processEvents(300);
    screen.press(*this);
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("notMineButton")) != nullptr; })) << "the like record named";
    test::processEvents(300);

    QQuickItem *within = *screen.within ? item(QString::fromLatin1(screen.within)) : nullptr;
    QQuickItem *notice = item(QStringLiteral("changeDoubtNotice"), within);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(item(QStringLiteral("thatIsMineButton"), notice));
    const QString named = screen.route == QLatin1String("/attachments") ? QStringLiteral("report.pdf") : QStringLiteral("#100");
    EXPECT_TRUE(item(QStringLiteral("changeDoubtText"), notice)->property("text").toString().contains(named));
    // A message below the question too: the notice at its largest.
    test::growNoticeToItsLargest(notice);
    QList<QQuickItem *> clear;
    for (const QString &name : screen.clear)
        clear << item(name);
    const QStringList faults = test::noticeOutOfSight(notice, app->window()->size(), clear);
    EXPECT_TRUE(faults.isEmpty()) << test::faultLines(faults);
    shoot(QStringLiteral("like_record_%1_%2").arg(QString::fromLatin1(screen.name).replace(QLatin1Char(' '), QLatin1Char('_')), QString::fromLatin1(language)));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, LikeRecordNoticesViewTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kNoticeCases))), ::testing::Values("ar", "en")),
                         [](const ::testing::TestParamInfo<std::tuple<int, const char *>> &info) {
                             std::string name = kNoticeCases[std::get<0>(info.param)].name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name + "_" + std::get<1>(info.param);
                         });
