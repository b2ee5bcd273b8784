// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/fake_serial_device.h"
#include "app/test_program.h"
#include "astro/locator.h"
#include "box/box_model.h"
#include "wsjtx/datagram_writer.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace app
{
namespace
{

using wsjtx::testing::statusDatagram;

// The program's datagrams, taken one at a time from a queue that the test fills.
std::function<std::optional<std::vector<std::uint8_t>>()>
receiveFrom(std::deque<std::vector<std::uint8_t>>& queue)
{
    // The queue is captured by reference, so the test can go on pushing after the program has been
    // given this function. An empty queue returns nullopt, which ends the datagram loop of
    // weakSignalStep for that pass.
    return [&queue]() -> std::optional<std::vector<std::uint8_t>>
    {
        if (queue.empty())
            return std::nullopt;
        // Moved out before pop_front, which destroys the front element.
        std::vector<std::uint8_t> d = std::move(queue.front());
        queue.pop_front();
        return d;
    };
}

// The program with the weak-signal program's datagrams coming from a queue the test fills, the
// common window shown, tracking the Moon on 1994 January 2, 05:00 UTC.
struct WeakSignalTest : ::testing::Test
{
    TestProgram p;
    std::deque<std::vector<std::uint8_t>> datagrams;

    void SetUp() override
    {
        // Set before start, so the source is in place from the first pass on. SetUp runs one pass
        // with the queue still empty; each test therefore begins with no DX named by a datagram.
        p.ctx.traffic.receiveDatagram = receiveFrom(datagrams);
        p.item(MenuFenetre::StationDx).setChecked(true);
        p.clock.set(1994, 1, 2, 5, 0, 0);
        setup::StationSetup station = TestProgram::homeStation();
        station.frequency = 1296;
        p.start(station);
        p.ui.runPasses(1);
    }
    const std::string& title() { return p.forms.form(FenetreCommune).caption(); }
};

TEST_F(WeakSignalTest, TheDxCallAndGridItNamesBecomeTheDxStation)
{
    // The fourth argument is the transmit flag. These tests expect the same DX handling whether it
    // is false or true.
    datagrams.push_back(statusDatagram("WSJT-X", "JA1ABC", "PM95", false));
    p.ui.runPasses(1);
    EXPECT_EQ(title(), "DX: JA1ABC PM95");
    EXPECT_EQ(p.caption(AffDXCC), "JA1ABC");
    ASSERT_TRUE(p.ctx.tracking.dxChosen);
    // The expected values go through the same cast to float as in weakSignalStep, because the
    // tracking state holds floats while the locator gives doubles.
    const astro::GeoPosition centre = *astro::locatorCentre("PM95");
    EXPECT_FLOAT_EQ(p.ctx.tracking.dxLatitude, static_cast<float>(centre.latitude));
    EXPECT_FLOAT_EQ(p.ctx.tracking.dxLongitude, static_cast<float>(centre.longitude));
    const std::string distance = p.caption(AffDistance);
    EXPECT_FALSE(distance.empty());

    // The same station again changes nothing; a six-character grid moves it to that square.
    datagrams.push_back(statusDatagram("WSJT-X", "JA1ABC", "PM95", true));
    // Both datagrams are taken in the one pass below, and the new DX is asked for once, after the
    // loop, so only the final square shows. By the locator standard PM95 is centred on 35.5 N 139
    // E and PM95tq on 35.6875 N 139.625 E, hence the new latitude and distance.
    datagrams.push_back(statusDatagram("WSJT-X", "JA1ABC", "PM95tq", true));
    p.ui.runPasses(1);
    EXPECT_EQ(title(), "DX: JA1ABC PM95tq");
    EXPECT_FLOAT_EQ(p.ctx.tracking.dxLatitude,
                    static_cast<float>(astro::locatorCentre("PM95tq")->latitude));
    EXPECT_NE(p.caption(AffDistance), distance);
}

TEST_F(WeakSignalTest, WhatCannotNameAStationChangesNothing)
{
    // A valid station first, so that "unchanged" can be told from "never set".
    datagrams.push_back(statusDatagram("WSJT-X", "W1AW", "FN31", false));
    p.ui.runPasses(1);
    ASSERT_EQ(title(), "DX: W1AW FN31");
    const float latitude = p.ctx.tracking.dxLatitude;
    const std::vector<std::vector<std::uint8_t>> refused = {
        {},
        {0xad, 0xbc, 0xcb, 0xda},
        statusDatagram("WSJT-X", "K1JT", "", false),           // no grid
        statusDatagram("WSJT-X", "K1JT", "ZZ99", false),       // no such square
        statusDatagram("WSJT-X", "K1JT", "FN2", false),        // neither 4 nor 6 characters
        statusDatagram("WSJT-X - 2", "DL1ABC", "JO62", false), // another program
    };
    for (const auto& d : refused)
        datagrams.push_back(d);
    p.ui.runPasses(1);
    EXPECT_EQ(title(), "DX: W1AW FN31");
    EXPECT_FLOAT_EQ(p.ctx.tracking.dxLatitude, latitude);
    // Six datagrams go in and three count as dropped: the empty one, the four bytes alone and the
    // one with the other id. The three for K1JT are readable and carry the followed id, so a grid
    // that names no square does not add to the count.
    EXPECT_EQ(p.ctx.traffic.weakSignal.droppedTotal(), 3u)
        << "two unread datagrams, another program";
}

TEST_F(WeakSignalTest, TheDxccButtonHoldsUntilTheProgramNamesAnotherCall)
{
    // The preference file is opened by a relative name, so the test moves the whole process to a
    // directory of its own. The process id in the name keeps test programs running at the same
    // time apart.
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("app_wsjtx_tests_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // click below needs the file. Binary mode keeps the \r\n as written.
    std::ofstream("dxccpref.dbr", std::ios::binary) << "F\tFrance\t46\t0\tN\t2\t0\tE\r\n";

    datagrams.push_back(statusDatagram("WSJT-X", "JA1ABC", "PM95", false));
    p.ui.runPasses(1);
    // The answer has to be queued before the click, since the box opens and takes it inside the
    // click. "F" matches the first field of the row above, and its second field gives the title.
    p.ui.expectInput("F");
    p.ui.click(BoutonFenetreCommune);
    EXPECT_EQ(title(), "DX: France");
    // Only the transmit flag differs from the earlier datagram. Call and grid are the same, so no
    // new DX is reported and the title stays.
    datagrams.push_back(statusDatagram("WSJT-X", "JA1ABC", "PM95", true));
    p.ui.runPasses(2);
    EXPECT_EQ(title(), "DX: France") << "the same DX call: the operator's choice holds";
    datagrams.push_back(statusDatagram("WSJT-X", "VK2XYZ", "QF56", false));
    p.ui.runPasses(1);
    EXPECT_EQ(title(), "DX: VK2XYZ QF56");

    // Back to the old directory first, so that the process does not stand in the one being
    // removed.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
}

// --wsjtx-ptt on a station with a simulated box, from 1994 January 1, 03:59:58 UTC (the clock's
// period would key the box at 04:00:00).
struct WeakSignalKeyingTest : ::testing::Test
{
    // The order of these members matters: the device refers to the box and the program points to
    // the device, so each is built after what it uses and destroyed before it.
    box::BoxModel box{box::BoxConfig{}};
    antenna::FakeSerialDevice device{box};
    TestProgram p{&device};
    std::deque<std::vector<std::uint8_t>> datagrams;

    void SetUp() override
    {
        p.ctx.traffic.receiveDatagram = receiveFrom(datagrams);
        p.ctx.traffic.followWeakSignal = true;
        p.clock.set(1994, 1, 1, 3, 59, 58);
        p.start(TestProgram::interfaceStation());
    }
    // `n` seconds, three passes in each.
    void runSeconds(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            p.ui.runPasses(3);
            p.clock.advance(1);
        }
    }
    const std::string& trafficTitle() { return p.forms.form(FenetreTrafic).caption(); }
    // Counts the bytes of value 4, the transmit command, written since the last clearWritten. It
    // looks at single bytes, whatever their place in an exchange.
    int keyings() const
    {
        int n = 0;
        for (std::uint8_t b : device.written())
            n += b == 4 ? 1 : 0;
        return n;
    }
};

TEST_F(WeakSignalKeyingTest, TheBoxTransmitsWhenTheProgramDoesAndNeverOnTheClock)
{
    // The passes run at 03:59:58 to 04:00:02. At 04:00:00, 14400 s / 120 s gives period 120, an
    // even one, in which the clock alone would transmit.
    runSeconds(5); // past 04:00:00, a transmit period start of the clock
    EXPECT_FALSE(box.isTransmitting()) << "not heard: the clock's period keys nothing";
    EXPECT_EQ(trafficTitle(), "WSJT-X silent");
    EXPECT_EQ(p.caption(AffPeriode), "Rx");

    datagrams.push_back(statusDatagram("WSJT-X", "JA1ABC", "PM95", true, true, 60));
    runSeconds(1);
    EXPECT_TRUE(box.isTransmitting());
    EXPECT_EQ(trafficTitle(), "WSJT-X 60 s");
    EXPECT_EQ(p.caption(AffPeriode), "Tx");
    EXPECT_EQ(p.control(AffPeriode).backColour(), traffic::transmitBackColour);
    EXPECT_TRUE(p.control(AffPeriode).visible());
    // Forgets the keying just seen. The nine passes that follow still hold a live transmit status,
    // yet must not send the command again.
    device.clearWritten();
    runSeconds(3);
    EXPECT_EQ(keyings(), 0) << "keyed once";

    datagrams.push_back(statusDatagram("WSJT-X", "JA1ABC", "PM95", false, true, 60));
    runSeconds(1);
    EXPECT_FALSE(box.isTransmitting());
    EXPECT_EQ(p.caption(AffPeriode), "Rx");
}

TEST_F(WeakSignalKeyingTest, SilenceOrACloseLetsTheTransmitterGo)
{
    // Both cases run on one fixture. The first ends released and silent, so the second also shows
    // that a fresh status keys the box again.
    for (const bool close : {false, true})
    {
        SCOPED_TRACE(close ? "a Close" : "20 s of silence");
        datagrams.push_back(statusDatagram("WSJT-X", "JA1ABC", "PM95", true, true, 60));
        runSeconds(1);
        ASSERT_TRUE(box.isTransmitting());
        if (close)
        {
            wsjtx::testing::DatagramWriter w;
            w.header(6, "WSJT-X");
            datagrams.push_back(w.bytes);
            runSeconds(1);
        }
        else
        {
            // With the status taken at second T, the passes here run at T+1 to T+19, still inside
            // the limit. The two seconds after that reach T+20 and T+21, by which time the
            // transmitter must be off.
            runSeconds(19);
            EXPECT_TRUE(box.isTransmitting()) << "heard 19 s ago";
            runSeconds(2);
        }
        EXPECT_FALSE(box.isTransmitting());
        EXPECT_EQ(trafficTitle(), "WSJT-X silent");
    }
}

TEST_F(WeakSignalKeyingTest, TheStaleLimitHoldsBehindAMenu)
{
    datagrams.push_back(statusDatagram("WSJT-X", "JA1ABC", "PM95", true, true, 60));
    runSeconds(1);
    ASSERT_TRUE(box.isTransmitting());
    p.ui.openTitle(MenuTraficP);
    for (int second = 0; second < 25; ++second)
    {
        // No normal pass runs here, only the held loop, so the release has to come from what the
        // program does during a hold. The status is 25 s old at the last turn, past the 20 s
        // limit.
        p.ui.hold(3);
        p.clock.advance(1);
    }
    EXPECT_FALSE(box.isTransmitting()) << "let go while the menu stayed open";
}

} // namespace
} // namespace app
