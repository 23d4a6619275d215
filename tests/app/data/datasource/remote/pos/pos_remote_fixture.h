#pragma once
// A loopback server standing in for the business server, with the app pointed at it.
#include "app/core/class/request_result.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

class PosRemoteTest : public ::testing::Test
{
protected:
    // The reply of the next requests to METHOD PATH.
    void answer(const char *method, const char *path, int status, const QByteArray &body)
    {
        server.on(QString::fromLatin1(method), QString::fromLatin1(path), status, body);
    }
    void answer(const char *method, const char *path, const QByteArray &body) { answer(method, path, 200, body); }

    static test::ScriptedReply hanging()
    {
        test::ScriptedReply reply;
        reply.hang = true;
        return reply;
    }

    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
};

// "failure" rather than an index in assertion messages.
inline std::ostream &operator<<(std::ostream &out, StatusRequest status) { return out << statusText(status).toStdString(); }
