#pragma once
// The fields of the register dialogs and their checks, one small form per dialog. A form is
// made fresh each time its dialog opens and goes when the dialog closes.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class PosCashRegisterController;

namespace registerForms {

// An amount typed into a register dialog: blank is 0; a number of zero or more is taken;
// anything else (letters, a negative amount) is none.
std::optional<double> readAmount(const QString &text);

} // namespace registerForms

class PosOpenRegisterForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cash register controller")
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
public:
    explicit PosOpenRegisterForm(PosCashRegisterController *controller, QObject *parent = nullptr);

    QString amountText() const { return m_amountText; }
    void setAmountText(const QString &text);

    // The "open" button: a readable amount opens the register (a successful open closes every
    // dialog); an unreadable or negative one is refused with a warning and nothing is sent.
    Q_INVOKABLE bool submit();

Q_SIGNALS:
    void changed();

private:
    QPointer<PosCashRegisterController> m_controller;
    QString m_amountText;
};

class PosCloseRegisterForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cash register controller")
    Q_PROPERTY(QString cashText READ cashText WRITE setCashText NOTIFY changed)
    Q_PROPERTY(QString networkText READ networkText WRITE setNetworkText NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY changed)
    // The close is on its way: the dialog shows it and takes no press until the answer.
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
public:
    PosCloseRegisterForm(PosCashRegisterController *controller, QString cash, QString network, QObject *parent = nullptr);

    QString cashText() const { return m_cashText; }
    QString networkText() const { return m_networkText; }
    QString noteText() const { return m_noteText; }
    void setCashText(const QString &text);
    void setNetworkText(const QString &text);
    void setNoteText(const QString &text);

    bool sending() const { return m_sending; }

    // The "close_shift" button: true when both amounts are readable; the register is then
    // closed, the dialog showing the close on its way, and the dialog goes once the answer is in
    // (the till tells the outcome). Otherwise a warning, and the dialog keeps what was typed. A
    // press while the close is on its way sends nothing.
    Q_INVOKABLE bool submit();
    // The root dialog that shows this form.
    void setDialogId(int id) { m_dialogId = id; }

Q_SIGNALS:
    void changed();
    void sendingChanged();

private:
    QCoro::Task<void> closeThenLeave(double cash, double network);

    QPointer<PosCashRegisterController> m_controller;
    int m_dialogId = 0;
    bool m_sending = false;
    QString m_cashText;
    QString m_networkText;
    QString m_noteText;
};
