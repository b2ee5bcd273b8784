// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TrafficSequencer: transmit and receive periods counted from the UTC clock.
//
// Both stations of a contact count periods of 60, 120 or 150 s from UTC midnight; 86400 is a
// multiple of twice each length, so the alternation runs on across midnight. The station
// transmits in the periods whose number has the parity chosen in the Traffic menu.
//
// trafficStep runs once per pass. It decides; the caller applies its actions to the traffic
// window and the interface. Three one-shot events share one guard, `eventArmed`:
//   the period start      (second 0 of the period): transmit or receive command, indicator,
//                         Doppler and loss labels;
//   the minute job        (UTC second of the minute 20): full Moon and Sun recomputation;
//   the DX update         (20 s before the period end): DX values, when a DX station is chosen.
// An event fires only while the guard is armed and disarms it; the guard is re-armed at the end
// of every pass except in the seconds listed at `trafficStep`, so that each event fires once
// however many passes run within its second.
#include <cstdint>
#include <optional>
#include <string>

namespace traffic
{

// Colours of the period indicator AffPeriode (16-colour text palette).
constexpr int transmitBackColour = 12; // light red, "Tx"; also the indicator's designed colour
constexpr int transmitTextColour = 15; // bright white
constexpr int receiveBackColour = 10;  // light green, "Rx"
constexpr int receiveTextColour = 0;   // black

struct TrafficSequencer
{
    std::int32_t periodLength = 0;         // 60, 120 or 150 s
    std::int16_t transmitPeriodParity = 0; // transmit in periods of this parity
    bool eventArmed = false;               // one guard of the three one-shot events
    std::int32_t lastSecond = 0;           // second within the period seen last pass
    // What the traffic window shows, kept here so that the blink and the caption change need
    // not be read back from the widgets.
    int indicatorBackColour = transmitBackColour; // AffPeriode's background now
    bool calibrating = false;  // the window shows "Calibration" until the last ten seconds
    bool transmitting = false; // the interface was last told to transmit
    // The seconds of the day the period it was told so in began and ends: a period start missed
    // (no pass in its second 0) never leaves the transmitter keyed past them.
    std::int32_t keyedFromSecond = 0;
    std::int32_t keyedUntilSecond = 0;
};

// The station's switching at a period start; the caller sends the interface's command.
enum class StationSelect
{
    None,
    Receive,
    Transmit
};

// Traffic window captions: after a change of the period settings, and while periods run.
constexpr const char* calibrationCaption = "Calibration";
constexpr const char* trafficCaption = "Traffic";

// After a change of the period settings (and at the tracking start): the window shows
// calibrationCaption until the last ten seconds of the running period. Returns whether the
// indicator is hidden until the next period start: not while the station transmits, which the
// screen always shows.
bool startCalibration(TrafficSequencer& seq);

// Period length of the Traffic menu's duration item k (0 "1 mn", 1 "2 mn", 2 "2,5 mn"), s;
// 0 for any other k.
std::int32_t periodLengthOfItem(int k);

// The duration item a tracking start chooses for a station on `frequencyMHz`: 2 minute periods,
// 2.5 minute ones above 400 MHz.
int defaultDurationItem(std::int32_t frequencyMHz);

// Period number since UTC midnight and second within the period.
//   secondOfDay   whole UTC seconds since midnight, 0 ... 86399
//   periodLength  s, > 0
std::int32_t periodNumber(std::int32_t secondOfDay, std::int32_t periodLength);
std::int32_t secondInPeriod(std::int32_t secondOfDay, std::int32_t periodLength);
// Seconds from secondOfDay to the end of its period: periodLength at the period's second 0,
// down to 1 in its last second.
std::int32_t secondsLeftInPeriod(std::int32_t secondOfDay, std::int32_t periodLength);
// Whether the station transmits in the period holding secondOfDay.
bool isTransmitPeriod(const TrafficSequencer& seq, std::int32_t secondOfDay);

// What one pass sees.
struct PassInputs
{
    std::int32_t secondOfDay = 0;    // whole UTC seconds since midnight
    std::int32_t secondOfMinute = 0; // UTC second of the minute, 0 ... 59
    bool sourceIsMoon = false;       // the selected source is the Moon
    double sourceElevation = 0.0;    // degrees, of the selected source at the home station
    bool dxChosen = false;           // a DX station has been looked up
};

// The look of the indicator at a period start.
struct IndicatorLook
{
    const char* caption; // "Tx" or "Rx"
    int backColour;
    int textColour;
};

constexpr IndicatorLook transmitLook{"Tx", transmitBackColour, transmitTextColour};
constexpr IndicatorLook receiveLook{"Rx", receiveBackColour, receiveTextColour};

// What the caller does, in this order.
struct TrafficActions
{
    // Period start: the indicator AffPeriode shown with this look, whatever the source.
    std::optional<IndicatorLook> indicator;
    StationSelect select = StationSelect::None; // Transmit or Receive at a period start
    // AffFreqDoppler, AffExtraLoss, EtiqDoppler, EtiqLoss: shown (true) for the Moon at or
    // above the horizon, hidden (false) otherwise; unset: no change.
    std::optional<bool> periodLabelsVisible;
    // Minute job: raise the Moon and Sun full recomputation requests.
    bool refreshSources = false;
    // DX update: recompute the DX values.
    bool updateDx = false;
    // Last ten seconds of the period: the indicator's new background (12 <-> 10), and the
    // window caption "Traffic" in place of "Calibration".
    std::optional<int> blinkBackColour;
    std::optional<std::string> windowCaption;
};

// One pass of the sequencer. With s the second within the period and P the period length:
//   s = 0, armed:        indicator "Tx" 12/15 and Transmit, or "Rx" 10/0 and Receive, shown
//                        for any source at any elevation (a transmit period is never off
//                        the screen); the four path labels shown for the Moon at elevation
//                        >= 0, else hidden; disarm.
//   second of minute 20, armed: refreshSources; disarm.
//   s = P - 20, armed:   updateDx when a DX station is chosen; disarm.
//   s != lastSecond and s >= P - 10: "Calibration" becomes "Traffic" (calibrating ends); the
//                        background 10 or 12 (as left by the period start of this pass, if
//                        any) switches to the other one; any other colour stays.
//   lastSecond = s; the guard is re-armed unless the second of the minute is 20 or s is 0,
//   P - 10, P - 20 or P - 40.
TrafficActions trafficStep(TrafficSequencer& seq, const PassInputs& in);

// Transmit and receive taken from the station's weak-signal program instead of the clock.
struct FollowedProgram
{
    bool live = false;                    // heard within its silence limit, not closed
    bool transmitting = false;            // what its last status said
    std::optional<std::uint32_t> periodS; // its T/R period, when it sends one
};

struct FollowedKeying
{
    StationSelect select = StationSelect::None; // to send now
    IndicatorLook indicator;                    // "Tx" only while it transmits and is live
    std::string windowCaption;                  // "WSJT-X 60 s", "WSJT-X silent"
};

// What to send and show: Transmit only while the program is live and transmitting, Receive
// otherwise (silence or a close lets the transmitter go at once). `sent` is what was sent last
// (nothing yet: the first step sends its choice), updated.
FollowedKeying followProgram(const FollowedProgram& program, std::optional<bool>& sent);

} // namespace traffic
