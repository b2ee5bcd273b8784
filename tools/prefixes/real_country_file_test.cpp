// SPDX-License-Identifier: GPL-3.0-or-later
// The country file as the hamradio-files package installs it (skipped when it is not there):
// every entity's primary prefix is found by the tracker's lookup at the entity's position to the
// minute, and every line of the database reads back as one record.
#include "base/item_reader.h"
#include "dx/prefix_database.h"
#include "tools/prefixes/atomic_file.h"
#include "tools/prefixes/country_file.h"
#include "tools/prefixes/prefix_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <unistd.h>

namespace prefixes
{
namespace
{

// Checks the database built from the installed country file against a second, much simpler split
// of the same text. SetUp parses the file with the reader under test, collects name, prefix and
// position from the entity lines on its own, and writes the database to a temporary file. The
// tests then look prefixes up in that file, walk through its lines, or compare the parsed entities
// with those of the CSV form. Without the installed cty.dat the whole fixture is skipped.
constexpr const char* installedDat = "/usr/share/hamradio-files/cty.dat";
constexpr const char* installedCsv = "/usr/share/hamradio-files/cty.csv";

// Half a minute of arc, the rounding's largest error, and a margin for the single precision of
// the lookup's result.
constexpr double halfMinuteDeg = 0.5 / 60.0 + 1e-4;

// Strips spaces only, not tabs or a CR. A string of spaces alone gives "", tested before substr
// because there is no start position then.
std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    const auto e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// An entity line split independently of the reader under test.
struct EntityLine
{
    std::string name, primary;
    double latitude, longitudeWest;
};

// `database` stays empty until the temporary file exists, which TearDown relies on.
class RealCountryFileTest : public ::testing::Test
{
  protected:
    std::string database;
    std::vector<EntityLine> entityLines;
    ReadResult read;

    // A skip or a failed ASSERT leaves SetUp at once and the test body does not run, so the tests
    // can take `read`, `entityLines` and `database` as filled.
    void SetUp() override
    {
        std::ifstream in(installedDat, std::ios::binary);
        if (!in.is_open())
            GTEST_SKIP() << installedDat << " is not installed (package hamradio-files)";
        read = readCountryDat(in);
        ASSERT_EQ(read.status, ReadStatus::Ok) << read.line << ": " << read.message;

        // A second stream, because the reader has used up the first.
        std::ifstream again(installedDat, std::ios::binary);
        for (std::string line; std::getline(again, line);)
        {
            // Entity lines start in the first column; indented lines carry the aliases and are not
            // needed here.
            if (line.empty() || line[0] == ' ' || line[0] == '\t')
                continue;
            std::vector<std::string> f;
            std::istringstream cut(line);
            // Cut at each ':'. "Japan:  25:  45:  AS:  36.40:  -138.38:  -9.0:  JA:" gives f[0]
            // Japan, f[4] 36.40, f[5] -138.38 and f[7] JA, hence the minimum of 8 fields.
            for (std::string field; std::getline(cut, field, ':');)
                f.push_back(trim(field));
            ASSERT_GE(f.size(), 8u) << line;
            std::string primary = f[7];
            // A leading '*' is a mark in front of the prefix; the lookup is asked for the prefix
            // without it.
            if (!primary.empty() && primary[0] == '*')
                primary.erase(0, 1);
            entityLines.push_back({f[0], primary, std::stod(f[4]), std::stod(f[5])});
        }
        // If the two ways of reading disagreed on the number of entities, the comparisons below
        // would miss some of them.
        ASSERT_EQ(entityLines.size(), read.entities.size());

        std::string pattern = ::testing::TempDir() + "velorin-cty-XXXXXX";
        // mkstemp creates the file and so reserves the name. The descriptor is closed at once
        // because the writer takes a path and replaces the file.
        const int fd = ::mkstemp(pattern.data());
        ASSERT_GE(fd, 0);
        ::close(fd);
        database = pattern;
        ASSERT_EQ(
            writeFileAtomically(database, formatDatabase(buildPrefixList(read.entities).records)),
            "");
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when there is no file to remove.
        if (!database.empty())
            ::unlink(database.c_str());
    }
};

TEST_F(RealCountryFileTest, EveryPrimaryPrefixIsFoundAtItsEntitysPosition)
{
    for (const EntityLine& e : entityLines)
    {
        SCOPED_TRACE(e.primary + " " + e.name);
        // A longer primary prefix would have been left out of the database and could not be found,
        // so this limit is checked before the lookup.
        ASSERT_LE(e.primary.size(), maxPrefixLength);
        const dx::LookupResult r = dx::lookUpPrefixInFile(database, e.primary);
        ASSERT_EQ(r.status, dx::LookupStatus::Found);
        EXPECT_EQ(r.record.entityName, recordName(e.name));
        // The database holds whole minutes, so the result may be off by half a minute: 0.5 / 60 is
        // about 0.0083 degrees, with 0.0001 more for single precision.
        EXPECT_NEAR(r.record.dxLatitude, e.latitude, halfMinuteDeg);
        // The file counts west as positive and the record east, so the sign flips: -138.38 for
        // Japan must come back as about 138.38.
        EXPECT_NEAR(r.record.dxLongitude, -e.longitudeWest, halfMinuteDeg) << "west positive";
    }
    // A fixed expectation that does not depend on the split made in SetUp.
    const dx::LookupResult japan = dx::lookUpPrefixInFile(database, "JA");
    EXPECT_EQ(japan.record.entityName, "Japan");
}

TEST_F(RealCountryFileTest, EveryLineReadsBackAsOneRecord)
{
    std::ifstream in(database, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    ASSERT_GT(text.size(), 0u);
    // With "\r\n" at the very end, the search in the loop below finds an end for every line, the
    // last included.
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");

    // The item reader runs over the same text in step with the manual cut, one item per turn, so a
    // line that it split or merged would differ at once.
    std::istringstream items(text);
    base::ItemReader reader(items);
    std::set<std::string> prefixes;
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count)
    {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(at, end - at);
        // Steps over the two bytes of "\r\n" to the start of the next line.
        at = end + 2;
        SCOPED_TRACE(line);
        // A lone CR or LF inside a line could end an item early.
        ASSERT_EQ(line.find('\r'), std::string::npos);
        ASSERT_EQ(line.find('\n'), std::string::npos);
        const std::optional<std::string> item = reader.readText();
        ASSERT_TRUE(item);
        ASSERT_EQ(*item, line) << "one line, one item";
        const std::optional<dx::DxccRecord> r = dx::cutRecord(*item);
        ASSERT_TRUE(r);
        // Seven tabs separate eight fields.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 7);
        EXPECT_LE(r->prefix.size(), maxPrefixLength);
        // insert reports false for a value already present. Upper case makes "ja" and "JA" the
        // same prefix, so a pair differing only in case would fail too.
        EXPECT_TRUE(prefixes.insert(dx::upperCase(r->prefix)).second) << "written once";
        EXPECT_FALSE(r->entityName.empty());
        EXPECT_LE(std::abs(r->dxLatitude), 90.0f);
        EXPECT_LE(std::abs(r->dxLongitude), 180.0f);
    }
    EXPECT_FALSE(reader.readText()) << "nothing after the last line";
    // Guards against a passing test on a nearly empty database.
    EXPECT_GT(count, 10000u);
}

TEST_F(RealCountryFileTest, TheCsvFormGivesTheSameEntitiesAndPositions)
{
    std::ifstream in(installedCsv, std::ios::binary);
    if (!in.is_open())
        GTEST_SKIP() << installedCsv << " is not installed";
    const ReadResult csv = readCountryCsv(in);
    ASSERT_EQ(csv.status, ReadStatus::Ok) << csv.line << ": " << csv.message;
    // ASSERT, because the loop indexes both lists with the same k and would run past the shorter
    // one.
    ASSERT_EQ(csv.entities.size(), read.entities.size());
    for (std::size_t k = 0; k < csv.entities.size(); ++k)
    {
        SCOPED_TRACE(read.entities[k].name);
        // Compared by index, so both forms must also list the entities in the same order.
        EXPECT_EQ(csv.entities[k].primaryPrefix, read.entities[k].primaryPrefix);
        EXPECT_EQ(csv.entities[k].isDxcc, read.entities[k].isDxcc);
        // Compared exactly, without a tolerance: both readers must arrive at the same minute.
        EXPECT_EQ(csv.entities[k].position.latitudeMinutes,
                  read.entities[k].position.latitudeMinutes);
        EXPECT_EQ(csv.entities[k].position.longitudeEastMinutes,
                  read.entities[k].position.longitudeEastMinutes);
    }
}

} // namespace
} // namespace prefixes
