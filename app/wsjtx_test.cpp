// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/test_program.h"
#include "astro/locator.h"
#include "wsjtx/datagram_writer.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace app
{
namespace
{

using wsjtx::testing::statusDatagram;

// The program with the weak-signal program's datagrams coming from a queue the test fills, the
// common window shown, tracking the Moon on 1994 January 2, 05:00 UTC.
struct WeakSignalTest : ::testing::Test
{
    TestProgram p;
    std::deque<std::vector<std::uint8_t>> datagrams;

    void SetUp() override
    {
        p.ctx.receiveDatagram = [this]() -> std::optional<std::vector<std::uint8_t>>
        {
            if (datagrams.empty())
                return std::nullopt;
            std::vector<std::uint8_t> d = datagrams.front();
            datagrams.pop_front();
            return d;
        };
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
    datagrams.push_back(statusDatagram("WSJT-X", "JA1ABC", "PM95", false));
    p.ui.runPasses(1);
    EXPECT_EQ(title(), "DX: JA1ABC PM95");
    EXPECT_EQ(p.caption(AffDXCC), "JA1ABC");
    ASSERT_TRUE(p.ctx.tracking.dxChosen);
    const astro::GeoPosition centre = *astro::locatorCentre("PM95");
    EXPECT_FLOAT_EQ(p.ctx.tracking.dxLatitude, static_cast<float>(centre.latitude));
    EXPECT_FLOAT_EQ(p.ctx.tracking.dxLongitude, static_cast<float>(centre.longitude));
    const std::string distance = p.caption(AffDistance);
    EXPECT_FALSE(distance.empty());

    // The same station again changes nothing; a six-character grid moves it to that square.
    datagrams.push_back(statusDatagram("WSJT-X", "JA1ABC", "PM95", true));
    datagrams.push_back(statusDatagram("WSJT-X", "JA1ABC", "PM95tq", true));
    p.ui.runPasses(1);
    EXPECT_EQ(title(), "DX: JA1ABC PM95tq");
    EXPECT_FLOAT_EQ(p.ctx.tracking.dxLatitude,
                    static_cast<float>(astro::locatorCentre("PM95tq")->latitude));
    EXPECT_NE(p.caption(AffDistance), distance);
}

TEST_F(WeakSignalTest, WhatCannotNameAStationChangesNothing)
{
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
    EXPECT_EQ(p.ctx.weakSignal.droppedTotal(), 3u) << "two unread datagrams, another program";
}

TEST_F(WeakSignalTest, TheDxccButtonHoldsUntilTheProgramNamesAnotherCall)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("app_wsjtx_tests_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    std::ofstream("dxccpref.dbr", std::ios::binary) << "F\tFrance\t46\t0\tN\t2\t0\tE\r\n";

    datagrams.push_back(statusDatagram("WSJT-X", "JA1ABC", "PM95", false));
    p.ui.runPasses(1);
    p.ui.expectInput("F");
    p.ui.click(BoutonFenetreCommune);
    EXPECT_EQ(title(), "DX: France");
    datagrams.push_back(statusDatagram("WSJT-X", "JA1ABC", "PM95", true));
    p.ui.runPasses(2);
    EXPECT_EQ(title(), "DX: France") << "the same DX call: the operator's choice holds";
    datagrams.push_back(statusDatagram("WSJT-X", "VK2XYZ", "QF56", false));
    p.ui.runPasses(1);
    EXPECT_EQ(title(), "DX: VK2XYZ QF56");

    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace app
