#include "app/command_line.h"

#include "base/program_info.h"

namespace app
{

std::string helpText()
{
    return "Usage: velorin-track [--help] [--version]\n"
           "Station control for an Earth-Moon-Earth amateur radio station, in an 80 x 25\n"
           "terminal. Start it with no argument in the directory that holds the station's\n"
           "files: the setup files (*.DAT, *.tcv), track.ini and dxccpref.dbr. After the banner\n"
           "the chooser lists the setup files; File > Quit (Ctrl+Q) ends the program.\n"
           "\n"
           "  --help      show this text and exit\n"
           "  --version   show the version and exit\n"
           "\n"
           "Exit status: 0 after Quit, 1 after \"Communication Port Error\" or a refused date,\n"
           "2 for a refused command line, 128 + N after termination signal N.\n";
}

std::optional<int> answerCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                     std::ostream& err)
{
    if (args.empty())
    {
        return std::nullopt;
    }
    if (base::asksForVersion(args))
    {
        out << base::versionText("velorin-track");
        return out.flush() ? 0 : 1;
    }
    for (const std::string& a : args)
    {
        if (a == "--help" || a == "-h")
        {
            out << helpText();
            return out.flush() ? 0 : 1;
        }
    }
    const std::string& first = args.front();
    err << "velorin-track: "
        << (first.size() > 1 && first[0] == '-' ? "unknown option '" : "unexpected argument '")
        << first << "'\nTry 'velorin-track --help' for more information.\n";
    return exitUsage;
}

} // namespace app
