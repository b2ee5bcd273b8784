// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/program_info.h"

#include <cstdio>
#include <iostream>

namespace base
{

// Builds the --version text and puts all checking of standard output in one place:
// writeStandardOutput hands its text to stdio and lets finishStandardOutput flush, look for errors
// and choose the exit status.
const char* projectVersion()
{
    return VELORIN_VERSION;
}

std::string versionText(const std::string& program)
{
    return program + " (Velorin Tracking) " + projectVersion() +
           "\nLicence GPL-3.0-or-later: GNU General Public License, version 3 or later; "
           "free software without warranty.\n";
}

int writeStandardOutput(const std::string& program, const std::string& text)
{
    // A short write leaves the stream's error flag set, which the finish reports.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return finishStandardOutput(program, 0);
}

int finishStandardOutput(const std::string& program, int status)
{
    // std::cout goes first: while it is synchronised with stdio its characters land in stdout's
    // buffer, which fflush then empties.
    std::cout.flush();
    if (std::cout.fail() || std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
    {
        std::fprintf(stderr, "%s: cannot write the output\n", program.c_str());
        return status == 0 ? 1 : status;
    }
    return status;
}

} // namespace base
