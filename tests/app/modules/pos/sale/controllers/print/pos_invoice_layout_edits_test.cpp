// The receipt footer and logo of the POS settings against the loopback server: the layout the
// server answers with is kept, a failure keeps what was there, no location sends nothing.
#include "app/core/functions/user_feedback.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "support/pos_fixture.h"

#include <QImage>
#include <QTemporaryDir>

using namespace test;

namespace {

// Drives the invoice layout edits of the printing part (footer text, logo upload, logo removal)
// against a loopback server, and checks the request sent, the layout kept and the notice shown. A
// test first sets the reply for POST /invoice-layout, then runs the edit, then reads the recorded
// posts and the printing getters. Steps within a test build on each other: the kept layout and the
// recorded posts carry over from one edit to the next.
class PosInvoiceLayoutEditsTest : public PosFixture
{
protected:
    // The open register is served before the engine starts, so its replies are in place for
    // whatever startup asks for.
    void SetUp() override
    {
        serveOpenRegister();
        startEngine();
    }

    // The plain footer is null, so a footer read back later can only come from footer_text. The
    // layout id 4 differs from location 1, which lets a test tell the two ids apart.
    kit::Json layoutReply(const char *footer, const char *logo)
    {
        return {{"success", true},
                {"data", {{"id", 4}, {"name", "Main"}, {"footer_text", footer}, {"footer_text_plain", nullptr}, {"logo", logo}}}};
    }
    QList<RecordedRequest> layoutPosts() const { return requestsTo("POST", QStringLiteral("/invoice-layout")); }
};

} // namespace

TEST_F(PosInvoiceLayoutEditsTest, TheFooterIsSavedOnTheServerAndItsAnswerKept)
{
    // The failure comes first, while no layout is held, so an empty invoiceLayout() afterwards
    // shows that the failed edit stored nothing.
    answer("POST", QStringLiteral("/invoice-layout"), {{"message", "down"}}, 500);
    EXPECT_FALSE(run(sale->printing()->updateInvoiceFooterOnServer(QStringLiteral("شكراً لزيارتكم"))));
    EXPECT_FALSE(sale->printing()->invoiceLayout());
    EXPECT_TRUE(notices.has(feedback::Kind::errorSnackbar, feedback::translate(QStringLiteral("error")),
                            QStringLiteral("فشل تحديث تذييل الفاتورة")));

    answer("POST", QStringLiteral("/invoice-layout"), layoutReply("شكراً لزيارتكم", "https://shop.example/logo.png"));
    // An empty footer is sent while the reply carries a text, so the footer found below must be
    // the server's answer and not an echo of the argument.
    EXPECT_TRUE(run(sale->printing()->updateInvoiceFooterOnServer(QString())));
    // Two posts, because the one answered with 500 was recorded too.
    ASSERT_EQ(layoutPosts().size(), 2);
    // An empty footer is sent as an empty footer_text.
    EXPECT_EQ(bodyOf(layoutPosts().last()), kit::Json({{"location_id", 1}, {"footer_text", ""}}));
    EXPECT_EQ(sale->printing()->invoiceFooterText(), QStringLiteral("شكراً لزيارتكم"));
    EXPECT_EQ(sale->printing()->invoiceLogoUrl(), QStringLiteral("https://shop.example/logo.png"));
    // The cache key is the location id 1 from the request, not the layout id 4 from the reply.
    EXPECT_TRUE(sale->printing()->invoiceLayoutCache().contains(1));
    EXPECT_TRUE(notices.has(feedback::Kind::successSnackbar, feedback::translate(QStringLiteral("success")),
                            QStringLiteral("تم تحديث تذييل الفاتورة")));
}

TEST_F(PosInvoiceLayoutEditsTest, TheLogoIsUploadedAndRemoved)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("logo.png"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // The upload needs a real image on disk, so the test stops here if it can't be written. The
    // temporary directory removes it at the end.
    ASSERT_TRUE(picture.save(file));

    answer("POST", QStringLiteral("/invoice-layout"), layoutReply("", "https://shop.example/new.png"));
    EXPECT_TRUE(run(sale->printing()->uploadInvoiceLogoToServer(file)));
    const RecordedRequest upload = layoutPosts().last();
    ASSERT_TRUE(upload.part(QStringLiteral("logo")));
    // Parts of a form upload are raw bytes, so the location is compared with the text "1", where
    // the JSON bodies carry the number 1.
    EXPECT_EQ(upload.part(QStringLiteral("location_id"))->content, QByteArray("1"));
    EXPECT_EQ(upload.part(QStringLiteral("show_logo"))->content, QByteArray("1"));
    EXPECT_EQ(sale->printing()->invoiceLogoUrl(), QStringLiteral("https://shop.example/new.png"));

    answer("POST", QStringLiteral("/invoice-layout"), layoutReply("", ""));
    EXPECT_TRUE(run(sale->printing()->removeInvoiceLogoFromServer()));
    EXPECT_EQ(bodyOf(layoutPosts().last()), kit::Json({{"location_id", 1}, {"remove_logo", true}}));
    // The previous step left new.png as the logo, so an empty address shows that the removal's
    // answer replaced it.
    EXPECT_EQ(sale->printing()->invoiceLogoUrl(), QString());
    EXPECT_TRUE(sale->printing()->logoCache().isEmpty());

    // A refusal changes nothing and shows the failure.
    answer("POST", QStringLiteral("/invoice-layout"), {{"message", "no"}}, 403);
    EXPECT_FALSE(run(sale->printing()->removeInvoiceLogoFromServer()));
    EXPECT_EQ(notices.last()->message, QStringLiteral("فشل حذف شعار الفاتورة"));
}

TEST_F(PosInvoiceLayoutEditsTest, WithoutALocationNothingIsSent)
{
    kit::Container isolated;
    // The printing part on its own, with no POS context to name a location.
    PosPrintLogic printing(isolated);
    // Startup in SetUp may have sent requests of its own; clearing them makes the empty list below
    // speak for these calls alone.
    server.clearRequests();
    EXPECT_FALSE(printing.canEditInvoiceLayout());
    EXPECT_FALSE(run(printing.updateInvoiceFooterOnServer(QStringLiteral("x"))));
    EXPECT_FALSE(run(printing.removeInvoiceLogoFromServer()));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(notices.last()->kind, feedback::Kind::warningSnackbar);
    EXPECT_EQ(notices.last()->message, QStringLiteral("الفرع غير محدد"));
}
