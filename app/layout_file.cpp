// The window layout file "track.ini".
#include "app/steps.h"

namespace app
{

void saveLayout(Context&) {}
void loadLayout(Context&) {}

} // namespace app
