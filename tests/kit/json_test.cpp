/*
 * Checks that the parser refuses text nested deeper than a fixed bound and accepts text exactly at
 * it.
 */
#include "kit/json.h"

#include <gtest/gtest.h>

namespace {

QByteArray nested(int depth, char open = '[', char close = ']')
{
    return QByteArray(depth, open) + QByteArray(depth, close);
}

TEST(JsonTest, TextNestedDeeperThanTheBoundIsRefused)
{
    struct Case {
        const char *name;
        QByteArray text;
        bool parsed;
    };
    // The real depth is 1. A depth count that took the escaped quote for the end of the text would
    // wrongly include the 300 braces after it.
    const QByteArray quoted = "[\"" + QByteArray(300, '[') + "\\\"" + QByteArray(300, '{') + "\"]";
    // An object around arrays already at the bound adds the one level too many. The wide case
    // never goes below level 2, so closing brackets must lower the count again.
    const Case cases[] = {
        {"at the bound", nested(kit::kMaxJsonDepth), true},
        {"one deeper", nested(kit::kMaxJsonDepth + 1), false},
        {"objects one deeper", "{\"a\":" + nested(kit::kMaxJsonDepth) + "}", false},
        {"a reply 100,000 deep", "{\"data\":" + nested(100000) + "}", false},
        {"brackets inside a text, past an escaped quote", quoted, true},
        {"wide but shallow", "[" + QByteArray("[],").repeated(100000) + "[]]", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::parseJson(c.text).has_value(), c.parsed);
    }
}

} // namespace
