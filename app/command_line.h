// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of velorin-track. The program starts with no argument in the station's
// directory; --help and --version answer without a terminal; the options below join it to the
// station's weak-signal program and its rig and set the stall check of the drives. The same options
// may stand in the station directory's velorin.conf, one a line ("--wsjtx 2237"; blank lines and
// lines beginning with # are skipped); the command line wins. Anything refused ends the program
// before the screen is taken.
#include "antenna/stall_watch.h"
#include "base/command_line.h"
#include "hamlib/hamlib_client.h"
#include "rig/doppler_tuning.h"
#include "wsjtx/endpoint.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app
{

// Exit status of a refused command line.
constexpr int exitUsage = base::exitUsage;

// The name of the options file in the station directory.
constexpr const char* optionsFileName = "velorin.conf";

struct TrackOptions
{
    // --wsjtx [ADDR:]PORT: the weak-signal program's UDP messages name the DX station.
    std::optional<wsjtx::Endpoint> wsjtx;
    // --wsjtx-ptt: the box's TX/RX follows the program's "Transmitting" (needs --wsjtx).
    bool wsjtxPtt = false;
    // --rigctld HOST:PORT: the rig's frequency follows the Doppler through Hamlib's rigctld;
    // --doppler MODE (own unless given) and --doppler-step HZ (rig::defaultStepHz unless
    // given) need it.
    std::optional<hamlib::Endpoint> rigctld;
    std::optional<rig::DopplerMode> doppler;
    std::optional<double> dopplerStepHz;
    // --stall-deg DEG, --stall-s SECONDS: a running axis that moves less than DEG degrees in
    // SECONDS is stopped (SECONDS 0: no stall check).
    antenna::StallLimits stall;
    // --precise: the Source, Traffic and Station <=> DX windows from the precise model.
    bool precise = false;
};

struct CommandLine
{
    // Set: end now with this status (after --help, --version or a refusal).
    std::optional<int> exitStatus;
    TrackOptions options;
};

// The --help text.
std::string helpText();

// The names of the options, as the table has them ("--wsjtx", ...).
std::vector<std::string> optionNames();

// The text of velorin.conf in the current directory; nullopt when there is none. A file that is
// there but cannot be read (not a regular file, too large, unreadable) sets `error`.
std::optional<std::string> readOptionsFile(std::string& error);

// `args` without the program name; `conf` the text of velorin.conf, or nullopt when there is
// none; `confError` why a velorin.conf that is there was not read (readOptionsFile), which
// refuses the start but not --help or --version. --help and --version are written to `out`, a
// refusal (one line with a hint to --help) to `err`.
CommandLine readCommandLine(const std::vector<std::string>& args,
                            const std::optional<std::string>& conf, std::ostream& out,
                            std::ostream& err, const std::string& confError = {});

} // namespace app
