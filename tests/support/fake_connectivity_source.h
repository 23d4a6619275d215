#pragma once
// A connectivity source the test drives: what a check answers, and changes announced on demand.
#include "app/core/services/connectivity_source.h"

#include <QStringList>
#include <optional>

namespace test {

class FakeConnectivitySource : public ConnectivitySource
{
public:
    std::optional<QStringList> state = QStringList{QStringLiteral("wifi")};
    bool checkFails = false; // a check that cannot tell
    int checks = 0;

    std::optional<QStringList> checkConnectivity() override
    {
        ++checks;
        if (checkFails)
            return std::nullopt;
        return state;
    }
    // The state becomes `next` and the stream says so.
    void change(const QStringList &next)
    {
        state = next;
        Q_EMIT connectivityChanged(next);
    }
};

} // namespace test
