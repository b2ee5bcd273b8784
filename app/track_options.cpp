/*
 * Turns the arguments into stall limits and a help flag. A table pairs each option that takes a
 * value with a lambda that checks and stores it, and base::readOptions applies the table and
 * returns the error text.
 */
#include "app/track_options.h"

#include "base/command_line.h"

#include <map>

namespace app
{

std::string trackUsageText()
{
    // The defaults quoted here are plain text; those in force are the initial values of
    // StallLimits, so change both together.
    return "Usage: velorin-track [options]\n"
           "Station control: run it in the station's directory and choose the setup file.\n"
           "\n"
           "  --stall-deg DEG   a running axis that moves less than DEG degrees within the\n"
           "                    stall time is stopped and the operator told (default 1)\n"
           "  --stall-s S       the stall time, seconds (default 10; 0: no stall check)\n"
           "  --help            this text\n";
}

TrackOptionsResult readTrackOptions(const std::vector<std::string>& args)
{
    TrackOptionsResult r;
    antenna::StallLimits& stall = r.options.stall;
    const std::map<std::string, base::OptionValue> valued = {
        {"--stall-deg",
         [&stall](const std::string& v)
         {
             double deg = 0;
             if (!base::optionNumber(v, deg) || deg <= 0 || deg > 90)
                 return false;
             stall.minimumMoveDeg = static_cast<float>(deg);
             return true;
         }},
        {"--stall-s",
         [&stall](const std::string& v) {
             // The number is stored before its range is checked, so windowS can hold a refused
             // one: use the options only when error is empty.
             return base::optionNumber(v, stall.windowS) && stall.windowS >= 0 &&
                    stall.windowS <= 3600;
         }},
    };
    r.error = base::readOptions(args, {valued, {}}, r.options.help);
    return r;
}

} // namespace app
