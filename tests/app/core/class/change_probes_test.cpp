#include "app/core/class/change_probes.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

struct Row {
    int id;
    QString name;
};

TEST(ChangeProbesTest, ANewRecordShowsOnlyWhenItWasNotThereBeforeAndIsTheOneSent)
{
    const QList<Row> before{{1, "tea"}, {2, "coffee"}};
    struct Case {
        const char *name;
        std::optional<QList<Row>> before;
        QList<Row> now;
        Appeared expected;
    };
    const Case cases[] = {
        {"a new record of the name", before, {{3, "tea"}, {1, "tea"}, {2, "coffee"}}, Appeared::yes},
        {"only the old record of the name", before, {{1, "tea"}, {2, "coffee"}}, Appeared::no},
        {"a new record of another name", before, {{3, "milk"}, {1, "tea"}, {2, "coffee"}}, Appeared::no},
        {"a list that lost records", before, {{2, "coffee"}}, Appeared::no},
        {"nothing known before", std::nullopt, {{3, "tea"}}, Appeared::cannotTell},
    };
    for (const Case &c : cases)
        EXPECT_EQ(newRecordShows(c.before, c.now, [](const Row &r) { return r.id; }, [](const Row &r) { return r.name == "tea"; }), c.expected)
            << c.name;
}

TEST(ChangeProbesTest, AGuardKeptWithAnOwnerIsFoundAgainByNameAndGoesWithIt)
{
    QPointer<ChangeGuard> kept;
    {
        QObject owner;
        ChangeGuard &payments = changeGuardOf(owner, QStringLiteral("payments"));
        EXPECT_EQ(&changeGuardOf(owner, QStringLiteral("payments")), &payments) << "the next dialog finds the doubts";
        EXPECT_NE(&changeGuardOf(owner, QStringLiteral("deletions")), &payments);
        QObject other;
        EXPECT_NE(&changeGuardOf(other, QStringLiteral("payments")), &payments);
        kept = &payments;
    }
    EXPECT_TRUE(kept.isNull());
}

} // namespace
