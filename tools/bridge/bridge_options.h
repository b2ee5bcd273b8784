// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command line of velorin-bridge.
#include "hamlib/hamlib_client.h"

#include <optional>
#include <string>
#include <vector>

namespace bridge
{

using hamlib::Endpoint;
using hamlib::endpointText;
using hamlib::parseEndpoint;

enum class DriveMode
{
    Move,   // Hamlib's move: each running axis turns in its direction until stopped
    Target, // Hamlib's set_pos: a running axis is sent to a target a lead ahead of it
};

// The rig's signal strength as a level byte: `lowDb` gives 0, `highDb` gives 255, linear
// between and kept within 0 ... 255 (the station program shows the byte / 5).
struct LevelScale
{
    double lowDb = -54.0; // S0 with 6 dB per S unit
    double highDb = 60.0; // S9 + 60 dB
};

struct BridgeOptions
{
    Endpoint rotctld{"127.0.0.1", 4533};
    std::optional<Endpoint> rigctld;
    std::string linkPath = "./COM1";
    bool forceLink = false; // replace a symbolic link at linkPath that no tool of ours made
    std::string setupPath;
    std::optional<DriveMode> drive; // nullopt: from what the backend can do
    int timeoutMs = 2000;           // deadline of one Hamlib request
    int retryS = 10;                // rotctld away (or not there at the start) this long: ended
    int levelMs = 100;              // shortest time between two level requests
    int paceUs = 1042;              // one byte's wire time at 9600 baud (10 bits), each way
    std::string logPath;
    bool logTrace = false; // every exchange and request in the log, not only what changes
    int watchdogMs = 2000; // a drive left running with no command for this long is stopped
    // PTT left on with no command for this long is dropped: the longest period (2.5 minutes)
    // and a margin, so that a pause of the program within a transmit period keeps it.
    int pttWatchdogS = 180;
    int pollMs = 10; // shortest time between two position requests
    double targetLeadDeg = 10.0;
    int speed = 100;                      // Hamlib move speed 1 ... 100
    std::string levelName = "STRENGTH";   // or RAWSTR
    std::optional<LevelScale> levelScale; // nullopt: the default of levelName
    bool help = false;
    bool version = false;
};

struct ParseResult
{
    BridgeOptions options;
    std::string error; // empty when the command line was accepted
};

// `args` without the program name.
ParseResult parseOptions(const std::vector<std::string>& args);

// The scale in force: as given, or -54 ... +60 dB for STRENGTH, 0 ... 255 for RAWSTR.
LevelScale levelScaleFor(const BridgeOptions& o);

std::string usageText();

// The names of the options, as the table has them ("--setup", ...).
std::vector<std::string> optionNames();

} // namespace bridge
