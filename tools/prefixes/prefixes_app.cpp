// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/prefixes/prefixes_app.h"

#include "base/command_line.h"
#include "base/program_info.h"
#include "base/station_file.h"
#include "tools/prefixes/atomic_file.h"
#include "tools/prefixes/country_file.h"
#include "tools/prefixes/prefix_list.h"

#include <cstring>
#include <sstream>

namespace prefixes
{

namespace
{

// Builds the prefix database in one forward pass: arguments become local settings and paths, INPUT
// is read whole into memory, parsed by the reader that --from-csv selects, turned into a list of
// records and handed to the atomic writer. A stage that fails returns its exit status at once, so
// the writer runs only after the whole input has parsed. Failures are reported on err; the help,
// the notes and the summary go to out.
constexpr const char* tool = "velorin-prefixes: ";

constexpr const char* usage =
    "usage: velorin-prefixes [--from-csv] [--quiet | --verbose] [INPUT [OUTPUT]]\n"
    "Reads the amateur radio country file INPUT (cty.dat; cty.csv with --from-csv) and writes\n"
    "the DXCC prefix database OUTPUT (dxccpref.dbr) that the tracker's DXCC button reads.\n"
    "INPUT defaults to the country file of Debian's hamradio-files\n"
    "(/usr/share/hamradio-files/cty.dat, or cty.csv with --from-csv), OUTPUT to\n"
    "./dxccpref.dbr. Prefixes and calls longer than 5 characters are left out (the lookup\n"
    "takes at most 5).\n"
    "  --from-csv   INPUT is the CSV form of the country file\n"
    "  --quiet      write nothing on success (for cron)\n"
    "  --verbose    also list each prefix that two entities give, written once\n"
    "  --help       show this text and exit\n"
    "  --version    show the version and exit\n"
    "Exit status: 0 written, 1 OUTPUT not written, 2 bad arguments or input.\n";

enum class Verbosity
{
    Quiet,
    Normal,
    Verbose,
};

// Gives the table entry a function that stores a fixed value. It keeps a reference to `field`, so
// that variable must outlive the table, and it ignores the text it is called with because the
// options using it take no value.
base::OptionTake setVerbosity(Verbosity& field, Verbosity value)
{
    return [&field, value](const std::string&)
    {
        field = value;
        return std::string();
    };
}

} // namespace

int runPrefixes(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const DefaultFiles& defaults)
{
    // Both settings are declared before the table, whose entries write into them while the command
    // line is read.
    bool fromCsv = false;
    Verbosity verbosity = Verbosity::Normal;
    const base::OptionTable table = {
        {"--from-csv", nullptr, base::setFlag(fromCsv)},
        {"--quiet", nullptr, setVerbosity(verbosity, Verbosity::Quiet)},
        {"--verbose", nullptr, setVerbosity(verbosity, Verbosity::Verbose)},
    };
    // At most two operands, INPUT and OUTPUT; a third is refused as an unexpected argument.
    const base::CommandLineRead line = base::readCommandLine(args, table, 2);
    // Tested before the refusal, so "--csv --help" prints the usage with status 0 although --csv
    // is unknown.
    if (line.help || line.version)
    {
        out << (line.help ? usage : base::versionText("velorin-prefixes"));
        return 0;
    }
    if (!line.refusal.empty())
    {
        err << base::usageError("velorin-prefixes", line.refusal);
        return base::exitUsage;
    }
    const std::vector<std::string>& paths = line.operands;
    // --from-csv changes the default as well as the reader: alone it takes defaults.csvInput,
    // while a named INPUT is used as given whatever its extension.
    const std::string input = !paths.empty() ? paths[0]
                              : fromCsv      ? defaults.csvInput
                                             : defaults.datInput;
    const std::string output = paths.size() > 1 ? paths[1] : defaults.output;

    // Whole into memory, a regular file only: a FIFO or a device never blocks the tool.
    const base::FileContents contents = base::readStationFile(input);
    // Every status but Ok returns here, so the code below can rely on contents.bytes being the
    // whole file.
    switch (contents.status)
    {
    case base::FileStatus::Ok:
        break;
    case base::FileStatus::NotOpened:
        err << tool << "cannot open " << input << ": " << std::strerror(contents.errorNumber)
            << "\n";
        return 2;
    case base::FileStatus::NotRegular:
        err << tool << input << " is not a regular file\n";
        return 2;
    case base::FileStatus::TooLarge:
        // The shift by 20 turns bytes into MiB: 1048576 >> 20 is 1.
        err << tool << input << " is larger than " << (base::maxStationFileBytes >> 20) << " MiB\n";
        return 2;
    case base::FileStatus::ReadFailed:
        err << tool << input << " could not be read: " << std::strerror(contents.errorNumber)
            << "\n";
        return 2;
    }
    std::istringstream in(contents.bytes);
    const ReadResult read = fromCsv ? readCountryCsv(in) : readCountryDat(in);
    // A parse error ends the run before OUTPUT is touched, so an older database survives; the
    // second line of the message says so.
    if (read.status != ReadStatus::Ok)
    {
        err << tool << input << ", line " << read.line << ": " << read.message << "\n"
            << tool << output << " not written\n";
        return 2;
    }

    const PrefixList list = buildPrefixList(read.entities);
    // An empty string means the file was written; otherwise it is the reason, reported with status
    // 1 to keep it apart from the 2 of bad input.
    const std::string fault = writeFileAtomically(output, formatDatabase(list.records));
    if (!fault.empty())
    {
        err << tool << fault << "\n" << tool << output << " not written\n";
        return 1;
    }
    // Tested only after the write, so --quiet silences success and never a failure.
    if (verbosity == Verbosity::Quiet)
        return 0;
    if (verbosity == Verbosity::Verbose)
        for (const std::string& note : list.notes)
            out << tool << note << "\n";
    // The last figure counts the notes even when they were not listed, which tells the user that
    // --verbose has more to show.
    out << tool << output << ": " << list.records.size() << " prefixes of " << read.entities.size()
        << " entities; " << list.skippedTooLong << " longer than 5 characters skipped; "
        << list.notes.size() << " given by two entities written once\n";
    return 0;
}

} // namespace prefixes
