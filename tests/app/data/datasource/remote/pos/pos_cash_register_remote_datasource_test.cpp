// The cash register: the status reply's two forms, opening with a text on failure,
// closing and the shift report.
#include "app/data/repositories/pos/pos_cash_register_repository.h"
#include "pos_remote_fixture.h"

using kit::Json;

namespace {

// Googletest builds a new fixture object for each test, so a test starts with its own registers
// object and none of the tests below can rely on calls made by another.
class PosCashRegisterDataTest : public PosRemoteTest
{
protected:
    PosCashRegisterRepository registers;
};

TEST_F(PosCashRegisterDataTest, StatusReadsTheRegisterEnrichedFromItsReply)
{
    // The register's own open flag and status win; the reply's rights and amounts replace its own.
    answer("GET", "/api/pos/v1/cash-register/status", R"({"success":true,"data":{
        "is_open":true,"status":"open","permissions":["close_cash_register"],"last_closing_amount":250,
        "register":{"id":4,"status":"closed","permissions":["view"],"last_closing_amount":10}}})");
    // The reply carries two values for the rights and for the amount, and the outer one wins
    // whole: permissions becomes just close_cash_register, with the register's view dropped and
    // not merged, and lastClosingAmount becomes 250, not 10.
    auto result = test::run(registers.getCashRegisterStatus());
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value().id, 4);
    EXPECT_TRUE(result.value().isOpen);  // is_open comes from beside the register
    EXPECT_EQ(result.value().permissions, QStringList{QStringLiteral("close_cash_register")});
    EXPECT_EQ(result.value().lastClosingAmount, 250);

    answer("GET", "/api/pos/v1/cash-register/status",
           R"({"success":true,"data":{"status":"open","register":{"id":4,"status":"closed"}}})");
    // With no is_open in either object, the open flag follows the status, and the register's own
    // status stands before the outer one. Here the outer "open" loses to the inner "closed", so
    // isOpen is false.
    result = test::run(registers.getCashRegisterStatus());
    ASSERT_TRUE(result.isSuccess());
    EXPECT_FALSE(result.value().isOpen);  // "closed" kept

    // status "success" alone: the register's fields are read from data directly.
    answer("GET", "/api/pos/v1/cash-register/status", R"({"status":"success","data":{"id":6,"is_open":1}})");
    // The second form has no register object, so id 6 is taken straight from data. A numeric
    // is_open of 1 counts as true here.
    result = test::run(registers.getCashRegisterStatus());
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value().id, 6);
    EXPECT_TRUE(result.value().isOpen);
}

TEST_F(PosCashRegisterDataTest, StatusFailures)
{
    // The line column separates quiet failures from logged ones. A reply that is well formed but
    // holds no register, such as "register":null, fails without a log line. A refused envelope is
    // logged as an invalid structure, while a register of the wrong kind, such as the list [1] or
    // the text "open" in data, is logged as a parsing error.
    struct Case {
        QByteArray reply;
        const char *line; // nullptr: no line of the data source
    } cases[] = {
        {R"({"success":true,"status":"success","data":{"is_open":false}})", nullptr},
        {R"({"success":true,"data":{"register":null}})", nullptr},
        {R"({"success":false,"message":"none"})", "qalvorin.pos.cash_register_remote: Invalid response structure: "},
        {R"({"success":true,"data":{"register":[1]}})", "qalvorin.pos.cash_register_remote: Error parsing cash register: "},
        {R"({"success":true,"data":"open"})", "qalvorin.pos.cash_register_remote: Error parsing cash register: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.constData());
        // The capture lives inside the loop so that a line logged for an earlier reply cannot
        // satisfy, or spoil, the check of this one.
        test::LogCapture log;
        answer("GET", "/api/pos/v1/cash-register/status", c.reply);
        EXPECT_EQ(test::run(registers.getCashRegisterStatus()).failure(), StatusRequest::failure);
        if (c.line)
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.line)));
        else
            EXPECT_FALSE(log.contains(QStringLiteral("qalvorin.pos.cash_register_remote:")));
    }
    // The HTTP status decides the kind of failure before the body matters: "oops" is no JSON, yet
    // the result is serverfailure and not the plain failure of the replies above.
    answer("GET", "/api/pos/v1/cash-register/status", 500, "oops");
    EXPECT_EQ(test::run(registers.getCashRegisterStatus()).failure(), StatusRequest::serverfailure);
}

// A look at an opening or a closing reads the register's state: a reply that holds no register
// and says none is open tells a closed register; one that says nothing, or says one is open
// without holding it, tells nothing.
TEST_F(PosCashRegisterDataTest, TheStateTellsARegisterClosedWhenTheReplySaysNoneIsOpen)
{
    // Three outcomes have to stay apart: true, false and no answer. With "register":null and
    // "is_open":true the reading fails, because an open register is claimed but not given. With
    // "success":false it fails too, even though is_open says false.
    struct Case {
        QByteArray reply;
        std::optional<bool> open; // none: a failure
    } cases[] = {
        {R"({"success":true,"data":{"register":null,"is_open":false,"status":"closed"}})", false},
        {R"({"success":true,"data":{"is_open":false}})", false},
        {R"({"success":true,"data":{"status":"closed"}})", false},
        {R"({"success":true,"data":{"register":{"id":4,"status":"open"},"is_open":true}})", true},
        {R"({"success":true,"data":{"register":null,"is_open":true}})", std::nullopt},
        {R"({"success":true,"data":{"register":null}})", std::nullopt},
        {R"({"success":false,"data":{"is_open":false}})", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.constData());
        answer("GET", "/api/pos/v1/cash-register/status", c.reply);
        // getRegisterState reads the same address as getCashRegisterStatus but judges a missing
        // register differently: data holding just "is_open":false is a failure there and a closed
        // register here.
        const Result<PosCashRegisterModel> state = test::run(registers.getRegisterState());
        // This has to be an ASSERT: if the outcome is not the expected one the test ends here,
        // before value() is asked of a failed result.
        ASSERT_EQ(state.isSuccess(), c.open.has_value());
        if (c.open) {
            EXPECT_EQ(state.value().isOpen, *c.open);
        }
    }
    answer("GET", "/api/pos/v1/cash-register/status", 500, "oops");
    // A server error keeps its own kind, so it can be told from a reply that was read but settles
    // nothing.
    EXPECT_EQ(test::run(registers.getRegisterState()).failure(), StatusRequest::serverfailure);
}

// The shift report with the register it is of: the register the reply names, none when it names
// none; a register that is not a whole number fails the reading as the report's own reader does.
TEST_F(PosCashRegisterDataTest, TheShiftOfARegisterNamesTheRegisterTheReportIsOf)
{
    // An empty registerId occurs in rows that read and in rows that fail, so read is needed to
    // tell them apart. The reader is strict about the id and lenient about amounts:
    // "register_id":"3" fails the whole report, while "closing_amount":"120.50" is accepted as
    // text.
    struct Case {
        QByteArray reply;
        bool read;
        std::optional<qint64> registerId;
    } cases[] = {
        {R"({"success":true,"data":{"register_id":3,"status":"close","closing_amount":"120.50","closing_note":"Shift A"}})", true, 3},
        {R"({"success":true,"data":{"status":"close","closing_amount":120.5}})", true, std::nullopt},
        {R"({"success":true,"data":{"register_id":null,"status":"open"}})", true, std::nullopt},
        {R"({"success":true,"data":{"register_id":"3","status":"close"}})", false, std::nullopt},
        {R"({"success":false,"data":{"register_id":3}})", false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.constData());
        answer("GET", "/api/pos/v1/cash-register/details", c.reply);
        const Result<PosRegisterShift> shift = test::run(registers.getRegisterShift());
        ASSERT_EQ(shift.isSuccess(), c.read);
        if (c.read) {
            // Both a missing register_id and a null one must come out empty. Comparing with the
            // optional itself catches an id that was silently turned into 0.
            EXPECT_EQ(shift.value().registerId, c.registerId);
        }
    }
    answer("GET", "/api/pos/v1/cash-register/details", R"({"success":true,"data":{"register_id":3,"status":"close","closing_amount":"120.50","closing_note":"Shift A"}})");
    const Result<PosRegisterShift> read = test::run(registers.getRegisterShift());
    ASSERT_TRUE(read.isSuccess());
    // The text "120.50" arrives as the number 120.5. That value has an exact binary form, so plain
    // equality is enough and no tolerance is needed.
    EXPECT_EQ(read.value().details.closingAmount, 120.5);
    EXPECT_EQ(read.value().details.closingNote, QStringLiteral("Shift A"));
}

TEST_F(PosCashRegisterDataTest, OpeningGivesTheRegisterOrATextForTheCashier)
{
    // A row with a registerId expects success; the others expect the text in message. The rows fix
    // the order of the texts: msg comes before message, so "Already open" beats "m", and a reply
    // with neither gives the fixed server text, since error is not read. A 422 still passes on its
    // message, while a 503 gives the connection text in place of its body "down".
    struct Case {
        int status;
        QByteArray reply;
        std::optional<qint64> registerId;
        QString message;
    } cases[] = {
        {200, R"({"success":true,"data":{"id":12,"status":"open"}})", 12, {}},
        {200, R"({"success":false,"msg":"Already open","message":"m"})", {}, QStringLiteral("Already open")},
        {422, R"({"success":false,"message":"Amount required"})", {}, QStringLiteral("Amount required")},
        {200, R"({"success":false})", {}, QStringLiteral("Unknown error from server")},
        {200, R"({"success":false,"error":"ignored"})", {}, QStringLiteral("Unknown error from server")},
        {503, "down", {}, QStringLiteral("Failed to connect to server")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.constData());
        answer("POST", "/api/pos/v1/cash-register/open", c.status, c.reply);
        const auto result = test::run(registers.openCashRegister(Json{{"location_id", 1}, {"initial_amount", 100}}));
        if (c.registerId) {
            ASSERT_TRUE(result.isSuccess());
            EXPECT_EQ(result.value().id, *c.registerId);
        } else {
            ASSERT_TRUE(result.isFailure());
            EXPECT_EQ(result.message(), c.message);
        }
    }
    // A message that is not text is a reading error: its own description, not the value.
    answer("POST", "/api/pos/v1/cash-register/open", R"({"success":false,"msg":["a"]})");
    // A msg of the wrong kind ends the search for a text: the result is neither the message field
    // nor the "Unknown error from server" fallback.
    const auto odd = test::run(registers.openCashRegister(Json::object()));
    ASSERT_TRUE(odd.isFailure());
    EXPECT_EQ(odd.message(), QStringLiteral("'msg' is array, not text"));
}

TEST_F(PosCashRegisterDataTest, ClosingAndShiftReport)
{
    answer("POST", "/api/pos/v1/cash-register/close", R"({"status":"success","data":{"id":12,"status":"close"}})");
    // Closing accepts an envelope with "status":"success" and no success flag. Inside data the
    // word is "close", not "closed", and it must still read as not open.
    const auto closed = test::run(registers.closeCashRegister(Json{{"register_id", 12}}));
    ASSERT_TRUE(closed.isSuccess());
    EXPECT_FALSE(closed.value().isOpen);
    answer("POST", "/api/pos/v1/cash-register/close", 422, R"({"success":false,"message":"count the cash"})");
    // A refusal tells the server's reason.
    EXPECT_EQ(test::run(registers.closeCashRegister(Json::object())).message(), QStringLiteral("count the cash"));

    answer("GET", "/api/pos/v1/cash-register/details", R"({"success":true,"data":{"status":"open","total_sale":"90.5"}})");
    // getShiftDetails asks the same address as getRegisterShift but returns the report alone,
    // without the register's id. Its amounts may be text as well: "90.5" becomes 90.5.
    const auto shift = test::run(registers.getShiftDetails());
    ASSERT_TRUE(shift.isSuccess());
    EXPECT_EQ(shift.value().totalSale, 90.5);

    test::LogCapture log;
    // The shift report needs the success flag itself. The "status":"success" form that closing
    // accepts above is a failure here, although its data would be readable.
    answer("GET", "/api/pos/v1/cash-register/details", R"({"status":"success","data":{"status":"open"}})");
    EXPECT_EQ(test::run(registers.getShiftDetails()).failure(), StatusRequest::failure);
    EXPECT_TRUE(log.lines().filter(QStringLiteral("PosCashRegisterDS")).isEmpty());
    // An empty list passes the envelope check and fails one step later, because the report has to
    // be an object; hence the parsing line in the log.
    answer("GET", "/api/pos/v1/cash-register/details", R"({"success":true,"data":[]})");
    EXPECT_EQ(test::run(registers.getShiftDetails()).failure(), StatusRequest::failure);
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.cash_register_remote: Error parsing shift details: ")));
}

} // namespace
