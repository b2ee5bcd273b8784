#pragma once
// The command line of velorin-track. The program needs none: it starts in the station's
// directory; the options set the supervision of the drives.
#include "antenna/stall_watch.h"

#include <string>
#include <vector>

namespace app
{

struct TrackOptions
{
    antenna::StallLimits stall; // --stall-deg, --stall-s
    bool help = false;
};

struct TrackOptionsResult
{
    TrackOptions options;
    std::string error; // empty when the command line was accepted
};

// `args` without the program name.
TrackOptionsResult readTrackOptions(const std::vector<std::string>& args);

std::string trackUsageText();

} // namespace app
