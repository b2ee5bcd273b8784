// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/position_readout.h"
#include "antenna/tracking_controller.h"
#include "hamlib/fake_daemon.h"
#include "tools/bridge/bridge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace bridge
{
namespace
{

using hamlib::FakeDaemon;

using B = FakeDaemon::Behaviour;
using Requests = std::vector<std::string>;

// A station with an interface: BIN sensors over 360 degrees, travel 0 ... 360, 0 ... 90.
setup::StationSetup station()
{
    setup::StationSetup s;
    s.frequency = 144;
    s.comPort = 1;
    s.azimuthHysteresisStart = s.elevationHysteresisStart = 2.0f;
    s.azimuthHysteresisStop = s.elevationHysteresisStop = 0.5f;
    s.azimuthEndStopCcw = 0;
    s.azimuthEndStopCw = 360;
    s.elevationEndStopLow = 0;
    s.elevationEndStopHigh = 90;
    s.parkingAzimuth = 180;
    s.parkingElevation = 10;
    s.azimuthFormat = s.elevationFormat = "BIN";
    s.azimuthRange = s.elevationRange = 360.0f;
    return s;
}

const std::vector<std::uint8_t> pass = {150, 128, 160, 192, 224};

// Waits (bounded) until `done` holds.
template <typename F> bool eventually(F done)
{
    for (int i = 0; i < 500; ++i)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class BridgeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The fake daemon answers at once: the budget is only for a stalled test machine.
        config.timeoutMs = 5000;
        make(station(), DriveMode::Move);
    }

    void make(const setup::StationSetup& s, DriveMode drive, bool withRig = true,
              const setup::CorrectionTable& corrections = {})
    {
        bridge.reset();
        view = std::make_unique<StationView>(s, corrections);
        config.drive = drive;
        config.caps = RotatorCaps{true, true, true, true, -180.0, 450.0, 0.0, 90.0};
        rig = withRig ? std::make_unique<HamlibClient>("rigctld", rigDaemon.endpoint()) : nullptr;
        bridge = std::make_unique<Bridge>(config, *view, rotator, rig.get(), log, clock);
    }

    // Sends the bytes; returns the answers (-1 for none). Each pass comes one position
    // interval after the one before, so that it asks for the position. The requests a byte
    // queued are done before the next byte goes, so that what each one asked is known.
    std::vector<int> send(const std::vector<std::uint8_t>& bytes)
    {
        std::vector<int> answers;
        for (const std::uint8_t b : bytes)
        {
            if (b == 150)
                clock.advance(std::chrono::milliseconds(config.pollMs));
            const auto a = bridge->answer(b);
            answers.push_back(a ? int{*a} : -1);
            settle();
        }
        return answers;
    }
    void settle() { EXPECT_TRUE(bridge->waitIdle(std::chrono::seconds(10))); }
    void idle()
    {
        bridge->idle();
        settle();
    }

    // What rotctld was asked since the last call.
    Requests asked()
    {
        Requests r = rotDaemon.received();
        rotDaemon.clearReceived();
        return r;
    }
    Requests rigAsked()
    {
        Requests r = rigDaemon.received();
        rigDaemon.clearReceived();
        return r;
    }

    FakeDaemon rotDaemon;
    FakeDaemon rigDaemon;
    HamlibClient rotator{"rotctld", rotDaemon.endpoint()};
    std::unique_ptr<HamlibClient> rig;
    box::ManualClock clock;
    EventLog log{clock};
    BridgeConfig config;
    std::unique_ptr<StationView> view;
    std::unique_ptr<Bridge> bridge;
};

// The station program's reading of the answered bytes, azimuth folded into 0 ... 360.
std::pair<double, double> decoded(const setup::StationSetup& s, const std::vector<int>& a)
{
    const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    const float az = *antenna::decodeSensor(s.azimuthFormat, byte(a[1]), byte(a[2]), s.azimuthRange,
                                            s.azimuthOffset);
    const float el = *antenna::decodeSensor(s.elevationFormat, byte(a[3]), byte(a[4]),
                                            s.elevationRange, s.elevationOffset);
    return {antenna::normaliseAzimuth(az), el};
}

// The program's reading of a pass' answers on its travel scale (the CW stop raised across
// north), corrected as its readout corrects: what it judges its end stops on.
std::pair<double, double> programReading(const setup::StationSetup& s, const std::vector<int>& a,
                                         const setup::CorrectionTable& table = {})
{
    const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    antenna::AntennaControlState st;
    antenna::prepareTracking(st, s);
    antenna::storeReadout(st,
                          antenna::decodeSensor(s.azimuthFormat, byte(a[1]), byte(a[2]),
                                                s.azimuthRange, s.azimuthOffset),
                          antenna::decodeSensor(s.elevationFormat, byte(a[3]), byte(a[4]),
                                                s.elevationRange, s.elevationOffset),
                          table);
    return {antenna::travelAzimuth(st), st.elevation};
}

// The event lines of the log written at `path`.
std::vector<std::string> eventLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);)
    {
        if (line.find("\"event\"") != std::string::npos)
        {
            // Without the two stamps.
            std::string fields = line.substr(line.find(',') + 1);
            events.push_back(fields.substr(fields.find(',') + 1));
        }
    }
    return events;
}

TEST_F(BridgeTest, ThePositionIsAskedOncePerPassAndDecodesBackWithinOneSensorStep)
{
    struct Case
    {
        const char* name;
        const char* format;
        float range, offset, elevationOffset;
        double azimuth, elevation; // as rotctld gives them
        double folded;             // the azimuth the program should read, 0 ... 360
        double step;               // one sensor step, degrees
        std::int16_t ccw = 0, cw = 360;
    };
    const Case cases[] = {
        {"BIN 360", "BIN", 360.0f, 0.0f, 0.0f, 123.456, 45.678, 123.456, 360.0 / 65536},
        {"BIN 360 below north", "BIN", 360.0f, 0.0f, 0.0f, 359.99, 0.0, 359.99, 360.0 / 65536},
        // The CW end of the window: the highest count, not north.
        {"BIN 360 at the CW stop", "BIN", 360.0f, 0.0f, 0.0f, 360.0, 0.0, 360.0, 360.0 / 65536},
        {"BIN offset 180, past north", "BIN", 360.0f, 180.0f, 0.0f, 10.0, 5.0, 10.0, 360.0 / 65536},
        {"BIN overlap scale, negative azimuth on a travel across north", "BIN", 360.0f, 180.0f,
         0.0f, -90.0, 5.0, 270.0, 360.0 / 65536, 190, 170},
        {"BIN 450, overlap beyond north", "BIN", 450.0f, -45.0f, -10.0f, 400.0, 80.0, 40.0,
         450.0 / 65536, 0, 450},
        {"BCD", "BCD", 0.0f, 0.0f, 0.0f, 359.24, 12.34, 359.24, 0.1},
        {"BCD offset 180, past north", "BCD", 0.0f, 180.0f, -5.0f, 170.0, -4.0, 170.0, 0.1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        setup::StationSetup s = station();
        s.azimuthFormat = s.elevationFormat = c.format;
        s.azimuthRange = s.elevationRange = c.range;
        s.azimuthOffset = c.offset;
        s.elevationOffset = c.elevationOffset;
        s.azimuthEndStopCcw = c.ccw;
        s.azimuthEndStopCw = c.cw;
        make(s, DriveMode::Move);
        rotDaemon.setPosition(c.azimuth, c.elevation);
        asked();
        const std::vector<int> answers = send(pass);
        EXPECT_EQ(asked(), Requests{"p"});
        EXPECT_EQ(answers[0], 150);
        const auto [az, el] = decoded(s, answers);
        // The fake gives two decimals.
        EXPECT_NEAR(az, c.folded, c.step + 0.005);
        EXPECT_NEAR(el, c.elevation, c.step + 0.005);
    }
}

TEST_F(BridgeTest, AReadWithoutAPassAsksOnceForThePairAndAPairNeverMixesTwoPositions)
{
    rotDaemon.setPosition(100.0, 10.0);
    bridge->answer(128);
    settle();
    rotDaemon.setPosition(200.0, 20.0);
    const auto low = bridge->answer(160);
    EXPECT_EQ(asked(), Requests{"p"});
    // 100 degrees is count 18204 = 0x471C: the low byte of the first position.
    EXPECT_EQ(low, std::optional<std::uint8_t>(0x1C));
    // After the pass' last read the next read asks again.
    send({192, 224});
    clock.advance(std::chrono::milliseconds(config.pollMs));
    send({128});
    EXPECT_EQ(asked(), Requests{"p"});
}

TEST_F(BridgeTest, APassSoonerThanThePollIntervalReadsTheLastPositionAgain)
{
    using std::chrono::milliseconds;
    // The pass `after` the previous one: the answers, and what it asked of rotctld.
    const auto passAfter = [this](milliseconds after)
    {
        clock.advance(after);
        std::vector<int> answers;
        for (const std::uint8_t b : pass)
        {
            answers.push_back(*bridge->answer(b));
            settle();
        }
        return std::make_pair(decoded(station(), answers).first, asked());
    };
    for (const DriveMode mode : {DriveMode::Move, DriveMode::Target})
    {
        SCOPED_TRACE(mode == DriveMode::Move ? "move" : "target");
        config.pollMs = 10;
        make(station(), mode);
        rotDaemon.setPosition(100.0, 10.0);
        passAfter(milliseconds(0));
        send({1});
        asked();
        rotDaemon.setPosition(101.0, 10.0);
        // Nothing asked, not even a renewed target: the last position stands for this pass.
        const auto [soon, soonAsked] = passAfter(milliseconds(9));
        EXPECT_NEAR(soon, 100.0, 0.01);
        EXPECT_EQ(soonAsked, Requests{});
        // A read after the pass' last one, within the interval, reads it too.
        bridge->answer(128);
        settle();
        EXPECT_EQ(asked(), Requests{});
        const auto [later, laterAsked] = passAfter(milliseconds(1));
        EXPECT_NEAR(later, 101.0, 0.01);
        EXPECT_EQ(laterAsked,
                  mode == DriveMode::Move ? Requests{"p"} : (Requests{"p", "P 111.00 10.00"}));
    }
    // 0: every pass asks.
    config.pollMs = 0;
    make(station(), DriveMode::Move);
    passAfter(milliseconds(0));
    EXPECT_EQ(passAfter(milliseconds(0)).second, Requests{"p"});
}

TEST_F(BridgeTest, APlaceBeyondTheTravelReadsAsTheStopItLiesBeyondNeverAsOneInside)
{
    setup::StationSetup north = station(); // 0 ... 360
    setup::StationSetup wide = station();  // 0 ... 450 on a sensor of 450
    wide.azimuthEndStopCw = 450;
    wide.azimuthRange = 450.0f;
    setup::StationSetup south = station(); // 190 ... 530 across north, sensor from 180
    south.azimuthEndStopCcw = 190;
    south.azimuthEndStopCw = 170;
    south.azimuthOffset = 180.0f;
    south.parkingAzimuth = 0;
    struct Case
    {
        const char* name;
        const setup::StationSetup& setup;
        double azimuth; // as rotctld gives it
        double reading; // the program's azimuth on its travel scale
    };
    const Case cases[] = {
        {"a degree past the CCW stop", north, -0.97, 0.0},
        {"far past the CCW stop", north, -55.37, 0.0},
        {"at the CW stop", north, 360.0, 360.0},
        {"past the CW stop", north, 365.0, 360.0},
        {"inside", north, 123.4, 123.4},
        {"at the end of a 450 travel", wide, 450.0, 450.0},
        {"past the end of a 450 travel", wide, 460.0, 450.0},
        {"on the second turn", wide, 400.0, 400.0},
        {"below the start of a 450 travel", wide, -3.0, 0.0},
        {"in the dead arc by the CCW stop", south, 185.0, 190.0},
        {"in the dead arc by the CW stop", south, 175.0, 530.0},
        {"past north on a travel across it", south, 10.0, 370.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        make(c.setup, DriveMode::Move);
        rotDaemon.setPosition(c.azimuth, 10.0);
        const double reading = programReading(c.setup, send(pass)).first;
        // Within one sensor step (the top of the window is the highest count).
        EXPECT_NEAR(reading, c.reading, c.setup.azimuthRange / 65536.0 + 0.005);
    }
}

TEST_F(BridgeTest, AnAxisRunningPastAStopIsStoppedByTheBridgeInEitherDriveMode)
{
    const std::string path =
        ::testing::TempDir() + "bridge_stop_test_" + std::to_string(::getpid()) + ".jsonl";
    ASSERT_TRUE(log.open(path));
    // Jogged CCW from 8 on a 0 ... 360 station: the rotator leaves the travel between two
    // passes; a reading folded onto the scale would put it at 359.03, inside.
    rotDaemon.setPosition(8.0, 10.0);
    send(pass);
    send({2});
    rotDaemon.setPosition(2.04, 10.0);
    send(pass);
    asked();
    rotDaemon.setPosition(-0.97, 10.0);
    send(pass);
    EXPECT_EQ(asked(), (Requests{"p", "S"}));
    EXPECT_EQ(bridge->direction(box::Axis::Azimuth), 0);
    EXPECT_EQ(
        eventLines(path),
        Requests{R"("event":"end stop","reason":"azimuth stopped at -0.97, CCW end stop 0"})"});
    // Out there it only goes back.
    EXPECT_EQ(send({2}), std::vector<int>{2});
    EXPECT_EQ(asked(), Requests{});
    send({1});
    EXPECT_EQ(asked(), Requests{"M 16 100"});
    std::remove(path.c_str());

    // Target mode: the target never lies beyond the stop, and a start outwards is refused.
    config.targetLeadDeg = 10.0;
    make(station(), DriveMode::Target);
    rotDaemon.setPosition(4.0, 10.0);
    send(pass);
    asked();
    send({2});
    EXPECT_EQ(asked(), Requests{"P 0.00 10.00"});
    rotDaemon.setPosition(-0.5, 10.0);
    send(pass);
    EXPECT_EQ(asked(), (Requests{"p", "P -0.50 10.00"}));
    send({2, 1});
    EXPECT_EQ(asked(), Requests{"P 9.50 10.00"});

    // A stop at the end of the sensor's scale (elevation 90 on a range of 90, whose highest
    // count reads 89.9986): the bridge stops there all the same.
    setup::StationSetup s = station();
    s.elevationRange = 90.0f;
    make(s, DriveMode::Move);
    rotDaemon.setPosition(100.0, 89.5);
    send(pass);
    send({18});
    asked();
    rotDaemon.setPosition(100.0, 90.0);
    send(pass);
    EXPECT_EQ(asked(), (Requests{"p", "S"}));
    EXPECT_EQ(bridge->direction(box::Axis::Elevation), 0);
}

TEST_F(BridgeTest, TheStopsAreJudgedOnThePositionCorrectedAsTheProgramReadsIt)
{
    setup::CorrectionTable table;
    table.azimuthCorrection.fill(3.0f);
    table.elevationCorrection.fill(2.0f);
    table.enabled = true;
    setup::CorrectionTable below = table;
    below.azimuthCorrection.fill(-3.0f);
    struct Case
    {
        const char* name;
        const setup::CorrectionTable& table;
        double azimuth, elevation; // as rotctld gives them
        std::vector<std::uint8_t> starts;
        Requests requests; // what the starts ask (each start followed by its stop)
    };
    const Case cases[] = {
        {"358 + 3 is past the CW stop", table, 358.0, 45.0, {1, 0, 2, 0}, {"M 8 100", "S"}},
        {"2 - 3 is past the CCW stop", below, 2.0, 45.0, {2, 0, 1, 0}, {"M 16 100", "S"}},
        {"88.5 + 2 is past the high stop", table, 180.0, 88.5, {18, 16, 17, 16}, {"M 4 100", "S"}},
        {"-1.5 + 2 is above the low stop", table, 180.0, -1.5, {17, 16}, {"M 4 100", "S"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        make(station(), DriveMode::Move, true, c.table);
        rotDaemon.setPosition(c.azimuth, c.elevation);
        send(pass);
        asked();
        send(c.starts);
        EXPECT_EQ(asked(), c.requests);
    }

    // Inside the travel the bridge's corrected position is the program's reading.
    make(station(), DriveMode::Move, true, table);
    for (const double azimuth : {0.5, 123.4, 300.0, 355.0})
    {
        SCOPED_TRACE(azimuth);
        rotDaemon.setPosition(azimuth, 20.0);
        const auto [az, el] = programReading(station(), send(pass), table);
        const TravelPosition guard = view->corrected(azimuth, 20.0);
        EXPECT_NEAR(guard.azimuth, az, 360.0 / 65536 + 0.005);
        EXPECT_NEAR(guard.elevation, el, 360.0 / 65536 + 0.005);
    }
}

TEST_F(BridgeTest, MoveModeDrivesEachAxisAndAStopKeepsTheOtherRunning)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Requests requests;
    };
    const Case cases[] = {
        {"clockwise", {1}, {"M 16 100"}},
        {"counter-clockwise", {2}, {"M 8 100"}},
        {"up", {18}, {"M 2 100"}},
        {"down", {17}, {"M 4 100"}},
        {"azimuth stop re-issues the elevation",
         {1, 18, 0},
         {"M 16 100", "M 2 100", "S", "M 2 100"}},
        {"elevation stop re-issues the azimuth",
         {2, 17, 16},
         {"M 8 100", "M 4 100", "S", "M 8 100"}},
        {"the last stop stops", {1, 0}, {"M 16 100", "S"}},
        {"a stop of an axis at rest asks nothing", {16, 0}, {}},
        {"reversing", {1, 2}, {"M 16 100", "M 8 100"}},
    };
    rotDaemon.setPosition(180.0, 45.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        make(station(), DriveMode::Move);
        send(pass);
        asked();
        std::vector<int> expected(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(send(c.bytes), expected);
        EXPECT_EQ(asked(), c.requests);
    }
}

TEST_F(BridgeTest, TargetModeKeepsARunningAxisALeadAheadAndAStoppedOneWhereItIs)
{
    config.targetLeadDeg = 10.0;
    make(station(), DriveMode::Target);
    rotDaemon.setPosition(100.0, 20.0);
    send(pass);
    asked();
    send({1});
    EXPECT_EQ(asked(), Requests{"P 110.00 20.00"});
    // Renewed each pass from where the rotator has got to.
    rotDaemon.setPosition(104.0, 20.0);
    send(pass);
    EXPECT_EQ(asked(), (Requests{"p", "P 114.00 20.00"}));
    send({17});
    EXPECT_EQ(asked(), Requests{"P 114.00 10.00"});
    // The azimuth stops where it is; the elevation runs on.
    send({0});
    EXPECT_EQ(asked(), Requests{"P 104.00 10.00"});
    rotDaemon.setPosition(104.5, 18.0);
    send(pass);
    EXPECT_EQ(asked(), (Requests{"p", "P 104.50 8.00"}));
    send({16});
    EXPECT_EQ(asked(), Requests{"P 104.50 18.00"});
    // Nothing runs: a pass only asks the position.
    send(pass);
    EXPECT_EQ(asked(), Requests{"p"});
}

TEST_F(BridgeTest, TheEndStopsOfTheSetupAreNeverPassed)
{
    // Move mode: no start towards a stop already reached, a running axis stopped at its stop.
    // Hamlib's 360 is the CW stop, although the sensor reads it as north.
    rotDaemon.setPosition(360.0, 90.0);
    send(pass);
    asked();
    EXPECT_EQ(send({1, 18}), (std::vector<int>{1, 18}));
    EXPECT_EQ(asked(), Requests{});
    send({2});
    EXPECT_EQ(asked(), Requests{"M 8 100"});
    rotDaemon.setPosition(0.0, 45.0);
    send(pass);
    EXPECT_EQ(asked(), (Requests{"p", "S"}));
    EXPECT_EQ(bridge->direction(box::Axis::Azimuth), 0);

    // A travel across north (CCW 190, CW 170, offset 180): 175 lies beyond the CW stop.
    setup::StationSetup s = station();
    s.azimuthEndStopCcw = 190;
    s.azimuthEndStopCw = 170;
    s.azimuthOffset = 180.0f;
    s.parkingAzimuth = 0;
    // 10 is 370 on the travel, inside it; 185 lies in the dead arc, below the CCW stop.
    struct Place
    {
        double azimuth;
        bool clockwise, counterClockwise; // the starts that move
    };
    for (const Place& p : {Place{175.0, false, true}, Place{10.0, true, true},
                           Place{185.0, true, false}, Place{200.0, true, true}})
    {
        SCOPED_TRACE(p.azimuth);
        make(s, DriveMode::Move);
        rotDaemon.setPosition(p.azimuth, 10.0);
        send(pass);
        asked();
        send({1, 0});
        EXPECT_EQ(asked(), p.clockwise ? (Requests{"M 16 100", "S"}) : Requests{});
        send({2, 0});
        EXPECT_EQ(asked(), p.counterClockwise ? (Requests{"M 8 100", "S"}) : Requests{});
    }

    // Target mode: the target is kept at the stop.
    config.targetLeadDeg = 10.0;
    make(station(), DriveMode::Target);
    rotDaemon.setPosition(355.0, 85.0);
    send(pass);
    asked();
    send({1, 18});
    EXPECT_EQ(asked(), (Requests{"P 360.00 85.00", "P 360.00 90.00"}));
}

TEST_F(BridgeTest, ARefusedOrGarbledRequestStopsTheRotatorAndLeavesTheNextCommandUnanswered)
{
    // The command that queued the request has been answered already: the program is told at
    // its next command, which gets no answer (so it reports the port error).
    struct Case
    {
        const char* name;
        const char* command; // the request that misbehaves
        B behaviour;
        std::uint8_t byte;
    };
    const Case cases[] = {
        {"garbage position",
         "p",
         {B::Reply, 0, "get_pos:\nAzimuth: north\nElevation: 1\nRPRT 0\n"},
         150},
        {"position read refused", "p", {B::Refuse, 0, ""}, 150},
        {"move refused", "M", {B::Refuse, 0, ""}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        make(station(), DriveMode::Move);
        send(pass);
        send({4});
        ASSERT_TRUE(bridge->isPttOn());
        rigAsked();
        asked();
        rotDaemon.setNextBehaviour(c.command, c.behaviour);
        EXPECT_EQ(send({c.byte}), std::vector<int>{c.byte});
        const Requests r = asked();
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r.back(), "S");
        EXPECT_EQ(rigAsked(), Requests{"T 0"});
        EXPECT_FALSE(bridge->isPttOn());
        EXPECT_EQ(send({128}), std::vector<int>{-1});
        // Once: the bridge goes on with the next command.
        EXPECT_EQ(send(pass)[0], 150);
        EXPECT_FALSE(bridge->isRotatorLost());
    }
}

TEST_F(BridgeTest, AStopTheBackendRefusesIsNotSentAgainAndAgain)
{
    for (const DriveMode mode : {DriveMode::Move, DriveMode::Target})
    {
        SCOPED_TRACE(mode == DriveMode::Move ? "move" : "target");
        make(station(), mode);
        rotDaemon.setPosition(100.0, 10.0);
        send(pass);
        send({1});
        asked();
        rotDaemon.setBehaviour(mode == DriveMode::Move ? "S" : "P", {B::Refuse, 0, ""});
        EXPECT_EQ(send({0}), std::vector<int>{0});
        EXPECT_EQ(asked(), mode == DriveMode::Move ? Requests{"S"} : Requests{"P 100.00 10.00"});
        EXPECT_EQ(send({150}), std::vector<int>{-1});
        rotDaemon.setBehaviour(mode == DriveMode::Move ? "S" : "P", {B::Normal, 0, ""});
    }
}

TEST_F(BridgeTest, ASlowControllerNeverHoldsAnAnswerAndAStopGoesAheadOfQueuedRequests)
{
    // Each position takes 400 ms: the answers come at once from the last position, and a stop
    // sent meanwhile goes out as soon as the request on the wire is done, ahead of the queue.
    rotDaemon.setPosition(100.0, 10.0);
    send(pass);
    send({1, 18});
    asked();
    rotDaemon.setBehaviour("p", {B::Normal, 400, ""});
    rotDaemon.setPosition(120.0, 10.0);
    clock.advance(std::chrono::milliseconds(config.pollMs));
    std::vector<int> answers{*bridge->answer(150)};
    ASSERT_TRUE(eventually([&] { return rotDaemon.received() == Requests{"p"}; }));
    for (const std::uint8_t b : std::vector<std::uint8_t>{128, 160, 0, 192, 224, 16})
    {
        const auto a = bridge->answer(b);
        answers.push_back(a ? int{*a} : -1);
    }
    // Still the old position (100 degrees: 0x471C) while the new one is on its way.
    EXPECT_EQ(answers, (std::vector<int>{150, 0x47, 0x1C, 0, 0x07, 0x1C, 16}));
    settle();
    // The stop of the azimuth re-issued the elevation's move; the elevation's stop, queued
    // before that went out, took it back.
    EXPECT_EQ(asked(), (Requests{"p", "S"}));
    EXPECT_NEAR(decoded(station(), send(pass)).first, 120.0, 0.01);
}

TEST_F(BridgeTest, AfterAPauseThePassWaitsForAFreshPositionNotTheOldOne)
{
    // The program paused (a menu open, the port closed) while the rotator was turned by hand.
    rotDaemon.setPosition(100.0, 10.0);
    send(pass);
    rotDaemon.setPosition(150.0, 10.0);
    rotDaemon.setBehaviour("p", {B::Normal, 50, ""});
    clock.advance(std::chrono::seconds(5));
    std::vector<int> answers;
    for (const std::uint8_t b : pass)
        answers.push_back(*bridge->answer(b));
    EXPECT_NEAR(decoded(station(), answers).first, 150.0, 0.01);
    settle();
}

TEST_F(BridgeTest, TheTravelALatencyCostsIsAllowedFor)
{
    // A controller answering in 200 ms, the azimuth running at 10 degrees a second (measured
    // from two positions a second apart).
    const auto runAt10DegreesASecond = [this](DriveMode mode)
    {
        make(station(), mode);
        rotDaemon.setBehaviour("p", {B::Normal, 0, ""});
        rotDaemon.setPosition(100.0, 10.0);
        send(pass);
        send({1});
        // The first position after a start measures no speed: it has the start in it.
        send(pass);
        rotDaemon.setBehaviour("p", {B::Normal, 200, ""});
        clock.advance(std::chrono::milliseconds(1000 - config.pollMs));
        rotDaemon.setPosition(110.0, 10.0);
        asked();
        return send(pass);
    };
    // Move mode: the program is shown where a stop sent now would land, 0.2 s on; later as
    // the position ages, and with a position on its way (which the stop waits for) 0.1 s old
    // plus 0.2 plus 0.2; a stopped axis where it was read.
    // The controller's latency is measured on the real clock, which a loaded machine only makes
    // longer: each carried position is bounded below by the quiet machine's and above by a
    // slower one's.
    const auto carried = [](double shown, double quiet)
    {
        EXPECT_GE(shown, quiet - 0.1);
        EXPECT_LE(shown, quiet + 1.5);
    };
    config.targetLeadDeg = 10.0;
    carried(decoded(station(), runAt10DegreesASecond(DriveMode::Move)).first, 112.0);
    clock.advance(std::chrono::milliseconds(100));
    std::vector<int> later{150};
    for (const std::uint8_t b : std::vector<std::uint8_t>{128, 160, 192, 224})
        later.push_back(*bridge->answer(b));
    carried(decoded(station(), later).first, 115.0);
    settle();
    send({0});
    EXPECT_NEAR(decoded(station(), send(pass)).first, 110.0, 0.01);

    // Never carried onto an end stop (CW 360): the program sees the stop only once the rotator
    // has been read there.
    make(station(), DriveMode::Move);
    rotDaemon.setBehaviour("p", {B::Normal, 0, ""});
    rotDaemon.setPosition(349.0, 10.0);
    send(pass);
    send({1});
    send(pass);
    rotDaemon.setBehaviour("p", {B::Normal, 200, ""});
    clock.advance(std::chrono::milliseconds(1000 - config.pollMs));
    rotDaemon.setPosition(359.0, 10.0);
    EXPECT_NEAR(decoded(station(), send(pass)).first, 359.9, 0.01);
    rotDaemon.setBehaviour("p", {B::Normal, 0, ""});

    // Target mode: the target leads by the travel until the next one lands (a position's
    // round trip and the target's own way, 0.4 s: 4 degrees) when that is more than the lead.
    config.targetLeadDeg = 1.0;
    runAt10DegreesASecond(DriveMode::Target);
    const Requests r = asked();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], "p");
    carried(std::stod(r[1].substr(2)), 114.0);
    // No more than the lead when the controller is quick.
    rotDaemon.setBehaviour("p", {B::Normal, 0, ""});
    send(pass);
    EXPECT_EQ(asked(), (Requests{"p", "P 111.00 10.00"}));
    rotDaemon.setBehaviour("p", {B::Normal, 0, ""});
}

TEST_F(BridgeTest, ARestartIsCarriedAtTheKnownSpeedFromWhenItsMoveTookEffect)
{
    // The azimuth ran CW at 10 degrees a second and was stopped at 110.
    rotDaemon.setPosition(100.0, 10.0);
    send(pass);
    send({1});
    send(pass);
    clock.advance(std::chrono::milliseconds(1000 - config.pollMs));
    rotDaemon.setPosition(110.0, 10.0);
    send(pass);
    send({0});
    send(pass);
    asked();
    // CCW again on a controller that takes 200 ms a request: a position is on its way when
    // the program starts the axis, its move lands 250 ms later.
    rotDaemon.setBehaviour("p", {B::Normal, 200, ""});
    rotDaemon.setNextBehaviour("M", {B::Normal, 300, ""});
    clock.advance(std::chrono::milliseconds(config.pollMs));
    ASSERT_TRUE(bridge->answer(150));
    ASSERT_TRUE(bridge->answer(2));
    ASSERT_TRUE(eventually([&] { return rotDaemon.received() == Requests{"p", "M 8 100"}; }));
    clock.advance(std::chrono::milliseconds(250));
    settle();
    // Shown where a stop sent now lands: 10 ms of travel since the move took effect and the
    // stop's 200 ms, though the last position (110) was read before it. A loaded machine only
    // measures a longer latency, which carries further.
    const auto carried = [](double shown, double quiet)
    {
        EXPECT_LE(shown, quiet + 0.1);
        EXPECT_GE(shown, quiet - 1.5);
    };
    clock.advance(std::chrono::milliseconds(10));
    std::vector<int> answers{150};
    for (const std::uint8_t b : std::vector<std::uint8_t>{128, 160, 192, 224})
        answers.push_back(*bridge->answer(b));
    carried(decoded(station(), answers).first, 107.9);
    // The first position under the move measures no speed from the one before it (which has
    // the standstill in it): the known speed carries it.
    clock.advance(std::chrono::milliseconds(250 - config.pollMs));
    rotDaemon.setPosition(107.5, 10.0);
    carried(decoded(station(), send(pass)).first, 105.5);
    settle();
}

TEST_F(BridgeTest, InTargetModeTheProgramSeesWhereAStopLandsAndTheStopHoldsTheAxisThere)
{
    // The azimuth running CW at 10 degrees a second towards its target, a controller taking
    // 200 ms a request: the program is shown where a stop sent now lands (0.2 s on), and its
    // stop is that target, not the position last read, which the rotator has already passed.
    config.targetLeadDeg = 10.0;
    make(station(), DriveMode::Target);
    rotDaemon.setPosition(100.0, 10.0);
    send(pass);
    send({1});
    send(pass);
    clock.advance(std::chrono::milliseconds(1000 - config.pollMs));
    rotDaemon.setPosition(110.0, 10.0);
    rotDaemon.setBehaviour("p", {B::Normal, 200, ""});
    asked();
    const auto carried = [](double shown, double quiet)
    {
        EXPECT_GE(shown, quiet - 0.1);
        EXPECT_LE(shown, quiet + 1.5);
    };
    carried(decoded(station(), send(pass)).first, 112.0);
    asked();
    send({0});
    const Requests stop = asked();
    ASSERT_EQ(stop.size(), 1u);
    carried(std::stod(stop[0].substr(2)), 112.0);
    rotDaemon.setBehaviour("p", {B::Normal, 0, ""});
}

TEST_F(BridgeTest, ALostRotctldIsReconnectedAndTheProgramToldOnlyWhenItStaysAwayForTheDeadline)
{
    config.timeoutMs = 2000;
    config.retryS = 10;
    make(station(), DriveMode::Move);
    rotDaemon.setPosition(100.0, 10.0);
    send(pass);
    send({1});
    asked();
    // A dropped connection is taken up again at once: the rotator is stopped first, then what
    // runs is sent again, and nothing is left unanswered.
    rotDaemon.dropConnections();
    EXPECT_TRUE(eventually([&] { return rotDaemon.received() == Requests{"S", "M 16 100", "p"}; }));
    settle();
    asked();
    EXPECT_EQ(send(pass)[0], 150);

    // A daemon gone for good: its commands are answered from the last position until it has
    // been away for the deadline, then left unanswered; the bridge is lost after the retries.
    rotDaemon.shutdown();
    ASSERT_TRUE(eventually([&] { return !bridge->isRotatorConnected(); }));
    // 1999 ms with the pass' own 10.
    clock.advance(std::chrono::milliseconds(1989));
    EXPECT_EQ(send(pass), (std::vector<int>{150, 0x47, 0x1C, 0x07, 0x1C}));
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(send({150, 128}), (std::vector<int>{-1, -1}));
    EXPECT_FALSE(bridge->isRotatorLost());
    clock.advance(std::chrono::milliseconds(8000));
    EXPECT_TRUE(bridge->isRotatorLost());
}

TEST(LevelByte, MapsTheScaleOntoTheByte)
{
    struct Case
    {
        double value;
        LevelScale scale;
        int byte;
    };
    const Case cases[] = {{-54.0, {}, 0},
                          {60.0, {}, 255},
                          {-100.0, {}, 0},
                          {100.0, {}, 255},
                          {-20.0, {}, 76},
                          {3.0, {}, 128},
                          {120.0, {0, 255}, 120},
                          {-5.0, {0, 255}, 0},
                          {50.0, {100, 0}, 128},
                          // Just above the bottom of the scale: the first step, not 0.
                          {-53.6, {}, 1},
                          {-53.9, {}, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(levelByte(c.value, c.scale), c.byte);
    }
}

TEST_F(BridgeTest, TheRigKeysOnThePeriodsAndGivesTheLevelAskedAtMostEveryLevelInterval)
{
    config.levelMs = 100;
    make(station(), DriveMode::Move);
    rigDaemon.setLevel("STRENGTH", "-20");
    EXPECT_EQ(send({4}), std::vector<int>{4});
    EXPECT_TRUE(rigDaemon.ptt());
    EXPECT_EQ(send({3}), std::vector<int>{3});
    EXPECT_FALSE(rigDaemon.ptt());
    // -20 dB on -54 ... +60 dB: 34 / 114 x 255 = 76.05. The first 149 waits for the level.
    EXPECT_EQ(send({149}), std::vector<int>{76});
    EXPECT_EQ(rigAsked(), (Requests{"T 1", "T 0", "l STRENGTH"}));
    // Sooner than the interval: the last level, nothing asked.
    rigDaemon.setLevel("STRENGTH", "60");
    clock.advance(std::chrono::milliseconds(99));
    EXPECT_EQ(send({149, 149}), (std::vector<int>{76, 76}));
    EXPECT_EQ(rigAsked(), Requests{});
    // Then asked again; its value answers the 149s after it.
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(send({149, 149}), (std::vector<int>{76, 255}));
    EXPECT_EQ(rigAsked(), Requests{"l STRENGTH"});

    // A level the rig does not give reads as no signal; nothing is stopped.
    rigDaemon.setNextBehaviour("l", {B::Reply, 0, "get_level: STRENGTH\nRPRT 0\n"});
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(send({149, 149}), (std::vector<int>{255, 0}));
    EXPECT_EQ(rigAsked(), (Requests{"l STRENGTH"}));

    make(station(), DriveMode::Move, false);
    EXPECT_EQ(send({4, 149, 3}), (std::vector<int>{4, 0, 3}));
    EXPECT_EQ(rigAsked(), Requests{});
}

TEST_F(BridgeTest, ALostRigctldReadsNoSignalAndIsKeyedAsTheProgramHasItOnItsReturn)
{
    rigDaemon.setLevel("STRENGTH", "60");
    EXPECT_EQ(send({149, 4}), (std::vector<int>{255, 4}));
    rigAsked();
    rigDaemon.dropConnections();
    // Seen while idle; the level is 0 until the rig is back, and the rotator is not touched.
    EXPECT_TRUE(eventually([&] { return rigDaemon.received() == Requests{"T 1"}; }));
    EXPECT_TRUE(rigDaemon.ptt());
    rigAsked();
    EXPECT_EQ(asked(), Requests{});
    // Asked again at once: the first 149 after the return still reads no signal.
    EXPECT_EQ(send({149, 149}), (std::vector<int>{0, 255}));
    EXPECT_EQ(send(pass)[0], 150);

    // Gone for good: no signal, every command still answered.
    rigDaemon.shutdown();
    ASSERT_TRUE(eventually([&] { return bridge->answer(149) == 0; }));
    EXPECT_EQ(send({3, 150, 149, 4}), (std::vector<int>{3, 150, 0, 4}));
    EXPECT_FALSE(bridge->isRotatorLost());
}

TEST_F(BridgeTest, TheWatchdogStopsADriveOrPttLeftOnWithoutCommands)
{
    config.watchdogMs = 2000;
    make(station(), DriveMode::Move);
    send({1});
    asked();
    clock.advance(std::chrono::milliseconds(1999));
    idle();
    EXPECT_EQ(asked(), Requests{});
    clock.advance(std::chrono::milliseconds(1));
    idle();
    EXPECT_EQ(asked(), Requests{"S"});
    EXPECT_EQ(rigAsked(), Requests{"T 0"});
    EXPECT_EQ(bridge->direction(box::Axis::Azimuth), 0);
    // Once stopped it stays quiet.
    clock.advance(std::chrono::seconds(5));
    idle();
    EXPECT_EQ(asked(), Requests{});

    // With nothing on, nothing is asked, and the next command is answered.
    make(station(), DriveMode::Move);
    clock.advance(std::chrono::hours(1));
    idle();
    EXPECT_EQ(asked(), Requests{});
    EXPECT_EQ(rigAsked(), Requests{});
    EXPECT_EQ(send({150}), std::vector<int>{150});
}

TEST_F(BridgeTest, PttOnThroughAPauseOfTheProgramIsKeptUpToItsOwnLimit)
{
    // A menu or a box held open in a transmit period: the program stopped its drives first and
    // sends nothing until it closes.
    const std::string path =
        ::testing::TempDir() + "bridge_ptt_test_" + std::to_string(::getpid()) + ".jsonl";
    ASSERT_TRUE(log.open(path));
    config.watchdogMs = 2000;
    config.pttWatchdogMs = 180000;
    make(station(), DriveMode::Move);
    send({150, 1, 4, 0});
    asked();
    rigAsked();
    for (int i = 0; i < 179; ++i)
    {
        clock.advance(std::chrono::seconds(1));
        idle();
    }
    EXPECT_EQ(asked(), Requests{});
    EXPECT_EQ(rigAsked(), Requests{});
    EXPECT_TRUE(bridge->isPttOn());
    EXPECT_TRUE(rigDaemon.ptt());
    // The menu closed: the next pass is answered, the period goes on.
    const std::vector<int> answers = send(pass);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), -1), 0);
    EXPECT_TRUE(rigDaemon.ptt());
    EXPECT_EQ(eventLines(path), Requests{});

    // Held past the limit: PTT dropped and logged, and the program going on is told.
    for (int i = 0; i < 180; ++i)
    {
        clock.advance(std::chrono::seconds(1));
        idle();
    }
    EXPECT_EQ(rigAsked(), (Requests{"T 0"}));
    EXPECT_FALSE(rigDaemon.ptt());
    EXPECT_FALSE(bridge->isPttOn());
    const Requests events = eventLines(path);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), R"("event":"safety stop","reason":"watchdog: no command for 180 s )"
                              R"(while PTT is on"})");
    EXPECT_EQ(send({150}), std::vector<int>{-1});
    EXPECT_EQ(send({3, 150}), (std::vector<int>{3, 150}));
    std::remove(path.c_str());
}

TEST_F(BridgeTest, AProgramGoingOnAfterAWatchdogStopHasItsNextCommandUnanswered)
{
    // The program was held (stopped, swapped out, its terminal blocked) with both drives and
    // PTT on and believes them still on: whatever its next command, it gets no answer, so it
    // reports the port error and stops its drives. Nothing is started again.
    config.watchdogMs = 2000;
    rotDaemon.setPosition(180.0, 45.0);
    for (const std::uint8_t first : std::vector<std::uint8_t>{150, 0, 1, 3, 128})
    {
        SCOPED_TRACE(int{first});
        make(station(), DriveMode::Move);
        send({150, 1, 18, 4});
        clock.advance(std::chrono::seconds(3));
        idle();
        asked();
        rigAsked();
        EXPECT_EQ(send({first}), std::vector<int>{-1});
        EXPECT_EQ(asked(), Requests{});
        EXPECT_EQ(rigAsked(), Requests{});
        EXPECT_FALSE(bridge->isPttOn());
        // Once only: the stops the program then sends, and what follows, are answered.
        EXPECT_EQ(send({16, 0, 150}), (std::vector<int>{16, 0, 150}));
    }
    // Another stop in between (the station closed the port, a new program opened it) has
    // nothing left to tell.
    make(station(), DriveMode::Move);
    send({150, 1});
    clock.advance(std::chrono::seconds(3));
    idle();
    bridge->safetyStop("port closed");
    EXPECT_EQ(send({150}), std::vector<int>{150});
}

TEST_F(BridgeTest, UnknownBytesAreEchoedWithoutARequest)
{
    EXPECT_EQ(send({5, 99, 255}), (std::vector<int>{5, 99, 255}));
    EXPECT_EQ(asked(), Requests{});
}

TEST(ParseCaps, ReadsWhatTheBackendCanDo)
{
    Reply r;
    r.status = ReplyStatus::Ok;
    r.records = {"Model name:\t\tDummy",   "Min Azimuth:\t\t-180.00", "Max Azimuth:\t\t450.00",
                 "Min Elevation:\t\t0.00", "Max Elevation:\t\t90.00", "Can set Position:\tY",
                 "Can get Position:\tY",   "Can Stop:\t\tY",          "Can Move:\t\tN"};
    const auto caps = parseCaps(r);
    ASSERT_TRUE(caps);
    EXPECT_FALSE(caps->canMove);
    EXPECT_TRUE(caps->canSetPosition);
    EXPECT_TRUE(caps->canStop);
    EXPECT_EQ(caps->minAzimuthDeg, -180.0);
    EXPECT_EQ(caps->maxAzimuthDeg, 450.0);
    EXPECT_EQ(defaultDrive(*caps), DriveMode::Target);
    RotatorCaps neither;
    EXPECT_EQ(defaultDrive(neither), std::nullopt);
    // Both: a target, which a dead bridge cannot leave running.
    neither.canMove = neither.canSetPosition = true;
    EXPECT_EQ(defaultDrive(neither), DriveMode::Target);
    neither.canSetPosition = false;
    EXPECT_EQ(defaultDrive(neither), DriveMode::Move);
    r.records.pop_back();
    EXPECT_FALSE(parseCaps(r));
}

// The lines of a log file without their two stamps; checks that both are there.
std::vector<std::string> logLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
    {
        EXPECT_EQ(line.rfind("{\"ms\":", 0), 0u) << line;
        const std::size_t utc = line.find(",\"utc\":\"");
        EXPECT_NE(utc, std::string::npos) << line;
        lines.push_back(line.substr(line.find(',', utc + 1) + 1));
    }
    return lines;
}

TEST_F(BridgeTest, TheTraceHasEveryCommandRequestAndStopAsJsonLines)
{
    const std::string path =
        ::testing::TempDir() + "bridge_log_test_" + std::to_string(::getpid()) + ".jsonl";
    ASSERT_TRUE(log.open(path));
    log.setTrace(true);
    rotDaemon.setPosition(1.5, 2.0);
    send({150});
    bridge->safetyStop("port closed");
    settle();
    const std::vector<std::string> lines = logLines(path);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], R"("command":150,"answer":150})");
    EXPECT_EQ(lines[1].substr(0, lines[1].find(",\"elapsedMs\"")),
              R"("daemon":"rotctld","request":"p","status":"ok","code":0,)"
              R"("reply":["Azimuth: 1.50","Elevation: 2.00"])");
    EXPECT_EQ(lines[2], R"("event":"safety stop","reason":"port closed"})");
    // The two daemons' stops in either order.
    EXPECT_NE(lines[3] + lines[4], "");
    const std::string stops = lines[3] + "\n" + lines[4];
    EXPECT_NE(stops.find(R"("daemon":"rotctld","request":"S","status":"ok")"), std::string::npos);
    EXPECT_NE(stops.find(R"("daemon":"rigctld","request":"T 0","status":"ok")"), std::string::npos);
    std::remove(path.c_str());

    EXPECT_EQ(jsonString("a\"b\\c\n\t\x01\xc3"), R"("a\"b\\c\n\t\u0001\u00c3")");
}

TEST_F(BridgeTest, AStationsLogKeepsWhatChangesSomethingAndEveryFailureWithUtcTimes)
{
    const std::string path =
        ::testing::TempDir() + "bridge_station_log_" + std::to_string(::getpid()) + ".jsonl";
    // 2027-01-02 14:12:00.250 UTC.
    const auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(1798899120250));
    EventLog stationLog(clock, [at] { return at; });
    ASSERT_TRUE(stationLog.open(path));
    bridge.reset();
    bridge = std::make_unique<Bridge>(config, *view, rotator, rig.get(), stationLog, clock);
    rotDaemon.setPosition(100.0, 10.0);
    // Reads, passes, levels and renewed positions: nothing.
    send(pass);
    send({149});
    send(pass);
    // A start, a stop, PTT: one line each. A refused request and what it leaves unanswered.
    send({1, 0, 4});
    rotDaemon.setNextBehaviour("p", {B::Refuse, 0, ""});
    send(pass);
    const std::vector<std::string> lines = logLines(path);
    std::vector<std::string> kinds;
    for (const std::string& l : lines)
        kinds.push_back(l.substr(0, l.find(",\"status\"")).substr(0, 60));
    const std::vector<std::string> expected = {
        R"("daemon":"rotctld","request":"M 16 100")",
        R"("daemon":"rotctld","request":"S")",
        R"("daemon":"rigctld","request":"T 1")",
        R"("daemon":"rotctld","request":"p")",
        R"("event":"safety stop","reason":"rotctld p: RPRT -1"})",
        R"("daemon":"rigctld","request":"T 0")",
        R"("daemon":"rotctld","request":"S")",
        R"("event":"unanswered","reason":"command 128: rotctld p: RPRT )",
        R"("command":128,"answer":null})",
    };
    // The two daemons' stops in either order.
    if (kinds.size() == expected.size())
        std::sort(kinds.begin() + 5, kinds.begin() + 7);
    EXPECT_EQ(kinds, expected);
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_NE(first.find(R"("utc":"2027-01-02T14:12:00.250Z")"), std::string::npos) << first;
    std::remove(path.c_str());
}

} // namespace
} // namespace bridge
