// SPDX-License-Identifier: GPL-3.0-or-later
#include "box/box_model.h"

#include <gtest/gtest.h>

namespace box
{
namespace
{

using std::chrono::milliseconds;
using std::chrono::seconds;

// Drives the box model with hand-picked times and checks positions, motor directions, limit flags,
// sensor bytes and the signal level. The fixture's model has its time base at 100 s, so later
// times in a test are read against that. Tests needing another configuration or an unset time base
// build their own model from the same settings, whose azimuth runs from 10 to 450 degrees.
class BoxModelTest : public ::testing::Test
{
  protected:
    // Uses up the first advanceTo, which moves nothing, so the next one already produces motion.
    BoxModelTest() : model(config()) { model.advanceTo(seconds(100)); }

    static BoxConfig config()
    {
        BoxConfig c;
        c.azimuth = {2.0, 10.0, 450.0, 180.0, {}};
        c.elevation = {1.0, 0.0, 90.0, 20.0, {}};
        return c;
    }

    BoxModel model;
};

TEST_F(BoxModelTest, MotorsMoveAtTheirSpeedWhileOn)
{
    struct Case
    {
        const char* name;
        Axis axis;
        int direction;
        double after5s;
    };
    const Case cases[] = {{"azimuth clockwise", Axis::Azimuth, +1, 190.0},
                          {"azimuth counter-clockwise", Axis::Azimuth, -1, 170.0},
                          {"elevation up", Axis::Elevation, +1, 25.0},
                          {"elevation down", Axis::Elevation, -1, 15.0},
                          {"stopped", Axis::Elevation, 0, 20.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new model for each row, so no row inherits the position left by the one before.
        BoxModel m(config());
        m.advanceTo(seconds(100));
        m.drive(c.axis, c.direction);
        // Two uneven steps must add up like one: azimuth clockwise goes 180 + 2 * 2 + 3 * 2 = 190.
        m.advanceTo(seconds(102));
        m.advanceTo(seconds(105));
        EXPECT_DOUBLE_EQ(m.positionDeg(c.axis), c.after5s);
        EXPECT_EQ(m.direction(c.axis), c.direction);
    }
}

TEST_F(BoxModelTest, AJammedAxisStandsWhileItsMotorRuns)
{
    BoxConfig c = config();
    c.azimuth.jammed = true;
    BoxModel m(c);
    m.advanceTo(seconds(100));
    m.drive(Axis::Azimuth, +1);
    m.drive(Axis::Elevation, +1);
    m.advanceTo(seconds(105));
    EXPECT_DOUBLE_EQ(m.positionDeg(Axis::Azimuth), 180.0);
    EXPECT_EQ(m.direction(Axis::Azimuth), 1) << "the motor is on";
    EXPECT_DOUBLE_EQ(m.positionDeg(Axis::Elevation), 25.0) << "the other axis moves";
}

TEST_F(BoxModelTest, StoppedMotorHoldsAndTimeNeverRunsBack)
{
    model.drive(Axis::Azimuth, +1);
    model.advanceTo(seconds(101));
    model.drive(Axis::Azimuth, 0);
    // 99 seconds with the motor off add nothing to the 2 degrees gained in the first second.
    model.advanceTo(seconds(200));
    EXPECT_DOUBLE_EQ(model.positionDeg(Axis::Azimuth), 182.0);

    model.drive(Axis::Azimuth, +1);
    model.advanceTo(seconds(150)); // earlier than the last time: ignored
    EXPECT_DOUBLE_EQ(model.positionDeg(Axis::Azimuth), 182.0);
    // Counted from 200 s, not from the ignored 150 s: half a second at 2 degrees per second gives
    // 1 degree. Had the clock gone back, the step would have been 101 degrees.
    model.advanceTo(milliseconds(200500));
    EXPECT_DOUBLE_EQ(model.positionDeg(Axis::Azimuth), 183.0);
}

TEST_F(BoxModelTest, FirstTimeOnlySetsTheBase)
{
    BoxModel m(config());
    m.drive(Axis::Azimuth, +1);
    // The motor is already on, yet 1000 s cause no motion, since there is no earlier time to
    // measure from.
    m.advanceTo(seconds(1000));
    EXPECT_DOUBLE_EQ(m.positionDeg(Axis::Azimuth), 180.0);
    m.advanceTo(seconds(1001));
    EXPECT_DOUBLE_EQ(m.positionDeg(Axis::Azimuth), 182.0);
}

TEST_F(BoxModelTest, MotorStopsAtALimit)
{
    model.setPosition(Axis::Azimuth, 445.0);
    model.drive(Axis::Azimuth, +1);
    // Ten seconds would carry the axis to 465, so it is clamped to 450.
    model.advanceTo(seconds(110));
    EXPECT_DOUBLE_EQ(model.positionDeg(Axis::Azimuth), 450.0);
    EXPECT_EQ(model.direction(Axis::Azimuth), 0);
    EXPECT_TRUE(model.stoppedAtLimit(Axis::Azimuth));

    // Further on into the limit: no motion. Away from it: moves again.
    model.drive(Axis::Azimuth, +1);
    model.advanceTo(seconds(111));
    EXPECT_DOUBLE_EQ(model.positionDeg(Axis::Azimuth), 450.0);
    EXPECT_TRUE(model.stoppedAtLimit(Axis::Azimuth));
    model.drive(Axis::Azimuth, -1);
    // Cleared by the start itself, before any time has passed.
    EXPECT_FALSE(model.stoppedAtLimit(Axis::Azimuth));
    model.advanceTo(seconds(112));
    EXPECT_DOUBLE_EQ(model.positionDeg(Axis::Azimuth), 448.0);

    model.drive(Axis::Elevation, -1);
    // 88 seconds after the last step, far more than the 20 needed to come down from 20 degrees.
    model.advanceTo(seconds(200));
    EXPECT_DOUBLE_EQ(model.positionDeg(Axis::Elevation), 0.0);
    EXPECT_EQ(model.direction(Axis::Elevation), 0);
}

TEST_F(BoxModelTest, PositionIsHeldWithinTheLimits)
{
    model.setPosition(Axis::Azimuth, 5.0);
    EXPECT_DOUBLE_EQ(model.positionDeg(Axis::Azimuth), 10.0);
    model.setPosition(Axis::Elevation, 95.0);
    EXPECT_DOUBLE_EQ(model.positionDeg(Axis::Elevation), 90.0);
}

TEST_F(BoxModelTest, SensorBytesFollowTheAxisScale)
{
    BoxConfig c = config();
    c.azimuth.sensor = {SensorFormat::Bin, 360.0, 0.0};
    c.elevation.sensor = {SensorFormat::Bcd, 0.0, 0.0};
    c.elevation.startDeg = 45.6;
    BoxModel m(c);
    // The start of 180 degrees is half of the 360 span, and 128 is half of 256.
    EXPECT_EQ(m.sensorBytes(Axis::Azimuth), (SensorBytes{128, 0}));
    // 45.6 degrees appears as the decimal digits 0456, two to a byte, the last being tenths.
    EXPECT_EQ(m.sensorBytes(Axis::Elevation), (SensorBytes{0x04, 0x56}));
}

TEST_F(BoxModelTest, SignalLevelFixedOrSwinging)
{
    struct Case
    {
        const char* name;
        int base, swing;
        int atStart, quarter, threeQuarters;
    };
    const Case cases[] = {{"fixed", 100, 0, 100, 100, 100},
                          {"swinging", 100, 50, 100, 150, 50},
                          {"kept within a byte", 250, 20, 250, 255, 230},
                          {"kept above zero", 10, 30, 10, 40, 0}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        BoxConfig c = config();
        c.levelBase = k.base;
        c.levelSwing = k.swing;
        c.levelPeriod = seconds(60);
        BoxModel m(c);
        // Fixes the origin from which the phase of the swing is counted.
        m.advanceTo(seconds(0));
        EXPECT_EQ(m.signalLevel(), k.atStart);
        // A quarter of the 60 s period, where the sine is 1: 250 + 20 would be 270 and is held at
        // 255.
        m.advanceTo(seconds(15));
        EXPECT_EQ(m.signalLevel(), k.quarter);
        // Three quarters, where the sine is -1: 10 - 30 would be -20 and is held at 0.
        m.advanceTo(seconds(45));
        EXPECT_EQ(m.signalLevel(), k.threeQuarters);
    }
}

} // namespace
} // namespace box
