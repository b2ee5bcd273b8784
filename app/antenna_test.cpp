// SPDX-License-Identifier: GPL-3.0-or-later
// The antenna operations wired into the program: the pass with an interface, the menus, the
// keys, the boxes and the serial error path, against the scripted or the simulated device.
#include "antenna/fake_serial_device.h"
#include "app/test_program.h"
#include "box/box_model.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace app
{
namespace
{

using Bytes = std::vector<std::uint8_t>;
using box::Axis;

// Commands of every pass before the drive commands, level window closed.
const Bytes passReads = {150, 128, 160, 192, 224};

// A box whose antenna stands at `az` / `el`, moving 20 and 10 degrees per second.
box::BoxConfig boxAt(double az, double el, double azimuthRange = 360, double azimuthMax = 360)
{
    box::BoxConfig c;
    // The sensor range must agree with the station's azimuthRange, or the program decodes another
    // angle than the box holds; the test with a 500-degree sensor sets both.
    c.azimuth = {20.0, 0.0, azimuthMax, az, {box::SensorFormat::Bin, azimuthRange, 0.0}};
    c.elevation = {10.0, 0.0, 90.0, el, {box::SensorFormat::Bin, 360.0, 0.0}};
    c.levelBase = 100;
    return c;
}

// The program on the simulated box, at 04:00:30 UTC on 1994 January 1: the Moon then stands
// at azimuth 212.3, elevation 47.1 for the home station (the clock is not moved on).
struct Rig
{
    // Members are built in the order declared: the device refers to the model and the program to
    // the device. Destruction runs the other way, so the program goes first while its device still
    // exists.
    box::BoxModel model;
    antenna::FakeSerialDevice device{model};
    TestProgram p{&device};

    explicit Rig(const box::BoxConfig& c = boxAt(180, 10)) : model(c)
    {
        p.clock.set(1994, 1, 1, 4, 0, 30);
        p.item(MenuFenetre::Antenna).setChecked(true); // the antenna window takes the arrow keys
    }
    // Separate from the constructor so that a test can still change the clock, the menu checks or
    // the line timing before the program starts.
    void start(const setup::StationSetup& s = TestProgram::interfaceStation()) { p.start(s); }

    // One pass, 50 ms of box time after the last; returns the commands it sent.
    Bytes pass()
    {
        // The box moves before the program reads it: 50 ms at 20 and 10 degrees per second is 1
        // degree of azimuth and 0.5 degree of elevation per pass. The overshoot limits and loop
        // bounds of the tests rest on this.
        device.advanceTime(std::chrono::milliseconds(50));
        const std::size_t mark = device.written().size();
        p.ui.runPasses(1);
        return Bytes(device.written().begin() + static_cast<std::ptrdiff_t>(mark),
                     device.written().end());
    }
    // The drive commands of one pass (level window closed).
    Bytes drivesOfPass()
    {
        Bytes b = pass();
        // The size is tested first because the iterators would otherwise run past the end. The
        // check does not abort, so the next line guards the size again and gives an empty list for
        // a short pass.
        EXPECT_TRUE(b.size() >= passReads.size() && Bytes(b.begin(), b.begin() + 5) == passReads);
        return b.size() >= 5 ? Bytes(b.begin() + 5, b.end()) : Bytes{};
    }
    // The commands sent by a user action.
    template <typename Action> Bytes sentBy(Action action)
    {
        const std::size_t mark = device.written().size();
        action();
        return Bytes(device.written().begin() + static_cast<std::ptrdiff_t>(mark),
                     device.written().end());
    }
    void key(int code) { p.ui.pressKey(FenetreAntenne, code); }
    bool enabled(ui::ItemId id) { return p.item(id).enabled(); }
    bool shown(const ui::ControlId& label) { return p.control(label).visible(); }
};

TEST(AntennaPass, ExchangeOrderWithAnInterface)
{
    antenna::FakeSerialDevice device;
    TestProgram p(&device);
    p.clock.set(1994, 1, 1, 4, 0, 30);
    p.item(MenuFenetre::LevelMeasurement).setChecked(true); // level window selected
    p.start(TestProgram::interfaceStation());
    EXPECT_EQ(device.openCount(), 1);
    EXPECT_EQ(device.lastOpenedPort(), 1);
    p.ui.pressShortcut(ui::Shortcut::fn(3)); // AutoTrack on

    // Stray bytes before the pass are dropped, never taken for the answers.
    device.injectInput({0x55, 0x66});
    device.expect(150, 0x77)
        .expect(128, 0x40)
        .expect(160, 0)
        .expect(149, 100)
        .expect(192, 0x10)
        .expect(224, 0)
        .expect(1)   // source at 212 leads the antenna at 90: clockwise
        .expect(18); // source at 47 above the antenna at 22.5: up
    p.ui.runPasses(1);
    EXPECT_TRUE(device.checkAllUsed());
    EXPECT_FLOAT_EQ(p.ctx.antenna.state.azimuth, 90.0f);
    EXPECT_FLOAT_EQ(p.ctx.antenna.state.elevation, 22.5f);
    EXPECT_EQ(p.caption(AffAntenneAzimut), "90.00");
    EXPECT_EQ(p.caption(AffLevelAverage), "1.0");
    EXPECT_EQ(p.caption(DirAzim), "\x10");
    EXPECT_EQ(p.caption(DirElev), "\x18");
}

TEST(AntennaPass, MenuAvailabilityWithAnInterface)
{
    Rig r;
    r.start();
    const auto items = [&r]
    {
        return std::vector<bool>{r.enabled(MenuControl::AzElPosition), r.enabled(MenuFichier::New),
                                 r.enabled(MenuFichier::Parking),
                                 r.enabled(MenuControl::AutoTrack)};
    };
    // The items are enabled or greyed by the controller step, so each change of state needs a pass
    // before it can be seen in the menus.
    r.pass();
    EXPECT_EQ(items(), (std::vector<bool>{true, true, true, true})) << "nothing moves";
    EXPECT_TRUE(r.p.forms.title(MenuControlP).enabled());
    EXPECT_TRUE(r.enabled(MenuFenetre::Antenna));
    EXPECT_TRUE(r.enabled(MenuFenetre::LevelMeasurement));

    r.key(ui::key::right);
    r.pass();
    EXPECT_EQ(items(), (std::vector<bool>{false, false, false, false})) << "a drive runs";
    // A greyed item refuses its shortcut, so a running jog cannot be turned into tracking.
    EXPECT_FALSE(r.p.ui.pressShortcut(ui::Shortcut::fn(3))) << "AutoTrack cannot be switched on";

    // The same arrow again stops the drive; it does not start a second motion.
    r.key(ui::key::right);
    r.pass();
    EXPECT_EQ(items(), (std::vector<bool>{true, true, true, true}));

    // The shortcut works again because the pass before it found both axes at rest.
    r.p.ui.pressShortcut(ui::Shortcut::fn(3));
    r.pass(); // tracking starts both drives
    EXPECT_EQ(items(), (std::vector<bool>{false, false, false, true})) << "tracking can be left";
}

TEST(AntennaPass, JogWithTheArrowKeys)
{
    Rig r;
    r.start();
    r.pass();
    // Arrow keys act at once, without waiting for a pass, and each press toggles its axis: start
    // with 1, then stop with 0.
    EXPECT_EQ(r.sentBy([&r] { r.key(ui::key::right); }), (Bytes{1}));
    EXPECT_EQ(r.p.caption(DirAzim), "\x10");
    EXPECT_EQ(r.sentBy([&r] { r.key(ui::key::right); }), (Bytes{0}));
    EXPECT_EQ(r.p.caption(DirAzim), "");
    EXPECT_EQ(r.sentBy([&r] { r.key(ui::key::down); }), (Bytes{17}));
    EXPECT_EQ(r.p.caption(DirElev), "\x19");
    // Stops elevation, so both axes are at rest when tracking is checked and the empty list below
    // cannot hide a stop that was due.
    r.key(ui::key::down);

    r.p.ui.pressShortcut(ui::Shortcut::fn(3));
    EXPECT_EQ(r.sentBy(
                  [&r]
                  {
                      for (int k : {ui::key::left, ui::key::up, ui::key::right, ui::key::down})
                          r.key(k);
                  }),
              Bytes{})
        << "arrows do nothing while AutoTrack is checked";
}

TEST(AntennaPass, StrayBytesDisturbNeitherAJogNorThePosition)
{
    // The box answers one wire time after each command, as on a 9600 bit/s line, and the
    // link is timed on the line's clock.
    Rig r(boxAt(100, 10));
    r.device.setAnswerLatency(std::chrono::microseconds(2083));
    r.p.ctx.antenna.link.monotonicSeconds = [&r] { return r.device.lineSeconds(); };
    r.start();
    for (int i = 0; i < 12; ++i)
        r.pass();
    EXPECT_EQ(r.p.caption(AffAntenneAzimut), "100.00");

    // A byte waiting when the jog starts is dropped, not taken for the jog's answer.
    r.device.injectInput({85});
    EXPECT_EQ(r.sentBy([&r] { r.key(ui::key::right); }), (Bytes{1}));
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.drivesOfPass(), Bytes{}) << "the jog runs on: no stop";
        EXPECT_EQ(r.model.direction(Axis::Azimuth), 1);
    }

    // A byte just after an answer in mid-pass: that pass keeps the earlier position.
    // (The antenna turns at 20 degrees per second: a reading is within 0.3 degrees of the box.)
    const float before = r.p.ctx.antenna.state.azimuth;
    r.device.injectAfterAnswer(r.device.exchangeCount() + 2, {85}, std::chrono::microseconds(300));
    r.pass();
    const float azimuth = r.p.ctx.antenna.state.azimuth;
    EXPECT_TRUE(azimuth == before || std::fabs(azimuth - r.model.positionDeg(Axis::Azimuth)) < 0.3)
        << azimuth;
    EXPECT_NEAR(r.p.ctx.antenna.state.elevation, 10.0, 0.05);
    r.pass();
    EXPECT_NEAR(r.p.ctx.antenna.state.azimuth, r.model.positionDeg(Axis::Azimuth), 0.3);
    EXPECT_NEAR(r.p.ctx.antenna.state.elevation, 10.0, 0.05);
}

TEST(AntennaPass, APassWithDoubtedReadingsDrivesNothing)
{
    // AutoTrack on, the Moon at 212 / 47 far from the antenna. A byte comes behind the answer
    // of 224, so that answer (and the pass's position) may be a stray: no drive starts, no
    // read is asked again, and the next pass, in step, starts the drives.
    antenna::FakeSerialDevice device;
    TestProgram p(&device);
    p.clock.set(1994, 1, 1, 4, 0, 30);
    p.start(TestProgram::interfaceStation());
    p.ui.pressShortcut(ui::Shortcut::fn(3));
    device.expect(150).expect(128, 0x40).expect(160).expect(192, 0x10).expect(224);
    device.injectAfterAnswer(5, {0x55});
    p.ui.runPasses(1);
    EXPECT_TRUE(device.checkAllUsed());
    EXPECT_EQ(device.written(), passReads);
    EXPECT_EQ(p.caption(DirAzim), "");
    EXPECT_EQ(p.caption(AffAntenneAzimut), "0.00") << "the doubted position is not shown";

    device.expect(150).expect(128, 0x40).expect(160).expect(192, 0x10).expect(224);
    device.expect(1).expect(18);
    p.ui.runPasses(1);
    EXPECT_TRUE(device.checkAllUsed());
    EXPECT_EQ(p.caption(AffAntenneAzimut), "90.00");
    EXPECT_EQ(p.caption(DirAzim), "\x10");
}

TEST(AntennaPass, StrayBytesOverManyPassesNeitherStartNorStopTheDrives)
{
    // The antenna stands at the Moon (212.3 / 47.1) with AutoTrack on, on a line answering
    // one wire time after each command; a stray byte comes at some moment of every tenth
    // pass, wherever it falls. Tracking has nothing to do, so nothing is sent but the reads.
    Rig r(boxAt(212.3, 47.1));
    r.device.setAnswerLatency(std::chrono::microseconds(2083));
    r.p.ctx.antenna.link.monotonicSeconds = [&r] { return r.device.lineSeconds(); };
    r.start();
    for (int i = 0; i < 12; ++i)
        r.pass();
    r.p.ui.pressShortcut(ui::Shortcut::fn(3));
    int doubted = 0;
    for (int i = 0; i < 400; ++i)
    {
        if (i % 10 == 0)
            r.device.injectAfterAnswer(r.device.exchangeCount() + 1 + (i / 10) % 5, {0x55},
                                       std::chrono::microseconds(137 * (i / 10) % 2900));
        const int resyncs = r.p.ctx.antenna.link.resyncs;
        EXPECT_EQ(r.pass(), passReads) << "pass " << i;
        doubted += r.p.ctx.antenna.link.resyncs != resyncs ? 1 : 0;
    }
    EXPECT_GT(doubted, 10) << "the stray bytes were seen";
    EXPECT_LE(doubted, 40) << "one pass at most for each";
    EXPECT_EQ(r.model.direction(Axis::Azimuth), 0);
    EXPECT_EQ(r.model.direction(Axis::Elevation), 0);
}

TEST(AntennaPass, ALineLeftOneAnswerBehindStartsNoDrive)
{
    // The antenna at the Moon with AutoTrack on. The box is held up for a moment while a
    // stray byte comes: taken for the answer of 128, with the real answers of 128, 160 and
    // 192 taken for those of 160, 192 and 224, every one in its usual time. The misread
    // position would start a drive; the link finds the answer still owed before any drive
    // command goes out, and the next pass is in step.
    Rig r(boxAt(212.3, 47.1));
    r.device.setAnswerLatency(std::chrono::microseconds(2083));
    r.p.ctx.antenna.link.monotonicSeconds = [&r] { return r.device.lineSeconds(); };
    r.start();
    for (int i = 0; i < 12; ++i)
        r.pass();
    r.p.ui.pressShortcut(ui::Shortcut::fn(3));
    EXPECT_EQ(r.pass(), passReads) << "at the Moon: nothing to do";
    const int next = r.device.exchangeCount() + 1; // 150 of the next pass
    r.device.injectAfterAnswer(next, {0x55}, std::chrono::microseconds(1700));
    r.device.delayAnswer(next + 1, std::chrono::microseconds(2500));
    const int resyncs = r.p.ctx.antenna.link.resyncs;
    EXPECT_EQ(r.pass(), passReads) << "no drive on the misread position";
    EXPECT_NE(r.p.ctx.antenna.link.resyncs, resyncs) << "the line was found out of step";
    EXPECT_EQ(r.p.caption(DirAzim), "");
    EXPECT_EQ(r.p.caption(DirElev), "");
    const int settled = r.p.ctx.antenna.link.resyncs;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r.pass(), passReads);
    EXPECT_EQ(r.p.ctx.antenna.link.resyncs, settled) << "in step again";
    EXPECT_EQ(r.p.caption(AffAntenneAzimut), "212.30");
}

TEST(AntennaPass, TitleClickPausesAndTheNextPassResumes)
{
    Rig r;
    r.start();
    r.pass();
    r.key(ui::key::right);
    r.key(ui::key::up);
    // Opening a menu title stops the drives from the handler itself, since no controller step is
    // run here to supervise them.
    EXPECT_EQ(r.sentBy([&r] { r.p.ui.openTitle(MenuFenetreP); }), (Bytes{16, 0}));
    EXPECT_EQ(r.model.direction(Axis::Azimuth), 0);
    EXPECT_EQ(r.model.direction(Axis::Elevation), 0);
    // The drive flags survived the pause, so the pass can send the same directions again; a second
    // resume would show in the pass after it.
    EXPECT_EQ(r.drivesOfPass(), (Bytes{18, 1})) << "elevation first";
    EXPECT_EQ(r.model.direction(Axis::Azimuth), 1);
    EXPECT_EQ(r.drivesOfPass(), Bytes{}) << "resumed once";
}

TEST(AntennaPass, AutoTrackOnAndOff)
{
    Rig r;
    r.start();
    r.pass();
    r.p.ui.pressShortcut(ui::Shortcut::fn(3));
    EXPECT_TRUE(r.p.item(MenuControl::AutoTrack).checked());
    EXPECT_TRUE(r.shown(AntenEtiq::Tracking));
    EXPECT_FALSE(r.p.forms.title(MenuSourceP).enabled());
    EXPECT_EQ(r.drivesOfPass(), (Bytes{1, 18}));
    EXPECT_TRUE(r.p.ctx.antenna.state.azimuthTracking);

    // Off while both drives run for tracking: the next pass stops them.
    r.p.ui.pressShortcut(ui::Shortcut::fn(3));
    EXPECT_FALSE(r.p.item(MenuControl::AutoTrack).checked());
    EXPECT_FALSE(r.shown(AntenEtiq::Tracking));
    EXPECT_TRUE(r.p.forms.title(MenuSourceP).enabled());
    EXPECT_EQ(r.drivesOfPass(), (Bytes{0, 16}));
    EXPECT_EQ(r.p.caption(DirAzim), "");
}

TEST(AntennaPass, EndStopSwitchesTrackingOff)
{
    Rig r(boxAt(190, 47));
    setup::StationSetup s = TestProgram::interfaceStation();
    s.azimuthEndStopCw = 200; // the Moon at 212 lies beyond it
    r.start(s);
    r.pass();
    r.p.ui.pressShortcut(ui::Shortcut::fn(3));
    EXPECT_EQ(r.drivesOfPass(), (Bytes{1}));
    Bytes last;
    for (int i = 0; i < 100 && r.p.ctx.antenna.state.azimuthDriveOn; ++i)
        last = r.drivesOfPass();
    EXPECT_EQ(last, (Bytes{0})) << "stopped in the pass that saw the stop";
    EXPECT_GE(r.p.ctx.antenna.state.azimuth, 200.0f);
    EXPECT_FALSE(r.p.ctx.antenna.state.autoTrack);
    EXPECT_FALSE(r.p.item(MenuControl::AutoTrack).checked());
    EXPECT_TRUE(r.p.forms.title(MenuSourceP).enabled());
    EXPECT_FALSE(r.shown(AntenEtiq::Tracking));
    EXPECT_TRUE(r.shown(AntenEtiq::EndStop)) << "\" End Stop\"";
    EXPECT_EQ(r.p.caption(AntenEtiq::EndStop), " End Stop");
    EXPECT_TRUE(r.enabled(MenuControl::AutoTrack)) << "AutoTrack can be switched on again";
}

TEST(AntennaPass, PositionPastNorthOnATravelBeyond360)
{
    // CCW 0, CW 450 on a 500-degree sensor: the travel and the window go on past 360.
    Rig r(boxAt(40, 10, 500, 460));
    setup::StationSetup s = TestProgram::interfaceStation();
    s.azimuthEndStopCw = 450;
    s.azimuthRange = 500;
    r.start(s);
    r.pass();
    r.p.ui.expectInput("-5");    // below the CCW stop: asked again
    r.p.ui.expectInput("400");   // accepted
    r.p.ui.expectInput("10.00"); // the default: no elevation move
    EXPECT_EQ(r.sentBy([&r] { r.p.ui.pressShortcut(ui::Shortcut::fn(1)); }), (Bytes{1}));
    const std::vector<ui::ShownBox> boxes = r.p.ui.takeBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Enter The new azimuth position\r\r (Return, if no change) ");
    EXPECT_EQ(boxes[0].title, "AZIMUTH");
    EXPECT_EQ(boxes[0].defaultText, "40.00");
    EXPECT_EQ(boxes[1].title, "AZIMUTH");
    EXPECT_EQ(boxes[2].text, "Enter The new elevation position\r\r (Return, if no change) ");
    EXPECT_EQ(boxes[2].title, "ELEVATION");
    EXPECT_EQ(boxes[2].defaultText, "10.00");

    Bytes last;
    for (int i = 0; i < 1000 && r.p.ctx.antenna.state.azimuthDriveOn; ++i)
        last = r.drivesOfPass();
    EXPECT_EQ(last, (Bytes{0}));
    const double reached = r.model.positionDeg(Axis::Azimuth);
    EXPECT_GT(reached, 400.0);
    EXPECT_LT(reached, 402.0);
    EXPECT_NEAR(std::stod(r.p.caption(AffAntenneAzimut)), reached, 0.5)
        << "the window shows the place on the travel, second turn included";
    EXPECT_FALSE(r.shown(AntenEtiq::EndStop));

    // Az/El Position again: the default is that place, and accepting it moves nothing.
    r.pass();
    r.p.ui.expectInput(r.p.caption(AffAntenneAzimut));
    r.p.ui.expectInput("10.00");
    EXPECT_EQ(r.sentBy([&r] { r.p.ui.pressShortcut(ui::Shortcut::fn(1)); }), (Bytes{}));
    const std::vector<ui::ShownBox> again = r.p.ui.takeBoxes();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].defaultText, r.p.caption(AffAntenneAzimut));
    EXPECT_GT(std::stod(again[0].defaultText), 400.0);
    r.drivesOfPass();
    EXPECT_FALSE(r.p.ctx.antenna.state.azimuthDriveOn);

    // On to the CW stop by hand: it is seen at 450.
    r.key(ui::key::right);
    for (int i = 0; i < 1000 && r.p.ctx.antenna.state.azimuthDriveOn; ++i)
        last = r.drivesOfPass();
    EXPECT_EQ(last, (Bytes{0}));
    EXPECT_GE(r.model.positionDeg(Axis::Azimuth), 450.0);
    EXPECT_LT(r.model.positionDeg(Axis::Azimuth), 452.0);
    EXPECT_TRUE(r.shown(AntenEtiq::EndStop));
}

TEST(AntennaPass, CancelInTheElevationBoxMovesNothing)
{
    Rig r;
    r.start();
    r.pass();
    r.p.ui.expectInput("100");
    r.p.ui.expectInput("");
    EXPECT_EQ(r.sentBy([&r] { r.p.ui.choose(MenuControl::AzElPosition); }), Bytes{});
    EXPECT_TRUE(r.enabled(MenuControl::AzElPosition));
    EXPECT_FALSE(r.p.ctx.antenna.state.azimuthDriveOn || r.p.ctx.antenna.state.azimuthPositioning);
    EXPECT_EQ(r.drivesOfPass(), Bytes{});
}

TEST(AntennaPass, ParkingSignalLastsTwoSecondsAcrossMidnight)
{
    Rig r; // the antenna stands at the parking position already
    r.p.clock.set(1994, 1, 1, 23, 59, 59);
    r.start();
    r.pass();
    EXPECT_EQ(r.sentBy([&r] { r.p.ui.pressShortcut(ui::Shortcut::ctrl('P')); }), Bytes{});

    const double before = r.p.clock.monotonic;
    std::size_t writtenAtWait = 0;
    bool shownThroughout = true;
    r.p.ui.onPump = [&]
    {
        if (writtenAtWait == 0)
            writtenAtWait = r.device.written().size();
        shownThroughout = shownThroughout && r.shown(AntenEtiq::Parking);
        r.p.clock.advance(0.5);
    };
    r.pass();
    EXPECT_EQ(r.p.clock.beeps, 1);
    EXPECT_EQ(r.p.ui.pumpTurns(), 4) << "two seconds of the monotonic clock";
    EXPECT_TRUE(shownThroughout);
    // Meanwhile no pass, no drive: the line hears the keep-alive every half second, and the
    // period start at midnight (the first period: transmit) goes out on time.
    EXPECT_EQ(Bytes(r.device.written().begin() + static_cast<std::ptrdiff_t>(writtenAtWait),
                    r.device.written().end()),
              (Bytes{150, 4, 150, 150, 150}));
    EXPECT_FALSE(r.shown(AntenEtiq::Parking)) << "hidden afterwards";
    EXPECT_DOUBLE_EQ(r.p.clock.monotonic - before, 2.0);
    EXPECT_EQ(r.p.clock.localTime(), "00:00:01") << "the wall clock passed midnight meanwhile";

    r.pass();
    EXPECT_EQ(r.p.clock.beeps, 1) << "signalled once";
}

TEST(AntennaPass, AnAxisThatDoesNotMoveIsStoppedAndTold)
{
    struct Case
    {
        const char* name;
        box::BoxConfig box;
        std::function<void(Rig&)> start; // starts the drives
        const char* text;
        std::uint8_t stop;
    };
    box::BoxConfig jammedAzimuth = boxAt(100, 10);
    jammedAzimuth.azimuth.jammed = true;
    box::BoxConfig jammedElevation = boxAt(180, 10);
    jammedElevation.elevation.jammed = true;
    const Case cases[] = {
        {"parking against a jammed azimuth", jammedAzimuth,
         [](Rig& r) { r.p.ui.pressShortcut(ui::Shortcut::ctrl('P')); },
         "Azimuth does not move: drive stopped", 0},
        {"tracking against a jammed elevation", jammedElevation,
         [](Rig& r) { r.p.ui.pressShortcut(ui::Shortcut::fn(3)); },
         "Elevation does not move: drive stopped", 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig r(c.box);
        r.start();
        r.pass();
        c.start(r);
        r.p.ui.expectMessageBox();
        // Half-second passes of the box and the program's clock, until the box or 30 s.
        Bytes sent;
        double seconds = 0;
        for (; seconds < 30 && r.p.ui.boxes().empty(); seconds += 0.5)
        {
            r.p.clock.advance(0.5);
            r.device.advanceTime(std::chrono::milliseconds(450));
            const Bytes b = r.pass();
            if (b.size() > passReads.size())
                sent.insert(sent.end(), b.begin() + 5, b.end());
        }
        ASSERT_EQ(r.p.ui.boxes().size(), 1u);
        EXPECT_EQ(r.p.ui.boxes()[0].text, c.text);
        EXPECT_EQ(r.p.ui.boxes()[0].type, ui::box::exclamation);
        EXPECT_GE(seconds, 10.0);
        EXPECT_LE(seconds, 11.0);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), c.stop) << "the stop of the axis, last";
        EXPECT_EQ(r.model.direction(c.stop == 0 ? Axis::Azimuth : Axis::Elevation), 0);
        EXPECT_FALSE(r.p.item(MenuControl::AutoTrack).checked());
        EXPECT_FALSE(r.shown(AntenEtiq::Tracking));
        EXPECT_FALSE(r.p.ctx.antenna.state.parkingPending);
        // AutoTrack stays off, nothing runs again, no parking arrival, no second box.
        for (int i = 0; i < 40; ++i)
        {
            r.p.clock.advance(0.5);
            EXPECT_EQ(r.drivesOfPass(), Bytes{});
        }
        EXPECT_EQ(r.p.ui.boxes().size(), 1u);
        EXPECT_EQ(r.p.clock.beeps, 1) << "the stall's beep only";
    }
}

TEST(AntennaPass, SignalLevel)
{
    box::BoxConfig c = boxAt(180, 10);
    c.levelBase = 62; // level 12.4
    Rig r(c);
    r.p.item(MenuFenetre::LevelMeasurement).setChecked(true);
    r.start();
    EXPECT_EQ(r.pass(), (Bytes{150, 128, 160, 149, 192, 224}));
    EXPECT_EQ(r.p.caption(AffLevelPeak), "12.4");
    for (int i = 2; i <= 20; ++i)
        r.pass();
    EXPECT_EQ(r.p.caption(AffLevelAverage), "12.4");

    r.p.ui.pressShortcut(ui::Shortcut::fn(8)); // Reset Level
    EXPECT_EQ(r.p.caption(AffOffset), "12.4");
    EXPECT_TRUE(r.p.item(MenuControl::ResetLevel).checked());
    EXPECT_FALSE(r.p.item(MenuControl::NormalLevel).checked());
    r.pass();
    EXPECT_EQ(r.p.caption(AffLevelAverage), "0.0");
    r.p.ctx.antenna.level.samples.fill(10.0f); // a lower level before
    r.pass();
    EXPECT_EQ(r.p.caption(AffLevelAverage), "-2.3") << "(19 x 10 + 12.4) / 20";

    r.p.ui.pressShortcut(ui::Shortcut::fn(5)); // Normal Level
    EXPECT_EQ(r.p.caption(AffOffset), "0.0");
    EXPECT_TRUE(r.p.item(MenuControl::NormalLevel).checked());
    EXPECT_FALSE(r.p.item(MenuControl::ResetLevel).checked());
    r.pass();
    EXPECT_EQ(r.p.caption(AffLevelAverage), "10.2") << "(18 x 10 + 2 x 12.4) / 20";

    // Closing the window stops the level reads; the samples stay.
    EXPECT_FALSE(r.p.ui.closeWindow(FenetreSignal));
    const int count = r.p.ctx.antenna.level.sampleCount;
    EXPECT_EQ(r.pass(), (Bytes{150, 128, 160, 192, 224}));
    EXPECT_EQ(r.p.ctx.antenna.level.sampleCount, count);
    r.p.ui.choose(MenuFenetre::LevelMeasurement);
    EXPECT_EQ(r.pass(), (Bytes{150, 128, 160, 149, 192, 224}));
    EXPECT_EQ(r.p.ctx.antenna.level.sampleCount, count + 1);
}

TEST(AntennaEnd, QuitStopsTheDrivesBeforeTheBoxAndBeforeClosing)
{
    Rig r;
    r.start();
    r.pass();
    r.key(ui::key::right);
    r.key(ui::key::up);
    Bytes atBox;
    r.p.ui.onBox = [&r, &atBox](const ui::ShownBox&) { atBox = r.device.written(); };
    r.p.ui.expectMessageBox(ui::box::answerYes);
    const Bytes sent = r.sentBy([&r] { r.p.ui.pressShortcut(ui::Shortcut::ctrl('Q')); });
    ASSERT_GE(atBox.size(), 2u);
    EXPECT_EQ(Bytes(atBox.end() - 2, atBox.end()), (Bytes{16, 0})) << "paused before the box";
    EXPECT_EQ(sent, (Bytes{16, 0, 16, 0})) << "the pause, then the stops of the shutdown";
    EXPECT_EQ(r.device.closeCount(), 1);
    EXPECT_FALSE(r.p.ctx.antenna.link.portOpen);
    EXPECT_TRUE(r.p.ctx.endRequested);
    EXPECT_EQ(r.p.ui.runPasses(1), 1);
    EXPECT_TRUE(r.p.ui.stopped());
    EXPECT_EQ(r.model.direction(Axis::Azimuth), 0);
}

TEST(AntennaEnd, AFaultOfTheProgramStopsTheDrivesBeforeItEndsIt)
{
    // Where the fault strikes, and what it throws; each with both drives running by hand.
    struct Case
    {
        const char* name;
        std::function<void(Rig&)> strike;
    };
    const Case cases[] = {
        {"an unknown name in a menu handler",
         [](Rig& r)
         {
             r.p.item(MenuControl::NormalLevel).onClick = [&r] { r.p.forms.item("NoSuchMenu", 0); };
             r.p.ui.pressShortcut(ui::Shortcut::fn(5));
         }},
        {"an exception of no standard type in a key handler",
         [](Rig& r)
         {
             r.p.forms.form(FenetreAntenne).onKeyDown = [](int, int) { throw 42; };
             r.key(ui::key::left);
         }},
        {"an unknown name in the pass",
         [](Rig& r)
         {
             // The pass's first exchange fails as a lookup would; the stops after it go out.
             auto clock = r.p.ctx.antenna.link.monotonicSeconds;
             bool struck = false;
             r.p.ctx.antenna.link.monotonicSeconds = [clock, &struck]() -> double
             {
                 if (!std::exchange(struck, true))
                     throw ui::UnknownName("no form Nowhere");
                 return clock ? clock() : 0.0;
             };
             r.pass();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig r;
        r.start();
        r.pass();
        r.key(ui::key::right);
        r.key(ui::key::up);
        const std::size_t mark = r.device.written().size();
        EXPECT_ANY_THROW(c.strike(r)) << "the fault goes on to end the program with its message";
        const Bytes sent(r.device.written().begin() + static_cast<std::ptrdiff_t>(mark),
                         r.device.written().end());
        EXPECT_EQ(sent.size() >= 2 ? Bytes(sent.end() - 2, sent.end()) : sent, (Bytes{16, 0}))
            << "both drives stopped";
        EXPECT_EQ(r.model.direction(Axis::Azimuth), 0);
        EXPECT_EQ(r.model.direction(Axis::Elevation), 0);
        EXPECT_EQ(r.device.closeCount(), 1);
        EXPECT_TRUE(r.p.ctx.endRequested);
        EXPECT_TRUE(r.p.ctx.endedInFailure);
        EXPECT_TRUE(r.p.ui.boxes().empty()) << "no port error for a fault of the program";
    }
}

TEST(AntennaEnd, ADeviceThatStopsAnsweringEndsTheProgram)
{
    antenna::FakeSerialDevice device;
    TestProgram p(&device);
    p.clock.set(1994, 1, 1, 4, 0, 30);
    p.item(MenuFenetre::Antenna).setChecked(true);
    p.start(TestProgram::interfaceStation());
    device.expect(1).expect(18);
    p.ui.pressKey(FenetreAntenne, ui::key::right);
    p.ui.pressKey(FenetreAntenne, ui::key::up);
    device.failFrom(3, antenna::FakeSerialDevice::Fault::NoAnswer);

    Bytes atBox;
    bool openAtBox = false;
    p.ui.onBox = [&](const ui::ShownBox&)
    {
        atBox = device.written();
        openAtBox = device.isOpen();
    };
    p.ui.expectMessageBox();
    p.ui.runPasses(1);
    EXPECT_EQ(atBox, (Bytes{1, 18, 150, 16, 0})) << "the drives stop before the box waits";
    EXPECT_TRUE(openAtBox) << "the port closes after the box";
    ASSERT_EQ(p.ui.boxes().size(), 1u);
    const ui::ShownBox& box = p.ui.boxes()[0];
    EXPECT_EQ(box.text, "Error on the serial port  1\rVerify the data and hardware !\r\r"
                        "Quit the Tracking of Velorin !");
    EXPECT_EQ(box.title, "Communication Port Error");
    EXPECT_EQ(box.type, ui::box::exclamation);
    EXPECT_EQ(device.written(), (Bytes{1, 18, 150, 16, 0})) << "the stops are attempted";
    EXPECT_FALSE(device.isOpen());
    EXPECT_TRUE(p.ctx.endRequested);
    EXPECT_TRUE(p.ctx.antenna.link.failed);

    // A second failure, or the signal hook's shutdown, neither loops nor reports again.
    reportSerialError(p.ctx);
    shutdown(p.ctx);
    EXPECT_EQ(p.ui.boxes().size(), 1u);
    EXPECT_EQ(device.written().size(), 5u);
    EXPECT_TRUE(p.ui.stopped());
    EXPECT_EQ(p.ui.runPasses(3), 0);
    EXPECT_EQ(exitStatus(p.ctx), exitFailure);
}

TEST(AntennaEnd, SerialErrorStopsBothDrivesWhateverTheirFlags)
{
    // A drive start whose answer never came: the box may have taken it, the flags say off.
    struct Case
    {
        const char* name;
        antenna::FakeSerialDevice::Fault fault;
        Bytes written;
    };
    const Case cases[] = {
        {"the answer to the jog never comes",
         antenna::FakeSerialDevice::Fault::NoAnswer,
         {1, 16, 0}},
        {"every write fails", antenna::FakeSerialDevice::Fault::WriteFails, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        antenna::FakeSerialDevice device;
        TestProgram p(&device);
        p.item(MenuFenetre::Antenna).setChecked(true);
        p.start(TestProgram::interfaceStation());
        // Counting starts at 1 and the program start exchanges nothing, so the jog is the first
        // exchange to fail.
        device.failFrom(1, c.fault);
        p.ui.expectMessageBox();
        p.ui.pressKey(FenetreAntenne, ui::key::right);
        ASSERT_EQ(p.ui.boxes().size(), 1u);
        EXPECT_EQ(p.ui.boxes()[0].title, "Communication Port Error");
        // The jog byte is on the line in the first case although its start was never confirmed,
        // which is why 16 and 0 must follow. In the second case nothing gets out at all.
        EXPECT_EQ(device.written(), c.written);
        // The jog and the two stops: a failed elevation stop does not keep the azimuth stop from
        // being tried.
        EXPECT_EQ(device.exchangeCount(), 3) << "each stop is tried, each bounded";
        // With failing writes no read is reached, so the device never sees a timeout and still
        // reports 0.
        EXPECT_EQ(device.lastReadTimeoutMs(), c.written.empty() ? 0 : antenna::answerTimeoutMs);
        EXPECT_FALSE(device.isOpen());
        EXPECT_EQ(exitStatus(p.ctx), exitFailure);
    }
}

// Counterpart of the failing ends above: a quit confirmed by the operator leaves the failure mark
// unset and gives the success status.
TEST(AntennaEnd, QuitIsASuccessfulEnd)
{
    Rig r;
    r.start();
    r.pass();
    r.p.ui.expectMessageBox(ui::box::answerYes);
    r.p.ui.pressShortcut(ui::Shortcut::ctrl('Q'));
    EXPECT_TRUE(r.p.ctx.endRequested);
    EXPECT_EQ(exitStatus(r.p.ctx), exitSuccess);
}

TEST(AntennaEnd, ShutdownIsSafeAtAnyTime)
{
    {
        TestProgram p; // no interface
        p.start(TestProgram::homeStation());
        shutdown(p.ctx);
        shutdown(p.ctx);
        EXPECT_TRUE(p.ctx.endRequested);
        EXPECT_TRUE(p.ui.boxes().empty());
    }
    {
        antenna::FakeSerialDevice device;
        TestProgram p(&device);
        p.start(TestProgram::interfaceStation());
        p.ctx.antenna.closeLink(); // as File, New leaves it
        shutdown(p.ctx);
        EXPECT_TRUE(device.written().empty());
        EXPECT_TRUE(p.ctx.endRequested);
        EXPECT_TRUE(p.ui.boxes().empty());
    }
    {
        // The port refuses to open: the start reports it and ends.
        antenna::FakeSerialDevice device;
        device.failOpen();
        TestProgram p(&device);
        p.ui.expectMessageBox();
        p.forms.handlerGuard([&p] { p.start(TestProgram::interfaceStation()); });
        ASSERT_EQ(p.ui.boxes().size(), 1u);
        EXPECT_EQ(p.ui.boxes()[0].title, "Communication Port Error");
        EXPECT_TRUE(p.ctx.endRequested);
        EXPECT_TRUE(device.written().empty());
    }
    {
        // Another program holds the port: the box says so, and nothing reaches the port.
        antenna::FakeSerialDevice device;
        device.failOpenInUse();
        TestProgram p(&device);
        p.ui.expectMessageBox();
        p.forms.handlerGuard([&p] { p.start(TestProgram::interfaceStation()); });
        ASSERT_EQ(p.ui.boxes().size(), 1u);
        EXPECT_EQ(p.ui.boxes()[0].title, "Serial port in use");
        EXPECT_EQ(p.ui.boxes()[0].text,
                  "COM1: port in use by another program\rNothing was sent to the antenna "
                  "interface.\rClose the other program (or its link) first.\r\r"
                  "Quit the Tracking of Velorin !");
        EXPECT_EQ(p.ui.boxes()[0].type, ui::box::exclamation);
        EXPECT_TRUE(p.ctx.endRequested);
        EXPECT_TRUE(device.written().empty());
        EXPECT_EQ(device.closeCount(), 0);
        EXPECT_EQ(exitStatus(p.ctx), exitFailure);
    }
}

} // namespace
} // namespace app
