// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/test_program.h"

namespace app
{

// ctx is built on forms, clock and ui, so they must stay declared before it in the struct: members
// are constructed in declaration order.
TestProgram::TestProgram(antenna::SerialDevice* serial, Boot boot) : ctx(forms, clock, ui, serial)
{
    defineForms(forms);
    // startTracking ends the program on a date before 1993, so the fake clock has to start later
    // than that.
    clock.set(1994, 1, 1, 0, 0, 0);
    // Form2's load reads the layout file and shows the banner: most tests start after it.
    ctx.mainWindowLoaded = boot == Boot::AfterLoad;
    ui.run(startUp(ctx));
}

setup::StationSetup TestProgram::homeStation()
{
    setup::StationSetup s;
    s.callsign = "F6XYZ";
    s.location = "JN18";
    s.latitude = 48.0;
    s.longitude = 2.0;
    // 15 degrees of longitude make one hour: 2 degrees give about 0.133 h, or 8 minutes.
    s.longitudeHours = 2.0 / 15.0;
    s.height = 100;
    s.utcOffset = 0;
    s.frequency = 144;
    s.comPort = 0;
    return s;
}

setup::StationSetup TestProgram::interfaceStation()
{
    setup::StationSetup s = homeStation();
    s.comPort = 1;
    s.azimuthFormat = "BIN";
    s.elevationFormat = "BIN";
    s.azimuthRange = 360;
    s.elevationRange = 360;
    s.azimuthEndStopCcw = 0;
    s.azimuthEndStopCw = 360;
    s.elevationEndStopLow = 0;
    s.elevationEndStopHigh = 90;
    s.azimuthHysteresisStart = 2;
    s.azimuthHysteresisStop = 0.5f;
    s.elevationHysteresisStart = 2;
    s.elevationHysteresisStop = 0.5f;
    s.parkingAzimuth = 180;
    s.parkingElevation = 10;
    return s;
}

void TestProgram::start(const setup::StationSetup& station)
{
    // Set before startTracking, which reads the frequency for the period length and comPort for
    // the windows on offer.
    ctx.station = station;
    ctx.setupValid = true;
    startTracking(ctx);
}

} // namespace app
