// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up of the program, shared by main and the tests.
#include "app/steps.h"

namespace app
{

std::function<ui::IdleResult()> startUp(Context& ctx)
{
    connectHandlers(ctx);
    return [&ctx]() -> ui::IdleResult
    {
        if (!ctx.mainWindowLoaded)
        {
            ctx.mainWindowLoaded = true;
            ctx.forms.handlerGuard([&ctx] { loadMainWindow(ctx); });
            return {ctx.endRequested, 0};
        }
        return idleStep(ctx);
    };
}

} // namespace app
