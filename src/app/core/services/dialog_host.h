#pragma once
// The root dialog host: the overlay of the root window that dialogs open in. The root window
// mounts one (RootDialogs.qml); the feedback and connectivity services open their dialogs
// through it. The host keeps the stack of open dialogs; the QML side draws each one and
// reports back when it closes or when one of its buttons is pressed.
#include <QLoggingCategory>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <qcoro/qcorotask.h>
#include <QtQmlIntegration/qqmlintegration.h>

// The dialogs: missing overlays and what they lead to.
Q_DECLARE_LOGGING_CATEGORY(lcDialogs)

class DialogHost : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
public:
    // The kinds of dialog the view knows how to draw.
    static inline const QString ErrorKind = QStringLiteral("error");            // title, message
    static inline const QString StatusKind = QStringLiteral("status");          // title, message, status
    static inline const QString SuccessKind = QStringLiteral("success");        // title, message
    static inline const QString ConfirmKind = QStringLiteral("confirm");        // title, message, confirmLabel, cancelLabel
    static inline const QString NoConnectionKind = QStringLiteral("noConnection");

    explicit DialogHost(QObject *parent = nullptr);
    ~DialogHost() override;

    // Makes this the root dialog host.
    void mount();
    void classBegin() override {}
    void componentComplete() override { mount(); }

    // Opens a dialog above the others and gives its id.
    int open(const QString &kind, const QVariantMap &properties = {});
    // Closes the dialog (no effect when it is not open).
    void close(int id);
    bool isOpen(int id) const;
    // The open dialogs, bottom first.
    QList<int> openDialogs() const;
    QString kindOf(int id) const;
    QVariantMap propertiesOf(int id) const;

    // The view: the dialog has closed, by whatever means.
    Q_INVOKABLE void reportClosed(int id);
    // The view: the dialog is done with `result` (a picked date, an answer); it closes.
    Q_INVOKABLE void reportResult(int id, const QVariant &result);
    // The view: a button of the dialog was pressed ("retry", ...).
    Q_INVOKABLE void reportAction(int id, const QString &action);

Q_SIGNALS:
    // To the view.
    void openRequested(int id, const QString &kind, const QVariantMap &properties);
    void closeRequested(int id);
    // To the services.
    void dialogClosed(int id);
    // With the result the dialog reported, invalid when it closed without one.
    void dialogFinished(int id, const QVariant &result);
    void actionTriggered(int id, const QString &action);

private:
    struct Open {
        int id;
        QString kind;
        QVariantMap properties;
        QVariant result;
    };
    QList<Open> m_open;
    int m_nextId = 1;
};

// The root dialog host; null while no overlay is there to hold a dialog.
DialogHost *rootDialogHost();

// Takes back a question still open: withdraw() closes the dialogs awaited with it as if they had
// been cancelled (what they asked about is gone), and any opened with it afterwards at once.
class DialogWithdrawal : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void withdraw();
    bool withdrawn() const { return m_withdrawn; }

Q_SIGNALS:
    void withdrawing();

private:
    bool m_withdrawn = false;
};

// What an awaited dialog ended with: the result it reported (invalid when it closed without
// one) and the actions its buttons triggered while it was open, in order.
struct DialogOutcome {
    QVariant result;
    QStringList actions;
};

// Opens a dialog of `kind` on the root host and completes with its outcome once it has closed:
// an empty one when the host goes away, or when there is no host (logged). The awaiting
// coroutine goes on from the event loop, after the view's handler that closed the dialog has
// returned (kit::QueuedAnswer): nothing it does next runs inside that handler. `withdrawal`,
// when given, closes it without an answer.
QCoro::Task<DialogOutcome> awaitDialog(QString kind, QVariantMap properties = {}, QPointer<DialogWithdrawal> withdrawal = {});
// The result of awaitDialog.
QCoro::Task<QVariant> execDialog(QString kind, QVariantMap properties = {});
