// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sstream>

namespace app
{
namespace
{

// Calls readCommandLine with arguments and the text of velorin.conf given as strings, and compares
// the exit status, both output streams and the options read. No options file is touched, because
// the function takes the file's text, or the reason it could not be read, as parameters. An exit
// status that is not set means that the program would go on to start. Most refusals are compared
// as whole messages, so a change of wording in the option table shows up here.
struct Outcome
{
    CommandLine result;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& args, const std::optional<std::string>& conf = {})
{
    std::ostringstream out;
    std::ostringstream err;
    // The texts are filled in afterwards, since the streams hold them only once the call has
    // returned.
    Outcome r{readCommandLine(args, conf, out, err), {}, {}};
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Ends the refusals of the command line; those of a line in velorin.conf give the line number
// instead and have no hint.
const std::string hint = "\nTry 'velorin-track --help' for more information.\n";

TEST(TrackCommandLine, StartsWithNoArgumentAndAnswersOrRefusesAnyOther)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        std::optional<int> status;
        const char* outStart; // what standard output begins with
        std::string err;      // standard error, whole
    };
    const Case cases[] = {
        {"no argument: the program starts", {}, std::nullopt, "", ""},
        {"--help", {"--help"}, 0, "Usage: velorin-track [--wsjtx [ADDR:]PORT [--wsjtx-ptt]]", ""},
        {"--wsjtx-ptt without --wsjtx",
         {"--wsjtx-ptt"},
         2,
         "",
         "velorin-track: --wsjtx-ptt needs --wsjtx [ADDR:]PORT" + hint},
        {"-h after an option", {"--wsjtx", "2237", "-h"}, 0, "Usage: velorin-track", ""},
        {"--version", {"--version"}, 0, "velorin-track (Velorin Tracking) ", ""},
        {"unknown option", {"--bogus"}, 2, "", "velorin-track: unknown option '--bogus'" + hint},
        {"a file name",
         {"Home.dat"},
         2,
         "",
         "velorin-track: unexpected argument 'Home.dat'" + hint},
        {"--wsjtx without its value",
         {"--wsjtx"},
         2,
         "",
         "velorin-track: option '--wsjtx' needs a value: [ADDR:]PORT" + hint},
        {"--wsjtx with a host name",
         {"--wsjtx", "localhost:2237"},
         2,
         "",
         "velorin-track: --wsjtx: bad address in localhost:2237 (a dotted IPv4 address)" + hint},
        {"--wsjtx=PORT",
         {"--wsjtx=70000"},
         2,
         "",
         "velorin-track: --wsjtx: bad port in 70000 (1 ... 65535)" + hint},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Outcome r = run(c.args);
        // Two optionals are compared, so a row with nullopt also checks that no status was set.
        EXPECT_EQ(r.result.exitStatus, c.status);
        // rfind with position 0 can match only at the start, so a result of 0 means that the
        // output begins with outStart.
        EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << r.out;
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(TrackCommandLine, TheWeakSignalProgramsEndpointFromTheFileOrTheCommandLine)
{
    Outcome r = run({"--wsjtx", "2238"});
    ASSERT_FALSE(r.result.exitStatus) << r.err;
    ASSERT_TRUE(r.result.options.wsjtx);
    EXPECT_EQ(wsjtx::toString(*r.result.options.wsjtx), "127.0.0.1:2238");

    // A comment, an empty line and an option, with CRLF line ends: the first two are skipped and
    // no \r may end up in the port.
    r = run({}, "# the station's programs\r\n\r\n--wsjtx 239.255.0.1:2237\r\n");
    ASSERT_FALSE(r.result.exitStatus) << r.err;
    ASSERT_TRUE(r.result.options.wsjtx);
    EXPECT_TRUE(r.result.options.wsjtx->multicast);

    r = run({"--wsjtx=2240"}, "--wsjtx 239.255.0.1:2237\n");
    ASSERT_FALSE(r.result.exitStatus) << r.err;
    EXPECT_EQ(wsjtx::toString(*r.result.options.wsjtx), "127.0.0.1:2240")
        << "the command line wins";

    r = run({}, "--wsjtx 2237\n--colour red\n");
    EXPECT_EQ(r.result.exitStatus, 2);
    EXPECT_EQ(r.err, "velorin-track: velorin.conf, line 2: unknown option '--colour'\n");

    // The option and the one it needs come from different sources, which works only because the
    // check follows the merge.
    r = run({"--wsjtx-ptt"}, "--wsjtx 2237\n");
    ASSERT_FALSE(r.result.exitStatus) << r.err;
    EXPECT_TRUE(r.result.options.wsjtxPtt);
    EXPECT_FALSE(run({"--wsjtx", "2237"}).result.options.wsjtxPtt);

    // An empty file is not the same input as no file, but must have the same effect.
    r = run({}, "");
    EXPECT_FALSE(r.result.exitStatus);
    EXPECT_FALSE(r.result.options.wsjtx);
}

TEST(TrackCommandLine, TheStallCheckFromTheFileOrTheCommandLine)
{
    // With no options given, the limits are the defaults of antenna::StallLimits, which the help
    // text quotes as 1 degree and 10 s.
    Outcome r = run({});
    ASSERT_FALSE(r.result.exitStatus) << r.err;
    EXPECT_FLOAT_EQ(r.result.options.stall.minimumMoveDeg, 1.0f);
    EXPECT_DOUBLE_EQ(r.result.options.stall.windowS, 10.0);

    r = run({"--stall-deg", "0.5", "--stall-s=20"});
    ASSERT_FALSE(r.result.exitStatus) << r.err;
    EXPECT_FLOAT_EQ(r.result.options.stall.minimumMoveDeg, 0.5f);
    EXPECT_DOUBLE_EQ(r.result.options.stall.windowS, 20.0);

    // The merge goes option by option: the window comes from the command line, and the degrees,
    // which it does not name, stay at the file's 2.
    r = run({"--stall-s", "0"}, "--stall-s 30\n--stall-deg 2\n");
    ASSERT_FALSE(r.result.exitStatus) << r.err;
    EXPECT_DOUBLE_EQ(r.result.options.stall.windowS, 0.0) << "the command line wins; 0 is off";
    EXPECT_FLOAT_EQ(r.result.options.stall.minimumMoveDeg, 2.0f) << "from the file";

    struct Refused
    {
        std::vector<std::string> args;
        std::string err;
    };
    // Zero is refused for the degrees, while for the seconds only a negative number is out of
    // range at the low end. A missing value is refused by the general reader, so its message has
    // another form.
    const Refused refused[] = {
        {{"--stall-deg", "0"}, "--stall-deg: degrees above 0, at most 90, not '0'"},
        {{"--stall-deg", "-1"}, "--stall-deg: degrees above 0, at most 90, not '-1'"},
        {{"--stall-s", "-5"}, "--stall-s: seconds 0 ... 3600, not '-5'"},
        {{"--stall-s=ten"}, "--stall-s: seconds 0 ... 3600, not 'ten'"},
        {{"--stall-s"}, "option '--stall-s' needs a value: SECONDS"},
    };
    for (const Refused& c : refused)
    {
        r = run(c.args);
        EXPECT_EQ(r.result.exitStatus, 2);
        EXPECT_EQ(r.err, "velorin-track: " + c.err + hint);
    }
    EXPECT_NE(helpText().find("--stall-s SECONDS"), std::string::npos);
}

TEST(TrackCommandLine, ThePreciseModelFromTheFileOrTheCommandLine)
{
    EXPECT_FALSE(run({}).result.options.precise);
    // The flag alone, the flag in the file after a comment, and the flag beside a different option
    // from the file, which must not reset it.
    for (const Outcome& r : {run({"--precise"}), run({}, "# ERFA\n--precise\n"),
                             run({"--wsjtx", "2237", "--precise"}, "--stall-s 30\n")})
    {
        ASSERT_FALSE(r.result.exitStatus) << r.err;
        EXPECT_TRUE(r.result.options.precise);
    }
    const Outcome r = run({"--precise=yes"});
    EXPECT_EQ(r.result.exitStatus, 2);
    EXPECT_EQ(r.err, "velorin-track: option '--precise' takes no value" + hint);
    EXPECT_NE(helpText().find("  --precise  "), std::string::npos);
}

TEST(TrackCommandLine, EveryOptionInBothSpellingsAndEveryRefusalWithStatus2)
{
    // The same settings with the value as a separate word and after an equals sign; both must give
    // the same options.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--wsjtx", "2240", "--wsjtx-ptt", "--stall-deg", "3", "--stall-s", "40"},
             {"--wsjtx=2240", "--wsjtx-ptt", "--stall-deg=3", "--stall-s=40"}})
    {
        SCOPED_TRACE(testing::PrintToString(args));
        const Outcome r = run(args);
        ASSERT_FALSE(r.result.exitStatus) << r.err;
        EXPECT_EQ(wsjtx::toString(*r.result.options.wsjtx), "127.0.0.1:2240");
        EXPECT_TRUE(r.result.options.wsjtxPtt);
        EXPECT_FLOAT_EQ(r.result.options.stall.minimumMoveDeg, 3.0f);
        EXPECT_DOUBLE_EQ(r.result.options.stall.windowS, 40.0);
    }
    // Names must be complete: --stall and --wsjtx-p are not taken as short forms of longer ones.
    // An option may come only once in one command line, although it may stand in the file as well.
    // After -- even --help is a plain argument, which the program does not take.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--stall", "5"}, "unknown option '--stall'"},
        {{"--wsjtx", "2237", "--wsjtx-p"}, "unknown option '--wsjtx-p'"},
        {{"--wsjtx-ptt=yes"}, "option '--wsjtx-ptt' takes no value"},
        {{"--stall-s="}, "option '--stall-s' has an empty value"},
        {{"--stall-s", "5", "--stall-s", "6"}, "option '--stall-s' given more than once"},
        {{"-x"}, "unknown option '-x'"},
        {{"--", "--help"}, "unexpected argument '--help'"},
    };
    for (const auto& [args, refusal] : refused)
    {
        SCOPED_TRACE(testing::PrintToString(args));
        const Outcome r = run(args);
        EXPECT_EQ(r.result.exitStatus, 2);
        // A refusal leaves standard output empty, so that a script reading it gets no stray text.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "velorin-track: " + refusal + hint);
    }
    // --help answers even when velorin.conf refuses a line; the file takes no --help.
    EXPECT_EQ(run({"--help"}, "--colour red\n").result.exitStatus, 0);
    EXPECT_EQ(run({}, "--help\n").err,
              "velorin-track: velorin.conf, line 1: --help and --version belong on the command "
              "line\n");
}

TEST(TrackCommandLine, AVelorinConfThatCannotBeReadRefusesTheStartButNotTheHelp)
{
    // The reason is handed in as readOptionsFile would report it, together with nullopt for the
    // text.
    const std::string why = "velorin.conf is not a regular file";
    for (const char* asked : {"--help", "--version"})
    {
        SCOPED_TRACE(asked);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(readCommandLine({asked}, std::nullopt, out, err, why).exitStatus, 0);
        EXPECT_NE(out.str(), "");
        EXPECT_EQ(err.str(), "");
    }
    std::ostringstream out;
    std::ostringstream err;
    // A valid option does not help: the unread file might have held settings the operator relies
    // on, so the start is refused with the usage status.
    EXPECT_EQ(readCommandLine({"--precise"}, std::nullopt, out, err, why).exitStatus, 2);
    EXPECT_EQ(out.str(), "");
    // The message has no hint to --help, as the command line itself was in order.
    EXPECT_EQ(err.str(), "velorin-track: velorin.conf is not a regular file\n");
}

TEST(TrackCommandLine, TheHelpNamesEveryOptionOfTheTable)
{
    // The shell completion offers what the help names.
    const std::string help = helpText();
    // The two spaces before and the one after pick out the option's own row: the usage lines have
    // a bracket before the name, and "--wsjtx " does not match "--wsjtx-ptt".
    for (const std::string& name : optionNames())
        EXPECT_NE(help.find("  " + name + " "), std::string::npos) << name;
}

TEST(TrackCommandLine, AnOutputThatCannotBeWrittenIsAFailure)
{
    std::ostringstream out;
    // With badbit set, writing and flushing fail, as on a closed or full output; the flush then
    // tests false and the status becomes 1.
    out.setstate(std::ios::badbit);
    std::ostringstream err;
    EXPECT_EQ(readCommandLine({"--help"}, std::nullopt, out, err).exitStatus, 1);
}

TEST(TrackCommandLine, TheRigsDaemonModeAndStepAreReadOrRefused)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> conf;
        std::string err; // empty: accepted
    };
    // In order: refusals of the daemon's endpoint, of the mode, of options without their daemon
    // and of the step, then one accepted case. That last one has a host name in its endpoint,
    // which --rigctld takes and --wsjtx refuses.
    const Case cases[] = {
        {"--rigctld without its value",
         {"--rigctld"},
         {},
         "option '--rigctld' needs a value: HOST:PORT"},
        {"--rigctld without a port",
         {"--rigctld", "localhost"},
         {},
         "--rigctld: HOST:PORT with a port 1 ... 65535, not 'localhost'"},
        {"--rigctld port 0",
         {"--rigctld=127.0.0.1:0"},
         {},
         "--rigctld: HOST:PORT with a port 1 ... 65535, not '127.0.0.1:0'"},
        {"an unknown mode",
         {"--rigctld", "127.0.0.1:4532", "--doppler", "on"},
         {},
         "--doppler: own, moon, dx or off, not 'on'"},
        {"a mode in capitals",
         {"--rigctld", "127.0.0.1:4532", "--doppler=Own"},
         {},
         "--doppler: own, moon, dx or off, not 'Own'"},
        {"--doppler without --rigctld",
         {"--doppler", "moon"},
         {},
         "--doppler needs --rigctld HOST:PORT"},
        {"--doppler-step without --rigctld",
         {"--doppler-step", "2"},
         {},
         "--doppler-step needs --rigctld HOST:PORT"},
        {"a step of 0",
         {"--rigctld", "127.0.0.1:4532", "--doppler-step", "0"},
         {},
         "--doppler-step: Hz 0.1 ... 1000, not '0'"},
        {"a step that is no number",
         {"--rigctld", "127.0.0.1:4532", "--doppler-step", "1Hz"},
         {},
         "--doppler-step: Hz 0.1 ... 1000, not '1Hz'"},
        {"a step too large",
         {"--rigctld", "127.0.0.1:4532", "--doppler-step", "1001"},
         {},
         "--doppler-step: Hz 0.1 ... 1000, not '1001'"},
        {"the daemon in the file, the mode on the command line",
         {"--doppler", "dx"},
         "--rigctld localhost:4532\n",
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Outcome r = run(c.args, c.conf);
        // An accepted case ends here, as there is no message to compare.
        if (c.err.empty())
        {
            EXPECT_FALSE(r.result.exitStatus) << r.err;
            continue;
        }
        EXPECT_EQ(r.result.exitStatus, std::optional<int>(exitUsage));
        EXPECT_EQ(r.err, "velorin-track: " + c.err + hint);
    }

    Outcome r = run({"--rigctld", "192.168.1.5:4532"});
    ASSERT_FALSE(r.result.exitStatus) << r.err;
    ASSERT_TRUE(r.result.options.rigctld);
    EXPECT_EQ(hamlib::endpointText(*r.result.options.rigctld), "192.168.1.5:4532");
    // Left unset instead of being filled with the default, so that the program can tell a mode
    // that was given from none; the check that --doppler needs --rigctld rests on this.
    EXPECT_EQ(r.result.options.doppler, std::nullopt) << "own, chosen by the program";
    EXPECT_EQ(r.result.options.dopplerStepHz, std::nullopt) << "the default, chosen by the program";

    // Mode and step stand in both sources and must come from the command line, while the endpoint
    // stands only in the file and must survive the second reading.
    r = run({"--doppler=off", "--doppler-step", "2.5"},
            "--rigctld 127.0.0.1:4600\n--doppler moon\n--doppler-step 10\n");
    ASSERT_FALSE(r.result.exitStatus) << r.err;
    // Off is a mode that was given, and so differs from an unset option.
    EXPECT_EQ(r.result.options.doppler, rig::DopplerMode::Off) << "the command line wins";
    EXPECT_EQ(r.result.options.dopplerStepHz, std::optional<double>(2.5));
    EXPECT_EQ(r.result.options.rigctld->port, 4600);

    r = run({}, "--rigctld 127.0.0.1:4600\n--doppler sun\n");
    EXPECT_EQ(r.result.exitStatus, std::optional<int>(exitUsage));
    EXPECT_EQ(r.err, "velorin-track: velorin.conf, line 2: --doppler: own, moon, dx or off, not "
                     "'sun'\n");
}

TEST(TrackCommandLine, TheHelpListsTheRigOptionsAndSaysTheDopplerIsThePreciseOne)
{
    const Outcome r = run({"--help"});
    // The phrases are searched as they stand, so one that a new wrapping of the help text splits
    // over two lines is no longer found.
    for (const char* text : {"--rigctld HOST:PORT", "--doppler MODE", "--doppler-step HZ",
                             "own (default)", "moon:", "dx:", "off: never touched",
                             "the precise one whether or not --precise is given"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

} // namespace
} // namespace app
