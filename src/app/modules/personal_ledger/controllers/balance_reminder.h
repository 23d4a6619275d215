#pragma once
// The reminder a contact is sent about the open balances: the message in the interface's
// language, and the WhatsApp click-to-chat and "sms:" links that carry it to another
// application.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace balance_reminder {

// Currency code and signed amount, in the order the server sent them (above zero the contact
// owes the user).
using Balances = QList<QPair<QString, double>>;

// The greeting, a blank line, one line per balance that is not exactly zero, a blank line and
// the closing line.
QString message(const QString &contactName, const Balances &balances);

// The text as a URI component: UTF-8 percent-encoded except letters, digits and "-_.!~*'()".
QByteArray encodeComponent(const QString &text);
// The phone number as stored, as one path segment: digits and "+" kept, anything that would
// change the link ("?", "#", "/", spaces) percent-encoded.
QByteArray encodePhone(const QString &phone);

// The click-to-chat service's origin (scheme, host and port of `chatService`; any path is
// dropped) + "/" + phone + "?text=" + message. Invalid when the service is not an http(s)
// address.
QUrl whatsappLink(const QString &chatService, const QString &phone, const QString &message);
// "sms:" + phone + "?body=" + message.
QUrl smsLink(const QString &phone, const QString &message);

} // namespace balance_reminder
