// Setup file, chooser, correction file and summary boxes, as the menus and buttons call them.
#include "app/steps.h"

namespace app
{

void openSetupChooser(Context&) {}
void loadSetupFile(Context&) {}
void validateSetup(Context&) {}
void loadCorrectionFile(Context&) {}
void showGeneralSetup(Context&) {}
void showTrackingSetup(Context&) {}
void chooserOk(Context&) {}
void chooserHome(Context&) {}
void chooserCancel(Context&) {}
void chooserListClick(Context&) {}

} // namespace app
