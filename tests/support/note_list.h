#pragma once
// A list of notes on the loopback server ("/notes": GET lists their ids, POST adds one) and how a
// change guard recognises a note added there, for the guard's own tests.
#include "app/core/class/change_guard.h"
#include "support/loopback_server.h"

#include <QList>

namespace test {

using NoteIds = QList<qint64>;

class NoteList
{
public:
    explicit NoteList(LoopbackServer &server) : m_server(server) {}

    QString url() const { return m_server.baseUrl() + QStringLiteral("/notes"); }
    void listing(const QByteArray &ids, int status = 200) { m_server.on(QStringLiteral("GET"), QStringLiteral("/notes"), status, ids); }
    void listing(ScriptedReply reply) { m_server.on(QStringLiteral("GET"), QStringLiteral("/notes"), std::move(reply)); }
    void adding(ScriptedReply reply) { m_server.on(QStringLiteral("POST"), QStringLiteral("/notes"), std::move(reply)); }
    // The notes sent to be added.
    int posts() const;
    // A note added since what was listed before; `naming`, the note is named ("#3") as a like
    // record waiting for its user's word.
    ChangeProbe<NoteIds> probe(bool naming = false) const;

private:
    LoopbackServer &m_server;
};

} // namespace test
