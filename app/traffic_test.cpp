// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/fake_serial_device.h"
#include "app/test_program.h"
#include "box/box_model.h"

#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace app
{
namespace
{

constexpr ui::ControlId pathLabels[] = {AffFreqDoppler, AffExtraLoss, EtiqDoppler, EtiqLoss};

// The home station (144 MHz: 2 mn periods, first period) from h:m:s on 1994 January 1. The
// Moon stands at 47 degrees around 04:00 UTC and at -6 degrees at 10:00.
void startAt(TestProgram& p, int h, int m, int s)
{
    // The clock is set before the start so that the program's first reading already belongs to the
    // wanted period.
    p.clock.set(1994, 1, 1, h, m, s);
    p.start(TestProgram::homeStation());
}

// `n` seconds of the clock, three passes in each; the clock then stands one second on.
void runSeconds(TestProgram& p, int n)
{
    // The current second is the first one run. From 04:01:30, ten seconds end with 04:01:39
    // displayed while the clock already stands at 04:01:40, and the next call begins there.
    for (int i = 0; i < n; ++i)
    {
        // Several passes within one second also show that a once-per-second action, such as the
        // blink, is not repeated by each pass.
        p.ui.runPasses(3);
        p.clock.advance(1);
    }
}

ui::Control& indicator(TestProgram& p)
{
    return p.control(AffPeriode);
}

const std::string& windowCaption(TestProgram& p)
{
    return p.forms.form(FenetreTrafic).caption();
}

// The four path labels and the indicator, as the setup chooser leaves them (hidden) or not.
void setLabelsVisible(TestProgram& p, bool v)
{
    for (const ui::ControlId& id : pathLabels)
        p.control(id).setVisible(v);
    indicator(p).setVisible(v);
}

// True only if all five controls agree with v. A mixed group fails for true as well as for false,
// so testing for false is stricter than negating a test for true.
bool labelsVisible(TestProgram& p, bool v)
{
    bool all = indicator(p).visible() == v;
    for (const ui::ControlId& id : pathLabels)
        all = all && p.control(id).visible() == v;
    return all;
}

struct TrafficTest : ::testing::Test
{
    // GoogleTest builds a new fixture for each test, so no period state or menu choice carries
    // over from one test to the next.
    TestProgram p;
};

TEST_F(TrafficTest, IndicatorOverTwoPeriods)
{
    startAt(p, 3, 59, 48);
    EXPECT_EQ(windowCaption(p), "Calibration");
    // Hidden by hand, so that their appearance at 04:00:00 can only come from the period start.
    setLabelsVisible(p, false);

    // As they stand after the last pass of each second listed. The last ten seconds of the
    // period in progress at the start end "Calibration" and blink the hidden indicator.
    struct Seen
    {
        const char* time;
        const char* indicator;
        int back, text;
        const char* window;
        bool labels;
    };
    // Rows must be in time order, since the loop waits for one row at a time. Ten colour changes
    // from second 50 to 59 end on the starting colour: the transmit period goes from 12 to 10 at
    // 04:01:50 and is back at 12 at 04:01:59, while the receive period does the same from 10.
    const Seen seen[] = {
        {"03:59:49", "", 12, 0, "Calibration", false}, {"03:59:50", "", 10, 0, "Traffic", false},
        {"03:59:59", "", 12, 0, "Traffic", false},     {"04:00:00", "Tx", 12, 15, "Traffic", true},
        {"04:01:49", "Tx", 12, 15, "Traffic", true},   {"04:01:50", "Tx", 10, 15, "Traffic", true},
        {"04:01:51", "Tx", 12, 15, "Traffic", true},   {"04:01:59", "Tx", 12, 15, "Traffic", true},
        {"04:02:00", "Rx", 10, 0, "Traffic", true},    {"04:03:50", "Rx", 12, 0, "Traffic", true},
        {"04:03:59", "Rx", 10, 0, "Traffic", true},    {"04:04:00", "Tx", 12, 15, "Traffic", true},
    };
    std::size_t next = 0;
    // The last row, 04:04:00, is reached on pass 253 of the loop, 252 seconds after 03:59:48. The
    // limit of 300 only stops a run in which a time never appears.
    for (int i = 0; i < 300 && next < std::size(seen); ++i)
    {
        runSeconds(p, 1);
        if (p.caption(AffUTCTime) != seen[next].time)
            continue;
        const Seen& s = seen[next++];
        SCOPED_TRACE(s.time);
        EXPECT_EQ(indicator(p).caption(), s.indicator);
        EXPECT_EQ(indicator(p).backColour(), s.back);
        EXPECT_EQ(indicator(p).textColour(), s.text);
        EXPECT_EQ(windowCaption(p), s.window);
        EXPECT_TRUE(labelsVisible(p, s.labels));
    }
    // Without this check a row whose time was never displayed would go unnoticed, together with
    // the rows after it.
    EXPECT_EQ(next, std::size(seen));
}

// The path labels only for the Moon above the horizon; the indicator at every period start,
// whatever the source: the station transmits whatever it points at.
TEST_F(TrafficTest, IndicatorForEverySourcePathLabelsOnlyForTheMoonAboveTheHorizon)
{
    struct Case
    {
        const char* name;
        int hour;
        int sourceItem;
        int sourceUp; // 1 up, 0 down, -1 either
        bool pathLabels;
    };
    const Case cases[] = {
        {"Moon up", 4, 0, 1, true},
        {"Moon below the horizon", 10, 0, 0, false},
        {"the Sun up at noon", 12, 1, 1, false},
        {"Cold Sky", 4, MenuSource::ColdSky.index, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestProgram q;
        startAt(q, c.hour - 1, 59, 58);
        q.ui.choose(MenuSource::at(c.sourceItem));
        setLabelsVisible(q, !c.pathLabels);
        indicator(q).setVisible(false);
        runSeconds(q, 2);
        for (const ui::ControlId& id : pathLabels)
            EXPECT_EQ(q.control(id).visible(), !c.pathLabels) << "until the period start";
        EXPECT_FALSE(indicator(q).visible());
        runSeconds(q, 1);
        if (c.sourceUp >= 0)
        {
            // The source above or below the horizon, where the case says which.
            EXPECT_EQ(q.ctx.tracking.sourceElevation >= 0.0, c.sourceUp == 1);
        }
        for (const ui::ControlId& id : pathLabels)
            EXPECT_EQ(q.control(id).visible(), c.pathLabels) << id.name;
        // An even period of 2 mn from midnight: the station transmits.
        EXPECT_TRUE(indicator(q).visible());
        EXPECT_EQ(indicator(q).caption(), "Tx");
        EXPECT_EQ(indicator(q).backColour(), 12);
        EXPECT_EQ(indicator(q).textColour(), 15);
    }
}

TEST_F(TrafficTest, ChoosingTheCheckedItemKeepsTheTrafficState)
{
    startAt(p, 4, 1, 50);
    runSeconds(p, 1);
    ASSERT_EQ(windowCaption(p), "Traffic");
    ASSERT_TRUE(indicator(p).visible());

    // Both items are already checked, so the handlers store the same values again but do not
    // restart the calibration.
    p.ui.choose(MenuDuree::TwoMinutes);
    p.ui.choose(MenuPeriode::OnePeriod);
    EXPECT_EQ(windowCaption(p), "Traffic");
    EXPECT_TRUE(indicator(p).visible());
    EXPECT_EQ(p.ctx.traffic.periodLength, 120);
    EXPECT_EQ(p.ctx.traffic.transmitPeriodParity, 0);

    // A new length and a new period: "Calibration", no indicator.
    p.ui.choose(MenuDuree::OneMinute);
    EXPECT_EQ(p.ctx.traffic.periodLength, 60);
    EXPECT_TRUE(p.item(MenuDuree::OneMinute).checked());
    EXPECT_FALSE(p.item(MenuDuree::TwoMinutes).checked());
    EXPECT_FALSE(p.item(MenuDuree::TwoAndAHalfMinutes).checked());
    EXPECT_EQ(windowCaption(p), "Calibration");
    EXPECT_FALSE(indicator(p).visible());
    // The caption is put back by hand; otherwise the "Calibration" left by the length change would
    // hide a missing restart after the period change.
    p.forms.form(FenetreTrafic).setCaption("Traffic");
    p.ui.choose(MenuPeriode::TwoPeriods);
    EXPECT_EQ(p.ctx.traffic.transmitPeriodParity, 1);
    EXPECT_FALSE(p.item(MenuPeriode::OnePeriod).checked());
    EXPECT_TRUE(p.item(MenuPeriode::TwoPeriods).checked());
    EXPECT_EQ(windowCaption(p), "Calibration");

    // Still in the last ten seconds of a 1 mn period: "Traffic" at once, the indicator stays
    // hidden until the next period start, 04:02:00 (period 242: receive), then 04:03:00.
    runSeconds(p, 1);
    EXPECT_EQ(windowCaption(p), "Traffic");
    runSeconds(p, 8);
    EXPECT_EQ(p.caption(AffUTCTime), "04:01:59");
    EXPECT_FALSE(indicator(p).visible());
    runSeconds(p, 1);
    EXPECT_TRUE(indicator(p).visible());
    EXPECT_EQ(indicator(p).caption(), "Rx");
    // 04:03:00 starts period 4 * 60 + 3 = 243. Its odd number matches the parity 1 chosen above,
    // so it transmits.
    runSeconds(p, 60);
    EXPECT_EQ(p.caption(AffUTCTime), "04:03:00");
    EXPECT_EQ(indicator(p).caption(), "Tx");
}

// A new period setting while the station transmits leaves "Tx" on the screen until the next
// period start; while it receives, or before any period start, the indicator goes.
TEST_F(TrafficTest, NewPeriodSettingKeepsTheIndicatorWhileTransmitting)
{
    startAt(p, 3, 59, 58);
    runSeconds(p, 3);
    ASSERT_EQ(p.caption(AffUTCTime), "04:00:00");
    ASSERT_EQ(indicator(p).caption(), "Tx");
    runSeconds(p, 5);
    p.ui.choose(MenuDuree::OneMinute);
    EXPECT_EQ(windowCaption(p), "Calibration");
    EXPECT_TRUE(indicator(p).visible());
    EXPECT_EQ(indicator(p).caption(), "Tx");
    EXPECT_EQ(indicator(p).backColour(), 12);
    runSeconds(p, 54);
    EXPECT_EQ(p.caption(AffUTCTime), "04:00:59");
    EXPECT_TRUE(indicator(p).visible());
    EXPECT_EQ(indicator(p).caption(), "Tx");
    runSeconds(p, 1);
    EXPECT_EQ(indicator(p).caption(), "Rx") << "period 241 of 1 mn";

    p.ui.choose(MenuPeriode::TwoPeriods);
    EXPECT_FALSE(indicator(p).visible());
    runSeconds(p, 60);
    EXPECT_EQ(p.caption(AffUTCTime), "04:02:00");
    EXPECT_TRUE(indicator(p).visible());
    EXPECT_EQ(indicator(p).caption(), "Rx") << "period 242, the second period item checked";
}

TEST_F(TrafficTest, DxValuesRenewedTwentySecondsBeforeThePeriodEnd)
{
    startAt(p, 4, 1, 30);
    TrackingState& t = p.ctx.tracking;
    t.dxChosen = true;
    t.dxLatitude = 40.0f;
    t.dxLongitude = -75.0f;
    ui::Control& azimuth = p.control(AffAzimDX);
    // Runs 04:01:30 to 04:01:39, the last second before the renewal; the 2 mn period ends at
    // 04:02:00.
    runSeconds(p, 10);
    EXPECT_EQ(p.caption(AffUTCTime), "04:01:39");
    EXPECT_EQ(azimuth.caption(), "");
    runSeconds(p, 1);
    EXPECT_FALSE(azimuth.caption().empty()) << "04:01:40";
    EXPECT_FALSE(p.caption(AffDistance).empty());
    // Emptied so that a second renewal would show. The next 30 seconds, 04:01:41 to 04:02:10, also
    // cross the period start.
    azimuth.setCaption("");
    runSeconds(p, 30);
    EXPECT_EQ(azimuth.caption(), "") << "once per period";
}

TEST(TrafficInterfaceTest, OneCommandPerPeriodStart)
{
    // The device is built on the box and the program receives the device's address, so this order
    // of declaration destroys the program first.
    box::BoxModel box{box::BoxConfig{}};
    antenna::FakeSerialDevice device(box);
    TestProgram p(&device);
    p.clock.set(1994, 1, 1, 3, 59, 58);
    p.start(TestProgram::interfaceStation());
    ASSERT_TRUE(device.isOpen());

    // The period commands of each second, three passes in each, 03:59:58 ... 04:02:01.
    std::vector<std::pair<std::string, std::uint8_t>> sent;
    for (int i = 0; i < 124; ++i)
    {
        // Drops the bytes of the start and of the previous second, so that everything found
        // afterwards belongs to the time now displayed.
        device.clearWritten();
        p.ui.runPasses(3);
        const std::vector<std::uint8_t>& w = device.written();
        for (std::size_t k = 0; k < w.size(); ++k)
        {
            if (w[k] != 3 && w[k] != 4)
                continue;
            sent.emplace_back(p.caption(AffUTCTime), w[k]);
            // Guards the read of w[k + 1]: a period command must not be the last byte of its
            // second.
            ASSERT_LT(k + 1, w.size());
            EXPECT_EQ(w[k + 1], 150) << "the cycle start follows the period command";
        }
        p.clock.advance(1);
    }
    // Comparing the whole list also catches repeated commands: three passes run in each period's
    // first second, but only one command may be sent.
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::uint8_t>>{{"04:00:00", 4},
                                                                       {"04:02:00", 3}}));
}

// What a menu or a box holding the loop leaves the line, second by second: the period command
// of each second (with the time it went out) and whether anything at all went out.
struct HeldLine
{
    std::vector<std::pair<std::string, std::uint8_t>> periodCommands;
    int quietSeconds = 0;
    std::vector<std::uint8_t> others; // anything but the period commands and the keep-alive
};

TEST(TrafficInterfaceTest, PeriodsGoOnWhileAMenuOrABoxHoldsTheProgram)
{
    // Each way the operator holds the program from 04:00:05 to 04:02:30 (Tx at 04:00:00, Rx
    // due at 04:02:00). `hold` opens the menu or the box and calls `whileOpen` inside it.
    struct Case
    {
        const char* name;
        std::function<void(TestProgram&, const std::function<void()>&)> hold;
    };
    const Case cases[] = {
        {"a menu open",
         [](TestProgram& p, const std::function<void()>& whileOpen)
         {
             p.ui.openTitle(MenuTraficP);
             whileOpen();
         }},
        {"the quit box, answered No",
         [](TestProgram& p, const std::function<void()>& whileOpen)
         {
             p.ui.expectMessageBox(ui::box::answerNo);
             p.ui.onBox = [&](const ui::ShownBox&) { whileOpen(); };
             p.ui.pressShortcut(ui::Shortcut::ctrl('Q'));
         }},
        {"the Az/El Position box, cancelled",
         [](TestProgram& p, const std::function<void()>& whileOpen)
         {
             p.ui.expectInput("");
             p.ui.onBox = [&](const ui::ShownBox&) { whileOpen(); };
             p.ui.pressShortcut(ui::Shortcut::fn(1));
         }},
        {"the DXCC box, cancelled",
         [](TestProgram& p, const std::function<void()>& whileOpen)
         {
             p.ui.expectInput("");
             p.ui.onBox = [&](const ui::ShownBox&) { whileOpen(); };
             p.ui.click(BoutonFenetreCommune);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        box::BoxModel box{box::BoxConfig{}};
        antenna::FakeSerialDevice device(box);
        TestProgram p(&device);
        p.clock.set(1994, 1, 1, 3, 59, 58);
        p.item(MenuFenetre::StationDx).setChecked(true);
        p.start(TestProgram::interfaceStation());
        for (int i = 0; i < 7; ++i) // to 04:00:05, the Tx command sent at 04:00:00
        {
            p.ui.runPasses(3);
            p.clock.advance(1);
        }
        ASSERT_TRUE(box.isTransmitting());

        HeldLine line;
        c.hold(p,
               [&]
               {
                   for (int second = 0; second < 145; ++second)
                   {
                       device.clearWritten();
                       p.ui.hold(3);
                       if (device.written().empty())
                           ++line.quietSeconds;
                       for (std::uint8_t b : device.written())
                           if (b == 3 || b == 4)
                               line.periodCommands.emplace_back(p.clock.localTime(), b);
                           else if (b != 150)
                               line.others.push_back(b);
                       p.clock.advance(1);
                   }
               });
        p.ui.onBox = nullptr;
        EXPECT_TRUE(p.ui.scriptUsedUp());
        EXPECT_EQ(line.periodCommands,
                  (std::vector<std::pair<std::string, std::uint8_t>>{{"04:02:00", 3}}));
        EXPECT_FALSE(box.isTransmitting()) << "the transmitter let go in time";
        EXPECT_EQ(line.quietSeconds, 0) << "the line hears from the program every second";
        EXPECT_EQ(line.others, std::vector<std::uint8_t>{}) << "no drive, no read";
    }
}

TEST(TrafficInterfaceTest, AHoldPausesADriveThatStillRuns)
{
    box::BoxModel box{box::BoxConfig{}};
    antenna::FakeSerialDevice device(box);
    TestProgram p(&device);
    p.clock.set(1994, 1, 1, 3, 0, 0);
    p.item(MenuFenetre::Antenna).setChecked(true);
    p.start(TestProgram::interfaceStation());
    p.ui.runPasses(1);
    p.ui.pressKey(FenetreAntenne, ui::key::right); // a jog: the drive runs
    ASSERT_TRUE(p.ctx.antenna.azimuthDriveOn);
    device.clearWritten();
    p.ui.hold(3);
    EXPECT_EQ(device.written(), (std::vector<std::uint8_t>{0, 150})) << "stopped once";
    device.clearWritten();
    p.ui.runPasses(1);
    const std::vector<std::uint8_t>& after = device.written();
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + 5, after.end()),
              std::vector<std::uint8_t>{1})
        << "the jog runs again once the hold is over";
}

} // namespace
} // namespace app
