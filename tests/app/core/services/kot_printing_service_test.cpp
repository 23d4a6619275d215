// The print service's own output, byte for byte as a loopback printer receives it, and the
// transports: connection failures, the 25-second limit, one job at a time per transport,
// the spooler and USB roads.
#include "app/modules/pos/cashier/bindings/pos_binding.h"
#include "app/modules/pos/printing/bindings/pos_printer_settings_binding.h"
#include "kit/container.h"
#include "printing_fixture.h"

#include <QBuffer>
#include <QTemporaryDir>

namespace {


// Encodes a picture in the form printImageDirect takes. PNG loses nothing, so greys 144 and 145,
// which lie one step apart on either side of the print threshold, arrive as they were painted; a
// lossy format could push them across it.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class KotPrintingServiceTest : public PrintingTest
{
};

// The expected bytes are put together line by line. The title and the first line after the gap
// carry a fifteen-byte prefix; the four lines that follow repeat six of those bytes and rely on
// what was sent before. The comparison is exact, so a byte added, dropped or moved anywhere fails
// the test.
TEST_F(KotPrintingServiceTest, TestPageIsTextModeByteForByte)
{
    finish(service.testPrinter(networkPrinter(), QStringLiteral("TEST")));
    // The loopback printer takes the job in on its own side of the connection, so this wait has to
    // come before its job list is read.
    ASSERT_TRUE(printer.waitForJobs(1));
    QByteArray expected = hex("1b2400001b61311b45011d21111c2e") + "TEST\n";
    expected += hex("1b6401");
    expected += hex("1b2400001b61301b45001d21001c2e") + "Printer: Front\n";
    expected += hex("1b2400001c2e") + "Type: network\n";
    expected += hex("1b2400001c2e") + "Address: 127.0.0.1\n";
    expected += hex("1b2400001c2e") + QByteArray(48, '-') + "\n";
    expected += hex("1b2400001c2e") + "If you can read this, printing works.\n";
    expected += hex("1b6402") + QByteArray(5, '\n') + hex("1d5630");
    EXPECT_EQ(printer.jobs().value(0).toHex(' '), expected.toHex(' '));

    // 58 mm paper: the rule is 32 characters wide.
    finish(service.testPrinter(networkPrinter(58), QStringLiteral("T")));
    ASSERT_TRUE(printer.waitForJobs(2));
    // The printer keeps earlier jobs, so this one is at index 1. The first check ties the 32
    // dashes to the start and end of their line; the second rules out a longer rule anywhere else
    // in the job.
    EXPECT_TRUE(printer.jobs()[1].contains(hex("1b2400001c2e") + QByteArray(32, '-') + "\n"));
    EXPECT_FALSE(printer.jobs()[1].contains(QByteArray(33, '-')));
}

TEST_F(KotPrintingServiceTest, TextIsLatin1WithReplacementsAndRefusesTheRest)
{
    finish(service.testPrinter(networkPrinter(80, QStringLiteral("Caf\u00e9 \u2019A\u00b4 \u00bbB \u2022 C\u00a0D")),
                               QStringLiteral("T")));
    ASSERT_TRUE(printer.waitForJobs(1));
    // The é goes out as the single byte E9. Both the curly quote and the acute accent become an
    // apostrophe, the closing guillemet a double quote, the bullet a full stop and the no-break
    // space a plain one. Accent, guillemet and no-break space do exist in Latin-1, so the
    // replacement is not limited to characters the encoding lacks.
    EXPECT_TRUE(printer.jobs()[0].contains(QByteArray("Printer: Caf\xe9 'A' \"B . C D\n")));

    // A name in Arabic letters fails the job before a byte leaves.
    const QString failure = failureOf(service.testPrinter(networkPrinter(80, QStringLiteral("طابعة المطبخ")), QStringLiteral("T")));
    EXPECT_TRUE(failure.contains(QStringLiteral("cannot be printed"))) << failure.toStdString();
    // Gives a late connection the chance to show up. The one connection counted next belongs to
    // the first job.
    test::processEvents(50);
    EXPECT_EQ(printer.connections().size(), 1);
}

TEST_F(KotPrintingServiceTest, OneBitRuleOnBothSidesOfTheThreshold)
{
    // Grey in, black or white out, for every grey value: black exactly up to 144.
    QImage greys(256, 1, QImage::Format_RGBA8888);
    for (int g = 0; g < 256; ++g)
        greys.setPixel(g, 0, qRgb(g, g, g));
    // A single row with pixel x holding grey x lets one call cover all 256 inputs.
    const QImage prepared = KotPrintingService::prepareForThermal(greys);
    for (int g = 0; g < 256; ++g) {
        // The three steps in exact arithmetic: contrast 1.5 about the middle, stored as
        // whole 8-bit steps, then a luminance threshold of 0.6.
        const int contrasted = std::clamp((6 * g - 255) / 4 - ((6 * g - 255) % 4 < 0 ? 1 : 0), 0, 255);
        // Contrast 1.5 about 127.5 is 1.5g - 63.75, or (6g - 255) / 4, and 0.6 of 255 is 153. Grey
        // 144 gives 609 / 4, stored as 152, so it is black; grey 145 gives 615 / 4, stored as 153,
        // so it is white. The extra subtraction above turns C++ division, which rounds towards
        // zero, into rounding down for negative values.
        const bool black = contrasted < 153;
        EXPECT_EQ(prepared.pixelColor(g, 0).value() == 0, black) << "grey " << g;
    }
    EXPECT_EQ(prepared.pixelColor(144, 0).value(), 0);
    EXPECT_EQ(prepared.pixelColor(145, 0).value(), 255);

    // Colours go through their grey value first.
    struct Case {
        QRgb colour;
        bool black;
    } colours[] = {{qRgb(255, 0, 0), true}, {qRgb(0, 0, 255), true}, {qRgb(255, 255, 0), false},
                   {qRgb(100, 200, 100), false}, {qRgb(150, 150, 100), true}, {qRgb(150, 150, 110), false}};
    // The last two colours differ by ten in blue alone and must land on opposite sides, which pins
    // the weight blue gets. With weights 0.299, 0.587 and 0.114 they come to about 144.3 and
    // 145.4, right around the step between 144 and 145.
    for (const Case &c : colours) {
        QImage one(1, 1, QImage::Format_RGB32);
        one.setPixel(0, 0, c.colour);
        EXPECT_EQ(KotPrintingService::prepareForThermal(one).pixelColor(0, 0).value() == 0, c.black) << std::hex << c.colour;
    }
}

// Follows a picture through encoding, sending and decoding back to pixels. The band counts show
// the rule height / 24 + 1 in whole numbers: 47 rows give 2 bands and 1 row gives 1, but 48 rows
// give 3, so a height that divides evenly by 24 ends in an extra white band.
TEST_F(KotPrintingServiceTest, ImageJobIsCentredBandsFeedAndCut)
{
    struct Case {
        int paper, width, height, bands;
    } cases[] = {{80, 576, 48, 3}, {58, 384, 47, 2}, {72, 384, 1, 1}};
    int job = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paper);
        // Left half grey 144 (prints), right half grey 145 (does not); a white pixel in the corner.
        QImage picture(c.width, c.height, QImage::Format_RGB32);
        picture.fill(qRgb(145, 145, 145));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width / 2; ++x)
                picture.setPixel(x, y, qRgb(144, 144, 144));
        // Breaks the evenness of the left half, so that rows or bits packed in the wrong order
        // show up in the decoded picture.
        picture.setPixel(0, 0, qRgb(255, 255, 255));
        ASSERT_TRUE(finish(service.printImageDirect(png(picture), networkPrinter(c.paper))));
        ASSERT_TRUE(printer.waitForJobs(++job));
        const QByteArray bytes = printer.jobs().last();

        const QByteArray head = hex("1b61311c2e1b3300");
        EXPECT_TRUE(bytes.startsWith(head));
        const QByteArray tail = hex("1b32") + hex("1b6402") + QByteArray(5, '\n') + hex("1d5630");
        EXPECT_TRUE(bytes.endsWith(tail));
        // A column of 24 dots takes 3 bytes, and a band adds 5 bytes before its columns and 1
        // after. For the 576-dot picture that is 5 + 1728 + 1 = 1734 bytes a band, or 5202 for its
        // three bands.
        EXPECT_EQ(bytes.size(), head.size() + c.bands * (5 + 3 * c.width + 1) + tail.size());
        // The width is sent low byte first: 576 is 0x0240 and goes out as 40 02, 384 is 0x0180 and
        // goes out as 80 01.
        EXPECT_TRUE(bytes.contains(hex("1b2a21") + char(c.width & 0xff) + char(c.width >> 8)));

        int bands = 0;
        const QImage decoded = decodeBands(bytes, &bands);
        EXPECT_EQ(bands, c.bands);
        // The expected picture is as high as the bands, not as the source, so rows below the
        // source must decode as white.
        QImage expected(c.width, c.bands * 24, QImage::Format_Grayscale8);
        expected.fill(255);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width / 2; ++x)
                expected.scanLine(y)[x] = 0;
        expected.scanLine(0)[0] = 255;
        EXPECT_EQ(decoded, expected);
    }
}

TEST_F(KotPrintingServiceTest, BytesThatAreNoImageSendNothing)
{
    test::LogCapture log;
    EXPECT_FALSE(finish(service.printImageDirect(QByteArray("not a picture at all"), networkPrinter())));
    EXPECT_FALSE(finish(service.printImageDirect(QByteArray(), networkPrinter())));
    test::processEvents(50);
    EXPECT_TRUE(printer.connections().isEmpty());
    // Has to be checked before the unreachable printer below, whose error line carries this same
    // tag. The tag is what tells the two kinds of false apart: bytes that cannot be decoded leave
    // no such line, a failed transport does.
    EXPECT_FALSE(log.contains(QStringLiteral("IMAGE_DIRECT")));

    // A picture that cannot reach its printer gives false with the error line.
    SavedPrinter unreachable = networkPrinter();
    unreachable.port = test::closedPort();
    QImage white(8, 8, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_FALSE(finish(service.printImageDirect(png(white), unreachable)));
    EXPECT_TRUE(log.contains(QStringLiteral("[IMAGE_DIRECT][network][127.0.0.1] ❌ error: Could not connect to printer: 127.0.0.1")));
}

TEST_F(KotPrintingServiceTest, ClosedPortFailsAtOnce)
{
    test::LogCapture log;
    SavedPrinter unreachable = networkPrinter();
    unreachable.port = test::closedPort();
    auto task = service.sendRawBytes(QByteArray("x"), unreachable);
    // This deadline runs on real time and merely keeps a hanging test from looping on. Since the
    // virtual clock stands still, a task that gets ready here cannot have been ended by the
    // 25-second limit.
    QDeadlineTimer deadline(5000);
    while (!task.isReady() && !deadline.hasExpired())
        test::processEvents(2);  // no virtual time passes
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(failureOf(std::move(task)), QStringLiteral("Could not connect to printer: 127.0.0.1"));
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.printing.transport: USB TRY CONNECT => type=network, name=Front, address=127.0.0.1, bytes=1")));
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.printing.transport: USB CONNECT RESULT => false")));
}

TEST_F(KotPrintingServiceTest, JammedPrinterTimesOutAndTheNextJobPrintsWhole)
{
    // A job bigger than every buffer between the two ends, on a printer that stops reading.
    const QByteArray big(8 * 1024 * 1024, 'A');
    const QByteArray small = QByteArray("second job") + QByteArray(3000, 'B');
    // The printer takes 1000 bytes and then stops reading, so the sender is stuck halfway with the
    // connection still open. That is a different road from a refused or reset connection, where
    // the system itself reports an error.
    printer.jamNextConnectionAfter(1000);
    auto first = service.sendRawBytes(big, networkPrinter());
    auto second = service.sendRawBytes(small, networkPrinter());
    ASSERT_TRUE(printer.waitForBytes(1000));
    test::processEvents(100);

    // Stops one millisecond short of 25000. The single connection shows that the second job has
    // not even connected while the first holds the transport.
    time.advance(24999);
    test::processEvents(50);
    EXPECT_FALSE(first.isReady());
    EXPECT_EQ(printer.connections().size(), 1);  // the second job waits its turn

    time.advance(1);
    ASSERT_TRUE(first.isReady());
    EXPECT_EQ(failureOf(std::move(first)), QStringLiteral("Timed out after 25 seconds sending to printer: 127.0.0.1"));
    // The second job was asked for before the 25 seconds went by, yet it is still printed whole,
    // so its own limit cannot have been running while it stood in the queue.
    finish(std::move(second));
    // Two, because the jammed connection counts as a job as well once it is dropped.
    ASSERT_TRUE(printer.waitForJobs(2));
    const auto connections = printer.connections();
    ASSERT_EQ(connections.size(), 2);
    EXPECT_TRUE(connections[0].closed);  // the jammed connection was dropped
    EXPECT_EQ(connections[0].bytes, big.left(1000));
    EXPECT_EQ(connections[1].bytes, small);
}

TEST_F(KotPrintingServiceTest, APrinterThatResetsMidJobFailsItAndTheNextJobPrintsWhole)
{
    test::LogCapture log;
    // A receipt-sized picture: more than the printer's window, so it cannot all be taken in
    // before the printer gives up on it.
    QImage receipt(576, 2400, QImage::Format_RGB32);
    receipt.fill(Qt::white);
    const QByteArray raw(256 * 1024, 'A');
    const QByteArray next = QByteArray("next job") + QByteArray(3000, 'B');

    printer.resetNextConnectionAfter(500);
    const QString failure = failureOf(service.sendRawBytes(raw, networkPrinter()));
    // Just the beginning is compared, because the text in the brackets is the system's own reason
    // and may differ between machines.
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Could not send to printer: 127.0.0.1 ("))) << failure.toStdString();

    // Armed again, as it covers one connection. The same reset now goes through the picture road,
    // which reports it as false and a log line where sendRawBytes fails its task.
    printer.resetNextConnectionAfter(500);
    EXPECT_FALSE(finish(service.printImageDirect(png(receipt), networkPrinter())));
    EXPECT_TRUE(log.contains(QStringLiteral("[IMAGE_DIRECT][network][127.0.0.1] ❌ error: Could not send to printer: 127.0.0.1")));
    EXPECT_FALSE(log.contains(QStringLiteral("[IMAGE_DIRECT][network][127.0.0.1] ✅ printed")));

    finish(service.sendRawBytes(next, networkPrinter()));
    ASSERT_TRUE(printer.waitForJobs(3));
    const auto connections = printer.connections();
    ASSERT_EQ(connections.size(), 3);
    EXPECT_TRUE(connections[0].reset);
    EXPECT_TRUE(connections[1].reset);
    EXPECT_FALSE(connections[2].reset);
    EXPECT_EQ(connections[2].bytes, next);
}

TEST_F(KotPrintingServiceTest, ASpoolerThatRefusesTheJobFailsIt)
{
    const SavedPrinter kitchen = spoolerPrinter(QStringLiteral("WINDOWS:Kitchen"), {QStringLiteral("Kitchen")}, 80, false);
    // The printer is installed here, so the lookup succeeds and the refusal comes from the
    // spooler. A name that is not installed gives a different message.
    EXPECT_EQ(failureOf(service.sendRawBytes(QByteArray("ticket"), kitchen)), QStringLiteral("Windows printer refused the job: Kitchen"));
    EXPECT_TRUE(spooled.isEmpty());
}

TEST_F(KotPrintingServiceTest, JobsStartedTogetherPrintOneAfterAnotherInStartOrder)
{
    std::vector<QCoro::Task<void>> tasks;
    QList<QByteArray> sent;
    for (int i = 0; i < 3; ++i) {
        // The first job is the largest, with 60000 filler bytes against 40000 and 20000. Were the
        // jobs sent side by side, the later, smaller ones could finish first and the order would
        // come out wrong.
        sent << QByteArray("job ") + QByteArray::number(i) + QByteArray(20000 * (3 - i), char('a' + i));
        tasks.push_back(service.sendRawBytes(sent.last(), networkPrinter()));
    }
    for (auto &task : tasks)
        finish(std::move(task));
    ASSERT_TRUE(printer.waitForJobs(3));
    EXPECT_EQ(printer.jobs(), sent);
}

// The wait is 400 ms times one more than the number of full 40000-byte blocks: 39999 bytes hold
// none and wait 400, 40000 and 79999 hold one and wait 800, 80000 hold two and wait 1200.
TEST_F(KotPrintingServiceTest, NetworkWaitAfterSendingGrowsWithTheJob)
{
    struct Case {
        int size;
        qint64 wait;
    } cases[] = {{39999, 400}, {40000, 800}, {79999, 800}, {80000, 1200}};
    int jobs = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        auto task = service.sendRawBytes(QByteArray(c.size, 'x'), networkPrinter());
        ASSERT_TRUE(printer.waitForJobs(++jobs));
        // The printer has the whole job; the wait after sending is the only timer besides the limit.
        QDeadlineTimer deadline(5000);
        // The clock may move once the wait has been armed. Moved earlier, it would pass before the
        // timer existed, and the wait would be measured from the wrong moment.
        while (time.clock.pendingCount() < 2 && !deadline.hasExpired())
            test::processEvents(1);
        time.advance(c.wait - 1);
        EXPECT_FALSE(task.isReady());
        time.advance(1);
        EXPECT_TRUE(task.isReady());
        finish(std::move(task));
    }
}

TEST_F(KotPrintingServiceTest, UsbPrinters)
{
    test::LogCapture log;
    // Without both ids the job fails before any connection is tried.
    SavedPrinter usb(QStringLiteral("3"), QStringLiteral("TM-T20II"), PrinterConnectionType::usb, QStringLiteral("usb-1"), 9100,
                     80, true, true, 1208, std::nullopt);
    EXPECT_EQ(failureOf(service.sendRawBytes(QByteArray("x"), usb)), QStringLiteral("USB printer requires vendorId and productId"));
    EXPECT_FALSE(log.contains(QStringLiteral("USB TRY CONNECT")));

    // A device the port lists itself: sysfs folders for lp0 and a device file.
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("class/lp0/device"));
    QDir(root.path()).mkpath(QStringLiteral("dev"));
    // ASSERT returns from the lambda alone, so a file that cannot be opened marks the test as
    // failed but does not stop it here.
    auto write = [&](const QString &path, const QByteArray &text) {
        QFile file(root.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("class/lp0/product"), "TM-T20II\n");
    write(QStringLiteral("class/lp0/manufacturer"), "EPSON\n");
    write(QStringLiteral("class/lp0/idVendor"), "04b8\n");
    write(QStringLiteral("class/lp0/idProduct"), "0e03\n");
    write(QStringLiteral("dev/lp0"), QByteArray());
    // Swaps the port in the shared connector, which is where the service finds it. The port reads
    // the temporary folders, so root has to live as long as the port is used.
    PrinterConnector::instance().setUsb(std::make_unique<UsbPrinterPort>(root.filePath(QStringLiteral("class")),
                                                                          root.filePath(QStringLiteral("dev"))));
    const auto devices = PrinterConnector::instance().usb().devices();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].displayName(), "EPSON TM-T20II");
    // The id file holds hexadecimal text: 04b8 is 1208, and 0e03 is the 3587 used below. The line
    // ends in these files must be trimmed, or the display name would contain one.
    EXPECT_EQ(devices[0].vendorId, 1208);

    // Found by its display name with outer blanks and letter case ignored. The log line below
    // still shows the name as it was saved, blanks included.
    SavedPrinter listed(QStringLiteral("3"), QStringLiteral(" epson tm-t20ii "), PrinterConnectionType::usb, QStringLiteral("usb-1"),
                        9100, 80, true, true, 1208, 3587);
    finish(service.sendRawBytes(QByteArray("receipt bytes"), listed));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "qalvorin.printing.transport: USB CONNECT => name= epson tm-t20ii , vendorId(dec)=1208, productId(dec)=3587, vendorId(hex)=4B8, productId(hex)=E03")));
    QFile device(root.filePath(QStringLiteral("dev/lp0")));
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    EXPECT_EQ(device.readAll(), QByteArray("receipt bytes"));

    // A name that is no listed device (a path included) opens nothing.
    for (const QString &name : {QStringLiteral("Other"), root.filePath(QStringLiteral("dev/lp0")), QStringLiteral("../dev/lp0")}) {
        // Both ids stay right and just the name changes, so matching ids are not enough to open a
        // device. The two paths do point to the real file, which shows that a name is looked up in
        // the list and not used to build a path.
        SavedPrinter unknown = listed;
        unknown.name = name;
        EXPECT_EQ(failureOf(service.sendRawBytes(QByteArray("x"), unknown)), QStringLiteral("Could not connect to printer: usb-1"));
    }

    // A device that opens but takes no bytes fails the job with the system's reason.
    ASSERT_TRUE(QFile::remove(root.filePath(QStringLiteral("dev/lp0"))));
    // The old file has to go first, because QFile::link does not overwrite. On Linux /dev/full
    // opens normally and fails writes for lack of space, so the connection succeeds and the
    // sending fails.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), root.filePath(QStringLiteral("dev/lp0"))));
    const QString failure = failureOf(service.sendRawBytes(QByteArray("receipt bytes"), listed));
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Could not send to printer: usb-1 ("))) << failure.toStdString();
}

TEST_F(KotPrintingServiceTest, SpoolerPrintersByInstalledName)
{
    test::LogCapture log;
    const SavedPrinter kitchen = spoolerPrinter(QStringLiteral("WINDOWS:  Kitchen  "), {QStringLiteral("Bar"), QStringLiteral(" kitchen ")});
    finish(service.sendRawBytes(QByteArray("ticket"), kitchen));
    ASSERT_EQ(spooled.size(), 1);
    // The spooler gets the name from the saved address, trimmed, and not the installed spelling "
    // kitchen ". Blanks and letter case are ignored just for the comparison.
    EXPECT_EQ(spooled[0].printer, "Kitchen");
    EXPECT_EQ(spooled[0].bytes, "ticket");
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.printing.transport: WINDOWS PRINTER DETECTED => Kitchen")));
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.printing.transport: WINDOWS INSTALLED PRINTERS => [Bar,  kitchen ]")));

    const SavedPrinter missing = spoolerPrinter(QStringLiteral("WINDOWS:Office"), {QStringLiteral("Bar")});
    EXPECT_EQ(failureOf(service.sendRawBytes(QByteArray("x"), missing)), QStringLiteral("Windows printer not found: Office"));
    // A lower-case prefix is no spooler address: the network road tries that text as a host.
    const SavedPrinter lower = spoolerPrinter(QStringLiteral("windows:Kitchen"), {QStringLiteral("Kitchen")});
    EXPECT_EQ(failureOf(service.sendRawBytes(QByteArray("x"), lower)), QStringLiteral("Could not connect to printer: windows:Kitchen"));
    // Still the one ticket from the first job: neither the missing printer nor the lower-case
    // address reached the spooler.
    EXPECT_EQ(spooled.size(), 1);
}

TEST_F(KotPrintingServiceTest, BluetoothIsRefusedTwiceThenFails)
{
    test::LogCapture log;
    const SavedPrinter bluetooth(QStringLiteral("4"), QStringLiteral("BT"), PrinterConnectionType::bluetooth, QStringLiteral("AA:BB"));
    // Both attempts together take 1200 ms of virtual time. The error the caller gets is that of
    // the second attempt, BLE; the first one leaves its trace in the log.
    auto task = service.sendRawBytes(QByteArray("x"), bluetooth);
    time.advance(1199);
    EXPECT_FALSE(task.isReady());
    time.advance(1);
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(failureOf(std::move(task)), QStringLiteral("BLE connect failed: AA:BB"));
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.printing.kot: [BT_AUTO][AA:BB] try SPP...")));
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.printing.kot: [BT_AUTO][AA:BB] try BLE...")));
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.printing.kot: [BT_AUTO][AA:BB] BLE failed: BLE connect failed: AA:BB")));
}

TEST_F(KotPrintingServiceTest, ImageUtilities)
{
    test::LogCapture log;
    const std::optional<QImage> logo = service.loadAssetImage();
    ASSERT_TRUE(logo.has_value());
    EXPECT_FALSE(logo->isNull());

    const QByteArray resized = KotPrintingService::resizeUiImage(*logo, logo->width() / 2);
    // Just the width is given, and the height follows in proportion. The result is encoded bytes,
    // so it has to be decoded again to be measured.
    EXPECT_EQ(KotPrintingService::decodeUiImageFromBytes(resized).size(), QSize(logo->width() / 2, logo->height() / 2));
    EXPECT_THROW(KotPrintingService::decodeUiImageFromBytes(QByteArray("nope")), std::exception);

    // Only http and https: a server value must not read local files.
    for (const QString &url : {QStringLiteral("file:///etc/hostname"), QStringLiteral("qrc:/qt/qml/Qalvorin/assets/images/appLogo.png"),
                               QStringLiteral("data:image/png;base64,AAAA"), QStringLiteral("/etc/hostname")}) {
        // A refused address gives an empty optional and a log line naming it, unlike
        // decodeUiImageFromBytes above, which throws on bad bytes.
        EXPECT_FALSE(finish(service.loadNetworkImage(url)).has_value()) << url.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Error loading network image (") + url + QStringLiteral("): ")));
    }
}

} // namespace

namespace {

// Registering and building are separate steps. The binding merely makes the type known, the first
// find() builds the object, and releasing both routes drops the object but keeps the registration,
// so the next find() can build another.
TEST(KotPrintingServiceRegistration, PosRoutesRegisterItLazilyAndBuildItAgainAfterRelease)
{
    test::AppEnvironment env;
    kit::Container &container = kit::Container::instance();
    container.beginScope(QStringLiteral("/pos"));
    PosBinding::dependencies();
    container.endScope();
    EXPECT_TRUE(container.isRegistered<KotPrintingService>());
    EXPECT_FALSE(container.isLive<KotPrintingService>());
    ASSERT_NE(container.find<KotPrintingService>(), nullptr);

    // The printer settings route asks for it again and shares the same one.
    KotPrintingService *shared = container.find<KotPrintingService>();
    container.beginScope(QStringLiteral("/pos/printers"));
    PosPrinterSettingsBinding::dependencies();
    container.endScope();
    EXPECT_EQ(container.find<KotPrintingService>(), shared);

    container.releaseScope(QStringLiteral("/pos"));
    container.releaseScope(QStringLiteral("/pos/printers"));
    EXPECT_FALSE(container.isLive<KotPrintingService>());
    EXPECT_TRUE(container.isRegistered<KotPrintingService>());
    // Checked for null and not compared with shared, whose object has been released by now and
    // whose address might be used again.
    EXPECT_NE(container.find<KotPrintingService>(), nullptr);
}

} // namespace
