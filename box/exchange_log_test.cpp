// SPDX-License-Identifier: GPL-3.0-or-later
#include "box/exchange_log.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace box
{
namespace
{

// Runs the log against real files and compares their whole content with the expected text. The
// files are read while the log is still open, which works because each line goes to the system
// without a buffer in between. A manual clock makes the time stamps exact.
std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(ExchangeLog, OneJsonLinePerCommandTimedFromTheOpening)
{
    // The process id keeps test processes that run at the same time from sharing a file.
    const std::string path = ::testing::TempDir() + "exchange_log_" + std::to_string(::getpid());
    ManualClock clock;
    clock.advance(std::chrono::seconds(7)); // before the opening: not counted
    ExchangeLog log(clock);
    ASSERT_TRUE(log.open(path));
    log.command(150, 150);
    clock.advance(std::chrono::microseconds(12345));
    log.command(160, std::nullopt);
    // The clock has not moved since the line before, so both carry 12.345, from 12345
    // microseconds.
    log.line(R"("event":)" + jsonString("a\"b\\c\n\t\x01\xc3"));
    EXPECT_EQ(readAll(path), "{\"ms\":0.000,\"command\":150,\"answer\":150}\n"
                             "{\"ms\":12.345,\"command\":160,\"answer\":null}\n"
                             "{\"ms\":12.345,\"event\":\"a\\\"b\\\\c\\n\\t\\u0001\\u00c3\"}\n");
    std::remove(path.c_str());
}

TEST(ExchangeLog, WithoutAFileNothingIsWritten)
{
    ManualClock clock;
    ExchangeLog log(clock);
    log.command(150, 150); // no file opened: nothing to fail on
    // Opening creates a missing file but not a missing directory, so this fails and the next
    // command is dropped.
    EXPECT_FALSE(log.open(::testing::TempDir() + "no-such-directory/log"));
    log.command(150, 150);
}

TEST(ExchangeLog, AFailedWriteIsToldOnceAndStopsTheLog)
{
    ManualClock clock;
    ExchangeLog log(clock);
    std::vector<std::string> told;
    log.onFailure([&told](const std::string& message) { told.push_back(message); });
    // A full disk: the file opens, no line reaches it.
    ASSERT_TRUE(log.open("/dev/full"));
    EXPECT_FALSE(log.stopped());
    // Six lines are tried through both entry points. The first fails and closes the file; the
    // other five return early, so one message is expected.
    for (int i = 0; i < 3; ++i)
    {
        log.command(150, 150);
        log.line(R"("event":"after")");
    }
    EXPECT_TRUE(log.stopped());
    EXPECT_EQ(told,
              (std::vector<std::string>{
                  "cannot write the log /dev/full: No space left on device; logging stopped"}));

    // A file opened again logs again.
    const std::string path =
        ::testing::TempDir() + "exchange_log_again_" + std::to_string(::getpid());
    ASSERT_TRUE(log.open(path));
    EXPECT_FALSE(log.stopped());
    log.command(150, 150);
    EXPECT_EQ(readAll(path), "{\"ms\":0.000,\"command\":150,\"answer\":150}\n");
    // The successful reopening adds no message to the one from before.
    EXPECT_EQ(told.size(), 1u);
    std::remove(path.c_str());
}

} // namespace
} // namespace box
