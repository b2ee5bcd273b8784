// SPDX-License-Identifier: GPL-3.0-or-later
// Tracking start and the tracking cycle.
//
// The cycle runs as the event loop's idle step: `startTracking` arms it and returns, and each
// idle step runs one pass while `cycleRunning` holds. The loop calls the idle step only between
// events, never inside a handler, a modal box or an open menu, so handlers never see half a pass.
#include "antenna/tracking_controller.h"
#include "app/form_design.h"
#include "app/form_ids.h"
#include "app/steps.h"
#include "astro/time_base.h"
#include "base/calendar.h"
#include "base/number_format.h"

#include <cstdlib>
#include <utility>

namespace app
{

namespace
{

// Longest wait for user input between two passes without an interface, in milliseconds: short
// enough for the UTC time to change on screen within a small part of each second.
constexpr int passWaitWithoutInterfaceMs = 10;
// Wait for user input while no pass runs.
constexpr int idleWaitMs = 50;
// Longest quiet time of the line while a menu or a box holds the program, seconds: well
// inside the time after which a box (or a bridge standing in for one) takes the program as hung.
constexpr double heldKeepAliveS = 0.5;
// A fall of the UTC time of day by more than this, seconds, is the passage of midnight; a
// smaller one is a step of the computer clock back (NTP, a hand correction) on the same day.
constexpr std::int32_t midnightFallS = 12 * 3600;

std::string twoDigits(std::int32_t v)
{
    return base::formatPattern(static_cast<double>(v), "00");
}

// Value of a two-character field of the clock text, as a leading number.
std::int32_t field(const std::string& text, std::size_t at)
{
    if (text.size() < at + 2)
        return 0;
    return static_cast<std::int32_t>(std::atoi(text.substr(at, 2).c_str()));
}

// The UTC hour, 0 ... 23, of the computer clock's hour for any offset (computer minus UTC,
// hours), and the whole days by which the UTC date differs from the computer's.
std::int32_t utcDayCarry(std::int32_t computerHour, std::int32_t utcOffset)
{
    const std::int32_t hour = computerHour - utcOffset;
    return hour >= 0 ? hour / 24 : -((23 - hour) / 24);
}

std::int32_t utcHourOf(std::int32_t computerHour, std::int32_t utcOffset)
{
    return computerHour - utcOffset - 24 * utcDayCarry(computerHour, utcOffset);
}

// Marks a pass (or a hold step) running for its scope.
struct PassGuard
{
    bool& flag;
    explicit PassGuard(bool& f) : flag(f) { flag = true; }
    ~PassGuard() { flag = false; }
};

ui::Form& form(Context& ctx, ui::FormId id)
{
    return ctx.forms.form(id);
}

void setChecked(Context& ctx, ui::ItemId id, bool checked)
{
    ctx.forms.item(id).setChecked(checked);
}

} // namespace

void endProgram(Context& ctx)
{
    ctx.endRequested = true;
    ctx.tracking.cycleRunning = false;
}

void startTracking(Context& ctx)
{
    TrackingState& t = ctx.tracking;
    ui::Forms& forms = ctx.forms;

    // The Moon as the source.
    t.sourceIndex = 0;
    t.sourceName = "Moon";
    for (int i = MenuSource::first; i <= MenuSource::last; ++i)
        setChecked(ctx, MenuSource::at(i), i == MenuSource::Moon.index);

    // Traffic: the first period, and the duration the station's frequency asks for.
    setChecked(ctx, MenuPeriode::OnePeriod, true);
    setChecked(ctx, MenuPeriode::TwoPeriods, false);
    ctx.traffic.transmitPeriodParity = 0;
    const int duration = traffic::defaultDurationItem(ctx.station.frequency);
    ctx.traffic.periodLength = traffic::periodLengthOfItem(duration);
    setChecked(ctx, MenuDuree::OneMinute, duration == 0);
    setChecked(ctx, MenuDuree::TwoMinutes, duration == 1);
    setChecked(ctx, MenuDuree::TwoAndAHalfMinutes, duration == 2);

    // Control: no positioning, no tracking, levels absolute.
    setChecked(ctx, MenuControl::AzElPosition, false);
    setChecked(ctx, MenuControl::AutoTrack, false);
    setChecked(ctx, MenuControl::NormalLevel, true);
    ctx.level.levelOffset = 0.0f;
    form(ctx, FenetreSignal).control(AffOffset).setCaption("0.0");
    setChecked(ctx, MenuControl::ResetLevel, false);

    // The display windows whose Windows items are checked are shown.
    for (int i = 1; i <= displayWindowCount; ++i)
        if (forms.item(MenuFenetre::at(i)).checked())
            form(ctx, displayWindow(i)).setVisible(true);

    // The common window: no DX station yet.
    ui::Form& common = form(ctx, FenetreCommune);
    for (const ui::ControlId& id :
         {AffAzimDX, AffElevDX, AffDopplerDX, AffPolarDX, AffDistance, AffDXCC})
        common.control(id).setCaption("");
    common.setCaption("Station <=> DX");
    t.dxChosen = false;

    // Without an interface no antenna, no level, no tracking setup.
    const bool withInterface = ctx.station.comPort != 0;
    for (int i : {MenuFenetre::Antenna.index, MenuFenetre::LevelMeasurement.index})
    {
        ui::MenuItem& item = forms.item(MenuFenetre::at(i));
        if (!withInterface)
        {
            item.setChecked(false);
            form(ctx, displayWindow(i)).setVisible(false);
        }
        item.setEnabled(withInterface);
    }
    forms.item(MenuParametre::TrackingSetup).setEnabled(withInterface);

    // The common window is offered: the source is the Moon.
    forms.item(MenuFenetre::StationDx).setEnabled(true);

    // Both sources computed in full at the first pass; the cycle armed; the travel prepared.
    t.moonRefresh = true;
    t.sunRefresh = true;
    t.cycleRunning = true;
    t.dateStepLatch = 0;
    t.previousSecondOfDay = 0;
    prepareTracking(ctx);

    // Titles, and the traffic window calibrating.
    form(ctx, Form2)
        .setCaption("Velorin - Tracking  << >>  " + ctx.station.callsign + " / " +
                    ctx.station.location);
    traffic::startCalibration(ctx.traffic);
    form(ctx, FenetreTrafic).setCaption(traffic::calibrationCaption);

    // The computer's date.
    const clocks::LocalDate date = ctx.clock.localDate();
    t.utcDay = base::toInt16(date.day);
    t.utcWeekday = base::toInt16(date.weekday);
    t.utcMonth = base::toInt16(date.month);
    t.utcYear = base::toInt16(date.year);

    // A computer date before 1993 cannot be right: refuse to run.
    if (t.utcYear < 1993)
    {
        t.cycleRunning = false;
        ctx.clock.beep();
        forms.messageBox("Quit the Tracking program now !!!", ui::box::critical,
                         " - Computer Date ERROR -");
        form(ctx, Form2).setVisible(false);
        ctx.endedInFailure = true;
        endProgram(ctx);
        return;
    }

    // UTC hour, and the UTC date when it differs from the computer's.
    // Any offset: whole days of it move the date one day at a time.
    const std::int32_t computerHour = field(ctx.clock.localTime(), 0);
    t.utcHour = utcHourOf(computerHour, ctx.station.utcOffset);
    const std::int32_t days = utcDayCarry(computerHour, ctx.station.utcOffset);
    if (days != 0)
        t.dateStep = static_cast<std::int16_t>(days < 0 ? -1 : 1);
    for (std::int32_t step = 0; step < std::abs(days); ++step)
    {
        t.dateStepLatch = 0; // each of these days is a step of its own
        stepDate(ctx);
    }

    // The UTC date window.
    showDate(ctx);

    // The interface link. From here on a failure ends in the serial error path (the handler
    // guard).
    openLink(ctx);
    // The cycle is armed: the event loop runs its passes.
}

void clockStep(Context& ctx)
{
    TrackingState& t = ctx.tracking;
    const std::string now = ctx.clock.localTime();
    t.utcHour = utcHourOf(field(now, 0), ctx.station.utcOffset);
    t.utcMinute = field(now, 3);
    t.utcSecond = now.size() >= 2 ? field(now, now.size() - 2) : 0;

    const std::int32_t seconds = t.utcHour * 3600 + t.utcMinute * 60 + t.utcSecond;
    t.secondOfDay = seconds;
    t.secondOfDayWhole = seconds;
    t.utcDayFraction = t.secondOfDay / 86400.0;
    t.utcHours = t.secondOfDay / 3600.0;

    if (t.previousSecondOfDay - seconds > midnightFallS)
    {
        // UTC midnight has passed.
        t.dateStep = 1;
        stepDate(ctx);
        showDate(ctx);
    }
    t.previousSecondOfDay = seconds;
    if (t.secondOfDay > 40000)
        t.dateStepLatch = 0;
}

void stepDate(Context& ctx)
{
    TrackingState& t = ctx.tracking;
    // One step per latch period: the latch is freed after 40000 s of the UTC day.
    ++t.dateStepLatch;
    if (t.dateStepLatch > 1)
    {
        t.dateStepLatch = 2;
        return;
    }
    t.utcDay = static_cast<std::int16_t>(t.utcDay + t.dateStep);
    t.utcWeekday = static_cast<std::int16_t>(t.utcWeekday + t.dateStep);
    // The stepped date takes every fourth year as a leap year, 2100 included.
    auto lengthOf = [&t](std::int16_t month)
    {
        return static_cast<std::int16_t>(
            base::daysInMonth(t.utcYear, month, base::LeapRule::EveryFourthYear));
    };
    if (t.dateStep > 0)
    {
        if (t.utcWeekday > 7)
            t.utcWeekday = static_cast<std::int16_t>(t.utcWeekday - 7);
        if (t.utcDay > lengthOf(t.utcMonth))
        {
            t.utcDay = 1;
            ++t.utcMonth;
        }
        if (t.utcMonth > 12)
        {
            t.utcMonth = 1;
            ++t.utcYear;
        }
    }
    else
    {
        if (t.utcWeekday < 1)
            t.utcWeekday = static_cast<std::int16_t>(t.utcWeekday + 7);
        if (t.utcDay < 1)
            --t.utcMonth;
        if (t.utcMonth < 1)
        {
            t.utcMonth = 12;
            --t.utcYear;
        }
        if (t.utcDay < 1)
            t.utcDay = lengthOf(t.utcMonth);
    }
    const astro::DayNumber d =
        astro::computeDayNumber(t.utcYear, t.utcMonth, t.utcDay, t.utcWeekday);
    t.dayNumber = d.dayNumber;
    if (d.weekdayName)
        t.weekdayName = d.weekdayName;
}

void showDate(Context& ctx)
{
    TrackingState& t = ctx.tracking;
    const astro::DayNumber d =
        astro::computeDayNumber(t.utcYear, t.utcMonth, t.utcDay, t.utcWeekday);
    t.dayNumber = d.dayNumber;
    if (d.weekdayName)
        t.weekdayName = d.weekdayName;
    form(ctx, FenetreUTC)
        .control(AffUTCDate)
        .setCaption(t.weekdayName + " " + twoDigits(t.utcDay) + "." + twoDigits(t.utcMonth) + "." +
                    std::to_string(t.utcYear));
    form(ctx, FenetreTrafic)
        .control(AffFrequence)
        .setCaption(std::to_string(ctx.station.frequency));
    form(ctx, FenetreSource).setCaption(t.sourceName);
}

void showReadings(Context& ctx)
{
    const TrackingState& t = ctx.tracking;
    form(ctx, FenetreUTC)
        .control(AffUTCTime)
        .setCaption(twoDigits(t.utcHour) + ":" + twoDigits(t.utcMinute) + ":" +
                    twoDigits(t.utcSecond));
    ui::Form& antennaWindow = form(ctx, FenetreAntenne);
    antennaWindow.control(AffAntenneAzimut)
        .setCaption(base::formatPattern(antenna::shownAzimuth(ctx.antenna), "##0.00"));
    antennaWindow.control(AffAntenneElevation)
        .setCaption(base::formatPattern(ctx.antenna.elevation, "##0.00"));
    ui::Form& source = form(ctx, FenetreSource);
    // The precise values read as the planner writes them, without the sign of a zero.
    const auto sourceCaption = [&ctx](double value)
    { return ctx.precise ? base::caption(value, "##0.00") : base::formatPattern(value, "##0.00"); };
    source.control(AffSourceAzimut).setCaption(sourceCaption(t.sourceAzimuth));
    source.control(AffSourceElevation).setCaption(sourceCaption(t.sourceElevation));
    ui::Form& signal = form(ctx, FenetreSignal);
    const float average = ctx.level.levelAverage - ctx.level.levelOffset;
    const float peak = ctx.level.levelPeak - ctx.level.levelOffset;
    signal.control(AffLevelAverage).setCaption(base::formatPattern(average, "#0.0"));
    signal.control(AffLevelPeak).setCaption(base::formatPattern(peak, "#0.0"));
}

void runCycle(Context& ctx)
{
    discardInput(ctx); // nothing without an interface
    clockStep(ctx);
    weakSignalStep(ctx);
    trafficStep(ctx);
    exchange(ctx, antenna::InterfaceCommand::CycleStart); // the answer is not used
    readAntennaPosition(ctx);
    updateSourcePosition(ctx);

    ui::Control& below = form(ctx, FenetreSource).control(SourcEtiq);
    if (ctx.tracking.sourceElevation < 0)
        below.setVisible(true);
    else if (below.visible())
        below.setVisible(false);
    rigStep(ctx);

    showReadings(ctx);
    showSked(ctx);

    if (ctx.station.comPort == 0)
    {
        ui::Forms& forms = ctx.forms;
        ui::MenuTitle& control = forms.title(MenuControlP);
        if (control.enabled())
            control.setEnabled(false);
        forms.item(MenuFichier::Parking).setEnabled(false);
        for (int i : {MenuFenetre::Antenna.index, MenuFenetre::LevelMeasurement.index})
        {
            forms.item(MenuFenetre::at(i)).setChecked(false);
            forms.item(MenuFenetre::at(i)).setEnabled(false);
            form(ctx, displayWindow(i)).setVisible(false);
        }
        return;
    }
    controlStep(ctx);
}

void holdStep(Context& ctx)
{
    if (ctx.endRequested || ctx.inPass || !ctx.tracking.cycleRunning || ctx.link.failed)
        return;
    PassGuard guard(ctx.inPass);
    // A drive still running behind a box (one opened without a menu) is paused like one
    // behind a menu: nobody supervises it meanwhile.
    if (!ctx.antenna.resumeDrives)
        pauseDrives(ctx);
    // The period switches: a transmitter is never left keyed behind a box.
    clockStep(ctx);
    weakSignalStep(ctx);
    trafficStep(ctx);
    rigStep(ctx);
    if (ctx.station.comPort == 0)
        return;
    const double now = ctx.clock.monotonicSeconds();
    if (now - ctx.heldExchangeS >= heldKeepAliveS)
    {
        ctx.heldExchangeS = now;
        exchange(ctx, antenna::InterfaceCommand::CycleStart); // the answer is not used
    }
}

ui::IdleResult idleStep(Context& ctx)
{
    if (ctx.endRequested)
        return {true, 0};
    if (ctx.inPass)
        return {false, 0};
    if (ctx.bannerPending)
    {
        PassGuard guard(ctx.inPass);
        ctx.bannerPending = false;
        ctx.forms.handlerGuard([&ctx] { closeBanner(ctx); });
        return {ctx.endRequested, 0};
    }
    if (!ctx.tracking.cycleRunning)
        return {ctx.endRequested, idleWaitMs};
    if (ctx.forms.loadedFormCount() == 0)
    {
        endProgram(ctx);
        return {true, 0};
    }
    {
        PassGuard guard(ctx.inPass);
        runGuarded(ctx, [&ctx] { runCycle(ctx); });
    }
    // What a pass signals with a wait or a box comes after it, so the periods go on meanwhile.
    if (std::exchange(ctx.parkingToSignal, false))
        runGuarded(ctx, [&ctx] { signalParking(ctx); });
    if (ctx.stallToTell.azimuth || ctx.stallToTell.elevation)
        runGuarded(ctx, [&ctx] { tellStalls(ctx); });
    return {ctx.endRequested, ctx.station.comPort > 0 ? 0 : passWaitWithoutInterfaceMs};
}

} // namespace app
