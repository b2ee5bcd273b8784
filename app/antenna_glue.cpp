// Interface link, position readout, controller, positioning and signal level, as the cycle and
// the menus call them. Without an interface every exchange answers 0 and touches nothing.
#include "app/steps.h"

namespace app
{

void openLink(Context&) {}

std::uint8_t exchange(Context&, std::uint8_t)
{
    return 0;
}

void discardInput(Context&) {}
void closeLink(Context& ctx)
{
    ctx.link.portOpen = false;
}

void shutdown(Context& ctx)
{
    if (ctx.link.portOpen)
        closeLink(ctx);
    endProgram(ctx);
}

void reportSerialError(Context& ctx)
{
    if (ctx.link.failed)
    {
        endProgram(ctx);
        return;
    }
    ctx.link.failed = true;
    ctx.forms.messageBox("Error on the serial port " + std::string(ctx.link.port >= 0 ? " " : "") +
                             std::to_string(ctx.link.port) + "\rVerify the data and hardware !" +
                             "\r\rQuit the Tracking of Velorin !",
                         ui::box::exclamation, "Communication Port Error");
    shutdown(ctx);
}

void readAntennaPosition(Context&) {}
void prepareTracking(Context& ctx)
{
    ctx.antenna = antenna::AntennaControlState{};
}
void controlStep(Context&) {}
void pauseDrives(Context&) {}
void setAutoTrack(Context&) {}
void positionAntenna(Context&) {}
void jogAntenna(Context&, std::int32_t) {}
void parkAntenna(Context&) {}
void normalLevel(Context&) {}
void resetLevel(Context&) {}

} // namespace app
