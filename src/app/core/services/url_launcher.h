#pragma once
// Opens links in another application: the desktop's browser for web addresses, the
// application the desktop names for any other scheme ("sms:", "tel:", "mailto:", ...).
#include <QObject>
#include <QString>
#include <QUrl>

class UrlLauncher : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // True when some application can open the link: always for http and https; for another
    // scheme, when the desktop names a default handler for it (on Linux the answer of
    // "xdg-mime query default x-scheme-handler/<scheme>").
    virtual bool canLaunch(const QUrl &url) const;
    // Opens the link outside this application; false when the desktop refused it.
    virtual bool launch(const QUrl &url);

    // The desktop's default handler of links of `scheme`, empty when there is none.
    static QString schemeHandler(const QString &scheme);

    // Opens the link with `launcher`, asking canLaunch() first unless it is a local file (a
    // file opens by its type, not by its scheme). When it does not open (no launcher, nothing
    // takes the link, or the desktop refused it) the user is told why: an error snackbar
    // saying `reason` (a translation key or a text). True when it opened.
    static bool openOrTell(UrlLauncher *launcher, const QUrl &url, const QString &reason);
};
