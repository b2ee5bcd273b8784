// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// velorin-ephem as a function of its arguments, its output streams and the present instant.
#include "astro/utc_time.h"

#include <ostream>
#include <string>
#include <vector>

namespace ephem
{

// Exit status: 0 done, 2 bad input or an invalid setup file (the reason on err).
int runEphem(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const astro::UtcTime& now);

} // namespace ephem
