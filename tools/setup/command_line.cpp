// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/setup/command_line.h"

#include "antenna/stop_reach.h"
#include "base/station_file.h"
#include "setup/correction_file.h"
#include "setup/setup_checks.h"
#include "setup/setup_file.h"
#include "setup/summary_text.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <sstream>

namespace setuptool
{
namespace
{

const char* const usage =
    "usage: velorin-setup [FILE]            edit a station setup (the chooser without FILE)\n"
    "       velorin-setup --check FILE...   check setup (.DAT) and correction (.tcv) files\n"
    "       velorin-setup --print FILE      show a setup as the tracker's summary boxes do\n";

bool endsWithTcv(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string end = name.substr(name.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".tcv";
}

// The summary box texts with their lone CR line breaks as line ends.
std::string lines(std::string text)
{
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text + "\n";
}

int check(const std::vector<std::string>& files, std::ostream& out)
{
    bool allValid = true;
    for (const std::string& file : files)
    {
        const std::vector<std::string> problems =
            endsWithTcv(file) ? correctionFileProblems(file) : setupFileProblems(file);
        if (problems.empty())
        {
            for (const std::string& w :
                 endsWithTcv(file) ? std::vector<std::string>{} : setupFileWarnings(file))
                out << file << ": warning: " << w << "\n";
            out << file << ": ok\n";
        }
        for (const std::string& p : problems)
            out << file << ": " << p << "\n";
        allValid = allValid && problems.empty();
    }
    return allValid ? exitOk : exitProblems;
}

int print(const std::string& file, std::ostream& out, std::ostream& err)
{
    setup::StationSetup s;
    if (setup::loadSetupFromFile(file, s) != setup::ReadStatus::Ok)
    {
        err << setup::readErrorText(file) << "\n";
        return exitProblems;
    }
    out << setup::generalSetupTitle(file) << "\n" << lines(setup::generalSetupText(s)) << "\n";
    out << setup::trackingSetupTitle(file) << "\n" << lines(setup::trackingSetupText(s));
    return exitOk;
}

} // namespace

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
    for (const setup::SetupProblem& p : setup::setupProblems(s))
        problems.push_back(p.text);
    return problems;
}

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

std::vector<std::string> correctionFileProblems(const std::string& path)
{
    setup::CorrectionTable table;
    const setup::CorrectionLoad load = setup::loadCorrectionFromFile(path, table);
    if (!load.opened)
        return {setup::readErrorText(path)};
    std::vector<std::string> problems = load.refusals;
    if (load.readError)
        problems.push_back("the file ends before the 36 groups [0] ... [350] are complete");
    return problems;
}

std::optional<int> runCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err, std::string& editorFile)
{
    if (args.empty())
        return std::nullopt;
    const std::string& command = args[0];
    if (command == "--help" || command == "-h")
    {
        out << usage;
        return exitOk;
    }
    if (command == "--check")
    {
        if (args.size() < 2)
        {
            err << "velorin-setup: --check needs at least one FILE\n" << usage;
            return exitProblems;
        }
        return check({args.begin() + 1, args.end()}, out);
    }
    if (command == "--print")
    {
        if (args.size() != 2)
        {
            err << "velorin-setup: --print needs one FILE\n" << usage;
            return exitProblems;
        }
        return print(args[1], out, err);
    }
    if (command.size() > 1 && command[0] == '-')
    {
        err << "velorin-setup: unknown option " << command << "\n" << usage;
        return exitProblems;
    }
    if (args.size() > 1)
    {
        err << "velorin-setup: one FILE at most\n" << usage;
        return exitProblems;
    }
    editorFile = command;
    return std::nullopt;
}

} // namespace setuptool
