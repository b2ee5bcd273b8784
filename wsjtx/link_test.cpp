// SPDX-License-Identifier: GPL-3.0-or-later
#include "wsjtx/datagram_writer.h"
#include "wsjtx/link.h"

#include <gtest/gtest.h>

namespace wsjtx
{
namespace
{

using testing::DatagramWriter;
using testing::read;
using testing::statusDatagram;

// Feeds hand-built datagrams through the reader into a Link, each with a clock value in seconds
// picked by the test, so no real time passes. The tests check three things that depend on the
// order and the times of those calls: when the link is live and wants to transmit, which program
// id it follows and what it counts as dropped, and when a DX station is handed out as new.
ReadResult heartbeat(const std::string& id)
{
    DatagramWriter w;
    w.header(0, id).u32(3).text("2.6.1").text("abc");
    return read(w.bytes);
}

ReadResult close(const std::string& id)
{
    DatagramWriter w;
    w.header(6, id);
    return read(w.bytes);
}

TEST(WsjtxLink, TransmitsOnlyWhileTheLastStatusSaysSoAndTheProgramIsHeard)
{
    Link link;
    EXPECT_FALSE(link.isLive(0.0));
    EXPECT_FALSE(link.wantsTransmit(0.0));

    link.take(read(statusDatagram("WSJT-X", "JA1ABC", "PM95", true)), 100.0);
    EXPECT_TRUE(link.wantsTransmit(100.0));
    // The limit is exclusive: 119.9 is 19.9 s after the Status at 100.0 and still counts, while
    // 120.0 is exactly 20 s after it and does not.
    EXPECT_TRUE(link.wantsTransmit(119.9));
    EXPECT_FALSE(link.wantsTransmit(120.0)) << "20 s without a word: stale";
    EXPECT_FALSE(link.isLive(120.0));

    // A heartbeat keeps it live, with the transmit state of the last Status.
    link.take(read(statusDatagram("WSJT-X", "JA1ABC", "PM95", true)), 200.0);
    link.take(heartbeat("WSJT-X"), 215.0);
    // At 230.0 the Status is 30 s old, but the heartbeat is only 15 s old, so the heartbeat alone
    // holds the 20 s window open.
    EXPECT_TRUE(link.wantsTransmit(230.0));
    link.take(read(statusDatagram("WSJT-X", "JA1ABC", "PM95", false)), 231.0);
    EXPECT_FALSE(link.wantsTransmit(231.0));

    // Close ends it at once; a clock that went back is no news.
    link.take(read(statusDatagram("WSJT-X", "JA1ABC", "PM95", true)), 240.0);
    link.take(close("WSJT-X"), 241.0);
    EXPECT_FALSE(link.wantsTransmit(241.0));
    EXPECT_FALSE(link.isLive(241.0));
    link.take(read(statusDatagram("WSJT-X", "JA1ABC", "PM95", true)), 250.0);
    // 249.0 lies before the Status taken at 250.0. The age is then -1 s, which must not pass as
    // "less than 20 s".
    EXPECT_FALSE(link.wantsTransmit(249.0));
    EXPECT_EQ(link.droppedTotal(), 0u);
}

TEST(WsjtxLink, FollowsOneProgramAndCountsWhatItDrops)
{
    Link link;
    link.take(read(statusDatagram("WSJT-X", "JA1ABC", "PM95", false)), 10.0);
    link.take(read(statusDatagram("WSJT-X - rig 2", "W1AW", "FN31", true)), 11.0);
    EXPECT_FALSE(link.wantsTransmit(11.0)) << "the other program never keys this station";
    EXPECT_EQ(link.lastStatus()->dxCall, "JA1ABC");
    link.take(close("WSJT-X - rig 2"), 12.0);
    EXPECT_TRUE(link.isLive(12.0)) << "another program's Close";

    const std::vector<std::uint8_t> junk = {1, 2, 3};
    link.take(read(junk), 13.0);
    link.take(read(junk), 14.0);
    // These are the second program's Status at 11.0 and its Close at 12.0.
    EXPECT_EQ(link.dropped().at("other program"), 2u);
    // Three bytes end inside the four-byte magic number, so the reader gives TooShort.
    EXPECT_EQ(link.dropped().at("too short"), 2u);
    EXPECT_EQ(link.droppedTotal(), 4u);
    EXPECT_EQ(link.accepted(), 1u);

    // Once the followed one is gone, the next one heard is followed.
    link.take(read(statusDatagram("WSJT-X - rig 2", "W1AW", "FN31", true)), 40.0);
    // 40.0 is 30 s after the last datagram of the followed program, well past the 20 s limit.
    EXPECT_EQ(link.followedId(), "WSJT-X - rig 2");
    EXPECT_TRUE(link.wantsTransmit(40.0));
}

TEST(WsjtxLink, NamesTheDxStationOnceForEachChange)
{
    Link link;
    EXPECT_FALSE(link.takeNewDx());
    link.take(read(statusDatagram("WSJT-X", "", "", false)), 1.0);
    EXPECT_FALSE(link.takeNewDx()) << "no DX call yet";
    link.take(read(statusDatagram("WSJT-X", "JA1ABC", "PM95", false)), 2.0);
    const std::optional<DxStation> dx = link.takeNewDx();
    ASSERT_TRUE(dx);
    EXPECT_EQ(dx->call, "JA1ABC");
    EXPECT_EQ(dx->grid, "PM95");
    link.take(read(statusDatagram("WSJT-X", "JA1ABC", "PM95", true)), 3.0);
    // Only the transmit flag differs from the Status at 2.0, and that station was already taken
    // above.
    EXPECT_FALSE(link.takeNewDx()) << "the same station";
    // The call stays the same, but a longer grid is a change too and must be handed out again.
    link.take(read(statusDatagram("WSJT-X", "JA1ABC", "PM95aa", false)), 4.0);
    ASSERT_TRUE(link.takeNewDx());
}

} // namespace
} // namespace wsjtx
