#pragma once
// The cashier side menu: whether its panel is open and when it was last opened, kept for the
// life of the process (a sign-out closes it); the entries that open a screen, guarded so that
// a second tap while one is starting does nothing; and the sign-out.
#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class PosDrawerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the POS bindings")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
public:
    static constexpr qint64 kScrimGuardMs = 1100;

    explicit PosDrawerController(QObject *parent = nullptr);

    bool isOpen() const { return m_isOpen; }
    const QDateTime &openedAt() const { return m_openedAt; }

    Q_INVOKABLE void open();
    Q_INVOKABLE void close(const QString &reason);
    // True within 1100 ms of the last opening.
    Q_INVOKABLE bool shouldIgnoreScrimTap() const;
    // A scrim tap: logged, and closes the panel unless it came too soon after the opening.
    Q_INVOKABLE void scrimTapped(bool rtl);
    // Opens `route` for the entry `entry` (its log name) unless another entry is starting, and
    // closes the panel behind the screen it opened.
    Q_INVOKABLE void openEntry(const QString &entry, const QString &route);
    // Closes the panel before the return search opens.
    Q_INVOKABLE void processReturn();
    // Signs the user out through the session service (printers, location and register flag
    // and the fingerprint sign-in are kept).
    Q_INVOKABLE void logout();

Q_SIGNALS:
    void isOpenChanged();
    void processReturnRequested();

private:
    bool m_isOpen = false;
    QDateTime m_openedAt;
    bool m_busy = false;
};
