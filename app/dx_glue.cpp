// The DXCC prefix lookup of the common window.
#include "app/steps.h"

namespace app
{

void lookUpDxccPrefix(Context&) {}

} // namespace app
