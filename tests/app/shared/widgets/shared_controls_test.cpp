// The shared controls' behaviour that carries meaning: which pagination arrows work, a loading
// button that cannot be pressed, an obscured field of one line, the attachment's faces, the
// dropdown's hint, the header's default back.
#include "app/my_app.h"
#include "kit/router.h"
#include "support/generated_image.h"
#include "support/quick_items.h"
#include "support/test_env.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class SharedControlsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.build()); }

    std::unique_ptr<QObject> make(const QString &qml)
    {
        QQmlComponent component(&app.engine());
        component.setData((QStringLiteral("import QtQuick\nimport Qalvorin\n") + qml).toUtf8(), QUrl(QStringLiteral("qrc:/test/Probe.qml")));
        std::unique_ptr<QObject> object(component.create());
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return object;
    }
    static QObject *child(QObject *root, const char *name) { return root->findChild<QObject *>(QString::fromLatin1(name)); }

    test::AppEnvironment env;
    MyApp app;
};

TEST_F(SharedControlsTest, PaginationArrowsFollowThePage)
{
    const struct {
        int page, total;
        bool previous, next;
    } cases[] = {{1, 1, false, false}, {1, 3, false, true}, {2, 3, true, true}, {3, 3, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " of " + std::to_string(c.total));
        auto footer = make(QStringLiteral("PaginationFooter { currentPage: %1; totalPages: %2 }").arg(c.page).arg(c.total));
        ASSERT_TRUE(footer);
        EXPECT_EQ(child(footer.get(), "previousPage")->property("enabled").toBool(), c.previous);
        EXPECT_EQ(child(footer.get(), "nextPage")->property("enabled").toBool(), c.next);
    }
}

TEST_F(SharedControlsTest, FieldsButtonsAndFaces)
{
    // A loading button is disabled, its label hidden behind the ring.
    auto button = make(QStringLiteral("CustomElevatedButton { text: \"Save\"; loading: true }"));
    EXPECT_FALSE(button->property("enabled").toBool());
    EXPECT_TRUE(button->property("busy").toBool());

    // An obscured field is one line whatever the maximum.
    auto field = make(QStringLiteral("CustomTextFormField { obscured: true; maximumLines: 5 }"));
    EXPECT_EQ(field->property("lines").toInt(), 1);
    EXPECT_TRUE(child(field.get(), "singleLine")->property("visible").toBool());
    EXPECT_FALSE(child(field.get(), "multiLine")->property("visible").toBool());
    auto notes = make(QStringLiteral("CustomTextFormField { maximumLines: 5 }"));
    EXPECT_EQ(notes->property("lines").toInt(), 5);

    // The attachment: a picked file wins over an address; nothing gives the picker.
    const struct {
        const char *file, *url, *face;
    } faces[] = {{"/tmp/a.png", "http://x/y.png", "file"}, {"", "http://x/y.png", "url"}, {"", "", "picker"}};
    for (const auto &f : faces) {
        SCOPED_TRACE(f.face);
        auto section = make(QStringLiteral("AttachmentSection { pickedFile: \"%1\"; imageUrl: \"%2\" }")
                                .arg(QString::fromUtf8(f.file), QString::fromUtf8(f.url)));
        EXPECT_EQ(section->property("face").toString(), QString::fromUtf8(f.face));
    }

    // The dropdown shows its hint while nothing is chosen.
    auto dropdown = make(QStringLiteral("CustomDropdownWithUnderline { hint: \"Choose\"; choices: [\"SAR\", \"USD\"] }"));
    EXPECT_EQ(dropdown->property("displayText").toString(), QStringLiteral("Choose"));
    dropdown->setProperty("value", QStringLiteral("USD"));
    EXPECT_EQ(dropdown->property("displayText").toString(), QStringLiteral("USD"));
}

// A form's attached picture shows whole, in its own proportions, in the wide box: a small
// receipt photo is not blown up and cut into a strip.
TEST_F(SharedControlsTest, TheAttachedPictureKeepsItsProportions)
{
    const QString photo = test::writeImage(env.dir(), QStringLiteral("receipt.png"), QSize(64, 48));
    ASSERT_FALSE(photo.isEmpty());
    auto section = make(QStringLiteral("AttachmentSection { width: 1224; pickedFile: \"%1\" }").arg(photo));
    ASSERT_TRUE(section);
    auto *root = qobject_cast<QQuickItem *>(section.get());
    ASSERT_TRUE(root);
    EXPECT_EQ(test::waitForImageInProportion(root, QStringLiteral("/receipt.png"), QSizeF(64, 48)), QString());
}

TEST_F(SharedControlsTest, HeaderBackClosesTheScreen)
{
    ASSERT_TRUE(app.router().toNamed(QStringLiteral("/reports")));
    const int depth = app.router().depth();
    auto header = make(QStringLiteral("CustomHeaderWithIcons { title: \"T\" }"));
    QMetaObject::invokeMethod(child(header.get(), "headerBack"), "clicked");
    EXPECT_EQ(app.router().depth(), depth - 1);

    // With its own back action, the header only asks.
    auto custom = make(QStringLiteral("CustomHeaderWithIcons { title: \"T\"; customBack: true }"));
    QSignalSpy asked(custom.get(), SIGNAL(backRequested()));
    QMetaObject::invokeMethod(child(custom.get(), "headerBack"), "clicked");
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(app.router().depth(), depth - 1);
}

// Each control that offers one choice among several side by side marks the chosen one plainly,
// in both themes: it stands on a ground at least 3:1 against the others' ground, and each label
// reads at 4.5:1 on its own ground.
TEST_F(SharedControlsTest, TheChosenOfSideBySideChoicesStandsOut)
{
    const struct {
        const char *control;
        const char *chosen; // the properties of the chosen one; the other has them negated
        const char *other;
    } choices[] = {
        {"PrimaryButton { text: \"%1\"", "lit: true }", "lit: false }"},
        {"ChoiceTile { text: \"%1\"", "selected: true }", "selected: false }"},
        {"TransactionTypeButton { debt: true; text: \"%1\"", "selected: true }", "selected: false }"},
        {"TransactionTypeButton { debt: false; text: \"%1\"", "selected: true }", "selected: false }"},
        {"CurrencyTile { symbol: \"%1\"; code: \"SAR\"", "selected: true }", "selected: false }"},
    };
    for (const bool dark : {false, true}) {
        AppTheme::instance().setDark(dark);
        const QColor window = AppTheme::instance().current()->pageBackground();
        for (const auto &choice : choices) {
            SCOPED_TRACE(std::string(choice.control) + (dark ? " dark" : " light"));
            const QString control = QString::fromLatin1(choice.control).arg(QStringLiteral("ر.س"));
            auto chosen = make(control + QLatin1Char(';') + QLatin1String(choice.chosen));
            auto other = make(control + QLatin1Char(';') + QLatin1String(choice.other));
            ASSERT_TRUE(chosen && other);
            const QList<QQuickItem *> chosenTexts = test::visibleTexts(qobject_cast<QQuickItem *>(chosen.get()));
            const QList<QQuickItem *> otherTexts = test::visibleTexts(qobject_cast<QQuickItem *>(other.get()));
            ASSERT_FALSE(chosenTexts.isEmpty() || otherTexts.isEmpty());
            const QColor chosenGround = test::groundsOf(chosenTexts.first(), window).first();
            const QColor otherGround = test::groundsOf(otherTexts.first(), window).first();
            EXPECT_GE(test::contrastRatio(chosenGround, otherGround), 3)
                << chosenGround.name().toStdString() << " against " << otherGround.name().toStdString();
            EXPECT_GE(test::textContrast(chosenTexts.first(), window), 4.5);
            EXPECT_GE(test::textContrast(otherTexts.first(), window), 4.5);
        }
    }
    AppTheme::instance().setDark(false);
}

} // namespace
