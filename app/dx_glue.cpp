// SPDX-License-Identifier: GPL-3.0-or-later
// The DX station's wiring: a station chosen in the common window gets its DX values at once.
#include "app/steps.h"

namespace app
{

void lookUpDxccPrefix(Context& ctx)
{
    // No pass runs while the box is open: the drives must not run unsupervised.
    ctx.antenna.pauseDrives();
    if (ctx.dx.askPrefix())
        ctx.pass.updateDxGeometry();
}

void chooseDxStation(Context& ctx, float latitude, float longitude, const std::string& entry,
                     const std::string& name)
{
    ctx.dx.choose(latitude, longitude, entry, name);
    ctx.pass.updateDxGeometry();
}

} // namespace app
