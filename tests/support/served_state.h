#pragma once
// What a business server holds of some records, on the loopback server: GET requests show it,
// changing requests change it. A change can be made to lose its answer, after the server made
// it or without its being made, as a connection cut or a gateway's time-out loses one.
#include "kit/json.h"
#include "support/loopback_server.h"

#include <QString>
#include <functional>
#include <memory>

namespace test {

class ServedState
{
public:
    ServedState(LoopbackServer &server, kit::Json initial);

    // GET `path` answers `view` of what is held.
    void show(const QString &path, std::function<kit::Json(const kit::Json &held)> view);
    // The same, for a view that reads the request (its query).
    void show(const QString &path, std::function<kit::Json(const kit::Json &held, const RecordedRequest &request)> view);
    // METHOD `path` applies the request's JSON body to what is held and answers `answer`.
    void change(const QString &method, const QString &path, std::function<void(kit::Json &held, const kit::Json &body)> apply,
                kit::Json answer);
    // The same, answering with what `answer` makes of what is held after the change.
    void change(const QString &method, const QString &path, std::function<void(kit::Json &held, const kit::Json &body)> apply,
                std::function<kit::Json(const kit::Json &held)> answer);
    // The next change is made when `made` (and is not otherwise), and `lost` goes out in place
    // of its answer.
    void loseNextAnswer(ScriptedReply lost, bool made);
    // The next `count` GET requests answer 500, whatever they ask.
    void failNextReads(int count);

    // Changes what is held as another device would, counted as no request.
    void alter(const std::function<void(kit::Json &held)> &change);

    kit::Json held() const;
    // How many changing requests arrived.
    int changesReceived() const;

private:
    struct Shared;
    LoopbackServer &m_server;
    std::shared_ptr<Shared> d;
};

// A lost answer, and whether the change was made before it was lost.
struct LostAnswer {
    const char *name;
    ScriptedReply reply;
    bool made;
};
// The connection dropped after the request, and a gateway's 504, each after the change was made
// and without its being made.
QList<LostAnswer> lostAnswers();

} // namespace test
