// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/station_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace base
{
namespace
{

namespace fs = std::filesystem;

// Runs readStationFile on real files in a temporary directory that SetUp creates for each test and
// TearDown removes with its contents. The tests fill it with regular files, links and special
// files, then compare status and bytes.
struct StationFile : ::testing::Test
{
    fs::path dir;
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "velorinXXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    void write(const char* name, const std::string& bytes) const
    {
        // The temporary stream closes at the end of the statement, so the bytes are written before
        // a test reads them.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
};

TEST_F(StationFile, ReadsARegularFileWholeThroughALink)
{
    // The explicit length (5 + 8 + 2 + 1 + 1 = 17) keeps the zero byte and what follows it.
    const std::string bytes("Call,\"PA3ZZZ\"\r\n\0\xff", 17);
    write("Home.dat", bytes);
    fs::create_symlink(dir / "Home.dat", dir / "Link.dat");
    for (const char* name : {"Home.dat", "Link.dat"})
    {
        SCOPED_TRACE(name);
        const FileContents c = readStationFile(path(name));
        EXPECT_EQ(c.status, FileStatus::Ok);
        EXPECT_EQ(c.bytes, bytes);
    }
}

TEST_F(StationFile, RefusesWhatIsNoRegularFileWithoutBlocking)
{
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    // This opens without trouble and would deliver bytes without end, so the file type must be
    // checked before reading.
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_directory(dir / "directory");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    struct Case
    {
        const char* name;
        FileStatus status;
    };
    const Case cases[] = {{"fifo", FileStatus::NotRegular},
                          {"zero", FileStatus::NotRegular},
                          {"directory", FileStatus::NotRegular},
                          {"dangling", FileStatus::NotOpened},
                          {"missing", FileStatus::NotOpened}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FileContents contents = readStationFile(path(c.name));
        EXPECT_EQ(contents.status, c.status);
        EXPECT_TRUE(contents.bytes.empty());
    }
}

TEST_F(StationFile, SizeLimitCountsEveryByte)
{
    write("Home.dat", std::string(1000, 'x'));
    EXPECT_EQ(readStationFile(path("Home.dat"), 1000).status, FileStatus::Ok);
    // One byte over: 1000 > 999 is refused, while a size equal to the limit passes.
    const FileContents over = readStationFile(path("Home.dat"), 999);
    EXPECT_EQ(over.status, FileStatus::TooLarge);
    EXPECT_TRUE(over.bytes.empty());
}

} // namespace
} // namespace base
