/*
 * These tests pin how account rows, dropdown entries and the account form's body pass between JSON
 * and their models. The reading tests parse a literal, hand it to a static reader and look at the
 * optional that comes back: empty means refused, while a key that is merely absent becomes a
 * default. The writing tests compare the dumped bytes, so key order and number format count as
 * much as the values. The cases share no state and can run in any order.
 */
#include "app/data/models/accounting/accounts/account_models.h"
#include "app/data/models/accounting/accounts/dropdown_model.h"

#include "support/json_text.h"

#include <gtest/gtest.h>

namespace {

using test::j;

// Builds the row a case expects, with its texts given as UTF-8 literals. The two trailing ids
// default to nullopt, so a case that leaves them out asserts that the reader found none, not that
// they go unchecked.
AccountListModel account(qint64 id, const char *name, std::optional<QString> code, const char *type, const char *status,
                         std::optional<qint64> subType = std::nullopt, std::optional<qint64> detailType = std::nullopt)
{
    AccountListModel row;
    row.id = id;
    row.name = QString::fromUtf8(name);
    row.code = std::move(code);
    row.type = QString::fromUtf8(type);
    row.status = QString::fromUtf8(status);
    row.subTypeId = subType;
    row.detailTypeId = detailType;
    return row;
}

} // namespace

TEST(AccountListModel, ReadsRowsStrictly)
{
    struct Case {
        const char *row;
        // nullopt here means the reader must refuse the row, which differs from a row filled with
        // defaults.
        std::optional<AccountListModel> expected;
    };
    // Strictness differs by key. A null or absent id reads as 0, but an id of "7" or 7.0 refuses
    // the row, as does a numeric code or a textual parent_id. The sub-type and detail type are
    // lenient: "3", 0, null and 2.5 each leave them as nullopt. A numeric subtype still refuses
    // the row, even though a textual one ends up in no compared field.
    const Case cases[] = {
        {R"({"id": 7})", account(7, "Unnamed Account", std::nullopt, "unknown", "inactive")},
        {R"({"id": 3, "name": "Cash", "code": "1001", "type": "asset", "status": "active", "subtype": "cash",
             "detail_type": "x", "parent_id": 1})",
         account(3, "Cash", QStringLiteral("1001"), "asset", "active")},
        {R"({"id": null, "name": null, "code": null, "type": null, "status": null})",
         account(0, "Unnamed Account", std::nullopt, "unknown", "inactive")},
        // The sub-type and detail type the row names, kept for an edit; what names none leaves
        // the row readable.
        {R"({"id": 4, "account_sub_type_id": 3, "detail_type_id": 12})",
         account(4, "Unnamed Account", std::nullopt, "unknown", "inactive", 3, 12)},
        {R"({"id": 4, "account_sub_type_id": "3", "detail_type_id": 0})", account(4, "Unnamed Account", std::nullopt, "unknown", "inactive")},
        {R"({"id": 4, "account_sub_type_id": null, "detail_type_id": 2.5})", account(4, "Unnamed Account", std::nullopt, "unknown", "inactive")},
        {R"({"id": "7"})", std::nullopt},
        {R"({"id": 7.0})", std::nullopt},
        {R"({"id": 7, "code": 1001})", std::nullopt},
        {R"({"id": 7, "parent_id": "1"})", std::nullopt},
        {R"({"id": 7, "subtype": 2})", std::nullopt},
        {R"([7])", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        const auto read = AccountListModel::fromJson(j(c.row));
        // The fatal assertion leaves the test on a mismatch, so below it both optionals are filled
        // or both are empty, and the skip for an unread row keeps either from being dereferenced
        // empty.
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (!read)
            continue;
        EXPECT_EQ(read->id, c.expected->id);
        EXPECT_EQ(read->name, c.expected->name);
        EXPECT_EQ(read->code, c.expected->code);
        EXPECT_EQ(read->type, c.expected->type);
        EXPECT_EQ(read->status, c.expected->status);
        EXPECT_EQ(read->subTypeId, c.expected->subTypeId);
        EXPECT_EQ(read->detailTypeId, c.expected->detailTypeId);
    }
    // Only the exact text "active" is active.
    EXPECT_FALSE(AccountListModel::fromJson(j(R"({"status": "Active"})"))->isActive());
    // One unreadable row refuses the whole list.
    EXPECT_FALSE(AccountListModel::fromReply(j(R"({"data": [{"id": 1}, {"id": "2"}]})")));
    // A reply without data is an empty list, while data of another kind, such as an object, is
    // refused. Callers can therefore tell "no accounts" from "not readable".
    EXPECT_EQ(AccountListModel::fromReply(j(R"({})"))->size(), 0);
    EXPECT_FALSE(AccountListModel::fromReply(j(R"({"data": {"id": 1}})")));
}

TEST(DropdownModel, ReadsEntriesAndWritesThemBack)
{
    // An entry needs no name to be readable, but an id sent as text refuses it, the same split
    // between absent and wrong kind as for account rows.
    EXPECT_EQ(DropdownModel::fromJson(j(R"({})"))->name, QStringLiteral("Unnamed"));
    EXPECT_FALSE(DropdownModel::fromJson(j(R"({"id": "4"})")));
    EXPECT_EQ(kit::dumpJson(DropdownModel{4, "Bank"}.toJson()), QByteArray(R"({"id":4,"name":"Bank"})"));
    EXPECT_FALSE(DropdownModel::listFromReply(j(R"({"success": true, "data": {}})")));
    EXPECT_EQ(DropdownModel::listFromReply(j(R"({"success": true, "data": [{"id": 1}, {"id": 2}]})"))->size(), 2);
}

TEST(AccountBody, CreateSendsEveryKeyEditOnlyWhatTheFormHolds)
{
    // The create body keeps its six keys even when nothing was chosen: empty texts stay "", the
    // missing primary type is written as null and unchosen ids go out as 0.
    AccountBody nothingChosen{"Cash", "", "", std::nullopt, 0, 0};
    EXPECT_EQ(kit::dumpJson(nothingChosen.toJson()),
              QByteArray(R"({"name":"Cash","gl_code":"","description":"","account_primary_type":null,"account_sub_type_id":0,)"
                         R"("detail_type_id":0})"));
    AccountBody chosen{"Cash", "1001", "Till", QStringLiteral("asset"), 3, 9};
    EXPECT_EQ(kit::dumpJson(chosen.toJson()),
              QByteArray(R"({"name":"Cash","gl_code":"1001","description":"Till","account_primary_type":"asset",)"
                         R"("account_sub_type_id":3,"detail_type_id":9})"));
    // With each field filled the edit body drops nothing, so both writers must give the same
    // bytes, order included.
    EXPECT_EQ(kit::dumpJson(chosen.toEditJson()), kit::dumpJson(chosen.toJson()));
    // An account edited from its list row: no description, sub-type or detail type, and a
    // type the server named "unknown".
    AccountBody fromRow{"Cash", "1001", "", QStringLiteral("unknown"), 0, 0};
    EXPECT_EQ(kit::dumpJson(fromRow.toEditJson()), QByteArray(R"({"name":"Cash","gl_code":"1001"})"));
}
