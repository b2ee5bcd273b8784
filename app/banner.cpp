// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up banner: shown for two seconds, then it hands over to the setup chooser.
#include "app/steps.h"
#include "base/number_format.h"

#include <algorithm>
#include <cmath>

namespace app
{

namespace
{

// How long the banner stands, seconds.
constexpr double bannerSeconds = 2.0;
// Longest single sleep of the wait, milliseconds.
constexpr int bannerSleepStepMs = 20;

} // namespace

void centreBanner(Context& ctx)
{
    ui::Forms& forms = ctx.forms;
    ui::Form& banner = forms.form(Logo);
    banner.setLeft((forms.screenWidth - banner.width()) / 2);
    banner.setTop((forms.screenHeight - banner.height()) / 3);
}

void showBanner(Context& ctx)
{
    ui::Forms& forms = ctx.forms;
    ui::Form& banner = forms.form(Logo);
    banner.setLoaded(true);
    centreBanner(ctx);
    banner.setVisible(true);
    // Nothing opens before the chooser: a key or click that comes before the banner's wait
    // (the loop reads input before its first idle step) finds every title off.
    switchMenuTitles(ctx, false);
    // The first idle step, once the banner is on screen, runs closeBanner.
    ctx.bannerPending = true;
}

void closeBanner(Context& ctx)
{
    ctx.loop.refresh();
    // Measured on the monotonic clock, so that midnight does not stretch or cut the wait. No
    // event is handled meanwhile, and what was typed meanwhile is dropped afterwards: a key
    // meant for nothing must not act on the chooser.
    const double start = ctx.clock.monotonicSeconds();
    for (double elapsed = 0.0; elapsed < bannerSeconds;
         elapsed = ctx.clock.monotonicSeconds() - start)
    {
        const double remainingMs = std::ceil((bannerSeconds - elapsed) * 1000.0);
        ctx.clock.sleepMs(
            std::min(bannerSleepStepMs, static_cast<int>(base::toInt32(remainingMs))));
    }
    ctx.loop.discardTypedInput();
    ui::Form& banner = ctx.forms.form(Logo);
    banner.setVisible(false);
    banner.setLoaded(false);
    openSetupChooser(ctx);
}

} // namespace app
