#include "antenna/fake_serial_device.h"
#include "antenna/interface_link.h"

#include <gtest/gtest.h>

namespace antenna
{
namespace
{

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
    EXPECT_EQ(other.port, 1) << "the report names the port that failed";

    InterfaceLink none;
    EXPECT_THROW(openLink(none, 1), SerialError);
}

TEST_F(InterfaceLinkTest, ExchangeIsOneRawByteOutAndOneIn)
{
    device.expect(224, 0x5A).expect(150, 7);
    EXPECT_EQ(exchange(link, InterfaceCommand::ReadElevationLow), 0x5A);
    EXPECT_EQ(exchange(link, 150), 7);
    EXPECT_EQ(device.written(), (std::vector<std::uint8_t>{0xE0, 150}));
    EXPECT_EQ(device.lastReadTimeoutMs(), answerTimeoutMs);
}

TEST_F(InterfaceLinkTest, FailuresThrow)
{
    device.expect(150).expect(128).expect(160);
    device.failAt(1, FakeSerialDevice::Fault::WriteFails);
    device.failAt(2, FakeSerialDevice::Fault::NoAnswer);
    EXPECT_THROW(exchange(link, 150), SerialError);
    EXPECT_THROW(exchange(link, 128), SerialError);
    EXPECT_EQ(exchange(link, 160), 0) << "the next exchange is not shifted";
}

TEST_F(InterfaceLinkTest, DiscardDropsStrayInput)
{
    device.injectInput({1, 2, 3});
    discardInput(link);
    EXPECT_EQ(device.waitingCount(), 0);
    device.expect(150, 9);
    EXPECT_EQ(exchange(link, 150), 9) << "a stray byte is never taken as an answer";

    device.failWaitingCount();
    EXPECT_THROW(discardInput(link), SerialError);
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
    EXPECT_THROW(closeLink(link), SerialError);
    EXPECT_FALSE(device.isOpen()) << "closed even when the drain fails";
    EXPECT_FALSE(link.portOpen);
}

TEST(SerialErrorText, TwoBlanksBeforeThePortNumber)
{
    EXPECT_EQ(serialErrorText(1), "Error on the serial port  1\rVerify the data and hardware !"
                                  "\r\rQuit the Tracking of Velorin !");
    EXPECT_EQ(serialErrorText(2).substr(0, 27), "Error on the serial port  2");
}

} // namespace
} // namespace antenna
