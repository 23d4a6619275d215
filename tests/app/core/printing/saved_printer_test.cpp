// A configured printer: the lenient reader of its stored form, both JSON forms it writes and
// what a spooler printer's address means.
#include "app/core/printing/models/saved_printer.h"
#include "app/data/models/pos/pos_test_support.h"

#include <climits>
#include <gtest/gtest.h>

using postest::json;
using postest::sameJson;

namespace {

// A member that cannot be read falls back by itself and leaves its neighbours alone: the port
// "abc" becomes 9100 while the paper size "58" beside it is still used. Nothing here makes the
// reader refuse the whole printer.
TEST(SavedPrinterTest, ReaderIsLenientMemberByMember)
{
    struct Case {
        const char *json;
        // Case does not matter, and a missing or non-text type means network. An address starting
        // with windows: outranks the stored type: the usb entry for Kitchen is read as network and
        // written back as windows. The type windows without such an address is written as network.
        PrinterConnectionType type;
        // Text counts if it is a whole number, with spaces around it allowed, as in " 9102 ".
        int port;
        // "+58" is accepted but "58.0" is not, so the latter ends at the default of 80.
        int paperSize;
        // A missing member means true, but one of the wrong kind means false, as the text "true"
        // shows. autoConnect follows the same pattern with the number 1.
        bool isBle;
        // Has to fit an int. -2147483648 is the lowest that does, while the productId 2147483648
        // is one too many and becomes null, as does the fractional form 3587.0.
        std::optional<int> vendorId;
        // Null where the written form is not checked. A numeric id such as 12 comes back as the
        // text "12".
        const char *written;
    } cases[] = {
        {R"({"id": 12, "name": "K", "type": "usb", "address": "a", "port": "abc", "paperSize": "58",
             "isBle": "true", "vendorId": "1208", "productId": 3587.0})",
         PrinterConnectionType::usb, 9100, 58, false, 1208,
         R"({"id":"12","name":"K","type":"usb","address":"a","port":9100,"paperSize":58,"isBle":false,
             "autoConnect":true,"vendorId":1208,"productId":null})"},
        {R"({"type": "windows", "address": "192.168.1.9", "port": 9101, "paperSize": "58.0"})",
         PrinterConnectionType::network, 9101, 80, true, std::nullopt,
         R"({"id":"","name":"","type":"network","address":"192.168.1.9","port":9101,"paperSize":80,"isBle":true,
             "autoConnect":true,"vendorId":null,"productId":null})"},
        {R"({"type": "BlueTooth", "address": null, "port": null, "isBle": false, "autoConnect": 1})",
         PrinterConnectionType::bluetooth, 9100, 80, false, std::nullopt,
         R"({"id":"","name":"","type":"bluetooth","address":"","port":9100,"paperSize":80,"isBle":false,
             "autoConnect":false,"vendorId":null,"productId":null})"},
        {R"({"type": "usb", "address": "  windows:Kitchen ", "paperSize": 72})",
         PrinterConnectionType::network, 9100, 72, true, std::nullopt,
         R"({"id":"","name":"","type":"windows","address":"  windows:Kitchen ","port":9100,"paperSize":72,
             "isBle":true,"autoConnect":true,"vendorId":null,"productId":null})"},
        {R"({"type": 3})", PrinterConnectionType::network, 9100, 80, true, std::nullopt, nullptr},
        {R"({"port": " 9102 ", "paperSize": "+58", "vendorId": "-2147483648", "productId": "2147483648"})",
         PrinterConnectionType::network, 9102, 58, true, INT_MIN,
         R"({"id":"","name":"","type":"network","address":"","port":9102,"paperSize":58,"isBle":true,
             "autoConnect":true,"vendorId":-2147483648,"productId":null})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const SavedPrinter printer = SavedPrinter::fromJson(json(c.json));
        EXPECT_EQ(printer.type, c.type);
        EXPECT_EQ(printer.port, c.port);
        EXPECT_EQ(printer.paperSize, c.paperSize);
        EXPECT_EQ(printer.isBle, c.isBle);
        EXPECT_EQ(printer.vendorId, c.vendorId);
        if (c.written) {
            EXPECT_TRUE(sameJson(printer.toJson(), c.written));
        }
        // The server's list is read by the same rules.
        EXPECT_EQ(SavedPrinter::fromApiJson(json(c.json)).toJson(), printer.toJson());
    }
}

TEST(SavedPrinterTest, SpoolerPrintersAndTheServerForm)
{
    // Built as a network printer; the address alone makes it a spooler printer, with the prefix
    // recognised in capitals too.
    const SavedPrinter spooler(QStringLiteral("3"), QStringLiteral("Bar"), PrinterConnectionType::network,
                               QStringLiteral("WINDOWS: Kitchen 2 "), 9100, 58);
    EXPECT_TRUE(spooler.isWindowsPrinter());
    EXPECT_FALSE(spooler.isRealNetworkPrinter());
    EXPECT_EQ(spooler.displayTypeName(), "windows");
    // The prefix and the outer spaces go, the space inside the name stays.
    EXPECT_EQ(spooler.windowsPrinterName(), "Kitchen 2");
    // The server gets the address exactly as stored, with its trailing space, and a null port
    // although 9100 was given. The id, isBle and autoConnect are left out.
    EXPECT_TRUE(sameJson(spooler.toApiJson(), R"({"name":"Bar","type":"windows","address":"WINDOWS: Kitchen 2 ",
        "port":null,"paperSize":58,"vendorId":null,"productId":null})"));

    // The port and the paper size are not given, so the server form below shows their defaults,
    // 9100 and 80.
    const SavedPrinter network(QStringLiteral("4"), QStringLiteral("Front"), PrinterConnectionType::network,
                               QStringLiteral("10.0.0.5"));
    EXPECT_TRUE(network.isRealNetworkPrinter());
    EXPECT_EQ(network.windowsPrinterName(), QString());
    EXPECT_TRUE(sameJson(network.toApiJson(), R"({"name":"Front","type":"network","address":"10.0.0.5",
        "port":9100,"paperSize":80,"vendorId":null,"productId":null})"));

    // Only the id is replaced. As the server form has no id, both printers must look the same to
    // the server.
    const SavedPrinter renamed = network.copyWith(QStringLiteral("99"));
    EXPECT_EQ(renamed.id, "99");
    EXPECT_EQ(renamed.toApiJson(), network.toApiJson());
}

} // namespace
