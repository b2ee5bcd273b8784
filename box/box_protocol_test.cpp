// SPDX-License-Identifier: GPL-3.0-or-later
#include "box/box_protocol.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace box
{
namespace
{

using std::chrono::seconds;

// Checks the box protocol from the byte side, against a model whose time moves only when a test
// advances its clock. The fixture wires clock, model and protocol together for tests that follow
// one session, while the table-driven tests build a new model for each row. Expected answers
// follow from the configured start positions, speeds and sensor formats, so changing config()
// means working them out again.
class BoxProtocolTest : public ::testing::Test
{
  protected:
    static BoxConfig config()
    {
        BoxConfig c;
        // Azimuth starts at 180 degrees and turns 2 degrees a second; elevation starts at 12.3 and
        // moves 1 degree a second.
        c.azimuth = {2.0, 0.0, 450.0, 180.0, {SensorFormat::Bin, 360.0, 0.0}};
        c.elevation = {1.0, 0.0, 90.0, 12.3, {SensorFormat::Bcd, 0.0, 0.0}};
        c.levelBase = 77;
        return c;
    }
    std::uint8_t send(std::uint8_t command) { return box.answer(command); }

    // Declaration order matters: box is built from model and clock, so both must exist before it.
    ManualClock clock;
    BoxModel model{config()};
    BoxProtocol box{model, clock};
};

TEST(BoxCommands, OnlyTheFourteenCommandBytesDecode)
{
    const std::vector<int> known = {0, 1, 2, 3, 4, 16, 17, 18, 128, 149, 150, 160, 192, 224};
    std::vector<int> decoded;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
    {
        const auto c = decodeCommand(static_cast<std::uint8_t>(b));
        if (c)
        {
            EXPECT_EQ(static_cast<int>(*c), b);
            decoded.push_back(b);
        }
    }
    EXPECT_EQ(decoded, known);
}

TEST_F(BoxProtocolTest, ReadsAnswerValuesOthersEchoTheCommand)
{
    struct Case
    {
        int command, answer;
    };
    // 180 of 360 degrees is half of 65536, 32768 counts, hence bytes 128 and 0. Elevation 12.3
    // becomes the BCD digits 0123, hence 0x01 and 0x23.
    const Case cases[] = {{128, 128}, {160, 0}, {192, 0x01}, {224, 0x23}, {149, 77}, {150, 150},
                          {3, 3},     {4, 4},   {0, 0},      {16, 16},    {1, 1},    {2, 2},
                          {17, 17},   {18, 18}, {77, 77},    {255, 255}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("command " + std::to_string(c.command));
        // A new model for each row keeps a motor, latch or transmit state from leaking into the
        // next one.
        BoxModel m(config());
        BoxProtocol p(m, clock);
        EXPECT_EQ(p.answer(static_cast<std::uint8_t>(c.command)), c.answer);
    }
}

TEST_F(BoxProtocolTest, DriveCommandsRunAndStopTheMotors)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> commands;
        double azimuth, elevation;
    };
    // Each: the commands at t = 0, then 2 s of motion.
    const Case cases[] = {
        {"1 clockwise", {1}, 184.0, 12.3},
        {"2 counter-clockwise", {2}, 176.0, 12.3},
        {"18 up", {18}, 180.0, 14.3},
        {"17 down", {17}, 180.0, 10.3},
        {"0 stops azimuth only", {1, 18, 0}, 180.0, 14.3},
        {"16 stops elevation only", {1, 18, 16}, 184.0, 12.3},
        {"a new direction replaces the old", {1, 2}, 176.0, 12.3},
        {"read commands leave the motors", {150, 128, 160, 149, 192, 224, 3, 4}, 180.0, 12.3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ManualClock t;
        BoxModel m(config());
        BoxProtocol p(m, t);
        // The clock stands still during the commands, so a motor started and stopped here has not
        // moved at all.
        for (const std::uint8_t b : c.commands)
            p.answer(b);
        t.advance(seconds(2));
        p.tick();
        EXPECT_NEAR(m.positionDeg(Axis::Azimuth), c.azimuth, 1e-9);
        EXPECT_NEAR(m.positionDeg(Axis::Elevation), c.elevation, 1e-9);
    }
}

TEST_F(BoxProtocolTest, TransmitAndReceive)
{
    EXPECT_FALSE(model.isTransmitting());
    send(4);
    EXPECT_TRUE(model.isTransmitting());
    send(150);
    EXPECT_TRUE(model.isTransmitting());
    send(3);
    EXPECT_FALSE(model.isTransmitting());
}

TEST_F(BoxProtocolTest, ModelMovesWithTheClockBetweenReads)
{
    send(1);
    clock.advance(seconds(5));
    EXPECT_EQ(send(128), 135); // 190 degrees: 34588 counts
    // 34588 is 135 * 256 + 28.
    EXPECT_EQ(send(160), 28);
}

TEST_F(BoxProtocolTest, HighByteReadLatchesThePair)
{
    // 180.7 degrees is 32895.4 counts (128, 127); 1 s later 182.7 is 33259.5 (129, 236).
    model.setPosition(Axis::Azimuth, 180.7);
    send(1);
    EXPECT_EQ(send(128), 128);
    clock.advance(seconds(1));
    EXPECT_EQ(send(160), 127); // low byte of the latched reading, not of the new position
    // A high read samples afresh, so this pair shows the new position: 33259.5 rounds to 33260,
    // which is 129 * 256 + 236.
    EXPECT_EQ(send(128), 129);
    EXPECT_EQ(send(160), 236);
}

} // namespace
} // namespace box
