#pragma once
// What a screen shows of its changes in doubt, until its user settles them.
//
// A notice follows the doubts of one guard in the areas a screen covers. While one lasts it
// shows that the change may have been saved, the like record a look took for it, or what the
// last look answered of it (one of them: the answer replaces the earlier words), and offers
// the ways to settle it: look again, "it was saved" (the user saw it), "send it anyway" (after a
// warning that it may be made twice) and, for a like record, "that is mine" or "that one is not
// mine: send mine". What became of an earlier change stays on it until the user acts.
//
// Settling by hand gives the guard the user's word and then presses the screen's own save again
// (`setRetry`): the press settles the doubt on that word as any press does, so the screen goes on
// as after any outcome (found saved, the form closes; not saved, what the form holds goes out
// once). When the screen has nothing to press, "it was saved" settles the doubt on the word
// alone; "send it anyway" (nothing can be sent) tells what a look at the server finds, never
// "not saved" on the word alone.
#include "app/core/class/change_guard.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ChangeNotice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of a screen's controller")
    // A change is in doubt in an area the notice covers.
    Q_PROPERTY(bool inDoubt READ inDoubt NOTIFY changed)
    // The change in doubt as its user knows it.
    Q_PROPERTY(QString change READ change NOTIFY changed)
    // The record a look took for the change, waiting for the user's word; empty when none.
    Q_PROPERTY(QString likeRecord READ likeRecord NOTIFY changed)
    // What became of the last attempt or of an earlier change, translated; empty when nothing.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // What the last look said of the change shown while it stays in doubt (it had not been saved
    // but waits for its form; the server still does not tell), translated: it stands in place of
    // the doubt's own words until the next answer. Empty when none, or when a like record named
    // asks the user's word instead.
    Q_PROPERTY(QString answer READ answer NOTIFY changed)
    // A look or a press started from the notice is running.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    using Retry = std::function<QCoro::Task<void>()>;

    // Follows the doubts of `guard` whose areas start with one of `areas` (all when empty).
    explicit ChangeNotice(ChangeGuard &guard, QStringList areas = {}, QObject *parent = nullptr);

    // From now on follows the doubts whose areas start with one of `areas` (all when empty), or
    // with `exactly` those of these areas alone (a screen of one record among records whose
    // areas start alike). What was told of the doubts followed before goes with them.
    void follow(QStringList areas, bool exactly = false);
    // The screen's own save pressed again, for the notice's settling to go through.
    void setRetry(Retry retry) { m_retry = std::move(retry); }
    // What a look that finds the change not made tells when the screen can send it again: the
    // key of a text naming the screen's own button ("Press save" when unset).
    void setSendAgainText(QString key) { m_sendAgainText = std::move(key); }
    // A retry for a screen whose form holds nothing to send.
    static QCoro::Task<void> nothingToPress() { co_return; }

    bool inDoubt() const { return !area().isEmpty(); }
    QString change() const;
    QString likeRecord() const;
    QString message() const { return m_message; }
    QString answer() const;
    bool busy() const { return m_busy; }

    // Tells what became of an attempt (see GuardedChange): it stays until the user acts.
    template <class R>
    void tell(const GuardedChange<R> &change)
    {
        tell(change.earlier, change.earlierSeen, change.outcome, change.sent);
    }
    void tell(const QString &earlier, std::optional<Appeared> earlierSeen, ChangeOutcome outcome, bool sent);
    // Tells a translation key's text.
    void tellText(const QString &key);
    // Tells in the screen's own words (`key`, naming the earlier change as @change) that an
    // earlier change was found saved.
    void tellEarlierSaved(const QString &key, const QString &earlier);

    // `besideItsForm`: the notice lies beside the change's form, whose Save sends what it holds;
    // a list's notice is not.
    Q_INVOKABLE void lookAgain(bool besideItsForm = true) { lookAgainAsync(besideItsForm); }
    Q_INVOKABLE void itWasSaved() { settleByHand(Appeared::yes); }
    Q_INVOKABLE void sendAnyway() { sendAnywayAsync(); }
    // "That one is not mine: send mine": the user's own change goes out once.
    Q_INVOKABLE void notMine() { settleByHand(Appeared::no); }
    // Drops what was told (a form opened fresh shows nothing of an earlier change).
    Q_INVOKABLE void dismiss();

    // Shown not made away from its form, a change whose form's values were kept stays in doubt:
    // its form opened again holds it, and its Save looks and sends it (told so).
    QCoro::Task<void> lookAgainAsync(bool besideItsForm = true);
    // Asks first: sending may make the change twice. The question has no button Enter confirms.
    QCoro::Task<void> sendAnywayAsync();
    QCoro::Task<void> settleByHand(Appeared verdict);

Q_SIGNALS:
    void changed();
    // A doubt was settled from the notice: the screen shows what the server holds.
    void settledByHand();
    // A look from the notice has ended and the screen stays (the change not shown made): the
    // screen shows what the server holds now.
    void looked();

private:
    // The area of the doubt shown: the first covered, in a steady order.
    QString area() const;
    void setBusy(bool busy);
    // Shows `text` (none when empty) until the user acts; listeners hear it under `title`.
    void show(const QString &text, const QString &title, bool cannotTell = false);
    // Tells that the server does not tell: dropped once a like record is named after it.
    void tellCannotTell(const QString &text);
    // "Send it anyway" of a change nothing could send again: the user's word set aside, the server
    // is looked at and what it shows is told (found saved, not saved, a like record to say yes or
    // no to, or that it may have been saved); the doubt goes unless a like record waits.
    QCoro::Task<void> tellWhatALookFinds(QString shown);
    // Tells what a look answered of the change shown, which stays in doubt, in place of its words.
    void tellAnswer(const QString &text, const QString &title);

    QPointer<ChangeGuard> m_guard;
    QStringList m_areas;
    bool m_exactly = false;
    Retry m_retry;
    QString m_sendAgainText = QStringLiteral("change_not_saved_press_again");
    QString m_message;
    // The answer of the last look and the area of the change it answered.
    QString m_answer;
    QString m_answerArea;
    bool m_busy = false;
    bool m_cannotTell = false;
};
