// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TrackingState: the clock and UTC date, the selected source and where it stands, the DX
// station, the setup file name and the cycle flag.
#include <cstdint>
#include <string>

namespace app
{

struct TrackingState
{
    // Clock and UTC date
    std::int16_t utcYear = 0;
    std::int16_t utcMonth = 0;   // 1 ... 12
    std::int16_t utcDay = 0;     // 1 ... 31
    std::int16_t utcWeekday = 0; // 1 = Sunday ... 7 = Saturday
    std::int32_t utcHour = 0;    // 0 ... 23
    std::int32_t utcMinute = 0;  // 0 ... 59, from the computer clock unchanged
    std::int32_t utcSecond = 0;  // 0 ... 59, from the computer clock unchanged
    double secondOfDay = 0;      // UTC seconds since midnight
    std::int32_t secondOfDayWhole = 0;
    double utcDayFraction = 0; // secondOfDay / 86400
    double utcHours = 0;       // secondOfDay / 3600
    std::int32_t previousSecondOfDay = 0;
    std::int16_t dateStep = 0;      // +1 or -1: direction of the next date step
    std::int16_t dateStepLatch = 0; // 0 free, 1 a step was taken, 2 a further one refused
    double dayNumber = 0;           // days from 1900 January 0.5 UT to 0h UT of the UTC date
    std::string weekdayName;

    // Source
    std::int16_t sourceIndex = 0; // SourceKind, menu order
    std::string sourceName;
    bool moonRefresh = false;
    bool sunRefresh = false;
    double sourceAzimuth = 0;   // degrees, 0 north, 90 east
    double sourceElevation = 0; // degrees

    // DX station chosen by prefix
    float dxLatitude = 0;  // degrees, north positive
    float dxLongitude = 0; // degrees, east positive
    bool dxChosen = false;

    // Setup file chosen last; empty until the first choice
    std::string setupFileName;

    // The cycle goes on while true
    bool cycleRunning = false;
};

} // namespace app
