#pragma once
// What the bookkeeping tests share: the sign-in fixture's server, stores and router, with
// the bookkeeping routes and their real bindings, and a dialog host that answers every
// confirmation as told.
#include "support/patience.h"
#include "support/auth_fixture.h"
#include "support/confirmation_answerer.h"

#include <functional>

namespace test {

class BookkeepingFixture : public AuthFixture
{
    ConfirmationAnswerer m_answers;

protected:
    BookkeepingFixture();
    ~BookkeepingFixture() override;

    // How the next confirmation dialogs are answered.
    bool &confirmAnswer = m_answers.answer;
    int &confirmationsAsked = m_answers.asked;

    // Processes events until `done` holds; false when `timeoutMs` passed first.
    static bool waitUntil(const std::function<bool()> &done, int timeoutMs = test::kPatienceMs);

    // Requests of one method and path, in order.
    QList<RecordedRequest> requestsTo(const QString &method, const QString &path) const;
};

} // namespace test
