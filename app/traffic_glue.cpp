// Transmit/receive periods as the cycle and the Traffic menu call them.
#include "app/steps.h"

namespace app
{

void trafficStep(Context&) {}
void selectPeriod(Context&, int) {}
void selectDuration(Context&, int) {}

} // namespace app
