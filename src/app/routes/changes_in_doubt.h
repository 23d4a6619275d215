#pragma once
// What the signed-in user has in doubt, told at once after a sign-in or a start.
//
// On the first screen a user reaches after signing in (or after the application starts with
// them signed in), a notice lists the changes of theirs that the record of changes in doubt
// holds, whatever screen, sign-in or restart came between; each entry names what the change was
// ("Expense 330.00") and opens the screen where it is settled (whose own notice then shows it);
// a change whose form fills itself with what was sent opens that form, holding it (see
// refilledForms).
// It belongs to that first screen: going on to another screen (an entry opened included) takes
// it away, and no other screen reached later brings it back; back on the first screen (or on a
// new one of its route) it lists again what of its entries is still in doubt, until each is
// settled or its user closes it (then only the next sign-in or start tells it again). Another
// user's doubts are never listed.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace kit {
class Router;
}
struct RecordedChange;

class ChangesInDoubt : public QObject
{
    Q_OBJECT
    // [{label, screen}]: the signed-in user's changes in doubt, while the notice shows; the
    // label in the language shown.
    Q_PROPERTY(QVariantList changes READ changes NOTIFY changed)
    // The record of changes in doubt could not be read, or the data folder keeps nothing (told
    // from the first screen on): what is wrong, as a translation key (empty when nothing is), and
    // where ({path, aside}). Told until dismissed, or until the record takes changes again; on
    // the first screen only, when told at a start or a sign-in; on every screen until closed,
    // when found while the application runs.
    Q_PROPERTY(QString recordTrouble READ recordTrouble NOTIFY changed)
    Q_PROPERTY(QVariantMap recordTroubleWhere READ recordTroubleWhere NOTIFY changed)
    // A change was not sent: the record could not be written (told until dismissed, or until
    // the record takes changes again).
    Q_PROPERTY(bool changeNotSent READ changeNotSent NOTIFY changed)
public:
    // Follows `router` (none: the notice is never shown).
    explicit ChangesInDoubt(kit::Router *router, QObject *parent = nullptr);

    // The screen where the changes of the guard `guard` are settled; empty when none is known.
    static QString screenOf(const QString &guard);
    // A form that fills itself with its change in doubt as it was sent (ChangeGuard::keptForm):
    // the changes of the guard `guard` whose area matches the pattern `area`. The entry of such a
    // change whose values were kept opens the guard's screen with {"change": <area>}, and that
    // screen opens the form (or its dialog) holding them.
    struct RefilledForm {
        QString guard;
        QString area;
    };
    static QList<RefilledForm> refilledForms();
    // Whether the entry of `change` opens the form holding it.
    static bool opensItsForm(const RecordedChange &change);
    // How the user knows the change `change` in the current language: its kind, told by its
    // guard and area, and its own figures ("Expense 330.00", "Sale 28.75 · 10:48").
    static QString describe(const RecordedChange &change);

    QVariantList changes() const { return m_changes; }
    QString recordTrouble() const { return m_trouble; }
    QVariantMap recordTroubleWhere() const { return m_troubleWhere; }
    bool changeNotSent() const { return m_notSent; }

    // Opens the screen of the entry `index`; the notice waits for the first screen.
    Q_INVOKABLE void open(int index);
    // Closes the notice (its user's hand).
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();

private:
    void routeShown();
    void refresh();
    // Takes what is wrong with the record of changes in doubt to tell; false when nothing is.
    bool tellTrouble();
    // The entries' labels in the language now shown.
    void relabel();
    // Takes the notice away.
    void clear();
    // Takes the notice away from a screen the user goes on to: its entries wait for the first
    // screen.
    void leave();
    // Back on the first screen: tells again the entries that wait, those still in doubt.
    void tellLeft();
    static QVariantMap relabelled(const QString &owner, QVariantMap change);

    QPointer<kit::Router> m_router;
    // Told since the last sign-in or start: it shows again only after the next one.
    bool m_told = false;
    // The screen it was told on (the router's entry), and that screen's route.
    int m_toldOn = 0;
    QString m_toldOnRoute;
    QVariantList m_changes;
    // The entries told, away from the first screen: told again there while still in doubt.
    QVariantList m_left;
    QString m_trouble;
    QVariantMap m_troubleWhere;
    bool m_notSent = false;
    // The trouble told was found while the application ran: it stays, whatever screen comes,
    // until its user closes it or it is past.
    bool m_troubleLasts = false;
    // The user closed the notice that the data folder keeps nothing: not told again this run.
    bool m_folderClosed = false;
};
