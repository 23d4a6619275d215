// Contact files as phones and address books write them.
#include "app/core/functions/vcard.h"

#include <gtest/gtest.h>

namespace {

// The bytes are literal so that line endings and folds are exact. Each case lists its cards in
// file order, and a card holds a name and one number.
TEST(VCardTest, ReadsTheVersionsFoldingAndEncodingsPhonesWriteAndSeveralCards)
{
    struct Case {
        const char *name;
        QByteArray data;
        QList<VCardContact> cards;
    };
    // Numbers lose their blanks and the `tel:` prefix but keep `+` and dashes. With two TEL lines
    // the first counts, so 111 is dropped. In the folded case the line break and one blank go and
    // the second blank stays, giving "Mona, Trading Co".
    const QList<Case> cases{
        {"3.0 with FN, a second TEL and CRLF",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Saleh;Ali;;;\r\nFN:Ali Saleh\r\nTEL;TYPE=CELL:+966 50 123 4567\r\nTEL:111\r\nEND:VCARD\r\n",
         {{"Ali Saleh", "+966501234567"}}},
        {"N only, in reading order",
         "BEGIN:VCARD\nVERSION:4.0\nN:Saleh;Ali;M;Dr.;Jr.\nTEL;VALUE=uri:tel:+1-555-0100\nEND:VCARD\n",
         {{"Dr. Ali M Saleh Jr.", "+1-555-0100"}}},
        {"folded line and escapes",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Mona\\, Trading\r\n  Co\r\nitem1.TEL:05 5\r\nEND:VCARD\r\n",
         {{"Mona, Trading Co", "055"}}},
        {"2.1 quoted-printable Arabic with a soft break",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;=D8=B3=D8=A7=\r\n=D9=84=D9=85;;;\r\n"
         "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D8=B3=D8=A7=D9=84=D9=85\r\nTEL;CELL:0555\r\nEND:VCARD\r\n",
         {{QString::fromUtf8("سالم"), "0555"}}},
        {"no number, and a second card",
         "BEGIN:VCARD\nFN:No Phone\nEND:VCARD\nBEGIN:VCARD\nFN:B\nTEL:2\nEND:VCARD\n",
         {{"No Phone", ""}, {"B", "2"}}},
    };
    for (const Case &c : cases) {
        const auto cards = readVCards(c.data);
        // Stops before the dereference below when nothing could be read.
        ASSERT_TRUE(cards) << c.name;
        EXPECT_EQ(*cards, c.cards) << c.name;
    }
}

TEST(VCardTest, DataWithoutAReadableCardIsUnreadable)
{
    // The fourth input is a complete card with neither name nor number; "No Phone" above shows
    // that a name alone is enough.
    for (const QByteArray &data : {QByteArray(), QByteArray("hello"), QByteArray("BEGIN:VCARD\nFN:never ends\n"),
                                   QByteArray("BEGIN:VCARD\nVERSION:3.0\nEND:VCARD\n"), QByteArray("\x89PNG\r\n\x1a\n")})
        EXPECT_FALSE(readVCards(data)) << data.toStdString();
}

} // namespace
