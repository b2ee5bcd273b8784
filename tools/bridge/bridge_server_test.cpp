// SPDX-License-Identifier: GPL-3.0-or-later
// The pty side and the executable: a station opening, using and closing the linked port, and
// the refusals before anything is linked.
#include "hamlib/fake_daemon.h"
#include "tools/bridge/bridge_server.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace bridge
{
namespace
{

using hamlib::FakeDaemon;

namespace fs = std::filesystem;
using Requests = std::vector<std::string>;

setup::StationSetup rotatorStation()
{
    setup::StationSetup s;
    s.azimuthEndStopCcw = 0;
    s.azimuthEndStopCw = 360;
    s.elevationEndStopLow = 0;
    s.elevationEndStopHigh = 90;
    s.azimuthFormat = s.elevationFormat = "BIN";
    s.azimuthRange = s.elevationRange = 360.0f;
    return s;
}

// Waits (bounded) until `done` holds.
template <typename F> bool soon(F done)
{
    for (int i = 0; i < 300; ++i)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

bool contains(const Requests& r, const std::string& s)
{
    return std::find(r.begin(), r.end(), s) != r.end();
}

class BridgeServerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(pty.open(error)) << error;
        config.caps = RotatorCaps{true, true, true, true, -180.0, 450.0, 0.0, 90.0};
        // The fake daemons answer at once: the budget is only for a stalled test machine.
        config.timeoutMs = 5000;
        // A rotctld away is given up at once.
        config.retryS = 0;
        core = std::make_unique<Bridge>(config, view, rotator, &rig, log, clock);
        server = std::thread([this] { end = serve(pty, *core, log, stop); });
    }
    void TearDown() override
    {
        stop.store(true);
        server.join();
    }

    int openStation()
    {
        const int fd = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
        termios tio{};
        ::tcgetattr(fd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
        return fd;
    }
    // One exchange; -1 when no answer came within five seconds.
    static int exchange(int fd, std::uint8_t b)
    {
        if (::write(fd, &b, 1) != 1)
            return -1;
        pollfd p{fd, POLLIN, 0};
        std::uint8_t a = 0;
        return ::poll(&p, 1, 5000) == 1 && ::read(fd, &a, 1) == 1 ? a : -1;
    }

    FakeDaemon rotDaemon;
    FakeDaemon rigDaemon;
    HamlibClient rotator{"rotctld", rotDaemon.endpoint()};
    HamlibClient rig{"rigctld", rigDaemon.endpoint()};
    box::SteadyClock clock;
    EventLog log{clock};
    BridgeConfig config;
    StationView view{rotatorStation()};
    LinkPty pty;
    std::unique_ptr<Bridge> core;
    std::atomic<bool> stop{false};
    ServerEnd end = ServerEnd::Failed;
    std::thread server;
};

TEST_F(BridgeServerTest, ClosingThePortStopsTheRotatorAndDropsPttAndAReopenIsServed)
{
    rotDaemon.setPosition(180.0, 0.0);
    int fd = openStation();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(exchange(fd, 150), 150);
    EXPECT_EQ(exchange(fd, 128), 128); // 180 degrees: count 0x8000
    EXPECT_EQ(exchange(fd, 160), 0);
    EXPECT_EQ(exchange(fd, 1), 1);
    EXPECT_EQ(exchange(fd, 4), 4);
    rotDaemon.clearReceived();
    ::close(fd);
    EXPECT_TRUE(soon([&] { return contains(rotDaemon.received(), "S"); }));
    EXPECT_TRUE(soon([&] { return !rigDaemon.ptt(); }));

    // File, New opens the port again.
    fd = openStation();
    EXPECT_EQ(exchange(fd, 150), 150);
    ::close(fd);
}

TEST_F(BridgeServerTest, AStopFlagStopsTheRotatorAndALostRotctldEndsTheServer)
{
    const int fd = openStation();
    EXPECT_EQ(exchange(fd, 2), 2);
    rotDaemon.clearReceived();
    rotDaemon.shutdown();
    // The connection's end is seen while idle; the stop cannot reach the daemon any more.
    EXPECT_TRUE(soon([&] { return core->isRotatorLost(); }));
    server.join();
    EXPECT_EQ(end, ServerEnd::RotatorLost);
    EXPECT_FALSE(rigDaemon.ptt());
    ::close(fd);
    server = std::thread([] {});
}

// The executable, run with its stderr kept.
struct RunResult
{
    int status = -1;
    std::string err;
};

RunResult runBridge(const fs::path& dir, const std::string& args)
{
    const fs::path errPath = dir / "stderr.txt";
    // A bridge that does not refuse goes on serving: timeout ends it (status 124).
    const std::string command = "cd '" + dir.string() +
                                "' && timeout -k 5 20 '" BRIDGE_EXECUTABLE "' " + args + " 2>'" +
                                errPath.string() + "' >/dev/null";
    // The cd lets the arguments name files in `dir` without a path. Each run overwrites
    // stderr.txt, so no message is carried over from the run before.
    const int rc = std::system(command.c_str());
    RunResult r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::ifstream in(errPath);
    // With '\\0' as the delimiter the whole text is read, newlines included, so the comparison
    // also notices a second line.
    std::getline(in, r.err, '\0');
    return r;
}

TEST(BridgeExecutable, RefusesWithStatus2AndOneLineBeforeLinking)
{
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("bridge-refusals-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(fs::path(EXAMPLES_DIR) / "Interface.DAT", dir / "Interface.DAT",
                  fs::copy_options::overwrite_existing);
    {
        std::ofstream bad(dir / "Bad.DAT");
        bad << "\"Callsign\",\"X\"\n";
        std::ifstream good(dir / "Interface.DAT");
        std::string text((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
        text.replace(text.find("\"BIN\""), 5, "\"bin\"");
        std::ofstream(dir / "Lower.DAT") << text;
    }
    FakeDaemon neither;
    neither.setCaps(false, false);
    FakeDaemon blind;
    blind.setCaps(true, true, false);
    FakeDaemon gone;
    const std::string goneAt = endpointText(gone.endpoint());
    gone.shutdown();

    const std::string hint = "Try 'velorin-bridge --help' for more information.\n";
    struct Case
    {
        const char* name;
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"no setup option", "", "velorin-bridge: no setup file (--setup FILE)\n" + hint},
        {"no setup file", "--setup Missing.DAT",
         "velorin-bridge: cannot read the setup file Missing.DAT\n"},
        {"a setup file cut short", "--setup Bad.DAT",
         "velorin-bridge: cannot read the setup file Bad.DAT\n"},
        {"a setup the program refuses", "--setup Lower.DAT",
         "velorin-bridge: the setup file Lower.DAT does not pass the station program's checks\n"},
        {"unreachable rotctld", "--setup Interface.DAT --retry-s 0 --rotctld " + goneAt,
         "velorin-bridge: cannot reach rotctld at " + goneAt + ": Connection refused\n"},
        {"a backend that can neither move nor go to a position",
         "--setup Interface.DAT --rotctld " + endpointText(neither.endpoint()),
         "velorin-bridge: the rotator backend can neither move nor go to a position\n"},
        {"move asked of a backend that cannot",
         "--setup Interface.DAT --drive move --rotctld " + endpointText(neither.endpoint()),
         "velorin-bridge: the rotator backend can neither move nor go to a position\n"},
        {"a reversed level scale", "--setup Interface.DAT --level-scale 6:-54",
         "velorin-bridge: --level-scale: invalid value '6:-54'\n" + hint},
        {"a backend without its position",
         "--setup Interface.DAT --rotctld " + endpointText(blind.endpoint()),
         "velorin-bridge: the rotator backend cannot report its position\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RunResult r = runBridge(dir, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.message);
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "COM1")));
    }

    FakeDaemon fine;
    const RunResult r = runBridge(dir, "--setup Interface.DAT --rotctld " +
                                           endpointText(fine.endpoint()) + " --rigctld " + goneAt);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "velorin-bridge: cannot reach rigctld at " + goneAt + ": Connection refused\n");
    fine.setCaps(false, true);
    const RunResult target = runBridge(dir, "--setup Interface.DAT --drive move --rotctld " +
                                                endpointText(fine.endpoint()));
    EXPECT_EQ(target.status, 2);
    EXPECT_EQ(target.err, "velorin-bridge: the rotator backend cannot move (try --drive target)\n");
    fs::remove_all(dir);
}

// A log on a full disk: one line on stderr, the log stops, the rotator is served on.
TEST(BridgeExecutable, ALogThatCannotBeWrittenStopsAndTheRotatorIsServedOn)
{
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("bridge-full-log-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(fs::path(EXAMPLES_DIR) / "Interface.DAT", dir / "Interface.DAT",
                  fs::copy_options::overwrite_existing);
    FakeDaemon rotctld;
    rotctld.setPosition(123.0, 10.0);
    const std::string setup = (dir / "Interface.DAT").string();
    const std::string link = (dir / "COM1").string();
    const std::string at = endpointText(rotctld.endpoint());
    const std::string errPath = (dir / "stderr.txt").string();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        ::execl(BRIDGE_EXECUTABLE, BRIDGE_EXECUTABLE, "--setup", setup.c_str(), "--rotctld",
                at.c_str(), "--link", link.c_str(), "--log", "/dev/full", "--log-trace",
                "--pace-us", "0", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_TRUE(soon([&] { return fs::is_symlink(link); }));
    const int fd = ::open(link.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    std::vector<int> answers;
    for (const int code : {150, 128, 160, 150, 128, 160})
    {
        const auto command = static_cast<std::uint8_t>(code);
        std::uint8_t a = 0;
        pollfd p{fd, POLLIN, 0};
        const bool answered =
            ::write(fd, &command, 1) == 1 && ::poll(&p, 1, 5000) == 1 && ::read(fd, &a, 1) == 1;
        answers.push_back(answered ? a : -1);
    }
    ::close(fd);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), -1), 0) << testing::PrintToString(answers);
    EXPECT_EQ(answers[1], answers[4]) << "the same position read twice";
    EXPECT_TRUE(contains(rotctld.received(), "p")) << "the rotator's position was asked";

    ::kill(pid, SIGTERM);
    int status = -1;
    const bool ended = soon([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    std::ifstream in(errPath);
    std::vector<std::string> aboutTheLog;
    for (std::string line; std::getline(in, line);)
        if (line.find("the log") != std::string::npos)
            aboutTheLog.push_back(line);
    EXPECT_EQ(aboutTheLog, (std::vector<std::string>{"velorin-bridge: cannot write the log "
                                                     "/dev/full: No space left on device; "
                                                     "logging stopped"}));
    fs::remove_all(dir);
}

} // namespace
} // namespace bridge
