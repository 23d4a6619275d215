#pragma once
// Records a loopback server keeps: what a POST adds, listed by a GET, with the answer to the
// next change lost on request (after recording it, or without), as a gateway or a dropped
// connection loses it. The tests of changes whose answer is lost script it.
#include "kit/json.h"
#include "support/auth_fixture.h"
#include "support/loopback_server.h"

#include <QList>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace test {

// How an answer is lost after the request went out.
enum class Loss { dropped, closedUnanswered, gateway502, gateway504 };
ScriptedReply lostAnswer(Loss loss);
const char *lossName(Loss loss);

// A change whose answer is lost: made by the server first, or not.
struct LostChange {
    Loss loss;
    bool recorded;

    std::string name() const;
};
// Each loss once, recorded behind a dropped connection and a 504, not recorded behind a
// connection closed unanswered and a 502.
QList<LostChange> lostChanges();
// Whether any error was shown (a change that may have been made is never told as failed).
bool toldFailure(const NoticeCapture &notices);

class RecordBook
{
public:
    struct Shape {
        // The reply to GET `listPath` for the records held (a JSON list, oldest first).
        std::function<kit::Json(const kit::Json &records)> list;
        // The record a POST makes of its body, with the id it gets.
        std::function<kit::Json(const kit::Json &body, qint64 id)> record;
        // The answer to a POST that made `record`.
        std::function<kit::Json(const kit::Json &record)> answer;
    };

    // Serves GET `listPath` and POST `addPath`; ids start at `firstId`.
    RecordBook(LoopbackServer &server, const QString &listPath, const QString &addPath, Shape shape, qint64 firstId = 100);

    // The next POST (or PUT of an edit): recorded or not, and its answer lost that way.
    void loseNext(bool recorded, Loss loss);
    // Holds `body` as a record of its own, made by an earlier POST (the next id); its id.
    qint64 hold(const kit::Json &body);
    // Serves PUT `<editPath>/<id>` of the first `count` ids: the record of that id becomes the
    // one the body makes.
    void serveEdits(LoopbackServer &server, const QString &editPath, int count = 9);
    // GET answers 500 while set.
    void setUnreadable(bool unreadable);
    // Nothing recorded, nothing scripted.
    void reset();
    kit::Json records() const;
    int size() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace test
