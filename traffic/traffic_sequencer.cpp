// SPDX-License-Identifier: GPL-3.0-or-later
#include "traffic/traffic_sequencer.h"

#include <cassert>

namespace traffic
{

bool startCalibration(TrafficSequencer& seq)
{
    // The flag outlives this call: trafficStep clears it, and swaps the caption, in the first new
    // second it sees among the last ten of a period.
    seq.calibrating = true;
    return !seq.transmitting;
}

std::int32_t periodLengthOfItem(int k)
{
    switch (k)
    {
    case 0:
        return 60;
    case 1:
        return 120;
    case 2:
        return 150;
    default:
        return 0;
    }
}

FollowedKeying followProgram(const FollowedProgram& program, std::optional<bool>& sent)
{
    FollowedKeying k;
    // The last status may still say transmitting after the program has gone silent, so live gates
    // it: live false with transmitting true gives Receive.
    const bool transmit = program.live && program.transmitting;
    if (!sent || *sent != transmit)
    {
        k.select = transmit ? StationSelect::Transmit : StationSelect::Receive;
        sent = transmit;
    }
    // Unlike select, the look and the caption are filled in on every call, changed or not.
    k.indicator = transmit ? transmitLook : receiveLook;
    if (!program.live)
        k.windowCaption = "WSJT-X silent";
    else if (program.periodS)
        k.windowCaption = "WSJT-X " + std::to_string(*program.periodS) + " s";
    else
        k.windowCaption = "WSJT-X";
    return k;
}

int defaultDurationItem(std::int32_t frequencyMHz)
{
    // The bound is strict: 400 gives item 1 (120 s), 401 gives item 2 (150 s).
    return frequencyMHz > 400 ? 2 : 1;
}

std::int32_t periodNumber(std::int32_t secondOfDay, std::int32_t periodLength)
{
    assert(periodLength > 0 && secondOfDay >= 0);
    return secondOfDay / periodLength;
}

std::int32_t secondInPeriod(std::int32_t secondOfDay, std::int32_t periodLength)
{
    assert(periodLength > 0 && secondOfDay >= 0);
    return secondOfDay % periodLength;
}

std::int32_t secondsLeftInPeriod(std::int32_t secondOfDay, std::int32_t periodLength)
{
    return periodLength - secondInPeriod(secondOfDay, periodLength);
}

bool isTransmitPeriod(const TrafficSequencer& seq, std::int32_t secondOfDay)
{
    // The remainder is 0 or 1, so the parity must be too. At 10:02:00, 36120 / 120 = 301, which is
    // odd and matches parity 1.
    return periodNumber(secondOfDay, seq.periodLength) % 2 == seq.transmitPeriodParity;
}

TrafficActions trafficStep(TrafficSequencer& seq, const PassInputs& in)
{
    TrafficActions a;
    const std::int32_t length = seq.periodLength;
    // A default sequencer has length 0, so periodLength must be set before the first step.
    const std::int32_t s = secondInPeriod(in.secondOfDay, length);

    // Period start.
    if (s == 0 && seq.eventArmed)
    {
        if (isTransmitPeriod(seq, in.secondOfDay))
        {
            a.indicator = transmitLook;
            a.select = StationSelect::Transmit;
        }
        else
        {
            a.indicator = receiveLook;
            a.select = StationSelect::Receive;
        }
        seq.indicatorBackColour = a.indicator->backColour;
        seq.transmitting = a.select == StationSelect::Transmit;
        seq.keyedFromSecond = in.secondOfDay - s;
        // May be 86400, which secondOfDay never reaches: keyed at 23:58:00 for 120 s, the range is
        // 86280 to 86400. After midnight the test against keyedFromSecond catches the missed end
        // instead.
        seq.keyedUntilSecond = seq.keyedFromSecond + length;
        seq.eventArmed = false;
        a.periodLabelsVisible = in.sourceElevation >= 0 && in.sourceIsMoon;
    }
    else if (seq.transmitting && !isTransmitPeriod(seq, in.secondOfDay) &&
             (in.secondOfDay >= seq.keyedUntilSecond || in.secondOfDay < seq.keyedFromSecond))
    {
        // The transmit period is over and its end was not seen (no pass in the second the
        // receive period began): the transmitter is let go at once, never a period late.
        a.indicator = receiveLook;
        a.select = StationSelect::Receive;
        seq.indicatorBackColour = receiveBackColour;
        // Clearing this keeps the branch from sending Receive again on the next pass. The guard is
        // left as it was.
        seq.transmitting = false;
    }

    // Minute job.
    if (in.secondOfMinute == 20 && seq.eventArmed)
    {
        a.refreshSources = true;
        seq.eventArmed = false;
    }

    // DX update.
    if (s == length - 20 && seq.eventArmed)
    {
        a.updateDx = in.dxChosen;
        // The guard drops even with no DX station chosen, so choosing one later in this same
        // second brings no update.
        seq.eventArmed = false;
    }

    // Last ten seconds: once per new second.
    if (s != seq.lastSecond && s >= length - 10)
    {
        // lastSecond gates this block instead of the guard, because it must run in ten successive
        // seconds, 110 to 119 of a 120 s period.
        if (seq.calibrating)
        {
            a.windowCaption = trafficCaption;
            seq.calibrating = false;
        }
        if (seq.indicatorBackColour == receiveBackColour)
            a.blinkBackColour = transmitBackColour;
        else if (seq.indicatorBackColour == transmitBackColour)
            a.blinkBackColour = receiveBackColour;
        if (a.blinkBackColour)
            seq.indicatorBackColour = *a.blinkBackColour;
    }

    // Must follow the blink test: stored earlier, it would equal s and nothing would blink.
    seq.lastSecond = s;

    // Re-arm, except in the held seconds.
    const bool held = in.secondOfMinute == 20 || s == 0 || s == length - 10 || s == length - 20 ||
                      s == length - 40;
    // An event therefore needs a pass in some free second between the last disarming and its own
    // second.
    if (!held)
        seq.eventArmed = true;
    return a;
}

} // namespace traffic
