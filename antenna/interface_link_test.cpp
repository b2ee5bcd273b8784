// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/fake_serial_device.h"
#include "antenna/interface_link.h"
#include "box/box_model.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace antenna
{
namespace
{

// Opened on port 2 with no clock. TearDown demands a used-up script, so a test must list exactly
// the commands the link sends, repeats included.
struct InterfaceLinkTest : ::testing::Test
{
    FakeSerialDevice device;
    InterfaceLink link;

    void SetUp() override
    {
        link.device = &device;
        openLink(link, 2);
    }
    void TearDown() override { EXPECT_TRUE(device.checkAllUsed()); }
};

TEST_F(InterfaceLinkTest, OpenSetsThePort)
{
    EXPECT_EQ(device.lastOpenedPort(), 2);
    EXPECT_EQ(link.port, 2);
    EXPECT_TRUE(link.portOpen);

    FakeSerialDevice refusing;
    refusing.failOpen();
    InterfaceLink other;
    other.device = &refusing;
    EXPECT_THROW(openLink(other, 1), SerialError);
    EXPECT_FALSE(other.portOpen);
    EXPECT_FALSE(other.portInUse);
    EXPECT_EQ(other.port, 1) << "the report names the port that failed";
    refusing.failOpenInUse();
    EXPECT_THROW(openLink(other, 2), SerialError);
    EXPECT_TRUE(other.portInUse);
    refusing.failOpen(false);
    openLink(other, 2);
    EXPECT_TRUE(other.portOpen);
    EXPECT_FALSE(other.portInUse) << "each open starts afresh";

    // Without a device nothing is opened; the first exchange is the failure.
    InterfaceLink none;
    openLink(none, 1);
    EXPECT_FALSE(none.portOpen);
    EXPECT_THROW(exchange(none, InterfaceCommand::CycleStart), SerialError);
}

// COM 0: no interface. The link answers 0 and never touches the device, whatever is asked.
TEST(InterfaceLinkFailure, OnlyTheFirstFailureIsToBeReported)
{
    InterfaceLink link;
    EXPECT_TRUE(markFailed(link));
    EXPECT_TRUE(link.failed);
    EXPECT_FALSE(markFailed(link)) << "one is being reported already";
    EXPECT_TRUE(link.failed);
}

// COM 0: no interface. The link answers 0 and never touches the device, whatever is asked.
TEST(InterfaceLinkWithoutInterface, AnswersZeroAndTouchesNothing)
{
    FakeSerialDevice device;
    // The device stays closed and its waitingCount would give -1, so an exchange or discardInput
    // that touched it would throw.
    device.injectInput({7});
    InterfaceLink link;
    link.device = &device;
    openLink(link, 0);
    EXPECT_EQ(link.port, 0);
    EXPECT_FALSE(link.portOpen);
    for (InterfaceCommand c :
         {InterfaceCommand::CycleStart, InterfaceCommand::ReadAzimuthHigh,
          InterfaceCommand::AzimuthClockwise, InterfaceCommand::SelectTransmit})
        EXPECT_EQ(exchange(link, c), 0);
    discardInput(link);
    closeLink(link);
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.lastOpenedPort(), 0) << "never opened";
    EXPECT_TRUE(device.written().empty());
    EXPECT_EQ(device.closeCount(), 0);
    EXPECT_TRUE(device.checkAllUsed());

    // Reopened on a port after a setup without one: the link talks again.
    device.expect(150, 9);
    // Opening clears the 7 injected above, so the exchange below starts on an empty line.
    openLink(link, 1);
    discardInput(link);
    EXPECT_EQ(exchange(link, InterfaceCommand::CycleStart), 9);
}

TEST_F(InterfaceLinkTest, ExchangeIsOneRawByteOutAndOneIn)
{
    device.expect(224, 0x5A).expect(150, 7);
    EXPECT_EQ(exchange(link, InterfaceCommand::ReadElevationLow), 0x5A);
    EXPECT_EQ(exchange(link, InterfaceCommand::CycleStart), 7);
    EXPECT_EQ(device.written(), (std::vector<std::uint8_t>{0xE0, 150}));
    EXPECT_EQ(device.lastReadTimeoutMs(), answerTimeoutMs);
}

TEST_F(InterfaceLinkTest, FailuresThrow)
{
    device.expect(150).expect(128).expect(160);
    // Exchange numbers match the calls below one to one, because a failed write or a missing
    // answer throws at once; only doubted answers are repeated.
    device.failAt(1, FakeSerialDevice::Fault::WriteFails);
    device.failAt(2, FakeSerialDevice::Fault::NoAnswer);
    EXPECT_THROW(exchange(link, InterfaceCommand::CycleStart), SerialError);
    EXPECT_THROW(exchange(link, InterfaceCommand::ReadAzimuthHigh), SerialError);
    EXPECT_EQ(exchange(link, InterfaceCommand::ReadAzimuthLow), 0)
        << "the next exchange is not shifted";
}

TEST_F(InterfaceLinkTest, DiscardDropsStrayInput)
{
    device.injectInput({1, 2, 3});
    discardInput(link);
    EXPECT_EQ(device.waitingCount(), 0);
    device.expect(150, 9);
    EXPECT_EQ(exchange(link, InterfaceCommand::CycleStart), 9)
        << "a stray byte is never taken as an answer";

    device.failWaitingCount();
    EXPECT_THROW(discardInput(link), SerialError);
}

TEST_F(InterfaceLinkTest, AnswerWithAByteBehindItIsDoubtedAndNotAskedAgain)
{
    // No clock: the byte already waiting behind the answer shows the line out of step.
    device.expect(128, 0x40).expect(160, 0x11).expect(192, 0x05).expect(224, 0x06);
    EXPECT_EQ(exchange(link, InterfaceCommand::ReadAzimuthHigh), 0x40);
    device.injectInput({85});
    EXPECT_EQ(exchange(link, InterfaceCommand::ReadAzimuthLow), 0x11)
        << "the stray waiting before the command is dropped";
    EXPECT_EQ(link.resyncs, 1) << "and the answer before it is doubted";
    device.injectAfterAnswer(3, {85, 86});
    exchange(link, InterfaceCommand::ReadElevationHigh);
    EXPECT_EQ(link.resyncs, 2) << "doubted";
    EXPECT_EQ(device.waitingCount(), 0) << "the line settled: the bytes behind are dropped";
    EXPECT_EQ(exchange(link, InterfaceCommand::ReadElevationLow), 0x06) << "the next in step";
    EXPECT_EQ(link.resyncs, 2);
    EXPECT_EQ(device.written(), (std::vector<std::uint8_t>{128, 160, 192, 224}))
        << "no command sent twice";
}

TEST_F(InterfaceLinkTest, LineThatStaysOutOfStepFails)
{
    for (int n = 1; n <= exchangeAttempts; ++n)
    {
        device.expect(150);
        device.injectAfterAnswer(n, {85});
    }
    for (int n = 1; n < exchangeAttempts; ++n)
        exchange(link, InterfaceCommand::CycleStart);
    EXPECT_THROW(exchange(link, InterfaceCommand::CycleStart), SerialError)
        << "a byte behind every answer";
    EXPECT_EQ(device.exchangeCount(), exchangeAttempts);
}

// The link on a simulated box answering one exchange wire time (2.083 ms) after each command,
// as a 9600 bit/s line does, with the line's time as the link's clock. Every pass reads the
// same still antenna, so every pass must give the answers of the first.
struct SimulatedLine
{
    // The device takes the model by reference and the link points to the device, so the members
    // are declared in the order model, device, link.
    box::BoxModel model{[]
                        {
                            box::BoxConfig c;
                            c.azimuth.startDeg = 123.4;
                            c.elevation.startDeg = 45.6;
                            return c;
                        }()};
    FakeSerialDevice device{model};
    InterfaceLink link;

    SimulatedLine()
    {
        device.setAnswerLatency(std::chrono::microseconds(2083));
        link.device = &device;
        link.monotonicSeconds = [this] { return device.lineSeconds(); };
        openLink(link, 1);
    }
    std::vector<std::uint8_t> pass()
    {
        discardInput(link);
        std::vector<std::uint8_t> answers;
        for (const InterfaceCommand c :
             {InterfaceCommand::CycleStart, InterfaceCommand::ReadAzimuthHigh,
              InterfaceCommand::ReadAzimuthLow, InterfaceCommand::ReadElevationHigh,
              InterfaceCommand::ReadElevationLow})
            answers.push_back(exchange(link, c));
        answers.erase(answers.begin()); // the answer to 150 means nothing
        confirmInStep(link, confirmAfterReadsRoundTrips);
        return answers;
    }
};

// A stray byte at each moment of a pass, every 100 us from each answer of the pass on over
// one and a half round trips (so before, at, between and after the answers, and in the wait
// after the last one): the answers of a pass are right or the pass is doubted; one pass at
// most is doubted; every pass sends its five commands once each, in order; and the pass after
// a doubted one is in step.
TEST(Resync, AStrayByteAnywhereCostsOnePassAtMost)
{
    using us = std::chrono::microseconds;
    const std::vector<std::uint8_t> order = {150, 128, 160, 192, 224};
    constexpr std::uint8_t stray = 0xEE; // none of the still antenna's answers
    for (int after = 0; after < 5; ++after)
        for (int delayUs = 0; delayUs <= 3200; delayUs += 100)
        {
            SCOPED_TRACE("after answer " + std::to_string(after + 1) + " of a pass, +" +
                         std::to_string(delayUs) + " us");
            SimulatedLine t;
            std::vector<std::uint8_t> still;
            for (int i = 0; i < 10; ++i)
                still = t.pass();
            ASSERT_EQ(std::count(still.begin(), still.end(), stray), 0);
            t.device.injectAfterAnswer(t.device.exchangeCount() + 1 + after, {stray}, us(delayUs));
            int doubted = 0;
            for (int i = 0; i < 4; ++i)
            {
                t.device.clearWritten();
                const int resyncs = t.link.resyncs;
                const bool right = t.pass() == still;
                const bool wasDoubted = t.link.resyncs != resyncs;
                EXPECT_TRUE(right || wasDoubted) << "pass " << i << ": a wrong answer not seen";
                EXPECT_EQ(t.device.written(), order) << "pass " << i;
                EXPECT_FALSE(doubted > 0 && wasDoubted) << "pass " << i << ": still out of step";
                doubted += wasDoubted ? 1 : 0;
            }
        }
}

TEST(Resync, StrayBytesAreNeverTakenAsAnswers)
{
    using us = std::chrono::microseconds;
    struct Case
    {
        const char* name;
        void (*stray)(FakeSerialDevice& d, int exchange); // exchange: the next one's number
    };
    // Delays count from the answer they follow. With a round trip of 2083 us an answer is early
    // below about 1041 us, so a stray 300 us on is doubted when read. One at 1900 us is taken as
    // the answer to the next command. The real answer comes 183 us later, is read by the command
    // after that and doubted as early, so that pass is wrong but resyncs has moved.
    const Case cases[] = {
        {"one byte waiting before a pass", [](FakeSerialDevice& d, int) { d.injectInput({85}); }},
        {"one byte arriving with an answer",
         [](FakeSerialDevice& d, int n) { d.injectAfterAnswer(n + 2, {85}); }},
        {"one byte arriving just after an answer, while the next command waits",
         [](FakeSerialDevice& d, int n) { d.injectAfterAnswer(n + 2, {85}, us(300)); }},
        {"one byte arriving late in the wait for an answer",
         [](FakeSerialDevice& d, int n) { d.injectAfterAnswer(n + 1, {85}, us(1900)); }},
        {"one byte just after the last answer of a pass",
         [](FakeSerialDevice& d, int n) { d.injectAfterAnswer(n + 4, {85}, us(100)); }},
        {"a burst of 40 bytes after an answer", [](FakeSerialDevice& d, int n)
         { d.injectAfterAnswer(n + 1, std::vector<std::uint8_t>(40, 0xAA), us(500)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SimulatedLine t;
        std::vector<std::vector<std::uint8_t>> passes;
        // Ten passes are 50 exchanges, well past the 8 that must be timed before early answers are
        // detected.
        for (int i = 0; i < 10; ++i)
            passes.push_back(t.pass());
        const std::vector<std::uint8_t> still = passes.back();
        // The number passed is that of the next pass's first exchange, so n + 1 to n + 4 in the
        // table are its four position reads.
        c.stray(t.device, t.device.exchangeCount() + 1);
        // A stray byte that comes just before an answer is read as that answer; the link
        // knows by the next exchange, and a pass that resynchronised is not to be used. A
        // stray after the last answer of a pass is found by the next pass's first exchange.
        for (int i = 0; i < 6; ++i)
        {
            const int resyncs = t.link.resyncs;
            const bool right = t.pass() == still;
            const bool resynced = t.link.resyncs > resyncs;
            EXPECT_TRUE(right || resynced) << "pass " << i << ": a wrong answer not noticed";
            // The stray comes before or during pass 0, or just after its last answer and is then
            // met in pass 1. From pass 2 on nothing of it may be left.
            if (i >= 2)
            {
                // From the third pass on the link is back in step.
                EXPECT_TRUE(right && !resynced) << "pass " << i << ": still out of step";
            }
        }
    }
}

TEST(Resync, PassesInStepCostNoRepeat)
{
    SimulatedLine t;
    for (int i = 0; i < 50; ++i)
        t.pass();
    EXPECT_EQ(t.link.resyncs, 0);
    // 50 passes of 5 commands; a single needless repeat would make it 251.
    EXPECT_EQ(t.device.exchangeCount(), 250);
    EXPECT_NEAR(t.link.roundTripS, 0.002083, 1e-6);
}

TEST(Resync, ABoxThatBecomesFasterIsNotTakenForStrayBytes)
{
    // From 2.083 ms a round trip to 1 ms: the answers come early, but nothing follows them, so
    // they are the box's own; the shortest round trip is learnt anew at once.
    SimulatedLine t;
    std::vector<std::uint8_t> still;
    for (int i = 0; i < 10; ++i)
        still = t.pass();
    t.device.setAnswerLatency(std::chrono::microseconds(1000));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(t.pass(), still) << "pass " << i;
    EXPECT_EQ(t.link.resyncs, 0);
    EXPECT_NEAR(t.link.roundTripS, 0.001, 1e-6);
}

TEST_F(InterfaceLinkTest, CloseDrainsThenCloses)
{
    device.injectInput({1});
    closeLink(link);
    EXPECT_FALSE(link.portOpen);
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.closeCount(), 1);

    openLink(link, 1);
    device.failWaitingCount();
    // closeLink holds the drain error back until the device is closed and portOpen is cleared, so
    // the exception does not leave the port open.
    EXPECT_THROW(closeLink(link), SerialError);
    EXPECT_FALSE(device.isOpen()) << "closed even when the drain fails";
    EXPECT_FALSE(link.portOpen);
}

// One blank ends the fixed text, the other comes from the free number form. The 24 characters up
// to "port", the two blanks and the digit make the 27 compared for port 2.
TEST(SerialErrorText, TwoBlanksBeforeThePortNumber)
{
    EXPECT_EQ(serialErrorText(1), "Error on the serial port  1\rVerify the data and hardware !"
                                  "\r\rQuit the Tracking of Velorin !");
    EXPECT_EQ(serialErrorText(2).substr(0, 27), "Error on the serial port  2");
}

} // namespace
} // namespace antenna
