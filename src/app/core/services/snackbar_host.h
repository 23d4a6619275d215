#pragma once
// The root snackbar host. The root window mounts one (RootSnackbar.qml) and it becomes
// `rootMessengerKey`; the feedback services show their snackbars through it. The host keeps
// what is on screen and for how long; the QML side only draws `current`.
#include "kit/clock.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <QtQmlIntegration/qqmlintegration.h>

enum class SnackbarType { success, error, warning, info };

// "SnackbarType.success", ...
QString snackbarTypeText(SnackbarType type);
QColor snackbarTypeColor(SnackbarType type);

struct SnackbarContent {
    enum class Style {
        card,  // the titled card of a type: coloured strip, icon, title above message
        plain, // one line of text, on `color` when one is given
    };
    Style style = Style::card;
    SnackbarType type = SnackbarType::info;
    // Translation keys or plain texts; the view translates them when it draws them.
    QString title;
    QString message;
    QColor color;
    int durationMs = 2000;

    QVariantMap toVariant() const;
};

class SnackbarHost : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // What is on screen: empty when nothing is. Keys: style ("card"/"plain"), type, title,
    // message, color, durationMs.
    Q_PROPERTY(QVariantMap current READ current NOTIFY currentChanged)
    // Grows with every snackbar shown, so the view can restart its entrance.
    Q_PROPERTY(int serial READ serial NOTIFY currentChanged)
public:
    explicit SnackbarHost(QObject *parent = nullptr);
    ~SnackbarHost() override;

    // Makes this the root snackbar host.
    void mount();
    void classBegin() override {}
    void componentComplete() override { mount(); }

    // Takes away the snackbar on screen, if any.
    virtual void removeCurrentSnackBar();
    // Shows `content` until its duration has passed or the next one replaces it. False, with
    // the reason in `error`, when it cannot be shown.
    virtual bool showSnackBar(const SnackbarContent &content, QString *error);

    const std::optional<SnackbarContent> &shown() const { return m_shown; }
    QVariantMap current() const;
    int serial() const { return m_serial; }

Q_SIGNALS:
    void currentChanged();

private:
    std::optional<SnackbarContent> m_shown;
    int m_serial = 0;
    kit::Timer m_hideTimer;
};

// The root snackbar host; null while none is mounted.
extern QPointer<SnackbarHost> rootMessengerKey;
