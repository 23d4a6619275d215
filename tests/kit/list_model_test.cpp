/*
 * Checks that a list model can take over a new list by matching rows on a key and announcing only
 * row removals, insertions and moves. Each case fills a model, attaches a consistency tester and
 * signal spies, then assigns the second list and compares both the content and the number of
 * signals. A model reset would also give the right content, but it makes views drop their
 * selection and position, so none may occur.
 */
#include "kit/list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct Row {
    int key;
    QString text;
};

class Rows : public kit::RecordListModel<Row>
{
public:
    Rows() : kit::RecordListModel<Row>({{"text", [](const Row &r) { return QVariant(r.text); }}}) {}
    QStringList texts() const
    {
        QStringList out;
        for (const Row &r : items())
            out << r.text;
        return out;
    }
};

// The suffix tells new values from old ones under the same key: key 2 gives "2" before and "2'"
// after.
QList<Row> rows(const QList<int> &keys, const QString &suffix = QString())
{
    QList<Row> out;
    for (int k : keys)
        out << Row{k, QString::number(k) + suffix};
    return out;
}

TEST(RecordListModelAssignByKey, EveryChangeIsRowsAndTheContentIsTheNewList)
{
    struct Case {
        const char *name;
        QList<int> before, after;
        int removals, insertions, moves;
    };
    // Counts are signals, not rows. Going from 1-5 to 2, 4 removes three separate runs, while
    // adding 2, 3, 4 after 1 is a single insertion. With repeated keys, 1, 1, 2 becomes 1, 2, 1, 1
    // by moving the 2 and inserting one more 1.
    const Case cases[] = {
        {"narrowing: each gap its own removal", {1, 2, 3, 4, 5}, {2, 4}, 3, 0, 0},
        {"widening in between", {2, 4}, {1, 2, 3, 4, 5}, 0, 3, 0},
        {"a run of new keys is one insertion", {1}, {1, 2, 3, 4}, 0, 1, 0},
        {"a new order", {1, 2, 3}, {3, 1, 2}, 0, 0, 1},
        {"all new", {1, 2}, {7, 8}, 1, 1, 0},
        {"repeated keys", {1, 1, 2}, {1, 2, 1, 1}, 0, 1, 1},
        {"to empty", {1, 2}, {}, 1, 0, 0},
        {"same keys", {1, 2, 3}, {1, 2, 3}, 0, 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Rows model;
        model.assignByKey(rows(k.before), [](const Row &r) { return r.key; });
        // Attached after the first fill, as the spies are, so only the second assignment is
        // counted. Fatal mode aborts the run as soon as the signals and the model's rows disagree.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        model.assignByKey(rows(k.after, QStringLiteral("'")), [](const Row &r) { return r.key; });
        EXPECT_EQ(model.texts(), [&] {
            QStringList t;
            for (const Row &r : rows(k.after, QStringLiteral("'")))
                t << r.text;
            return t;
        }()) << "kept rows take the new values";
        EXPECT_EQ(resets.count(), 0);
        EXPECT_EQ(removed.count(), k.removals);
        EXPECT_EQ(inserted.count(), k.insertions);
        EXPECT_EQ(moved.count(), k.moves);
    }
}

} // namespace
