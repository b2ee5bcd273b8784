// SPDX-License-Identifier: GPL-3.0-or-later
// The database shipped with the example station, written by velorin-prefixes from the amateur
// radio country file: every line must read and cut as the program reads it, and every prefix
// must find its own line.
#include "base/item_reader.h"
#include "dx/prefix_database.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace dx
{
namespace
{

struct SampleDatabaseTest : ::testing::Test
{
    std::string text;
    std::vector<std::string> lines; // without their CR LF

    void SetUp() override
    {
        std::ifstream in(DX_SAMPLE_DATABASE, std::ios::binary);
        ASSERT_TRUE(in.is_open()) << DX_SAMPLE_DATABASE;
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
        for (std::size_t at = 0; at < text.size();)
        {
            const std::size_t end = text.find("\r\n", at);
            ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
    }
};

TEST_F(SampleDatabaseTest, EveryLineIsARecordTheReaderCuts)
{
    EXPECT_GE(lines.size(), 500u);
    std::istringstream in(text);
    base::ItemReader reader(in);
    for (const std::string& line : lines)
    {
        SCOPED_TRACE(line);
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.find(','), std::string::npos);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(line.find('\r'), std::string::npos);
        EXPECT_NE(line.front(), '"');
        EXPECT_NE(line.front(), ' ');
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 7);
        EXPECT_TRUE(line.back() == 'E' || line.back() == 'W');

        const std::optional<std::string> item = reader.readText();
        ASSERT_TRUE(item);
        EXPECT_EQ(*item, line) << "one line, one item";
        const std::optional<DxccRecord> r = cutRecord(*item);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->prefix.empty());
        EXPECT_LE(r->prefix.size(), 5u) << "longer entries are refused";
        EXPECT_FALSE(r->entityName.empty());
        EXPECT_LE(std::abs(r->dxLatitude), 90.0f);
        EXPECT_LE(std::abs(r->dxLongitude), 180.0f);

        // The fields as written: whole degrees, minutes 0 ... 59, the hemisphere letters.
        std::vector<std::string> fields;
        std::istringstream cut(line);
        for (std::string f; std::getline(cut, f, '\t');)
            fields.push_back(f);
        ASSERT_EQ(fields.size(), 8u);
        EXPECT_TRUE(fields[4] == "N" || fields[4] == "S");
        for (int k : {2, 3, 5, 6})
        {
            const std::string& f = fields[static_cast<std::size_t>(k)];
            EXPECT_FALSE(f.empty());
            EXPECT_EQ(f.find_first_not_of("0123456789"), std::string::npos) << f;
        }
        EXPECT_LT(std::stoi(fields[3]), 60);
        EXPECT_LT(std::stoi(fields[6]), 60);
        const float latitude = static_cast<float>(std::stoi(fields[2])) +
                               static_cast<float>(std::stoi(fields[3])) / 60.0f;
        EXPECT_EQ(r->dxLatitude, fields[4] == "N" ? latitude : -latitude);
    }
    EXPECT_FALSE(reader.readText()) << "nothing after the last line";
}

TEST_F(SampleDatabaseTest, EveryPrefixFindsItsOwnLine)
{
    // The lookup takes the first line whose prefix matches in upper case: with every prefix
    // written once, that is the prefix's own line.
    std::set<std::string> prefixes;
    for (const std::string& line : lines)
    {
        const std::string prefix = upperCase(line.substr(0, line.find('\t')));
        EXPECT_TRUE(prefixes.insert(prefix).second) << prefix << " is written twice";
    }
    // A scan of the whole file per prefix is too long for ten thousand lines: the first, the
    // middle and the last.
    for (const std::string& line : {lines.front(), lines[lines.size() / 2], lines.back()})
    {
        const std::string prefix = line.substr(0, line.find('\t'));
        SCOPED_TRACE(prefix);
        const LookupResult r = lookUpPrefixInFile(DX_SAMPLE_DATABASE, prefix);
        ASSERT_EQ(r.status, LookupStatus::Found);
        EXPECT_EQ(r.record.prefix, prefix);
        EXPECT_EQ(
            r.record.entityName,
            line.substr(prefix.size() + 1, line.find('\t', prefix.size() + 1) - prefix.size() - 1));
    }
}

TEST_F(SampleDatabaseTest, AlternativePrefixesOfBigEntities)
{
    struct Case
    {
        const char* prefix;
        const char* entity;
        float latitude, longitude;
    };
    // Positions of the country file (latitude, longitude positive west, decimal degrees) to the
    // nearest minute: Japan 36.40 -138.38, United States 37.60 91.87, Chatham Islands -43.85
    // 176.48, Rotuma -12.48 -177.08, England 52.77 1.47.
    const Case cases[] = {
        {"k", "United States of America", 37.6f, -(91.0f + 52.0f / 60.0f)},
        {"AK", "United States of America", 37.6f, -(91.0f + 52.0f / 60.0f)},
        {"JS", "Japan", 36.4f, 138.0f + 23.0f / 60.0f},
        {"ja", "Japan", 36.4f, 138.0f + 23.0f / 60.0f},
        {"F", "France", 46.0f, 2.0f},
        {"g", "England", 52.0f + 46.0f / 60.0f, -(1.0f + 28.0f / 60.0f)},
        {"ZL7", "Chatham Islands", -(43.0f + 51.0f / 60.0f), -(176.0f + 29.0f / 60.0f)},
        {"3D2/R", "Rotuma Island", -(12.0f + 29.0f / 60.0f), 177.0f + 5.0f / 60.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.prefix);
        const LookupResult r = lookUpPrefixInFile(DX_SAMPLE_DATABASE, c.prefix);
        ASSERT_EQ(r.status, LookupStatus::Found);
        EXPECT_EQ(r.record.entityName, c.entity);
        EXPECT_FLOAT_EQ(r.record.dxLatitude, c.latitude);
        EXPECT_FLOAT_EQ(r.record.dxLongitude, c.longitude);
    }
    EXPECT_EQ(lookUpPrefixInFile(DX_SAMPLE_DATABASE, "QQ").status, LookupStatus::NotFound);
}

// The country file of the hamradio-files package, when it is the release the example's database
// was written from (examples/station/dxccpref.version; the "=VERyyyymmdd" entry of the file):
// every entity's primary prefix is in the database, at the entity's position to the minute.
TEST_F(SampleDatabaseTest, EveryPrimaryPrefixOfItsCountryFile)
{
    std::ifstream country(DX_COUNTRY_FILE, std::ios::binary);
    if (!country.is_open())
        GTEST_SKIP() << DX_COUNTRY_FILE << " is not installed (package hamradio-files)";
    std::ostringstream all;
    all << country.rdbuf();
    const std::string countryText = all.str();
    std::ifstream versionFile(DX_SAMPLE_VERSION);
    std::string version;
    versionFile >> version;
    if (version.empty() || countryText.find("=VER" + version) == std::string::npos)
        GTEST_SKIP() << "the installed country file is not release " << version;

    // Entity lines begin in the first column: name: CQ: ITU: continent: latitude: longitude
    // (west positive): UTC offset: primary prefix ('*' when not DXCC):
    std::istringstream countryLines(countryText);
    int entities = 0;
    for (std::string line; std::getline(countryLines, line);)
    {
        if (line.empty() || line[0] == ' ')
            continue;
        std::vector<std::string> f;
        std::istringstream cut(line);
        for (std::string field; std::getline(cut, field, ':');)
            f.push_back(field.substr(field.find_first_not_of(' ')));
        ASSERT_GE(f.size(), 8u) << line;
        std::string primary = f[7];
        if (primary[0] == '*')
            primary.erase(0, 1);
        SCOPED_TRACE(primary);
        const LookupResult r = lookUpPrefixInFile(DX_SAMPLE_DATABASE, primary);
        ASSERT_EQ(r.status, LookupStatus::Found);
        // The name as the reader can carry it: a comma becomes a blank, blanks never double.
        std::string name;
        for (char c : f[0].substr(0, f[0].find_last_not_of(' ') + 1))
            if (!((c == ' ' || c == ',') && (name.empty() || name.back() == ' ')))
                name += c == ',' ? ' ' : c;
        EXPECT_EQ(r.record.entityName, name);
        // Half a minute of rounding, and the lookup's single precision.
        EXPECT_NEAR(r.record.dxLatitude, std::stod(f[4]), 0.5 / 60.0 + 1e-4);
        EXPECT_NEAR(r.record.dxLongitude, -std::stod(f[5]), 0.5 / 60.0 + 1e-4);
        ++entities;
    }
    EXPECT_GT(entities, 300);
}

} // namespace
} // namespace dx
