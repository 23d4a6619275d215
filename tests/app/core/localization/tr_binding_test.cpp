// The root view installs the tables; QML bindings that call Tr.t follow the language.
#include "app/my_app.h"
#include "kit/key_value_store.h"
#include "kit/translations.h"
#include "support/test_env.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlApplicationEngine>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives a built MyApp through a small QML object whose properties are bound to Tr, and reads
// those properties back from C++ before and after the language changes. create compiles the QML in
// the engine it is given and hands the object over to the caller. A failed load returns null with
// the component's errors in the test output, so the caller must assert on the result before
// reading from it.
std::unique_ptr<QObject> create(QQmlEngine &engine, const QByteArray &qml)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/TrProbe.qml")));
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object;
}

} // namespace

TEST(TrBinding, StoredLanguageStartsTheAppAndSwitchingReevaluatesBindings)
{
    test::AppEnvironment env;
    // Written before the app is built, because the stored language has to be in force as soon as
    // build returns.
    env.keyValue().write(QStringLiteral("languageCode"), kit::Json("en"));
    MyApp app;
    ASSERT_TRUE(app.build());
    EXPECT_EQ(app.translations().language(), QStringLiteral("en"));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);

    auto probe = create(app.engine(), R"(
        import QtQml
        import Qalvorin
        QtObject {
            property string save: Tr.t("save")
            property string page: Tr.t("page_info", {currentPage: 2, totalPages: 5})
            property string ordered: Tr.t("not_a_key @a @b", {a: "@b", b: "x"})
            property bool mirrored: Tr.rightToLeft
        })");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->property("save").toString(), QStringLiteral("Save"));
    EXPECT_EQ(probe->property("page").toString(), QStringLiteral("Page 2 of 5"));
    // An unknown key serves as its own text, and values are put in one after another: @a becomes
    // @b, giving "not_a_key @b @b", and then both turn into x.
    EXPECT_EQ(probe->property("ordered").toString(), QStringLiteral("not_a_key x x"));
    EXPECT_FALSE(probe->property("mirrored").toBool());

    // Calling by name needs setLanguage to be known to the meta-object system, as a call from QML
    // does.
    QMetaObject::invokeMethod(&app.translations(), "setLanguage", Q_ARG(QString, QStringLiteral("ar")));
    EXPECT_EQ(probe->property("save").toString(), QStringLiteral(" حفظ"));
    EXPECT_EQ(probe->property("page").toString(), QStringLiteral("صفحة 2 من 5"));
    EXPECT_TRUE(probe->property("mirrored").toBool());
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);

    app.translations().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(probe->property("save").toString(), QStringLiteral("Save"));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

TEST(TrBinding, NoStoredLanguageStartsInArabic)
{
    test::AppEnvironment env;
    MyApp app;
    ASSERT_TRUE(app.build());
    EXPECT_EQ(app.translations().language(), QStringLiteral("ar"));
    EXPECT_EQ(app.translations().tr(QStringLiteral("no_internet_connection")), QStringLiteral("لا يوجد اتصال بالإنترنت"));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
}
