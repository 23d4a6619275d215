#pragma once
// Answers that go astray, one at a time, whatever the route of their request gives: for running
// the application by hand against a loopback server (the demo server) and trying its doubts.
#include "support/loopback_server.h"

#include <QString>

namespace test {

enum class AnswerFault {
    lostAfterMade,  // the route makes the change, then the connection closes without an answer
    lostBeforeMade, // the connection closes as the request is read: the route is not called
    late,           // the route's answer goes out `lateMs` late
};

// The next request to METHOD PATH on `server` meets `fault`. The request is recorded as any other.
void faultNextAnswer(const LoopbackServer &server, const QString &method, const QString &path, AnswerFault fault, int lateMs = 0);

} // namespace test
