// A product saved on a slow server and the form left with Escape while its name is checked, through
// the real window: the product goes out once all the same and the user is told it was saved; a
// name the check finds taken tells plainly that nothing was sent. Nothing of the form that went is
// touched meanwhile (the sanitizer build names any such touch).
#include "kit/form_text_field.h"
#include "kit/router.h"
#include "support/office_road.h"
#include "support/product_form_data.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <ostream>

namespace {

struct NameCheck {
    const char *name;
    bool taken;
};

void PrintTo(const NameCheck &check, std::ostream *out) { *out << check.name; }

class ProductLeftWhileCheckedRoadTest : public test::OfficeRoad, public ::testing::WithParamInterface<NameCheck>
{
protected:
    int productPosts() const
    {
        int count = 0;
        for (const test::RecordedRequest &request : business.server.requests())
            count += request.method == QLatin1String("POST") && request.path == QLatin1String("/api/pos/v1/product-management");
        return count;
    }
    bool asked(const char *path) const
    {
        for (const test::RecordedRequest &request : business.server.requests())
            if (request.path == QLatin1String(path))
                return true;
        return false;
    }
    // The snackbars and notices told so far, as the window's host counts them.
    int told() const
    {
        QQuickItem *host = item(QStringLiteral("rootSnackbar"));
        QObject *snackbars = host ? host->property("host").value<QObject *>() : nullptr;
        return snackbars ? snackbars->property("serial").toInt() : -1;
    }
};

TEST_P(ProductLeftWhileCheckedRoadTest, EscapeWhileTheNameIsCheckedSendsTheProductOnceOrSaysNothingWasSent)
{
    const NameCheck &check = GetParam();
    test::serveStaffOffice(business);
    test::serveOutsideServices(business);
    business.servePos();
    const kit::Json formData = test::productFormData();
    business.server.on("GET", "/api/pos/v1/product-management/form-data", 200, kit::dumpJson({{"data", formData}}));
    const QByteArray answer = check.taken ? R"({"success":true,"data":{"exists":true}})" : R"({"success":true,"data":{"exists":false}})";
    test::ScriptedReply slow{200, {}};
    slow.pieces = {answer.left(answer.size() - 1), answer.right(1)};
    business.server.on("POST", "/api/pos/v1/product-management/check-name", slow);
    business.server.on("POST", "/api/pos/v1/product-management", 201, R"({"success":true,"message":"Product saved"})");
    signInStaff(false);
    setLanguage("en");
    launch();
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    ASSERT_TRUE(app->router().toNamed(QStringLiteral("/pos-product-form")));
    ASSERT_TRUE(reach(QStringLiteral("PosProductFormView")));
    QPointer<QObject> form = screen()->property("controller").value<QObject *>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(waitFor([&] { return form->property("hasFormData").toBool(); }));
    auto *name = form->property("nameController").value<kit::FormTextField *>();
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("Cola"));
    business.server.clearRequests();

    // The form scrolled down to its Save, as far as it goes.
    QQuickItem *scroller = waitForItem(QStringLiteral("formScroller"));
    ASSERT_NE(scroller, nullptr);
    QQuickItem *save = waitForItem(QStringLiteral("saveButton"));
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(waitFor([&] {
        scroller->setProperty("contentY", std::max(0.0, scroller->property("contentHeight").toReal() - scroller->height()));
        const QPointF middle = save->mapToScene(QPointF(save->width() / 2, save->height() / 2));
        return middle.y() > 0 && middle.y() < window()->height();
    })) << "Save cannot be brought into the window";
    click(save);
    ASSERT_TRUE(waitFor([this] { return asked("/api/pos/v1/product-management/check-name"); })) << "the name was not checked";
    const int toldBefore = told();
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return form.isNull(); })) << "Escape did not leave the form";
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    EXPECT_EQ(productPosts(), 0);

    business.server.releasePiece();
    ASSERT_TRUE(waitFor([&] { return told() > toldBefore; })) << "the user was told nothing";
    EXPECT_EQ(productPosts(), check.taken ? 0 : 1);
    EXPECT_EQ(screen()->objectName(), QStringLiteral("EmployeeDashboard")) << "the save moved the user";
    expectNoQmlProblems();
}

const NameCheck kChecks[] = {{"name_free", false}, {"name_taken", true}};

INSTANTIATE_TEST_SUITE_P(Roads, ProductLeftWhileCheckedRoadTest, ::testing::ValuesIn(kChecks),
                         [](const ::testing::TestParamInfo<NameCheck> &info) { return std::string(info.param.name); });

} // namespace
