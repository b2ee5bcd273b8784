// SPDX-License-Identifier: GPL-3.0-or-later
#include "wsjtx/datagram_writer.h"
#include "wsjtx/message.h"

#include <gtest/gtest.h>

namespace wsjtx
{
namespace
{

using testing::DatagramWriter;
using testing::read;
using testing::statusDatagram;

// Builds datagrams field by field, passes them to the reader and checks the status and the message
// that come back. One test covers Status in its shorter and longer forms, one covers Heartbeat,
// Close and null texts, and the last covers refusals, where the exact status matters as well as
// the absence of a message. That last test also cuts a good Status at every length, to show that a
// shortened datagram is never taken for a whole one with a damaged grid.
TEST(WsjtxMessage, ReadsTheStatusOfEveryReleaseAndTheLaterFieldsWhenSent)
{
    const ReadResult full = read(statusDatagram("WSJT-X", "JA1ABC", "PM95", true, true, 60));
    // This has to stop the test on failure, because std::get throws when the variant holds another
    // type.
    ASSERT_EQ(full.status, ReadStatus::Ok);
    const Status& s = std::get<Status>(full.message);
    EXPECT_EQ(s.id, "WSJT-X");
    EXPECT_EQ(s.dialFrequencyHz, 1296100000u);
    EXPECT_EQ(s.mode, "Q65");
    EXPECT_EQ(s.dxCall, "JA1ABC");
    EXPECT_EQ(s.report, "-21");
    EXPECT_TRUE(s.txEnabled);
    EXPECT_TRUE(s.transmitting);
    EXPECT_FALSE(s.decoding);
    EXPECT_EQ(s.rxDfHz, 1500u);
    EXPECT_EQ(s.deCall, "F6XYZ");
    EXPECT_EQ(s.deGrid, "JN18eu");
    EXPECT_EQ(s.dxGrid, "PM95");
    EXPECT_EQ(s.periodS, 60u);

    // The last argument leaves out all the fields after the DX grid. The period must then be
    // empty, not 0.
    const ReadResult older = read(statusDatagram("WSJT-X", "JA1ABC", "PM95", false, false));
    ASSERT_EQ(older.status, ReadStatus::Ok) << "a release that stops after the DX grid";
    EXPECT_FALSE(std::get<Status>(older.message).periodS);
    EXPECT_FALSE(std::get<Status>(older.message).transmitting);

    std::vector<std::uint8_t> schema3 = statusDatagram("WSJT-X", "W1AW", "FN31", false);
    // The schema is the second big-endian quint32, bytes 4 to 7, so byte 7 is its lowest.
    schema3[7] = 3;
    EXPECT_EQ(read(schema3).status, ReadStatus::Ok);

    // Fields of a release after this one are ignored.
    std::vector<std::uint8_t> newer = statusDatagram("WSJT-X", "W1AW", "FN31", false);
    // No header is written here: these are bare fields, to be appended to a datagram that is
    // already whole.
    DatagramWriter more;
    more.text("CQ W1AW FN31").u32(3);
    newer.insert(newer.end(), more.bytes.begin(), more.bytes.end());
    EXPECT_EQ(read(newer).status, ReadStatus::Ok);
}

TEST(WsjtxMessage, ReadsHeartbeatAndCloseAndNullTexts)
{
    DatagramWriter h;
    // The null text is a length of 0xffffffff with no bytes after it, and must come out as an
    // empty string.
    h.header(0, "WSJT-X").u32(3).text("2.6.1").nullText();
    const ReadResult heartbeat = read(h.bytes);
    ASSERT_EQ(heartbeat.status, ReadStatus::Ok);
    EXPECT_EQ(std::get<Heartbeat>(heartbeat.message).maximumSchema, 3u);
    EXPECT_EQ(std::get<Heartbeat>(heartbeat.message).version, "2.6.1");
    EXPECT_EQ(std::get<Heartbeat>(heartbeat.message).revision, "");

    DatagramWriter c;
    c.header(6, "WSJT-X");
    const ReadResult close = read(c.bytes);
    ASSERT_EQ(close.status, ReadStatus::Ok);
    EXPECT_EQ(std::get<Close>(close.message).id, "WSJT-X");
}

TEST(WsjtxMessage, RefusesWhatIsNotAWholeDatagramOfTheProtocol)
{
    // With its six-byte id the header takes 12 + 4 + 6 = 22 bytes, so the cut at 24 below leaves
    // two of the dial frequency's eight bytes.
    const std::vector<std::uint8_t> good = statusDatagram("WSJT-X", "JA1ABC", "PM95", true);
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ReadStatus status;
    };
    std::vector<Case> cases = {
        {"empty", {}, ReadStatus::TooShort},
        {"three bytes", {0xad, 0xbc, 0xcb}, ReadStatus::TooShort},
        {"another protocol",
         {0xde, 0xad, 0xbe, 0xef, 0, 0, 0, 2, 0, 0, 0, 1},
         ReadStatus::BadMagic},
        {"a datagram longer than UDP carries", std::vector<std::uint8_t>(maxDatagramBytes + 1, 0),
         ReadStatus::TooLarge},
    };
    DatagramWriter schema1;
    // 1 and 4 lie just outside the accepted range. Type 1 is a Status and no body follows, yet the
    // answer is BadSchema and not TooShort, because the schema is judged first.
    schema1.header(1, "WSJT-X", 1);
    cases.push_back({"schema 1", schema1.bytes, ReadStatus::BadSchema});
    DatagramWriter schema4;
    schema4.header(1, "WSJT-X", 4);
    cases.push_back({"schema 4", schema4.bytes, ReadStatus::BadSchema});
    DatagramWriter decode;
    // The header is whole, so the type decides; the body byte is never read.
    decode.header(2, "WSJT-X").boolean(true);
    cases.push_back({"a Decode: not used", decode.bytes, ReadStatus::OtherType});
    DatagramWriter longId;
    // The id claims 1000 bytes and has one. 1000 is below maxTextBytes, so it is the comparison
    // with the bytes left that refuses it.
    longId.u32(magicNumber).u32(2).u32(1).u32(1000).u8('W');
    cases.push_back({"a text past the datagram", longId.bytes, ReadStatus::BadText});
    DatagramWriter shortClose;
    shortClose.u32(magicNumber).u32(2).u32(6).u32(10).u8('W').u8('S');
    cases.push_back(
        {"a Close whose id runs past the datagram", shortClose.bytes, ReadStatus::BadText});
    DatagramWriter hugeText;
    // One below the null marker, so this is an ordinary length. It exceeds maxTextBytes and is
    // refused before any string is allocated.
    hugeText.u32(magicNumber).u32(2).u32(1).u32(0xfffffffe);
    cases.push_back({"a text of 4 GB", hugeText.bytes, ReadStatus::BadText});
    // Cut inside the fixed fields, and inside a later field.
    cases.push_back({"cut inside the dial frequency",
                     std::vector<std::uint8_t>(good.begin(), good.begin() + 24),
                     ReadStatus::TooShort});
    // The configuration name is the last 11 bytes: 13 off ends inside the T/R period.
    cases.push_back({"cut inside the T/R period",
                     std::vector<std::uint8_t>(good.begin(), good.end() - 13),
                     ReadStatus::TooShort});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ReadResult r = read(c.bytes);
        EXPECT_EQ(r.status, c.status) << statusName(r.status);
        // Holds for every case, including those that fail only after many fields were read.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(r.message));
    }

    // Every cut of a whole Status either ends on a field boundary of the later fields (read)
    // or is refused: nothing is read from outside the bytes.
    for (std::size_t n = 0; n < good.size(); ++n)
    {
        // Only the size shrinks; the buffer stays the same, so the bytes past the cut are still in
        // memory. n starts at 0 and stops one byte short of the whole datagram.
        const ReadResult r = readDatagram(good.data(), n);
        if (r.status == ReadStatus::Ok)
        {
            // Whatever length reads as whole holds the whole grid.
            EXPECT_EQ(std::get<Status>(r.message).dxGrid, "PM95") << n;
        }
    }
}

} // namespace
} // namespace wsjtx
