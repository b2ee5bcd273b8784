// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/posix_serial_device.h"
#include "tools/boxsim/box_server.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace boxsim
{
namespace
{

namespace fs = std::filesystem;
using std::chrono::seconds;

// Upper bound for an answer that is expected, so a passing exchange returns long before it. The
// test that expects silence passes a shorter time, because it waits it out in full.
constexpr int answerTimeoutMs = 2000;

// A file that cannot be opened reads as empty text, so a test can poll for a file that does not
// exist yet.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The exchange log without its late marks: a loaded machine may hold the simulator back past
// an answer's moment, which the log then says.
std::string exchangeLog(const fs::path& p)
{
    std::string text = readFile(p);
    const std::string late = ",\"late\":true";
    for (std::size_t at; (at = text.find(late)) != std::string::npos;)
        text.erase(at, late.size());
    return text;
}

// Waits (bounded) until `done` holds; true if it did.
template <typename F> bool eventually(F done)
{
    for (int i = 0; i < 500; ++i)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class ScratchDir
{
  public:
    ScratchDir()
    {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer and not a
        // literal.
        std::string pattern = (fs::temp_directory_path() / "boxsimXXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The server loop on a pty in a thread, on a clock the test moves, with COM1 linked in a
// scratch directory: the station side talks through the real serial device.
class BoxServerTest : public ::testing::Test
{
  protected:
    // The order is fixed: the slave path is known once the pty is open, the link must exist before
    // the device opens COM1 through it, and the server needs its file paths at construction. Log
    // and state paths set by the caller are overwritten. The function returns void because gtest's
    // fatal assertions require it.
    void start(ServerOptions options)
    {
        std::string error;
        ASSERT_TRUE(pty.open(error)) << error;
        fs::create_symlink(pty.slavePath(), dir.path() / "COM1");
        options.logPath = (dir.path() / "commands.log").string();
        options.statePath = (dir.path() / "box.state").string();
        server = std::make_unique<BoxServer>(protocol, clock, options);
        thread = std::thread([this] { end = server->run(pty, stop); });
        ASSERT_TRUE(device.open(1));
    }

    void TearDown() override
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }

    std::optional<std::uint8_t> exchange(std::uint8_t command, int timeoutMs = answerTimeoutMs)
    {
        if (!device.writeByte(command))
            return std::nullopt;
        return device.readByte(timeoutMs);
    }

    // Azimuth starts at 180 degrees, runs at 2 degrees/s between 0 and 450 and is read as BIN over
    // 360 degrees. Elevation starts at 10 degrees, runs at 1 degree/s between 0 and 90 and is read
    // as BCD.
    static box::BoxConfig config()
    {
        box::BoxConfig c;
        c.azimuth = {2.0, 0.0, 450.0, 180.0, {box::SensorFormat::Bin, 360.0, 0.0}};
        c.elevation = {1.0, 0.0, 90.0, 10.0, {box::SensorFormat::Bcd, 0.0, 0.0}};
        return c;
    }

    // Declared first and so destroyed last, after the device and the pty that are reached through
    // the link in it.
    ScratchDir dir;
    Pty pty;
    box::ManualClock clock;
    box::BoxModel model{config()};
    box::BoxProtocol protocol{model, clock};
    std::unique_ptr<BoxServer> server;
    std::atomic<bool> stop{false};
    // Written by the server thread without a lock, so it may be read only after the join. It
    // starts as Failed, which neither expected ending matches by accident.
    ServerEnd end = ServerEnd::Failed;
    std::thread thread;
    antenna::PosixSerialDevice device{dir.path().string()};
};

TEST_F(BoxServerTest, AnswersThroughTheSerialDeviceLogsAndKeepsTheState)
{
    start({});
    // Each exchange at its time on the clock, with its answer; the log has a line for each.
    // After 5 s clockwise the azimuth reads 190 degrees (BIN 135, 28), the elevation 10.0 (BCD).
    struct Step
    {
        int ms;
        std::uint8_t command;
        std::uint8_t answer;
    };
    const Step steps[] = {{0, 150, 150},     {0, 128, 128},     {0, 160, 0},
                          {0, 1, 1},         {5000, 128, 135},  {5000, 160, 28},
                          {5000, 192, 0x01}, {5000, 224, 0x00}, {5000, 4, 4}};
    std::string log;
    int now = 0;
    for (const Step& step : steps)
    {
        clock.advance(std::chrono::milliseconds(step.ms - now));
        now = step.ms;
        EXPECT_EQ(exchange(step.command), step.answer) << int{step.command};
        char line[64];
        std::snprintf(line, sizeof line, "{\"ms\":%d.000,\"command\":%d,\"answer\":%d}\n", step.ms,
                      step.command, step.answer);
        log += line;
    }

    EXPECT_EQ(readFile(dir.path() / "box.state"), "azimuth 190.000\n"
                                                  "elevation 10.000\n"
                                                  "azimuth_motor cw\n"
                                                  "elevation_motor stop\n"
                                                  "azimuth_limit no\n"
                                                  "elevation_limit no\n"
                                                  "mode tx\n"
                                                  "level 100\n"
                                                  "commands 9\n");
    stop = true;
    thread.join();
    EXPECT_EQ(end, ServerEnd::Stopped);
    EXPECT_EQ(exchangeLog(dir.path() / "commands.log"), log);
}

TEST_F(BoxServerTest, StationProgramMayCloseAndReopenThePort)
{
    ServerOptions o;
    o.pace = false;
    start(o);
    EXPECT_EQ(exchange(150), 150);
    device.close();
    // The box goes on driving while nobody listens.
    EXPECT_TRUE(eventually([&] { return server->commandCount() == 1; }));
    ASSERT_TRUE(device.open(1));
    EXPECT_EQ(exchange(18), 18);
    // Command 18 started the elevation upward from 10 degrees, so 3 s at 1 degree/s give 13.0, the
    // BCD digits 0130.
    clock.advance(seconds(3));
    EXPECT_EQ(exchange(192), 0x01);
    EXPECT_EQ(exchange(224), 0x30); // 13.0 degrees
}

TEST_F(BoxServerTest, FaultModes)
{
    ServerOptions o;
    o.pace = false;
    o.strayEvery = 2;
    o.stopAfter = 3;
    start(o);
    EXPECT_EQ(exchange(150), 150);
    EXPECT_EQ(exchange(3), 3);
    // The stray byte follows the second answer.
    EXPECT_TRUE(eventually([&] { return device.waitingCount() == 1; }));
    // The stray byte must be taken out here, or the next exchange would read it as its answer.
    EXPECT_EQ(device.readByte(answerTimeoutMs), strayByte);
    EXPECT_EQ(exchange(128), 128);
    // After three commands the box falls silent: no answer comes.
    EXPECT_EQ(exchange(160, 200), std::nullopt);
    // The fourth command is not answered but still counts.
    EXPECT_TRUE(eventually([&] { return server->commandCount() == 4; }));
}

TEST_F(BoxServerTest, CommandSentBeforeTheAnswerCameIsLoggedAhead)
{
    // Paced: 150 and 128 written together, as a station does that took a stray byte for the
    // answer of 150; then 160 after its answer, as in step.
    start({});
    // Both bytes in one write, so that 128 is there before the answer of 150 leaves however
    // late this thread is scheduled.
    const int fd = ::open(pty.slavePath().c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(fd, 0);
    const std::uint8_t both[] = {150, 128};
    ASSERT_EQ(::write(fd, both, sizeof both), 2);
    ::close(fd);
    EXPECT_EQ(device.readByte(answerTimeoutMs), 150);
    EXPECT_EQ(device.readByte(answerTimeoutMs), 128);
    EXPECT_EQ(exchange(160), 0);
    stop = true;
    thread.join();
    EXPECT_EQ(exchangeLog(dir.path() / "commands.log"),
              "{\"ms\":0.000,\"command\":150,\"answer\":150}\n"
              "{\"ms\":0.000,\"command\":128,\"answer\":128,\"ahead\":true}\n"
              "{\"ms\":0.000,\"command\":160,\"answer\":0}\n");
}

TEST_F(BoxServerTest, RandomStrayBytesAreSentAndLogged)
{
    // 100 a second on average: a few tens within the wait below, none of them asked for.
    ServerOptions o;
    o.strayPerMinute = 6000;
    o.straySeed = 7;
    start(o);
    std::vector<int> received;
    for (int i = 0; i < 400 && received.size() < 20; ++i)
        if (const std::optional<std::uint8_t> b = device.readByte(10))
            received.push_back(*b);
    ASSERT_EQ(received.size(), 20u);
    stop = true;
    thread.join();
    std::vector<int> logged;
    std::istringstream log(readFile(dir.path() / "commands.log"));
    for (std::string line; std::getline(log, line);)
    {
        const std::size_t at = line.find("\"stray\":");
        ASSERT_NE(at, std::string::npos) << line;
        logged.push_back(std::atoi(line.c_str() + at + 8));
    }
    // The 20 received are 20 logged in a row: those sent before the station's side was open
    // (a loaded machine may start the server first) are logged but were never read.
    ASSERT_GE(logged.size(), received.size());
    EXPECT_NE(std::search(logged.begin(), logged.end(), received.begin(), received.end()),
              logged.end())
        << testing::PrintToString(logged) << " lack " << testing::PrintToString(received);
}

TEST(StraySchedule, SeededPoissonMoments)
{
    StraySchedule a(30.0, 5);
    StraySchedule b(30.0, 5);
    StraySchedule c(30.0, 6);
    double sumS = 0.0;
    bool differs = false;
    constexpr int draws = 20000;
    for (int i = 0; i < draws; ++i)
    {
        const auto gap = a.nextGap();
        EXPECT_EQ(gap, b.nextGap());
        EXPECT_GE(gap.count(), 0);
        differs = differs || gap != c.nextGap();
        sumS += std::chrono::duration<double>(gap).count();
    }
    EXPECT_TRUE(differs) << "another seed, other moments";
    EXPECT_NEAR(sumS / draws, 2.0, 0.1) << "30 a minute: 2 s apart on average";
    EXPECT_FALSE(StraySchedule(0.0, 1).active());
}

TEST_F(BoxServerTest, HangUpIsAFailureOnTheStationSide)
{
    ServerOptions o;
    o.pace = false;
    o.hangupAfter = 2;
    start(o);
    EXPECT_EQ(exchange(150), 150);
    EXPECT_EQ(exchange(128), 128);
    // No stop flag is raised, so the join returns only because the fault ended run() by itself. It
    // also makes sure that the master is closed before the next command is written.
    thread.join();
    EXPECT_EQ(end, ServerEnd::HungUp);
    EXPECT_EQ(exchange(160), std::nullopt);
    EXPECT_EQ(device.waitingCount(), -1);
}

// A child process that a failed assertion does not leave running.
class Child
{
  public:
    explicit Child(pid_t pid) : pid_(pid) {}
    ~Child()
    {
        // The test for a positive pid matters because kill() with -1 would signal every process
        // the user may reach.
        if (pid_ > 0)
        {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The wait status once the child has ended, within five seconds; nullopt if it has not.
    std::optional<int> waitExit()
    {
        int status = 0;
        if (!eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }))
            return std::nullopt;
        pid_ = -1;
        return status;
    }

  private:
    pid_t pid_;
};

// The executable: link made, answers, state file, link removed at SIGTERM.
TEST(BoxsimExecutable, ServesALinkedPtyUntilTerminated)
{
    ScratchDir dir;
    const std::string link = (dir.path() / "COM2").string();
    const std::string state = (dir.path() / "box.state").string();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // If exec fails, _exit ends the child at once, so it neither goes on with the tests nor
    // flushes output buffers copied from the parent.
    if (pid == 0)
    {
        ::execl(BOXSIM_EXECUTABLE, BOXSIM_EXECUTABLE, "--link", link.c_str(), "--state",
                state.c_str(), "--az", "42", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    Child child(pid);
    // The link is the sign that the pty is open, so the device may open COM2 from here on.
    ASSERT_TRUE(eventually([&] { return fs::is_symlink(link); }));

    antenna::PosixSerialDevice device(dir.path().string());
    ASSERT_TRUE(device.open(2));
    ASSERT_TRUE(device.writeByte(4));
    EXPECT_EQ(device.readByte(answerTimeoutMs), 4);
    EXPECT_TRUE(eventually([&] { return readFile(state).find("mode tx\n") != std::string::npos; }));
    EXPECT_NE(readFile(state).find("azimuth 42.000\n"), std::string::npos);

    ::kill(pid, SIGTERM);
    // The child is reaped by waitExit, so the exit code 0 checked below shows an orderly end and
    // not death by the signal.
    const std::optional<int> status = child.waitExit();
    ASSERT_TRUE(status) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    // symlink_status looks at the link itself, so a link left dangling after the pty is gone would
    // still be found.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_EQ(device.readByte(100), std::nullopt);
}

// A log on a full disk: one line on stderr, the log stops, the box goes on answering.
TEST(BoxsimExecutable, ALogThatCannotBeWrittenStopsAndTheBoxGoesOn)
{
    ScratchDir dir;
    const std::string link = (dir.path() / "COM1").string();
    const std::string errPath = (dir.path() / "stderr.txt").string();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        ::execl(BOXSIM_EXECUTABLE, BOXSIM_EXECUTABLE, "--link", link.c_str(), "--log", "/dev/full",
                "--no-pace", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    Child child(pid);
    ASSERT_TRUE(eventually([&] { return fs::is_symlink(link); }));

    antenna::PosixSerialDevice device(dir.path().string());
    ASSERT_TRUE(device.open(1));
    for (const int command : {150, 128, 160, 4, 3, 150})
    {
        ASSERT_TRUE(device.writeByte(static_cast<std::uint8_t>(command)));
        EXPECT_TRUE(device.readByte(answerTimeoutMs).has_value()) << command;
    }
    ::kill(pid, SIGTERM);
    const std::optional<int> status = child.waitExit();
    ASSERT_TRUE(status) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);

    std::istringstream err(readFile(errPath));
    std::vector<std::string> aboutTheLog;
    for (std::string line; std::getline(err, line);)
        if (line.find("the log") != std::string::npos)
            aboutTheLog.push_back(line);
    EXPECT_EQ(aboutTheLog, (std::vector<std::string>{"velorin-boxsim: cannot write the log "
                                                     "/dev/full: No space left on device; "
                                                     "logging stopped"}))
        << readFile(errPath);
}

} // namespace
} // namespace boxsim
