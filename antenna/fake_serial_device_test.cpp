// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/fake_serial_device.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <vector>

namespace antenna
{
namespace
{

using Bytes = std::vector<std::uint8_t>;
using Fault = FakeSerialDevice::Fault;

// Checks the fake device itself, since tests built on it can only be as right as its script
// matching, faults and timing. The scripted tests cover matching, leftovers, planned failures,
// stray bytes and late answers; the last one runs a simulated box. Most go through this helper,
// which makes one write and one read and gives nullopt both for a failed write and for a missing
// answer, so a test that must tell them apart looks at written().
std::optional<std::uint8_t> exchange(SerialDevice& d, std::uint8_t command)
{
    if (!d.writeByte(command))
        return std::nullopt;
    return d.readByte(500);
}

TEST(FakeSerialDevice, AnswersTheScriptAndRecordsTheBytes)
{
    FakeSerialDevice d;
    d.expect(150).expect(128, 0x35).expect(160, 0x92);
    // Refused without using up the first step, so the 150 sent after opening still matches it.
    EXPECT_FALSE(d.writeByte(150)); // not open yet
    ASSERT_TRUE(d.open(2));
    EXPECT_EQ(d.lastOpenedPort(), 2);
    EXPECT_EQ(exchange(d, 150), 0);
    EXPECT_FALSE(d.allUsed());
    EXPECT_EQ(exchange(d, 128), 0x35);
    EXPECT_EQ(exchange(d, 160), 0x92);
    EXPECT_TRUE(d.checkAllUsed());
    EXPECT_EQ(d.written(), (Bytes{150, 128, 160}));
    EXPECT_EQ(d.lastReadTimeoutMs(), 500);
    d.close();
    EXPECT_EQ(d.closeCount(), 1);
    EXPECT_EQ(d.waitingCount(), -1);
}

TEST(FakeSerialDevice, MismatchAndSurplusFailTheTest)
{
    FakeSerialDevice d;
    d.expect(150).expect(128, 7).expect(160, 9);
    d.open(1);
    exchange(d, 150);
    exchange(d, 128);
    std::optional<std::uint8_t> answer;
    // The macro catches the failure raised inside it, so this test passes only if the device
    // complains with this text.
    EXPECT_NONFATAL_FAILURE(answer = exchange(d, 192), "exchange 3: expected 160, got 192");
    EXPECT_EQ(answer, 9); // answered as scripted, so the test goes on
    EXPECT_NONFATAL_FAILURE(answer = exchange(d, 224),
                            "exchange 4: unexpected 224 after the end of the script");
    EXPECT_EQ(answer, std::nullopt);
}

TEST(FakeSerialDevice, UnusedScriptIsReported)
{
    FakeSerialDevice d;
    d.expect(150).expect(160);
    d.open(1);
    exchange(d, 150);
    const ::testing::AssertionResult r = d.checkAllUsed();
    EXPECT_FALSE(r);
    EXPECT_STREQ(r.message(), "script not used up: 1 of 2 exchanges made; next expected 160");
}

TEST(FakeSerialDevice, FailsOnPurpose)
{
    struct Case
    {
        const char* name;
        int at;
        Fault fault;
        bool from;
        std::vector<bool> answered; // per exchange 1..4
        Bytes written;
    };
    // In each case the four commands are 150, 128, 160 and 192. A failed write is missing from
    // `written`, while a command left without an answer is still listed there.
    const Case cases[] = {
        {"write fails once",
         2,
         Fault::WriteFails,
         false,
         {true, false, true, true},
         {150, 160, 192}},
        {"no answer once",
         3,
         Fault::NoAnswer,
         false,
         {true, true, false, true},
         {150, 128, 160, 192}},
        {"cable pulled", 2, Fault::WriteFails, true, {true, false, false, false}, {150}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeSerialDevice d;
        d.expect(150).expect(128).expect(160).expect(192);
        if (c.from)
            d.failFrom(c.at, c.fault);
        else
            d.failAt(c.at, c.fault);
        d.open(1);
        std::vector<bool> answered;
        for (const std::uint8_t b : Bytes{150, 128, 160, 192})
            answered.push_back(exchange(d, b).has_value());
        EXPECT_EQ(answered, c.answered);
        EXPECT_EQ(d.written(), c.written);
        // Holds even for the pulled cable, where only 150 went out: failed exchanges use up their
        // steps too.
        EXPECT_TRUE(d.checkAllUsed());
    }
    // A failing exchange beyond the script is no surprise.
    FakeSerialDevice d;
    d.failFrom(1, Fault::WriteFails);
    d.open(1);
    EXPECT_FALSE(d.writeByte(16));
    d.failWaitingCount();
    // The port is open here, so the -1 comes from the planned error and not from a closed device.
    EXPECT_EQ(d.waitingCount(), -1);
    FakeSerialDevice closed;
    closed.failOpen();
    EXPECT_FALSE(closed.open(1));
    EXPECT_FALSE(closed.isOpen());
}

TEST(FakeSerialDevice, StrayInputWaitsAheadOfTheNextAnswer)
{
    FakeSerialDevice d;
    d.expect(150, 1);
    d.open(1);
    d.injectInput({0x55, 0xAA});
    EXPECT_EQ(d.waitingCount(), 2);
    EXPECT_TRUE(d.writeByte(150));
    // With no latency the answer has the same arrival time as the stray bytes and goes in behind
    // them. A timeout of 0 is then enough to read all three.
    EXPECT_EQ(d.waitingCount(), 3);
    EXPECT_EQ(d.readByte(0), 0x55);
    EXPECT_EQ(d.readByte(0), 0xAA);
    EXPECT_EQ(d.readByte(0), 1);
    EXPECT_EQ(d.readByte(0), std::nullopt);
}

TEST(FakeSerialDevice, ADelayedAnswerHoldsUpTheAnswersBehindIt)
{
    // 1 ms a round trip; the answer of exchange 1 comes 3 ms late, and exchange 2, written
    // before it came, is answered 1 ms after it.
    FakeSerialDevice d;
    d.expect(150, 1).expect(128, 2);
    d.open(1);
    d.setAnswerLatency(std::chrono::microseconds(1000));
    d.delayAnswer(1, std::chrono::microseconds(3000));
    EXPECT_TRUE(d.writeByte(150));
    // Gives up at 2 ms, while the answer is due at 4 ms. That answer stays queued, so the next
    // read gets it although 128 has been written since.
    EXPECT_EQ(d.readByte(2), std::nullopt);
    EXPECT_TRUE(d.writeByte(128));
    EXPECT_EQ(d.readByte(10), 1);
    // The read ends when the byte arrives, not when its 10 ms are over.
    EXPECT_DOUBLE_EQ(d.lineSeconds(), 0.004);
    EXPECT_EQ(d.readByte(10), 2);
    EXPECT_DOUBLE_EQ(d.lineSeconds(), 0.005);
}

TEST(FakeSerialDevice, SimulatedBoxMovesWhileADriveRuns)
{
    box::BoxConfig c;
    c.azimuth = {2.0, 0.0, 450.0, 180.0, {box::SensorFormat::Bin, 360.0, 0.0}};
    c.elevation = {1.0, 0.0, 90.0, 10.0, {box::SensorFormat::Bcd, 0.0, 0.0}};
    box::BoxModel model(c);
    FakeSerialDevice d(model);
    // With exchanges taking no time, the antenna moves by advanceTime alone and the readings below
    // are exact.
    d.setTimePerExchange(std::chrono::microseconds(0));
    d.open(1);
    EXPECT_EQ(exchange(d, 1), 1);
    d.advanceTime(std::chrono::seconds(5));
    // 5 s at 2 degrees a second from 180 give 190. As a 16-bit fraction of a turn that is 190 /
    // 360 * 65536 = 34588, rounded down, or 135 * 256 + 28: the high byte here and the low byte
    // next.
    EXPECT_EQ(exchange(d, 128), 135); // 190 degrees
    EXPECT_EQ(exchange(d, 160), 28);
    EXPECT_EQ(exchange(d, 4), 4);
    EXPECT_TRUE(model.isTransmitting());

    // Time also runs with the exchanges: 1000 at 2 ms move the antenna 4 degrees.
    d.setTimePerExchange(std::chrono::microseconds(2000));
    for (int i = 0; i < 1000; ++i)
        exchange(d, 150);
    EXPECT_NEAR(model.positionDeg(box::Axis::Azimuth), 194.0, 1e-6);
    EXPECT_EQ(exchange(d, 0), 0);
    // The number of the next exchange is taken from the running count, so the fault hits the 149
    // whatever went before.
    d.failAt(d.exchangeCount() + 1, Fault::NoAnswer);
    EXPECT_EQ(exchange(d, 149), std::nullopt);
    // Four commands before the loop, 1000 in it and two after it; the unanswered 149 counts
    // because it was sent.
    EXPECT_EQ(d.written().size(), 1006u);
}

} // namespace
} // namespace antenna
