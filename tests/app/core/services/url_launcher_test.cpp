// Whether a link can be opened: web links always, other schemes when the desktop names a
// handler. A stand-in "xdg-mime" on the PATH answers for the desktop and records what it was
// asked.
#include "app/core/services/url_launcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class UrlLauncherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile script(dir.filePath(QStringLiteral("xdg-mime")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Each call appends one line to "asked" beside the script, with a bar after each argument,
        // so an argument split in two would show. Only sms gets a handler name; other schemes get
        // empty output and still exit code 0.
        script.write("#!/bin/sh\n"
                     "printf '%s|' \"$@\" >> \"$(dirname \"$0\")/asked\"\n"
                     "echo >> \"$(dirname \"$0\")/asked\"\n"
                     "[ \"$3\" = \"x-scheme-handler/sms\" ] && echo org.example.Messages.desktop\n"
                     "exit 0\n");
        // Closing writes out the buffered text, and Linux refuses to execute a file that is still
        // open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        path = qgetenv("PATH");
        qputenv("PATH", dir.path().toLocal8Bit() + ':' + path);
    }
    // The environment belongs to the whole process, so a changed PATH would reach later tests.
    void TearDown() override { qputenv("PATH", path); }

    QStringList asked() const
    {
        QFile file(dir.filePath(QStringLiteral("asked")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    QByteArray path;
};

TEST_F(UrlLauncherTest, WebLinksAlwaysOtherSchemesWhenTheDesktopNamesAHandler)
{
    UrlLauncher launcher;
    struct Case {
        QByteArray link;
        bool can;
    };
    // QUrl lowercases the scheme, so "SMS:" is asked about as sms.
    const QList<Case> cases{
        {"https://wa.me/+966?text=hi", true},
        {"HTTP://example.com", true},
        {"sms:+966%2050?body=hi", true},
        {"SMS:+966", true},
        {"tel:+966", false},
        {"no scheme at all", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(launcher.canLaunch(QUrl::fromEncoded(c.link)), c.can) << c.link.toStdString();
    // Only the two other schemes were asked about, each as one argument.
    EXPECT_EQ(asked(), (QStringList{"query|default|x-scheme-handler/sms|", "query|default|x-scheme-handler/sms|",
                                    "query|default|x-scheme-handler/tel|"}));
    EXPECT_TRUE(UrlLauncher::schemeHandler(QStringLiteral("sms;rm -rf")).isEmpty());
    EXPECT_EQ(asked().size(), 3);
}

TEST_F(UrlLauncherTest, WithoutADesktopAnswerNoOtherSchemeOpens)
{
    qputenv("PATH", dir.path().toLocal8Bit() + "/missing");
    EXPECT_FALSE(UrlLauncher().canLaunch(QUrl(QStringLiteral("sms:+966"))));
    EXPECT_TRUE(UrlLauncher().canLaunch(QUrl(QStringLiteral("https://wa.me/1"))));
}

} // namespace
