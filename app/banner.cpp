// The start-up banner.
#include "app/steps.h"

namespace app
{

void showBanner(Context&) {}
void closeBanner(Context&) {}

} // namespace app
