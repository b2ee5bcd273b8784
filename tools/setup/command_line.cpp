// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/setup/command_line.h"

#include "antenna/stop_reach.h"
#include "base/command_line.h"
#include "base/program_info.h"
#include "base/station_file.h"
#include "setup/correction_file.h"
#include "setup/setup_checks.h"
#include "setup/setup_directory.h"
#include "setup/setup_file.h"
#include "setup/summary_text.h"

#include <algorithm>
#include <limits>
#include <ostream>
#include <sstream>

namespace setuptool
{
namespace
{

// Sorts the arguments into one of three outcomes: files checked one by one, one setup printed, or
// a file name handed back for the editor. runCommandLine settles help and refusals first and then
// calls check() or print(), whose result is the exit status. check() gets its lines from the
// public functions for problems and warnings, which load the file anew on each call and share no
// state. Problems are results and go to out; a refused command line and a setup that --print
// cannot load go to err.
const char* const usage =
    "usage: velorin-setup [FILE]            edit a station setup (the chooser without FILE)\n"
    "       velorin-setup --check FILE...   check setup (.DAT) and correction (.tcv) files\n"
    "       velorin-setup --print FILE      show a setup as the tracker's summary boxes do\n"
    "       velorin-setup --help | --version\n"
    "--check prints \"FILE: ok\" for a valid file, otherwise one line per problem in the\n"
    "words of the editor's marks; a valid setup whose sensor never reads an end stop gets\n"
    "\"FILE: warning: ...\" lines before its \"ok\".\n"
    "Exit status: 0 every file valid (the editor: ended), 1 the output not written,\n"
    "2 a refused command line, 3 a file refused (invalid or unreadable).\n";

// The name alone decides, not the content: "A.TCV" counts as a correction file. The length test
// comes first because size() - 4 would wrap around for a shorter name.
bool endsWithTcv(const std::string& name)
{
    return name.size() >= 4 && setup::sameNameInAnyCase(name.substr(name.size() - 4), ".tcv");
}

// The summary box texts with their lone CR line breaks as line ends.
std::string lines(std::string text)
{
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text + "\n";
}

// A refused file does not stop the run: the others are still checked, in the order given, and one
// bad file is enough for exitRefused at the end.
int check(const std::vector<std::string>& files, std::ostream& out)
{
    bool allValid = true;
    for (const std::string& file : files)
    {
        const std::vector<std::string> problems =
            endsWithTcv(file) ? correctionFileProblems(file) : setupFileProblems(file);
        if (problems.empty())
        {
            // Warnings exist for setups only, so a correction file gets an empty list instead of
            // being read as a setup. They come before the "ok" and leave allValid alone.
            for (const std::string& w :
                 endsWithTcv(file) ? std::vector<std::string>{} : setupFileWarnings(file))
                out << file << ": warning: " << w << "\n";
            out << file << ": ok\n";
        }
        for (const std::string& p : problems)
            out << file << ": " << p << "\n";
        // Once false it stays false, whatever later files give.
        allValid = allValid && problems.empty();
    }
    return allValid ? exitOk : exitRefused;
}

// Loads before writing anything, so a refused file leaves `out` empty. The setup checks are not
// run here: a record that loads is shown even if --check would list problems in it.
int print(const std::string& file, std::ostream& out, std::ostream& err)
{
    setup::StationSetup s;
    if (setup::loadSetupFromFile(file, s) != setup::ReadStatus::Ok)
    {
        err << setup::readErrorText(file) << "\n";
        return exitRefused;
    }
    out << setup::generalSetupTitle(file) << "\n" << lines(setup::generalSetupText(s)) << "\n";
    out << setup::trackingSetupTitle(file) << "\n" << lines(setup::trackingSetupText(s)) << "\n";
    out << setup::setupItemsTitle(file) << "\n" << lines(setup::setupItemsText(s));
    return exitOk;
}

} // namespace

// A file that opens but fails to load can give both kinds of line: the read error first, then what
// the checks find in the record as the load left it.
std::vector<std::string> setupFileProblems(const std::string& path)
{
    std::vector<std::string> problems;
    setup::StationSetup s;
    if (setup::loadSetupFromFile(path, s) != setup::ReadStatus::Ok)
    {
        problems.push_back(setup::readErrorText(path));
        // Not read at all (missing, not a regular file, too large): the checks of an empty
        // record would only mislead.
        if (base::readStationFile(path).status != base::FileStatus::Ok)
            return problems;
    }
    // Also reached after a failed load, as long as the bytes of the file could be read.
    for (const setup::SetupProblem& p : setup::setupProblems(s))
        problems.push_back(p.text);
    return problems;
}

// An empty result means either no warnings or a file that is not valid, so a caller has to look at
// setupFileProblems to tell them apart. The record is checked only after a successful load.
std::vector<std::string> setupFileWarnings(const std::string& path)
{
    setup::StationSetup s;
    if (setup::loadSetupFromFile(path, s) != setup::ReadStatus::Ok || !setup::checkSetup(s))
        return {};
    std::vector<std::string> warnings;
    for (const antenna::UnreachableStop& u : antenna::unreachableStops(s))
        warnings.push_back(antenna::unreachableStopText(u));
    return warnings;
}

// A file that was not opened gives a single line. Otherwise the refusals come first, in the order
// of the load, and a file that ended early adds its line after them, so both can appear.
std::vector<std::string> correctionFileProblems(const std::string& path)
{
    setup::CorrectionTable table;
    const setup::CorrectionLoad load = setup::loadCorrectionFromFile(path, table);
    if (!load.opened)
        return {setup::readErrorText(path)};
    std::vector<std::string> problems = load.refusals;
    // From 0 to 350 in steps of 10 makes 350 / 10 + 1 = 36 groups.
    if (load.readError)
        problems.push_back("the file ends before the 36 groups [0] ... [350] are complete");
    return problems;
}

// editorFile is written only on the way that returns nullopt; with an exit status it keeps what
// the caller put in.
std::optional<int> runCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err, std::string& editorFile)
{
    // Filled through the table while the arguments are read. An empty printFile later stands for
    // no --print.
    bool checkFiles = false;
    std::string printFile;
    const base::OptionTable table = {
        {"--check", nullptr, base::setFlag(checkFiles)},
        {"--print", "FILE", base::setText(printFile)},
    };
    // No limit on operands here, because --check takes as many files as are given; the surplus in
    // the other forms is refused below.
    const base::CommandLineRead read =
        base::readCommandLine(args, table, std::numeric_limits<std::size_t>::max());
    if (read.help || read.version)
    {
        out << (read.help ? usage : base::versionText("velorin-setup"));
        return exitOk;
    }
    // The first refusal wins, so one from the reader is not overwritten. Without --check the
    // number of operands allowed is 1 for the editor and 0 beside --print, whose file is the
    // option's value. "A B" and "--print A B" are therefore both refused naming 'B', at index 1 in
    // the first and index 0 in the second.
    std::string refusal = read.refusal;
    if (refusal.empty() && checkFiles && !printFile.empty())
        refusal = "--check and --print exclude each other";
    else if (refusal.empty() && checkFiles && read.operands.empty())
        refusal = "--check needs at least one FILE";
    else if (refusal.empty() && !checkFiles && read.operands.size() > (printFile.empty() ? 1 : 0))
        refusal = "unexpected argument '" + read.operands[printFile.empty() ? 1 : 0] + "'";
    if (!refusal.empty())
    {
        err << base::usageError("velorin-setup", refusal);
        return exitUsage;
    }
    // From here on the arguments are consistent: at least one file for --check, and --print never
    // together with it.
    if (checkFiles)
        return check(read.operands, out);
    if (!printFile.empty())
        return print(printFile, out, err);
    // At most one operand is left at this point; none gives the empty name that stands for the
    // chooser.
    editorFile = read.operands.empty() ? "" : read.operands[0];
    return std::nullopt;
}

} // namespace setuptool
