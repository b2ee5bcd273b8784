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

constexpr const char* program = "velorin-track";

// Largest settings of the stall check: degrees a running axis must move, and seconds for it.
constexpr double maxStallDeg = 90.0;
constexpr double maxStallS = 3600.0;

// What the options read so far say, and the first refusal.
struct Reading
{
    TrackOptions options;
    std::string refusal;
    bool stepGiven = false;
};

// Reads options (from the command line or from one line of the file) into `r`; the words
// after an option are its value. False once something was refused.
bool readOptions(const std::vector<std::string>& words, Reading& r)
{
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        const std::string& w = words[i];
        std::string name = w;
        std::optional<std::string> value;
        if (const std::size_t eq = w.find('='); w.rfind("--", 0) == 0 && eq != std::string::npos)
        {
            name = w.substr(0, eq);
            value = w.substr(eq + 1);
        }
        // The option's value: after its "=", or the next word.
        const auto takeValue = [&](const char* what)
        {
            if (value)
                return true;
            if (i + 1 == words.size())
            {
                r.refusal = "option '" + name + "' needs a value: " + what;
                return false;
            }
            value = words[++i];
            return true;
        };
        if (name == "--wsjtx")
        {
            if (!takeValue("[ADDR:]PORT"))
                return false;
            std::string error;
            r.options.wsjtx = wsjtx::parseEndpoint(*value, error);
            if (!r.options.wsjtx)
            {
                r.refusal = "--wsjtx: " + error;
                return false;
            }
            continue;
        }
        if (w == "--wsjtx-ptt")
        {
            r.options.wsjtxPtt = true;
            continue;
        }
        if (name == "--rigctld")
        {
            if (!takeValue("HOST:PORT"))
                return false;
            r.options.rigctld = hamlib::parseEndpoint(*value);
            if (!r.options.rigctld)
            {
                r.refusal = "--rigctld: HOST:PORT with a port 1 ... 65535, not '" + *value + "'";
                return false;
            }
            continue;
        }
        if (name == "--doppler")
        {
            if (!takeValue("own|moon|dx|off"))
                return false;
            r.options.doppler = rig::parseDopplerMode(*value);
            if (!r.options.doppler)
            {
                r.refusal = "--doppler: own, moon, dx or off, not '" + *value + "'";
                return false;
            }
            continue;
        }
        if (name == "--doppler-step")
        {
            if (!takeValue("HZ"))
                return false;
            double v = 0;
            if (!base::optionNumber(*value, v) || v < rig::minStepHz || v > rig::maxStepHz)
            {
                r.refusal = "--doppler-step: Hz 0.1 ... 1000, not '" + *value + "'";
                return false;
            }
            r.options.dopplerStepHz = v;
            r.stepGiven = true;
            continue;
        }
        if (name == "--stall-deg" || name == "--stall-s")
        {
            const bool degrees = name == "--stall-deg";
            if (!takeValue(degrees ? "DEG" : "SECONDS"))
                return false;
            double v = 0;
            const bool number = base::optionNumber(*value, v);
            if (degrees && number && v > 0 && v <= maxStallDeg)
                r.options.stall.minimumMoveDeg = static_cast<float>(v);
            else if (!degrees && number && v >= 0 && v <= maxStallS)
                r.options.stall.windowS = v;
            else
            {
                r.refusal = name + ": " +
                            (degrees ? "degrees above 0, at most 90" : "seconds 0 ... 3600") +
                            ", not '" + *value + "'";
                return false;
            }
            continue;
        }
        r.refusal =
            (w.size() > 1 && w[0] == '-' ? "unknown option '" : "unexpected argument '") + w + "'";
        return false;
    }
    return true;
}

std::vector<std::string> wordsOf(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

} // namespace

std::string helpText()
{
    return "Usage: velorin-track [--wsjtx [ADDR:]PORT [--wsjtx-ptt]]\n"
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

CommandLine readCommandLine(const std::vector<std::string>& args,
                            const std::optional<std::string>& conf, std::ostream& out,
                            std::ostream& err)
{
    CommandLine result;
    if (base::asksForVersion(args))
    {
        out << base::versionText(program);
        result.exitStatus = out.flush() ? 0 : 1;
        return result;
    }
    for (const std::string& a : args)
    {
        if (a == "--")
            break;
        if (a == "--help" || a == "-h")
        {
            out << helpText();
            result.exitStatus = out.flush() ? 0 : 1;
            return result;
        }
    }
    Reading r;
    if (conf)
    {
        std::istringstream lines(*conf);
        int number = 0;
        for (std::string line; std::getline(lines, line);)
        {
            ++number;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::vector<std::string> words = wordsOf(line);
            if (words.empty() || words[0][0] == '#')
                continue;
            if (!readOptions(words, r))
            {
                err << program << ": " << optionsFileName << ", line " << number << ": "
                    << r.refusal << "\n";
                result.exitStatus = exitUsage;
                return result;
            }
        }
    }
    if (readOptions(args, r))
    {
        if (r.options.wsjtxPtt && !r.options.wsjtx)
            r.refusal = "--wsjtx-ptt needs --wsjtx [ADDR:]PORT";
        else if (r.options.doppler && !r.options.rigctld)
            r.refusal = "--doppler needs --rigctld HOST:PORT";
        else if (r.stepGiven && !r.options.rigctld)
            r.refusal = "--doppler-step needs --rigctld HOST:PORT";
    }
    if (!r.refusal.empty())
    {
        err << program << ": " << r.refusal
            << "\nTry 'velorin-track --help' for more information.\n";
        result.exitStatus = exitUsage;
        return result;
    }
    result.options = r.options;
    return result;
}

} // namespace app
