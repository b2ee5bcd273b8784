// SPDX-License-Identifier: GPL-3.0-or-later
// The pass: clock and date, source, and one pass of the tracking cycle.
//
// The cycle runs as the event loop's idle step: tracking.cpp arms it and each idle step runs
// one pass while `cycleRunning` holds. The loop calls the idle step only between events, never
// inside a handler, a modal box or an open menu, so handlers never see half a pass.
#include "app/pass_room.h"

#include "app/form_design.h"
#include "app/form_ids.h"
#include "astro/dx_geometry.h"
#include "astro/path_quantities.h"
#include "astro/sources.h"
#include "astro/time_base.h"
#include "base/calendar.h"
#include "base/number_format.h"

#include <cstdlib>
#include <string>

namespace app
{

namespace
{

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

astro::TimeOfDay timeOfDay(const TrackingState& t)
{
    return {t.dayNumber, t.utcDayFraction, t.utcHours};
}

} // namespace

PassRoom::PassRoom(ui::Forms& forms, clocks::Clock& clock, const setup::StationSetup& station,
                   TrackingState& tracking, astro::AstronomyState& astro,
                   PreciseValues& preciseValues, AntennaRoom& antenna, TrafficRoom& traffic,
                   RigRoom& rig, DxRoom& dx, SkedRoom& sked)
    : forms_(forms), clock_(clock), station_(station), tracking_(tracking), astro_(astro),
      preciseValues_(preciseValues), antenna_(antenna), traffic_(traffic), rig_(rig), dx_(dx),
      sked_(sked)
{
}

void PassRoom::startTracking()
{
    TrackingState& t = tracking_;
    // The Moon as the source.
    t.sourceIndex = 0;
    t.sourceName = "Moon";
    for (int i = MenuSource::first; i <= MenuSource::last; ++i)
        forms_.item(MenuSource::at(i)).setChecked(i == MenuSource::Moon.index);
    // Both sources computed in full at the first pass; the cycle armed.
    t.moonRefresh = true;
    t.sunRefresh = true;
    t.cycleRunning = true;
    t.dateStepLatch = 0;
    t.previousSecondOfDay = 0;
}

bool PassRoom::takeComputerDate()
{
    TrackingState& t = tracking_;
    // The computer's date.
    const clocks::LocalDate date = clock_.localDate();
    t.utcDay = base::toInt16(date.day);
    t.utcWeekday = base::toInt16(date.weekday);
    t.utcMonth = base::toInt16(date.month);
    t.utcYear = base::toInt16(date.year);

    // A computer date before 1993 cannot be right: refuse to run.
    if (t.utcYear < 1993)
    {
        t.cycleRunning = false;
        clock_.beep();
        forms_.messageBox("Quit the Tracking program now !!!", ui::box::critical,
                          " - Computer Date ERROR -");
        forms_.form(Form2).setVisible(false);
        return false;
    }

    // UTC hour, and the UTC date when it differs from the computer's.
    // Any offset: whole days of it move the date one day at a time.
    const std::int32_t computerHour = field(clock_.localTime(), 0);
    t.utcHour = utcHourOf(computerHour, station_.utcOffset);
    const std::int32_t days = utcDayCarry(computerHour, station_.utcOffset);
    if (days != 0)
        t.dateStep = static_cast<std::int16_t>(days < 0 ? -1 : 1);
    for (std::int32_t step = 0; step < std::abs(days); ++step)
    {
        t.dateStepLatch = 0; // each of these days is a step of its own
        stepDate();
    }

    // The UTC date window.
    showDate();

    return true;
}

void PassRoom::clockStep()
{
    TrackingState& t = tracking_;
    const std::string now = clock_.localTime();
    t.utcHour = utcHourOf(field(now, 0), station_.utcOffset);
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
        stepDate();
        showDate();
    }
    t.previousSecondOfDay = seconds;
    if (t.secondOfDay > 40000)
        t.dateStepLatch = 0;
}

void PassRoom::stepDate()
{
    TrackingState& t = tracking_;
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

void PassRoom::showDate()
{
    TrackingState& t = tracking_;
    const astro::DayNumber d =
        astro::computeDayNumber(t.utcYear, t.utcMonth, t.utcDay, t.utcWeekday);
    t.dayNumber = d.dayNumber;
    if (d.weekdayName)
        t.weekdayName = d.weekdayName;
    forms_.form(FenetreUTC)
        .control(AffUTCDate)
        .setCaption(t.weekdayName + " " + twoDigits(t.utcDay) + "." + twoDigits(t.utcMonth) + "." +
                    std::to_string(t.utcYear));
    forms_.form(FenetreTrafic).control(AffFrequence).setCaption(std::to_string(station_.frequency));
    forms_.form(FenetreSource).setCaption(t.sourceName);
}

void PassRoom::showReadings()
{
    const TrackingState& t = tracking_;
    forms_.form(FenetreUTC)
        .control(AffUTCTime)
        .setCaption(twoDigits(t.utcHour) + ":" + twoDigits(t.utcMinute) + ":" +
                    twoDigits(t.utcSecond));
    ui::Form& source = forms_.form(FenetreSource);
    // The precise values read as the planner writes them, without the sign of a zero.
    const auto sourceCaption = [this](double value)
    {
        return preciseValues_.inWindows ? base::caption(value, "##0.00")
                                        : base::formatPattern(value, "##0.00");
    };
    source.control(AffSourceAzimut).setCaption(sourceCaption(t.sourceAzimuth));
    source.control(AffSourceElevation).setCaption(sourceCaption(t.sourceElevation));
    antenna_.showReadings();
}

void PassRoom::runCycle()
{
    antenna_.discardInput(); // nothing without an interface
    clockStep();
    hearWeakSignal();
    trafficStep();
    antenna_.exchange(antenna::InterfaceCommand::CycleStart); // the answer is not used
    antenna_.readPosition();
    updateSourcePosition();

    ui::Control& below = forms_.form(FenetreSource).control(SourcEtiq);
    if (tracking_.sourceElevation < 0)
        below.setVisible(true);
    else if (below.visible())
        below.setVisible(false);
    rig_.step();

    showReadings();
    sked_.show();

    if (station_.comPort == 0)
    {
        antenna_.stepWithoutInterface();
        return;
    }
    antenna_.controlStep(tracking_.sourceAzimuth, tracking_.sourceElevation);
}

void PassRoom::holdStep()
{
    // A drive still running behind a box (one opened without a menu) is paused like one
    // behind a menu: nobody supervises it meanwhile.
    antenna_.holdDrives();
    // The period switches: a transmitter is never left keyed behind a box.
    clockStep();
    hearWeakSignal();
    trafficStep();
    rig_.step();
    if (station_.comPort != 0)
        antenna_.keepAlive();
}

// One pass of the periods; the sources' refresh and the DX values it asks for.
void PassRoom::trafficStep()
{
    const TrafficRoom::StepResult r = traffic_.step(tracking_);
    if (r.refreshSources)
    {
        tracking_.moonRefresh = true;
        tracking_.sunRefresh = true;
    }
    if (r.updateDx)
        updateDxGeometry();
}

// The weak-signal program's datagrams that came since the last pass; a DX call and grid one
// names become the DX station, with its values at once.
void PassRoom::hearWeakSignal()
{
    const std::optional<wsjtx::DxStation> heard = traffic_.takeDatagrams();
    if (heard && dx_.chooseHeard(*heard))
        updateDxGeometry();
}

// The traffic window's Doppler and extra-loss captions, written each time the path quantities
// were renewed: by a full Moon computation and by every DX geometry.
void PassRoom::showPathQuantities()
{
    ui::Form& traffic = forms_.form(FenetreTrafic);
    traffic.control(AffFreqDoppler)
        .setCaption(base::formatPattern(static_cast<double>(astro_.dopplerHz), "####0"));
    traffic.control(AffExtraLoss).setCaption(base::formatPattern(astro_.extraPathLoss, "#0.00"));
}

// --precise: the source for the home station, the traffic window's Doppler and extra loss and
// the DX values, renewed at every pass.
void PassRoom::showPreciseSource()
{
    TrackingState& t = tracking_;
    const auto kind = static_cast<astro::SourceKind>(t.sourceIndex);
    const astro::precise::SourceValues& v = preciseValues_.of(kind);
    t.sourceAzimuth = v.home.azimuth;
    t.sourceElevation = v.home.elevation;
    if (kind != astro::SourceKind::Moon)
        return;
    ui::Form& traffic = forms_.form(FenetreTrafic);
    traffic.control(AffFreqDoppler)
        .setCaption(base::caption(static_cast<double>(base::toInt32(v.ownEchoDopplerHz)), "####0"));
    traffic.control(AffExtraLoss).setCaption(base::caption(v.extraPathLossDb, "#0.00"));
    if (v.dx)
        dx_.showPreciseGeometry(*v.dx);
}

void PassRoom::updateSourcePosition()
{
    TrackingState& t = tracking_;
    const auto kind = static_cast<astro::SourceKind>(t.sourceIndex);
    const bool fullMoon = kind == astro::SourceKind::Moon && t.moonRefresh;
    const astro::HorizonPosition p = astro::updateSourcePosition(
        astro_, kind, {station_.latitude, station_.longitudeHours, station_.height}, timeOfDay(t),
        t.moonRefresh, t.sunRefresh, station_.frequency);
    if (preciseValues_.inWindows)
    {
        // The design's state is kept current all the same, for whatever reads it.
        showPreciseSource();
        return;
    }
    t.sourceAzimuth = p.azimuth;
    t.sourceElevation = p.elevation;
    if (fullMoon)
        showPathQuantities();
}

void PassRoom::updateDxGeometry()
{
    TrackingState& t = tracking_;
    if (preciseValues_.inWindows)
    {
        // At a new DX station or a period's renewal; the pass renews them besides.
        const auto kind = static_cast<astro::SourceKind>(t.sourceIndex);
        if (kind != astro::SourceKind::Moon || !t.dxChosen)
            return;
        if (const auto& dx = preciseValues_.of(kind).dx)
            dx_.showPreciseGeometry(*dx);
        return;
    }
    const auto dx = astro::updateDxGeometry(astro_, static_cast<astro::SourceKind>(t.sourceIndex),
                                            t.sourceElevation, homeStationOf(station_),
                                            t.dxLatitude, t.dxLongitude, timeOfDay(t));
    if (!dx)
        return;
    showPathQuantities();
    // The DX station stays the observer until the next pass sets the home station back.
    t.sourceAzimuth = dx->dxPosition.azimuth;
    t.sourceElevation = dx->dxPosition.elevation;
    dx_.showGeometry(*dx);
}

void PassRoom::selectSource(int item)
{
    if (forms_.item(MenuSource::at(item)).checked())
        return;
    TrackingState& t = tracking_;
    for (int i = MenuSource::first; i <= MenuSource::last; ++i)
        forms_.item(MenuSource::at(i)).setChecked(i == item);
    t.sourceIndex = static_cast<std::int16_t>(item);
    t.sourceName = forms_.item(MenuSource::at(item)).text();
    forms_.form(FenetreSource).setCaption(t.sourceName);
    t.moonRefresh = true;
    t.sunRefresh = true;
    dx_.offerWindow(item == MenuSource::Moon.index);
}

} // namespace app
