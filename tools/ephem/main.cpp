// SPDX-License-Identifier: GPL-3.0-or-later
// velorin-ephem: wiring only, the system clock and the process streams.
#include "base/program_info.h"
#include "tools/ephem/ephem_app.h"

#include <chrono>
#include <ctime>
#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    astro::UtcTime now;
    now.year = utc.tm_year + 1900;
    now.month = utc.tm_mon + 1;
    now.day = utc.tm_mday;
    now.hour = utc.tm_hour;
    now.minute = utc.tm_min;
    now.second = utc.tm_sec > 59 ? 59 : utc.tm_sec; // a leap second shows as :59
    return base::finishStandardOutput("velorin-ephem",
                                      ephem::runEphem(args, std::cout, std::cerr, now));
}
