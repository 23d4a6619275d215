/*
 * Compares the header that formDataDisposition builds with the expected bytes, for part names and
 * file names with and without quotes and line breaks.
 */
#include "app/core/class/http_transport.h"

#include <gtest/gtest.h>

namespace {

// A name from outside (a picked file, a typed attachment name) must stay inside its quotes.
TEST(FormDataDispositionTest, QuotesAndLineBreaksCannotLeaveTheirValue)
{
    const struct {
        QString name;
        QString fileName;
        // Exact UTF-8 bytes: Arabic letters stay as they are, a quote becomes %22, CR %0D and LF
        // %0A. A null file name leaves the filename parameter out.
        QByteArray header;
    } cases[] = {
        {QStringLiteral("prompt"), QString(), R"(form-data; name="prompt")"},
        {QStringLiteral("audio"), QStringLiteral("rec.wav"), R"(form-data; name="audio"; filename="rec.wav")"},
        {QStringLiteral("file"), QStringLiteral("تقرير \"Q1\"\r\nX.pdf"),
         QByteArray(R"(form-data; name="file"; filename=")") + QStringLiteral("تقرير %22Q1%22%0D%0AX.pdf").toUtf8() + '"'},
        {QStringLiteral("a\"b"), QStringLiteral("x\ny"), R"(form-data; name="a%22b"; filename="x%0Ay")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formDataDisposition(c.name, c.fileName), c.header) << c.fileName.toStdString();
}

} // namespace
