#include "app/test_program.h"

namespace app
{

TestProgram::TestProgram(antenna::SerialDevice* serial) : ctx(forms, clock, ui, serial)
{
    defineForms(forms);
    connectHandlers(ctx);
    ui.run([this] { return idleStep(ctx); });
    clock.set(1994, 1, 1, 0, 0, 0);
}

setup::StationSetup TestProgram::homeStation()
{
    setup::StationSetup s;
    s.callsign = "F6XYZ";
    s.location = "JN18";
    s.latitude = 48.0;
    s.longitude = 2.0;
    s.longitudeHours = 2.0 / 15.0;
    s.height = 100;
    s.utcOffset = 0;
    s.frequency = 144;
    s.comPort = 0;
    return s;
}

void TestProgram::start(const setup::StationSetup& station)
{
    ctx.station = station;
    ctx.setupValid = true;
    startTracking(ctx);
}

} // namespace app
