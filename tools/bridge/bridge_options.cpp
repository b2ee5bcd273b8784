// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bridge/bridge_options.h"

#include "base/command_line.h"

#include <cmath>

namespace bridge
{
namespace
{

// A whole number within min ... max.
base::OptionTake integer(int& field, int min, int max)
{
    // The returned callable keeps a reference to the field but copies of min and max, so the
    // BridgeOptions that holds the field must outlive the table the callable sits in.
    return base::acceptIf(
        [&field, min, max](const std::string& text)
        {
            long long v = 0;
            if (!base::optionInteger(text, min, max, v))
                return false;
            // The cast loses nothing, because the accepted range is itself given as two ints. The
            // field is written only here, after the text passed, so a refused "1001" for --poll-ms
            // leaves the default 10 in place.
            field = static_cast<int>(v);
            return true;
        });
}

} // namespace

// A scale given by the user wins whatever the level's name is: RAWSTR with -10:90 gives -10 and
// 90, not 0 and 255. The choice is made here and not while parsing, so --level and --level-scale
// may come in either order.
LevelScale levelScaleFor(const BridgeOptions& o)
{
    if (o.levelScale)
        return *o.levelScale;
    // A name other than RAWSTR gets the struct's own defaults, -54 and 60, so changing those
    // members changes the default for STRENGTH.
    return o.levelName == "RAWSTR" ? LevelScale{0.0, 255.0} : LevelScale{};
}

std::string usageText()
{
    // The text is written by hand, apart from the option table and the defaults in BridgeOptions,
    // so a changed default or limit has to be changed here too. The test looks up each option as
    // two spaces, its name and a space, and matches the --drive default together with its line
    // break and indent; keep that layout when editing.
    return "Usage: velorin-bridge --setup FILE [options]\n"
           "Plays the antenna interface box on a pseudo-terminal linked at PATH, driving a\n"
           "rotator through rotctld and, optionally, keying a rig through rigctld.\n"
           "\n"
           "  --setup FILE          the station's setup file: sensor formats, ranges, offsets\n"
           "                        and end stops (required)\n"
           "  --rotctld HOST:PORT   rotctld to connect to (default 127.0.0.1:4533)\n"
           "  --rigctld HOST:PORT   rigctld for PTT and the signal level (default none: 149\n"
           "                        answers 0, 3 and 4 key nothing)\n"
           "  --link PATH           where the pty is linked (default ./COM1); refused when\n"
           "                        another tool serves there or PATH holds a link of the\n"
           "                        user's\n"
           "  --force-link          replace a symbolic link at PATH that no tool made\n"
           "  --drive target|move   target: a position (P) a lead ahead of a running axis,\n"
           "                        renewed with each position asked; move: Hamlib's move\n"
           "                        (M) while a drive runs (default: target when the backend\n"
           "                        can go to a position, otherwise move: a bridge that is\n"
           "                        killed leaves the rotator at most the target lead away,\n"
           "                        where a move runs on until the controller's own stop)\n"
           "  --target-lead DEG     lead of the target in target mode, degrees (default 10)\n"
           "  --speed N             speed of Hamlib's move, 1..100 (default 100)\n"
           "  --poll-ms N           ask rotctld for the position at most every N ms; a pass\n"
           "                        sooner reads the last one (default 10, 0: every pass)\n"
           "  --timeout-ms N        deadline of one Hamlib request, and the longest a lost\n"
           "                        rotctld is covered for: its commands are answered from the\n"
           "                        last position meanwhile, then left unanswered until it is\n"
           "                        back (default 2000)\n"
           "  --retry-s N           a lost rotctld (or one not yet there at the start) is tried\n"
           "                        again for N s before the bridge gives up (default 10)\n"
           "  --watchdog-ms N       stop the rotator and drop PTT when no command has come for\n"
           "                        N ms while a drive runs (default 2000); the program's\n"
           "                        next command is then left unanswered\n"
           "  --ptt-watchdog-s N    the same when no command has come for N s while PTT is\n"
           "                        on and no drive runs (default 180: the longest period,\n"
           "                        2.5 min, and a margin); a pause of the program with\n"
           "                        nothing running ends nothing\n"
           "  --pace-us N           answer each command two byte times of N us after it came\n"
           "                        in, as a box at 9600 baud does (default 1042; 0: at once)\n"
           "  --level NAME          the rig's level read for 149: STRENGTH (dB relative to S9)\n"
           "                        or RAWSTR (the backend's raw count) (default STRENGTH)\n"
           "  --level-scale LOW:HIGH  value mapped to level byte 0 and to 255, LOW below HIGH,\n"
           "                        linear between and kept within 0..255 (default -54:60 for\n"
           "                        STRENGTH, 0:255 for RAWSTR)\n"
           "  --level-ms N          ask the rig's level at most every N ms; a 149 sooner reads\n"
           "                        the last one (default 100)\n"
           "  --log FILE            JSON lines with UTC times: the requests that change\n"
           "                        something (moves, stops, targets, PTT), every failure and\n"
           "                        event\n"
           "  --log-trace           the log also has every command and answer and every\n"
           "                        Hamlib request (megabytes a minute)\n"
           "  --help                this text\n"
           "  --version             the version\n"
           "\n"
           "Commands are answered at the box's pace from the latest position; the Hamlib\n"
           "requests run beside them, stops first. A request rotctld refuses stops the rotator\n"
           "and drops PTT, and the program's next command is left unanswered (it then reports\n"
           "a port error). The rotator is also stopped, and PTT dropped, when the station closes\n"
           "the port, on the watchdog, on SIGTERM, SIGINT or SIGHUP. A lost rigctld is tried\n"
           "again, the level reading 0 meanwhile. Exit status 2: refused before linking (the\n"
           "command line, the setup file, the daemons, or the link path).\n";
}

namespace
{

// The options, a row each.
base::OptionTable optionTable(BridgeOptions& o)
{
    // Each row pairs a name and the word for its value with the code that stores it; a null word
    // marks a flag, which takes no value. The rows write straight into `o`, so the table must not
    // be used once `o` is gone. A new row also shows up in optionNames(), and the test then
    // expects it in the help.
    return {
        {"--setup", "FILE", base::setText(o.setupPath)},
        {"--rotctld", "HOST:PORT",
         base::acceptIf(
             [&o](const std::string& v)
             {
                 const auto e = parseEndpoint(v);
                 if (e)
                     o.rotctld = *e;
                 return e.has_value();
             })},
        {"--rigctld", "HOST:PORT",
         base::acceptIf(
             [&o](const std::string& v)
             {
                 // Here the result can be stored directly, as the field is itself optional. After
                 // a refused value it is empty, the same as when the option was not given, and
                 // only the error tells the two apart.
                 o.rigctld = parseEndpoint(v);
                 return o.rigctld.has_value();
             })},
        {"--link", "PATH", base::setText(o.linkPath)},
        {"--drive", "target|move",
         base::acceptIf(
             [&o](const std::string& v)
             {
                 if (v == "move" || v == "target")
                 {
                     // An unset drive is a third state that leaves the choice to what the backend
                     // can do, so it is assigned only for one of the two exact, lower-case words.
                     o.drive = v == "move" ? DriveMode::Move : DriveMode::Target;
                     return true;
                 }
                 return false;
             })},
        {"--timeout-ms", "N", integer(o.timeoutMs, 1, 60000)},
        {"--retry-s", "N", integer(o.retryS, 0, 86400)},
        {"--level-ms", "N", integer(o.levelMs, 0, 60000)},
        {"--pace-us", "N", integer(o.paceUs, 0, 100000)},
        {"--poll-ms", "N", integer(o.pollMs, 0, 1000)},
        {"--watchdog-ms", "N", integer(o.watchdogMs, 1, 3600000)},
        {"--ptt-watchdog-s", "N", integer(o.pttWatchdogS, 1, 3600)},
        {"--log", "FILE", base::setText(o.logPath)},
        {"--target-lead", "DEG",
         base::acceptIf(
             [&o](const std::string& v)
             {
                 // The order matters: the number has to be read into the field before its range
                 // can be checked. 180 is accepted, 0 and -1 are refused, and a NaN would fail the
                 // comparison too. The field may already hold the refused number, so use the
                 // options only when the error is empty.
                 return base::optionNumber(v, o.targetLeadDeg) && o.targetLeadDeg > 0.0 &&
                        o.targetLeadDeg <= 180.0;
             })},
        {"--speed", "N", integer(o.speed, 1, 100)},
        {"--level", "NAME",
         base::acceptIf(
             [&o](const std::string& v)
             {
                 // The name is stored before it is judged, so a refused "SWR" stays in the options
                 // beside the error.
                 o.levelName = v;
                 return v == "STRENGTH" || v == "RAWSTR";
             })},
        {"--level-scale", "LOW:HIGH",
         base::acceptIf(
             [&o](const std::string& v)
             {
                 // The colon after the first character: "-54:60" has its sign first.
                 const std::size_t colon = v.find(':', 1);
                 // Both ends are read into a local, so a pair with only one good half never
                 // reaches the options.
                 LevelScale s;
                 // For "-54:60" the colon is at 3, which gives "-54" and "60". A lone "-54" has no
                 // colon and must be caught first, since npos + 1 wraps to 0 and both halves would
                 // be the whole text. The ends must differ, or the linear scale would have no
                 // width: 5:5 is refused, as is 6:-54. Written as a negated "less than", the test
                 // refuses NaN as well.
                 if (colon == std::string::npos ||
                     !base::optionNumber(v.substr(0, colon), s.lowDb) ||
                     !base::optionNumber(v.substr(colon + 1), s.highDb) || !(s.lowDb < s.highDb))
                     return false;
                 // Setting the optional is what makes levelScaleFor() ignore the defaults of the
                 // level's name.
                 o.levelScale = s;
                 return true;
             })},
        {"--log-trace", nullptr, base::setFlag(o.logTrace)},
        {"--force-link", nullptr, base::setFlag(o.forceLink)},
    };
}

} // namespace

std::vector<std::string> optionNames()
{
    // The table needs some options to bind to, but no row is run here, so these are never filled
    // and can go when the function returns.
    BridgeOptions scratch;
    std::vector<std::string> names;
    for (const base::Option& row : optionTable(scratch))
        names.push_back(row.name);
    return names;
}

// The table is bound to the options inside the result, so reading the command line fills the
// result in place. What remains here is the one check no single row can make: that a required
// option was given at all.
ParseResult parseOptions(const std::vector<std::string>& args)
{
    ParseResult r;
    BridgeOptions& o = r.options;
    const base::OptionTable table = optionTable(o);
    const base::CommandLineRead read = base::readCommandLine(args, table);
    o.help = read.help;
    o.version = read.version;
    r.error = read.refusal;
    // Help and version return before the setup check, so "--help" alone is not refused for want of
    // a setup file. An error from the reader also returns here, so a bad --speed is reported ahead
    // of a missing --setup.
    if (o.help || o.version || !r.error.empty())
        return r;
    if (o.setupPath.empty())
        r.error = "no setup file (--setup FILE)";
    return r;
}

} // namespace bridge
