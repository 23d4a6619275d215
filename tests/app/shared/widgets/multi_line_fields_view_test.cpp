// Every multi-line field of the forms is one field among others: typed into with keys on the
// real window, Tab takes the keyboard on to the next field without typing a tab into it, and
// Shift+Tab brings it back. A field drawn in a box keeps its text clear of the box's sides.
#include "app/modules/reminder/controllers/reminder_controller.h"
#include "kit/container.h"
#include "support/screen_fixture.h"

#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>

namespace {

struct FieldCase {
    const char *route;
    const char *field;  // the text area's objectName
    bool boxed;
};

const FieldCase kFields[] = {
    {"/add-personal-transaction", "notesArea", true},
    {"/account-form", "multiLine", true},
    {"/transfer-form", "multiLine", true},
    {"/reminder-list", "reminderDescriptionField", false},
    {"/chatbot", "chatInput", false},
    {"/attachments", "editorArea", false},
};

class MultiLineFieldsTest : public ::testing::TestWithParam<std::tuple<FieldCase, const char *>>, protected test::ScreenFixture
{
protected:
    const FieldCase &fieldCase() const { return std::get<0>(GetParam()); }
    QString fieldName() const { return QString::fromLatin1(fieldCase().field); }

    // The field of the case on its screen, the reminder form opened as its list's button opens it.
    QQuickItem *openField()
    {
        start(QString::fromLatin1(fieldCase().route), std::get<1>(GetParam()), [] { return true; });
        if (QString::fromLatin1(fieldCase().route) == QLatin1String("/reminder-list"))
            kit::Container::instance().find<ReminderController>()->openAdd();
        test::waitUntil([this] { return item(fieldName()) != nullptr; });
        test::processEvents(400);
        return item(fieldName());
    }

    QQuickItem *focused() const { return app->window()->activeFocusItem(); }
    // What the field holds as plain text (a rich-text editor's text is its markup).
    static QString typed(QQuickItem *field)
    {
        QString text;
        QMetaObject::invokeMethod(field, "getText", Q_RETURN_ARG(QString, text), Q_ARG(int, 0), Q_ARG(int, field->property("length").toInt()));
        return text;
    }
};

TEST_P(MultiLineFieldsTest, TabLeavesTheFieldAndShiftTabComesBack)
{
    QQuickItem *field = openField();
    ASSERT_TRUE(field) << fieldCase().route;
    // A field below the fold is scrolled into its form's view first, as the user brings it.
    for (QQuickItem *view = field->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable"))
            continue;
        const QRectF inView = field->mapRectToItem(view, QRectF(QPointF(), field->size()));
        if (inView.bottom() > view->height())
            view->setProperty("contentY", view->property("contentY").toReal() + inView.bottom() - view->height());
        test::processEvents(50);
        break;
    }
    const QPointF centre = field->mapToScene(QPointF(field->width() / 2, field->height() / 2));
    QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    ASSERT_TRUE(test::waitUntil([&] { return field->hasActiveFocus(); })) << "a click does not give the field the keyboard";
    for (const char c : {'r', 'e', 'n', 't'})
        QTest::keyClick(app->window(), c);
    test::processEvents(20);

    QTest::keyClick(app->window(), Qt::Key_Tab);
    test::processEvents(50);
    EXPECT_EQ(typed(field), QStringLiteral("rent")) << "Tab typed into the field";
    EXPECT_FALSE(field->hasActiveFocus()) << "Tab stayed in the field";
    EXPECT_NE(focused(), nullptr);

    QTest::keyClick(app->window(), Qt::Key_Backtab, Qt::ShiftModifier);
    test::processEvents(50);
    EXPECT_TRUE(field->hasActiveFocus()) << "Shift+Tab did not come back to the field";
    EXPECT_EQ(typed(field), QStringLiteral("rent"));

    if (fieldCase().boxed) {
        // The typed text's first and last characters stand clear of both sides of the box.
        QRectF first, last;
        QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0));
        QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, last), Q_ARG(int, 4));
        const qreal left = std::min(first.left(), last.left());
        const qreal right = std::max(first.right(), last.right());
        EXPECT_GE(left, 8) << "the text touches the left side";
        EXPECT_GE(field->width() - right, 8) << "the text touches the right side";
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Forms, MultiLineFieldsTest, ::testing::Combine(::testing::ValuesIn(kFields), ::testing::Values("ar", "en")),
                         [](const ::testing::TestParamInfo<MultiLineFieldsTest::ParamType> &info) {
                             std::string name = std::string(std::get<0>(info.param).field) + "_" + std::to_string(info.index / 2) + "_"
                                                + std::get<1>(info.param);
                             return name;
                         });

} // namespace
