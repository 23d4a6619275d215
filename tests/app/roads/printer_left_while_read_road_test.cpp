// A printer added on a slow server and the printers left with their back arrow while they are read
// before the printer goes out: the printer goes out once all the same and the user is told how it
// ended, on the screen they went to. Nothing of the screen that went is touched meanwhile (the
// sanitizer build names any such touch).
#include "app/modules/pos/printing/controllers/pos_printer_settings_controller.h"
#include "kit/router.h"
#include "support/office_road.h"

#include <QPointer>
#include <QQuickItem>
#include <ostream>

namespace {

struct AddAnswer {
    const char *name;
    int status;
    const char *body;
};

void PrintTo(const AddAnswer &answer, std::ostream *out) { *out << answer.name; }

class PrinterLeftWhileReadRoadTest : public test::OfficeRoad, public ::testing::WithParamInterface<AddAnswer>
{
protected:
    int sent(const char *method) const
    {
        int count = 0;
        for (const test::RecordedRequest &request : business.server.requests())
            count += request.method == QLatin1String(method) && request.path == QLatin1String("/api/pos/v1/printers");
        return count;
    }
    // The snackbars and notices told so far, as the window's host counts them.
    int told() const
    {
        QQuickItem *host = item(QStringLiteral("rootSnackbar"));
        QObject *snackbars = host ? host->property("host").value<QObject *>() : nullptr;
        return snackbars ? snackbars->property("serial").toInt() : -1;
    }
};

TEST_P(PrinterLeftWhileReadRoadTest, BackWhileThePrintersAreReadSendsThePrinterOnceAndTellsHowItEnded)
{
    test::serveStaffOffice(business);
    test::serveOutsideServices(business);
    business.servePos();
    business.server.on("POST", "/api/pos/v1/printers", GetParam().status, GetParam().body);
    signInStaff(false);
    setLanguage("en");
    launch();
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    ASSERT_TRUE(app->router().toNamed(QStringLiteral("/pos/printers")));
    QPointer<PosPrinterSettingsController> printers;
    ASSERT_TRUE(reach(QStringLiteral("PosPrinterSettingsView"), [&] {
        printers = qobject_cast<PosPrinterSettingsController *>(screen()->property("controller").value<QObject *>());
        return printers && printers->brandsStatus() == StatusRequest::success;
    }));
    ASSERT_TRUE(click(QStringLiteral("addPrinterButton")));
    for (const auto &[field, text] : {std::pair{"printerName", QStringLiteral("Bar")}, std::pair{"printerAddress", QStringLiteral("127.0.0.1")}}) {
        ASSERT_TRUE(click(QString::fromLatin1(field)));
        type(text);
    }
    business.server.clearRequests();
    business.server.holdNextAnswer(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/printers"));
    ASSERT_TRUE(click(QStringLiteral("saveAddPrinter")));
    ASSERT_TRUE(waitFor([this] { return sent("GET") >= 1; })) << "the printers were not read before the add";
    // The dialog gone, the back arrow is there to press.
    ASSERT_TRUE(waitFor([this] {
        const QObject *dialog = window()->findChild<QObject *>(QStringLiteral("addPrinterDialog"));
        return dialog && !dialog->property("visible").toBool();
    }));
    ASSERT_TRUE(goBack(QStringLiteral("EmployeeDashboard")));
    ASSERT_TRUE(waitFor([&] { return printers.isNull(); })) << "the printers' screen did not go";
    EXPECT_EQ(sent("POST"), 0);

    const int toldBefore = told();
    business.server.releasePiece();
    ASSERT_TRUE(waitFor([&] { return sent("POST") >= 1 && told() > toldBefore; })) << "the printer did not go out, or the user was told nothing";
    EXPECT_EQ(sent("POST"), 1);
    EXPECT_EQ(screen()->objectName(), QStringLiteral("EmployeeDashboard")) << "the add moved the user";
    expectNoQmlProblems();
}

const AddAnswer kAnswers[] = {
    {"made", 200, R"({"success":true,"data":{"id":41}})"},
    {"refused", 422, R"({"success":false,"message":"Name taken"})"},
};

INSTANTIATE_TEST_SUITE_P(Roads, PrinterLeftWhileReadRoadTest, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<AddAnswer> &info) { return std::string(info.param.name); });

} // namespace
