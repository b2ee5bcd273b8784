// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include "base/command_line.h"
#include "base/program_info.h"
#include "base/station_file.h"

#include <cerrno>
#include <cstring>
#include <sstream>

namespace app
{

namespace
{

// Turns velorin.conf and the command line into one TrackOptions, or into an exit status with its
// message. Both sources pass through the same option table, whose handlers check a value and write
// it straight into the options they were bound to. The file is read first and the command line
// second into the same object, so the command line overrides option by option. Conditions between
// options are checked only after both, and --help and --version are answered before the file's
// text is looked at.
constexpr const char* program = "velorin-track";

// Largest settings of the stall check: degrees a running axis must move, and seconds for it.
constexpr double maxStallDeg = 90.0;
constexpr double maxStallS = 3600.0;

// A stall setting: within its range, or why not.
std::string takeStall(double& field, const std::string& v, double low, bool lowIncluded,
                      double high, const char* range)
{
    // Held apart until it has passed, so that a refused value leaves the field as it was.
    double number = 0;
    // The lower bound is open or closed by lowIncluded: --stall-deg 0 is refused, while --stall-s
    // 0 is accepted because it switches the check off. The upper bound is always accepted.
    if (!base::optionNumber(v, number) || number < low || (number == low && !lowIncluded) ||
        number > high)
        return std::string(range) + ", not '" + v + "'";
    field = number;
    return "";
}

// The options of the command line and of velorin.conf, a row each.
base::OptionTable optionTable(TrackOptions& o)
{
    // A row holds the name, the placeholder of the value (nullptr for a flag) and a handler that
    // returns the refusal, or an empty string on success. The handlers keep a reference to `o`, so
    // the table must not be used after the options it was made for are gone.
    return {
        {"--wsjtx", "[ADDR:]PORT",
         [&o](const std::string& v)
         {
             std::string error;
             o.wsjtx = wsjtx::parseEndpoint(v, error);
             return error;
         }},
        {"--wsjtx-ptt", nullptr, base::setFlag(o.wsjtxPtt)},
        {"--precise", nullptr, base::setFlag(o.precise)},
        {"--rigctld", "HOST:PORT",
         [&o](const std::string& v)
         {
             o.rigctld = hamlib::parseEndpoint(v);
             return o.rigctld ? std::string()
                              : "HOST:PORT with a port 1 ... 65535, not '" + v + "'";
         }},
        {"--doppler", "own|moon|dx|off",
         [&o](const std::string& v)
         {
             o.doppler = rig::parseDopplerMode(v);
             return o.doppler ? std::string() : "own, moon, dx or off, not '" + v + "'";
         }},
        {"--doppler-step", "HZ",
         [&o](const std::string& v)
         {
             double hz = 0;
             // Both ends of the range are accepted. The numbers in the message are written out by
             // hand and must follow rig::minStepHz and rig::maxStepHz.
             if (!base::optionNumber(v, hz) || hz < rig::minStepHz || hz > rig::maxStepHz)
                 return "Hz 0.1 ... 1000, not '" + v + "'";
             o.dopplerStepHz = hz;
             return std::string();
         }},
        {"--stall-deg", "DEG",
         [&o](const std::string& v)
         {
             // takeStall writes a double but the limit is stored as a float, hence the detour.
             // Starting from the present value means that a refusal writes back the same number.
             double deg = o.stall.minimumMoveDeg;
             const std::string why =
                 takeStall(deg, v, 0.0, false, maxStallDeg, "degrees above 0, at most 90");
             o.stall.minimumMoveDeg = static_cast<float>(deg);
             return why;
         }},
        {"--stall-s", "SECONDS",
         [&o](const std::string& v)
         { return takeStall(o.stall.windowS, v, 0.0, true, maxStallS, "seconds 0 ... 3600"); }},
    };
}

// Reads `words` into `options`: the refusal, or empty.
std::string readOptions(const std::vector<std::string>& words, TrackOptions& options)
{
    // A new table bound to the same options on each call: a later call changes only the options
    // its words name and keeps the rest.
    const base::CommandLineRead read = base::readCommandLine(words, optionTable(options));
    // Only a line of the file can get here with these two, since readCommandLine has already
    // answered them for the command line.
    if (read.help || read.version)
        return "--help and --version belong on the command line";
    return read.refusal;
}

std::vector<std::string> wordsOf(const std::string& line)
{
    // Splits at white space and knows no quotes, so a value with a space in it cannot be written
    // in the file. A blank line gives no words.
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

} // namespace

// An option's own row starts with two spaces, its name and a space; a test looks for that pattern
// for the names in the table, so a new option needs its row here too.
std::string helpText()
{
    return "Usage: velorin-track [--wsjtx [ADDR:]PORT [--wsjtx-ptt]] [--precise]\n"
           "                    [--rigctld HOST:PORT [--doppler own|moon|dx|off]\n"
           "                    [--doppler-step HZ]] [--stall-deg DEG] [--stall-s SECONDS]\n"
           "                    [--help] [--version]\n"
           "Station control for an Earth-Moon-Earth amateur radio station, in an 80 x 25\n"
           "terminal. Start it with no argument in the directory that holds the station's\n"
           "files: the setup files (*.DAT, *.tcv), track.ini and dxccpref.dbr. After the banner\n"
           "the chooser lists the setup files; File > Quit (Ctrl+Q) ends the program.\n"
           "\n"
           "  --wsjtx [ADDR:]PORT  listen for the weak-signal program's UDP messages (its UDP\n"
           "                       server setting): PORT alone is 127.0.0.1:PORT; an ADDR in\n"
           "                       224.0.0.0/4 joins that multicast group beside other\n"
           "                       listeners. The DX call and grid it names become the DX\n"
           "                       station, until it names another or the DXCC button is used\n"
           "  --wsjtx-ptt          the box transmits when the weak-signal program does, in place\n"
           "                       of the clock's periods, and receives when it does not, when\n"
           "                       it closes or when nothing came from it for 20 s\n"
           "  --precise            the Source, Traffic and Station <=> DX windows, and the\n"
           "                       source the antenna follows, from the precise model of\n"
           "                       velorin-ephem --precise (ERFA) at each pass's UTC second,\n"
           "                       in place of the program's own series\n"
           "  --rigctld HOST:PORT  tune the rig through Hamlib's rigctld for the Moon's Doppler\n"
           "                       (two programs may share one rigctld); a rigctld that fails\n"
           "                       is shown in the Source window and tried again, tracking\n"
           "                       goes on\n"
           "  --doppler MODE       own (default): TX on f, RX on f + the own echo's Doppler;\n"
           "                       moon: TX f - D/2, RX f + D/2, one frequency on the Moon;\n"
           "                       dx: TX f - the DX path's Doppler, RX f + it, so that the DX\n"
           "                       station hears f (needs a DX station); off: never touched.\n"
           "                       f is the setup's frequency, or the weak-signal program's\n"
           "                       dial frequency with --wsjtx. TX is set at the start of each\n"
           "                       transmit period, RX at least every 10 s. The Doppler is\n"
           "                       the precise one whether or not --precise is given\n"
           "  --doppler-step HZ    RX is set again when the rig is more than HZ from the\n"
           "                       exact frequency (0.1 ... 1000, default 1)\n"
           "  --stall-deg DEG      a running axis that moves less than DEG degrees within\n"
           "                       the stall time is stopped and the operator told (default 1)\n"
           "  --stall-s SECONDS    the stall time (default 10; 0: no stall check)\n"
           "  --help               show this text and exit\n"
           "  --version            show the version and exit\n"
           "\n"
           "The options may also stand in velorin.conf in the station directory, one a line;\n"
           "the command line wins.\n"
           "Exit status: 0 after Quit, 1 after \"Communication Port Error\", a refused date or a\n"
           "port that cannot be opened, 2 for a refused command line, 128 + N after termination\n"
           "signal N.\n";
}

std::optional<std::string> readOptionsFile(std::string& error)
{
    const base::FileContents f = base::readStationFile(optionsFileName);
    switch (f.status)
    {
    case base::FileStatus::Ok:
        return f.bytes;
    case base::FileStatus::NotOpened:
        // Having no options file is normal: nullopt with `error` untouched. `error` is never
        // cleared here, so the caller must pass it in empty to tell the two cases apart.
        if (f.errorNumber != ENOENT)
            error =
                std::string("cannot open ") + optionsFileName + ": " + std::strerror(f.errorNumber);
        return std::nullopt;
    case base::FileStatus::NotRegular:
        error = std::string(optionsFileName) + " is not a regular file";
        return std::nullopt;
    case base::FileStatus::TooLarge:
        error = std::string(optionsFileName) + " is too large";
        return std::nullopt;
    case base::FileStatus::ReadFailed:
        error = std::string("cannot read ") + optionsFileName + ": " + std::strerror(f.errorNumber);
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::string> optionNames()
{
    // The table needs options to bind to, but no handler runs here.
    TrackOptions scratch;
    std::vector<std::string> names;
    for (const base::Option& row : optionTable(scratch))
        names.push_back(row.name);
    return names;
}

CommandLine readCommandLine(const std::vector<std::string>& args,
                            const std::optional<std::string>& conf, std::ostream& out,
                            std::ostream& err, const std::string& confError)
{
    CommandLine result;
    // The command line once on its own: --help and --version answer whatever the file says.
    TrackOptions scratch;
    // A refusal from this first reading is ignored; the same words are read again after the file
    // and refused there. A bad line in the file is therefore reported before a bad command line.
    const base::CommandLineRead asked = base::readCommandLine(args, optionTable(scratch));
    if (asked.help || asked.version)
    {
        out << (asked.help ? helpText() : base::versionText(program));
        // Flushing brings out a write error while the status can still tell of it, for instance on
        // a full disk.
        result.exitStatus = out.flush() ? 0 : 1;
        return result;
    }
    if (!confError.empty())
    {
        err << program << ": " << confError << "\n";
        result.exitStatus = exitUsage;
        return result;
    }
    TrackOptions options;
    if (conf)
    {
        std::istringstream lines(*conf);
        int number = 0;
        for (std::string line; std::getline(lines, line);)
        {
            // Counted before blank lines and comments are skipped, so that the number in a refusal
            // is the one an editor shows.
            ++number;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::vector<std::string> words = wordsOf(line);
            // The test for no words must come first, as words[0] would not exist. An indented #
            // starts a comment too, but a # after an option is passed on as a word.
            if (words.empty() || words[0][0] == '#')
                continue;
            const std::string refusal = readOptions(words, options);
            if (!refusal.empty())
            {
                err << program << ": " << optionsFileName << ", line " << number << ": " << refusal
                    << "\n";
                result.exitStatus = exitUsage;
                return result;
            }
        }
    }
    // Read after the file, so its values replace those of the file.
    std::string refusal = readOptions(args, options);
    // Checked on the merged options: --wsjtx in the file satisfies --wsjtx-ptt on the command
    // line. The first refusal found is the one reported.
    if (refusal.empty() && options.wsjtxPtt && !options.wsjtx)
        refusal = "--wsjtx-ptt needs --wsjtx [ADDR:]PORT";
    // Asks whether a mode was given, not which one, so --doppler off needs --rigctld as well.
    if (refusal.empty() && options.doppler && !options.rigctld)
        refusal = "--doppler needs --rigctld HOST:PORT";
    if (refusal.empty() && options.dopplerStepHz && !options.rigctld)
        refusal = "--doppler-step needs --rigctld HOST:PORT";
    if (!refusal.empty())
    {
        err << base::usageError(program, refusal);
        result.exitStatus = exitUsage;
        return result;
    }
    // Copied only on success; after a refusal the result still holds the default options.
    result.options = options;
    return result;
}

} // namespace app
