#pragma once
// What the shared controls ask of the application beyond drawing: closing the snackbars on
// show, opening a link in the system's own application, the signed-in user's type. QML
// reaches it as the singleton ShellActions.
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>
#include <functional>

class ShellActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Takes away the snackbar on show, if any.
    Q_INVOKABLE static void closeSnackbars();
    // Asks the system to open `url` in an external application. When it cannot, the error
    // snackbar "خطأ في العملية" / "تعذر فتح الرابط المطلوب" and false.
    Q_INVOKABLE static bool openExternal(const QString &url);
    // The support page's contacts: [{caption, value, icon, link}] (address, telephone,
    // e-mail), their values and links from the settings.
    Q_INVOKABLE static QVariantList supportContacts();
    // The product's home page (a setting).
    Q_INVOKABLE static QString homePage();
    // The preference `user_type` as stored now; the empty text when absent.
    Q_INVOKABLE static QString userType();

    // Replaces the system's opener (tests); an empty function restores it.
    using Opener = std::function<bool(const QUrl &)>;
    static void setOpener(Opener opener);
};
