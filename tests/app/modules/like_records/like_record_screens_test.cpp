// A new record sent behind a lost answer, and a like one another till made meanwhile: every screen
// that adds such records names the one found and waits for its user's word, whichever road it
// took, and the word settles it ("that is mine": nothing more sent; "not mine: send mine": the
// user's own sent once).
#include "app/core/services/file_picker.h"
#include "app/core/services/kot_printing_service.h"
#include "app/modules/attachments/controllers/attachments_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_add_edit_discount_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/printing/controllers/pos_printer_settings_controller.h"
#include "app/modules/pos/returns/controllers/pos_sale_payment_form.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/preferences_store.h"
#include "support/doubt_roads.h"
#include "support/lost_answer.h"
#include "support/pos_fixture.h"
#include "support/record_book.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

using test::Loss;

class NoFilePicker : public FilePicker
{
public:
    QCoro::Task<QStringList> pickFiles(QString, QStringList) override { co_return QStringList(); }
};

// A press whose answer is not looked at.
QCoro::Task<void> saved(QCoro::Task<bool> saving) { co_await std::move(saving); }

// A screen as its user meets it: its save pressed with what the form holds, and its notice.
struct Screen {
    virtual ~Screen() = default;
    virtual QCoro::Task<void> press() = 0;
    virtual ChangeNotice *notice() = 0;
};

// What the server holds of a screen's records: none again, the next change's answer lost (the
// change recorded or not), and how many records it holds.
struct Served {
    std::function<void()> reset;
    std::function<void(bool recorded)> loseNext;
    std::function<int()> held;
};

class LikeRecordScreensTest : public test::PosFixture
{
public:
    using test::PosFixture::answer;
    using test::PosFixture::envelope;

    LikeRecordScreensTest()
    {
        env.prefs().setString(QStringLiteral("token"), QStringLiteral("T-1"));
        env.prefs().setInt(QStringLiteral("location_id"), 3);
    }

    // A list kept by the server, added to by POST `addPath`, listed by GET `listPath` as `list`
    // makes it of the records.
    Served book(const QString &listPath, const QString &addPath, std::function<kit::Json(const kit::Json &)> list,
                std::function<kit::Json(const kit::Json &body, qint64 id)> record)
    {
        test::RecordBook held(server, listPath, addPath,
                                    {.list = std::move(list), .record = std::move(record), .answer = [](const kit::Json &r) { return envelope(r); }});
        return {[held]() mutable { held.reset(); }, [held](bool recorded) mutable { held.loseNext(recorded, Loss::closedUnanswered); },
                [held] { return held.size(); }};
    }
    FilePicker *filePicker() { return &picker; }
    // A written PDF for the attachments' save to upload.
    QString pdf() { return test::fileWith(QDir(documents.path()).filePath(QStringLiteral("report.pdf")), "%PDF-1.4 report"); }
    test::LoopbackServer &loopback() { return server; }

private:
    NoFilePicker picker;
    QTemporaryDir documents;
};

// Sale 2, a draft of 100, with the payments the server holds.
kit::Json saleJson(const kit::Json &payments)
{
    return {{"id", 2}, {"invoice_no", "INV-0052"}, {"status", "draft"}, {"payment_status", "due"}, {"final_total", 100},
            {"transaction_date", "2026-01-01 08:00:00"}, {"payment_lines", payments}};
}

struct CustomerScreen : Screen {
    PosCustomerController customers{kit::Container::instance()};
    QCoro::Task<void> press() override
    {
        return customers.addCustomerAsync(PosCustomerController::createBody(QStringLiteral("Sara"), QStringLiteral("0550001"), {}, {}));
    }
    ChangeNotice *notice() override { return customers.changeNotice(); }
};

struct DiscountScreen : Screen {
    PosAddEditDiscountController form;
    DiscountScreen()
    {
        form.setName(QStringLiteral("Eid"));
        form.setAmount(QStringLiteral("5"));
        form.setSelectedLocationId(1);
    }
    QCoro::Task<void> press() override { return form.onSubmit(); }
    ChangeNotice *notice() override { return form.changeNotice(); }
};

struct PrinterScreen : Screen {
    PosPrinterSettingsController printers;
    QCoro::Task<void> press() override
    {
        return printers.addPrinter(SavedPrinter{QStringLiteral("local"), QStringLiteral("Bar"), PrinterConnectionType::network, QStringLiteral("127.0.0.1")});
    }
    ChangeNotice *notice() override { return printers.changeNotice(); }
};

struct PaymentScreen : Screen {
    PosSaleController sales{kit::Container::instance()};
    PosSalePaymentForm form;
    PaymentScreen()
    {
        test::run(sales.history()->loadSalesList(true));
        EXPECT_EQ(sales.history()->salesList().size(), 1);
        test::run(form.prepare(&sales, sales.history()->salesList().at(0)));
    }
    QCoro::Task<void> press() override
    {
        form.amountField()->setText(QStringLiteral("40"));
        return saved(form.save());
    }
    ChangeNotice *notice() override { return form.notice(); }
};

struct AttachmentScreen : Screen {
    explicit AttachmentScreen(FilePicker *picker, QString pdf) : page(picker), file(std::move(pdf)) {}
    AttachmentsController page;
    QString file;
    QCoro::Task<void> press() override { return page.uploadAndClose(file, QStringLiteral("report")); }
    ChangeNotice *notice() override { return page.changeNotice(); }
};

struct ScreenCase {
    const char *name;
    // Serves the screen's records and makes what the screen needs; then each call of `open`
    // opens the screen anew.
    std::function<Served(LikeRecordScreensTest &)> serve;
    std::function<std::unique_ptr<Screen>(LikeRecordScreensTest &)> open;
    // How the like record is named.
    QString named;
};

// The attachments the user's library holds; an upload's next answer lost on request.
Served attachmentLibrary(test::LoopbackServer &server)
{
    struct Library {
        std::mutex mutex;
        kit::Json files = kit::Json::array();
        test::AnswerToLose lost;
    };
    auto library = std::make_shared<Library>();
    server.on("GET", "/api/user/attachments", [library](const test::RecordedRequest &) {
        std::lock_guard lock(library->mutex);
        return test::ScriptedReply{200, kit::dumpJson({{"success", true}, {"data", library->files}})};
    });
    server.on("POST", "/api/attachments", [library](const test::RecordedRequest &request) {
        std::lock_guard lock(library->mutex);
        return library->lost.answer([&] {
            const kit::Json file{{"id", 100 + int(library->files.size())},
                                 {"file_name", kit::toStd(request.part("file")->filename)},
                                 {"file_path", "attachments/x.pdf"}};
            library->files.push_back(file);
            return test::ScriptedReply{200, kit::dumpJson({{"success", true}, {"data", file}})};
        });
    });
    return {[library] {
                std::lock_guard lock(library->mutex);
                library->files = kit::Json::array();
            },
            [library](bool recorded) {
                std::lock_guard lock(library->mutex);
                library->lost.loseNext(test::lostAnswer(Loss::closedUnanswered), recorded);
            },
            [library] {
                std::lock_guard lock(library->mutex);
                return int(library->files.size());
            }};
}

const ScreenCase kScreens[] = {
    {"POS customers",
     [](LikeRecordScreensTest &t) {
         return t.book(QStringLiteral("/api/pos/v1/customers"), QStringLiteral("/api/pos/v1/customers"),
                           [](const kit::Json &records) { return LikeRecordScreensTest::envelope(records); },
                           [](const kit::Json &body, qint64 id) { return kit::Json{{"id", id}, {"name", body.value("name", "")}, {"mobile", body["mobile"]}}; });
     },
     [](LikeRecordScreensTest &) -> std::unique_ptr<Screen> { return std::make_unique<CustomerScreen>(); }, QStringLiteral("#100")},
    {"discount rules",
     [](LikeRecordScreensTest &t) {
         const Served served = t.book(
             QStringLiteral("/api/pos/v1/discounts"), QStringLiteral("/api/pos/v1/discounts"),
             [](const kit::Json &records) { return LikeRecordScreensTest::envelope(records); },
             [](const kit::Json &body, qint64 id) { return test::ruleJson(id, QString::fromStdString(body.value("name", "")), 1, "fixed", 5); });
         kit::Container::instance().put(std::make_unique<PosDiscountController>());
         return served;
     },
     [](LikeRecordScreensTest &) -> std::unique_ptr<Screen> { return std::make_unique<DiscountScreen>(); }, QStringLiteral("#100")},
    {"printers",
     [](LikeRecordScreensTest &t) {
         t.answer("GET", QStringLiteral("/printers/settings"), LikeRecordScreensTest::envelope(kit::Json::object()));
         t.answer("GET", QStringLiteral("/brands"), LikeRecordScreensTest::envelope(kit::Json::array()));
         KotPrintingService::registerLazily();
         kit::Container::instance().put(std::make_unique<PosProductController>());
         return t.book(QStringLiteral("/api/pos/v1/printers"), QStringLiteral("/api/pos/v1/printers"),
                           [](const kit::Json &records) { return LikeRecordScreensTest::envelope(records); },
                           [](const kit::Json &body, qint64 id) {
                               return kit::Json{{"id", id}, {"name", body.value("name", "")}, {"type", "network"}, {"address", body.value("address", "")}};
                           });
     },
     [](LikeRecordScreensTest &) -> std::unique_ptr<Screen> { return std::make_unique<PrinterScreen>(); }, QStringLiteral("#100")},
    {"sale payments",
     [](LikeRecordScreensTest &t) {
         t.answer("GET", "/sales", LikeRecordScreensTest::envelope(kit::Json::array({saleJson(kit::Json::array())})));
         t.answer("GET", "/payments/options",
                      LikeRecordScreensTest::envelope({{"accounts_by_method", {{"cash", {{{"id", 11}, {"name", "Drawer"}}}}}}, {"default_accounts", {{"cash", "11"}}}}));
         return t.book(QStringLiteral("/api/pos/v1/sales/2"), QStringLiteral("/api/pos/v1/sales/2/payments"),
                           [](const kit::Json &records) { return LikeRecordScreensTest::envelope(saleJson(records)); },
                           [](const kit::Json &body, qint64 id) {
                               return kit::Json{{"id", id}, {"amount", body.value("amount", 0.0)}, {"method", body.value("method", "cash")}};
                           });
     },
     [](LikeRecordScreensTest &) -> std::unique_ptr<Screen> { return std::make_unique<PaymentScreen>(); }, QStringLiteral("#100 · 40.00")},
    {"attachments",
     [](LikeRecordScreensTest &t) { return attachmentLibrary(t.loopback()); },
     [](LikeRecordScreensTest &t) -> std::unique_ptr<Screen> { return std::make_unique<AttachmentScreen>(t.filePicker(), t.pdf()); },
     QStringLiteral("report.pdf")},
};

} // namespace

// Each screen's own record lost unrecorded, then a like one made by another till: pressed again
// on the same screen, on the screen opened again and after a restart, the one found is named and
// nothing is sent; "that is mine" sends nothing more, "not mine: send mine" sends the user's own
// once.
TEST_F(LikeRecordScreensTest, ALikeRecordOfAnotherTillIsNamedAndTheUsersWordSettlesIt)
{
    LikeRecordScreensTest &table = *this;
    for (const ScreenCase &screenCase : kScreens) {
        const Served served = screenCase.serve(table);
        for (const test::DoubtRoad road : test::kDoubtRoads) {
            for (const Appeared word : {Appeared::yes, Appeared::no}) {
                SCOPED_TRACE(std::string(screenCase.name) + ", " + test::doubtRoadName(road) + (word == Appeared::yes ? ", mine" : ", not mine"));
                served.reset();
                std::unique_ptr<Screen> screen = screenCase.open(table);
                served.loseNext(false);
                test::run(screen->press());
                ASSERT_TRUE(screen->notice() && screen->notice()->inDoubt());
                {
                    const test::AnotherDevice another;
                    std::unique_ptr<Screen> otherTill = screenCase.open(table);
                    test::run(otherTill->press());
                }
                ASSERT_EQ(served.held(), 1) << "the other till's";
                if (road != test::DoubtRoad::sameForm) {
                    ASSERT_TRUE(test::leaveScreens(road, screen->notice(), [&screen] { screen.reset(); }));
                    screen = screenCase.open(table);
                }

                test::run(screen->press());
                EXPECT_EQ(served.held(), 1) << "nothing sent while the one found waits for the word";
                ASSERT_TRUE(screen->notice()->inDoubt());
                EXPECT_TRUE(screen->notice()->likeRecord().startsWith(screenCase.named)) << screen->notice()->likeRecord().toStdString();

                test::run(screen->notice()->settleByHand(word));
                EXPECT_FALSE(screen->notice()->inDoubt());
                EXPECT_EQ(served.held(), word == Appeared::yes ? 1 : 2) << "the user's own sent once when not theirs";
            }
        }
    }
}

// Sent again on the user's word and its answer lost again, recorded or not: "send it anyway" over
// the change in doubt, and "not mine: send mine" over a like record another till made. What was
// sent this time may have been saved: the notice shows it in doubt again and says so, never that
// nothing was sent (a user told so would enter it again: two records).
TEST_F(LikeRecordScreensTest, AChangeSentAgainWhoseAnswerIsLostAgainIsInDoubtAgain)
{
    LikeRecordScreensTest &table = *this;
    for (const ScreenCase &screenCase : kScreens) {
        const Served served = screenCase.serve(table);
        for (const bool overALikeRecord : {false, true}) {
            for (const bool recorded : {false, true}) {
                SCOPED_TRACE(std::string(screenCase.name) + (overALikeRecord ? ", not mine: send mine" : ", send it anyway")
                             + (recorded ? ", recorded" : ", not recorded"));
                served.reset();
                std::unique_ptr<Screen> screen = screenCase.open(table);
                served.loseNext(false);
                test::run(screen->press());
                ASSERT_TRUE(screen->notice() && screen->notice()->inDoubt());
                if (overALikeRecord) {
                    {
                        const test::AnotherDevice another;
                        std::unique_ptr<Screen> otherTill = screenCase.open(table);
                        test::run(otherTill->press());
                    }
                    test::run(screen->press());
                    ASSERT_FALSE(screen->notice()->likeRecord().isEmpty());
                }
                const int before = served.held();

                served.loseNext(recorded);
                notices.clear();
                test::run(screen->notice()->settleByHand(Appeared::no));
                EXPECT_EQ(served.held(), before + (recorded ? 1 : 0)) << "sent again once";
                EXPECT_TRUE(screen->notice()->inDoubt()) << "what was sent this time may have been saved";
                EXPECT_TRUE(screen->notice()->likeRecord().isEmpty());
                EXPECT_TRUE(notices.has(feedback::Kind::lastingNotice, "warning", "change_may_have_been_saved"));
                QStringList told{screen->notice()->message()};
                for (const feedback::Notice &notice : notices.notices())
                    told << notice.message;
                for (const QString &text : told)
                    EXPECT_FALSE(text.startsWith(QLatin1String("change_not_saved")) || text == QLatin1String("change_taken_as_saved"))
                        << text.toStdString();
            }
        }
    }
}
