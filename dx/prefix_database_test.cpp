// SPDX-License-Identifier: GPL-3.0-or-later
#include "dx/prefix_database.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <streambuf>
#include <string>
#include <unistd.h>
#include <vector>

namespace dx
{
namespace
{

// One database line without its line end: the fields joined by TABs.
std::string record(const std::vector<std::string>& fields)
{
    // The TAB goes before every field but the first, so eight fields give seven TABs and none
    // trails. An empty field still leaves its two TABs side by side.
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? "\t" : "") + fields[i];
    return line;
}

// Database text: the lines, each ended by CR LF.
std::string database(const std::vector<std::string>& lines)
{
    // An empty string in the list becomes a bare CR LF, which is how the tests make an empty line;
    // an empty list gives empty text.
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

// Each call builds a fresh stream, because lookUpPrefix scans from where the stream stands: a
// second lookup on a used stream would miss the records already passed.
LookupResult lookUp(const std::string& text, const std::string& prefix)
{
    std::istringstream in(text);
    return lookUpPrefix(in, prefix);
}

const std::string france = record({"F", "France", "46", "0", "N", "2", "0", "E"});
const std::string germany = record({"DL", "Fed. Rep. of Germany", "51", "0", "N", "10", "0", "E"});
// The prefix is in lower case on purpose: finding it as "EA" shows that the file's side of the
// comparison is upper-cased too, not only the operator's entry.
const std::string spain = record({"ea", "Spain", "40", "0", "N", "4", "0", "W"});

TEST(CutRecordTest, FieldsAndPosition)
{
    struct Case
    {
        const char* name;
        std::string line;
        const char* entity;
        // Expected signed degrees, north and east positive, so 7 minutes west is -(7 / 60).
        float latitude, longitude;
    };
    // In the "halves to even" row, 46.5 and 30.5 round to 46 and 30, giving 46 + 30 / 60 = 46.5,
    // while 47.5 and 0.5 round to 48 and 0, giving 48. In the one-digit row the search for the
    // closing TAB starts at the second character, which is that TAB itself, so "5" is cut whole.
    const Case cases[] = {
        {"north and east", france, "France", 46.0f, 2.0f},
        {"south and west", record({"X", "Y", "46", "0", "S", "2", "0", "W"}), "Y", -46.0f, -2.0f},
        {"lower-case n and e", record({"X", "Y", "46", "0", "n", "2", "0", "e"}), "Y", 46.0f, 2.0f},
        {"minutes", record({"G", "England", "51", "30", "N", "0", "7", "W"}), "England", 51.5f,
         -(7.0f / 60.0f)},
        {"one-digit fields end at the next TAB", record({"X", "Y", "5", "5", "N", "5", "5", "E"}),
         "Y", 5.0f + 5.0f / 60.0f, 5.0f + 5.0f / 60.0f},
        {"halves to even", record({"X", "Y", "46.5", "30.5", "N", "47.5", "0.5", "E"}), "Y", 46.5f,
         48.0f},
        {"empty name and degrees read as 0", record({"X", "", "", "30", "N", "1", "0", "E"}), "",
         0.5f, 1.0f},
        {"non-numeric degrees read as 0", record({"X", "Y", "ab", "0", "N", "1", "0", "E"}), "Y",
         0.0f, 1.0f},
        {"other hemisphere texts are south and west",
         record({"X", "Y", "1", "0", "North", "1", "0", "x"}), "Y", -1.0f, -1.0f},
        {"the last character of the line decides east",
         record({"X", "Y", "1", "0", "N", "1", "0", "W E"}), "Y", 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::optional<DxccRecord> r = cutRecord(c.line);
        // ASSERT leaves the test here when the cut fails; the lines below dereference the
        // optional.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->entityName, c.entity);
        EXPECT_FLOAT_EQ(r->dxLatitude, c.latitude);
        EXPECT_FLOAT_EQ(r->dxLongitude, c.longitude);
    }
}

TEST(CutRecordTest, TooFewTabs)
{
    struct Case
    {
        const char* name;
        std::string line;
    };
    // In the second row the latitude minutes start on a TAB, so their end is sought from the "N"
    // on and they become TAB and "N". Each later field then shifts by one: "2" is cut as the
    // hemisphere, "0" as the longitude degrees, and "E" has no TAB left to end the longitude
    // minutes. The empty hemisphere fails the same way, by taking in the "2".
    const Case cases[] = {
        {"no TAB after the longitude minutes", "F\tFrance\t46\t0\tN\t2\t0"},
        {"empty latitude minutes take the hemisphere in", "F\tFrance\t46\t\tN\t2\t0\tE"},
        {"empty hemisphere", "F\tFrance\t46\t0\t\t2\t0\tE"},
        {"the line ends after the name's TAB", "F\tFrance\t"},
        {"prefix only", "F\t"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(cutRecord(c.line));
    }
}

TEST(LookupTest, MatchesTheWholePrefixFieldInEitherCase)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* prefix;
        LookupStatus status;
        // Empty for every outcome but Found, since the result's record then keeps its default,
        // empty name.
        const char* entity;
    };
    const std::string db = database({france, germany, spain});
    // The rows with a bad line differ in where it stands: before the match it ends the scan with
    // an error, after the match it is never reached. In the comma row the first item is "F", TAB,
    // "France", so the prefix matches but the cut runs out of TABs.
    const Case cases[] = {
        {"entry in lower case", db, "dl", LookupStatus::Found, "Fed. Rep. of Germany"},
        {"every letter up to z in lower case",
         database({france, record({"ZS", "South Africa", "29", "0", "S", "24", "0", "E"})}), "zs",
         LookupStatus::Found, "South Africa"},
        {"prefix in lower case in the file", db, "EA", LookupStatus::Found, "Spain"},
        {"trailing blank does not match", db, "DL ", LookupStatus::NotFound, ""},
        {"part of a prefix does not match", db, "D", LookupStatus::NotFound, ""},
        {"last line without a final line end", database({france, germany}) + spain, "EA",
         LookupStatus::Found, "Spain"},
        {"duplicate prefix: the first record",
         database({france, record({"F", "Second", "1", "0", "N", "1", "0", "E"})}), "F",
         LookupStatus::Found, "France"},
        {"a line without TAB before the match", database({france, "no tab here", germany}), "DL",
         LookupStatus::DatabaseError, ""},
        {"an empty line before the match", database({france, "", germany}), "DL",
         LookupStatus::DatabaseError, ""},
        {"a line without TAB after the match is not read", database({france, "no tab here"}), "F",
         LookupStatus::Found, "France"},
        {"the matching record has too few TABs", database({"F\tFrance\t46\t0\tN\t2\t0"}), "F",
         LookupStatus::DatabaseError, ""},
        {"a short record that does not match is passed over",
         database({"F\tFrance\t46\t0\tN\t2\t0", germany}), "DL", LookupStatus::Found,
         "Fed. Rep. of Germany"},
        {"a comma ends the item: the rest reads as the next line",
         database({"F\tFrance, Paris\t46\t0\tN\t2\t0\tE"}), "F", LookupStatus::DatabaseError, ""},
        {"leading blanks of a line are skipped", database({"  " + germany}), "DL",
         LookupStatus::Found, "Fed. Rep. of Germany"},
        {"empty database", "", "F", LookupStatus::NotFound, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const LookupResult r = lookUp(c.text, c.prefix);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.record.entityName, c.entity);
    }
}

// A stream whose next read fails once its text is used up.
struct FailingBuffer : std::streambuf
{
    // Owns the bytes the get area points into, so it must not be changed once the constructor has
    // run.
    std::string text;
    explicit FailingBuffer(std::string t) : text(std::move(t))
    {
        setg(text.data(), text.data(), text.data() + text.size());
    }
    // Called only when the get area is used up. The stream's input functions catch the exception
    // and set badbit, whereas returning end of file here would look like a normal end of the
    // database.
    int_type underflow() override { throw std::ios_base::failure("read error"); }
};

TEST(LookupTest, EachOutcomeComesWithItsBox)
{
    // Texts and titles are spelled out instead of taken from lookupTitle, so a change to that
    // constant shows up here.
    const base::Message notFound{"DXCC prefix not found !!!", "Common Window : Station <=> DX",
                                 base::Icon::Exclamation};
    const base::Message notRead{"DXCC DataBase was not read !", "Velorin : Read Error",
                                base::Icon::Critical};
    EXPECT_EQ(lookUp(database({france}), "F").message, std::nullopt);
    EXPECT_EQ(lookUp(database({france}), "DL").message, notFound);
    EXPECT_EQ(lookUp(database({"no tab here", germany}), "DL").message, notRead);
    EXPECT_EQ(lookUpPrefixInFile("no such directory/dxccpref.dbr", "F").message, notRead);
}

TEST(LookupTest, ReadErrorIsADatabaseError)
{
    // "DL" is not in the text, so the scan must pass the France record and run into the failing
    // read; a prefix that matched could end it earlier. The buffer is declared before the stream,
    // which keeps a pointer to it.
    FailingBuffer buffer(database({france}));
    std::istream in(&buffer);
    EXPECT_EQ(lookUpPrefix(in, "DL").status, LookupStatus::DatabaseError);
}

struct DatabaseFileTest : ::testing::Test
{
    std::filesystem::path dir;
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("dx_tests_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(DatabaseFileTest, MissingFileThenTheFilePutInPlace)
{
    const std::string path = (dir / databaseFileName).string();
    EXPECT_EQ(lookUpPrefixInFile(path, "F").status, LookupStatus::DatabaseError);
    {
        // Binary mode keeps the CR LF as written, and the enclosing block closes the file,
        // flushing it before the lookup opens it.
        std::ofstream out(path, std::ios::binary);
        out << database({germany, france});
    }
    const LookupResult r = lookUpPrefixInFile(path, "f");
    ASSERT_EQ(r.status, LookupStatus::Found);
    // The entry was "f", but the record keeps the prefix as the file spells it.
    EXPECT_EQ(r.record.prefix, "F");
    EXPECT_EQ(r.record.entityName, "France");
    EXPECT_FLOAT_EQ(r.record.dxLatitude, 46.0f);
    EXPECT_FLOAT_EQ(r.record.dxLongitude, 2.0f);
    // Every lookup reads the file afresh.
    {
        std::ofstream out(path, std::ios::binary);
        out << database({germany});
    }
    EXPECT_EQ(lookUpPrefixInFile(path, "F").status, LookupStatus::NotFound);

    std::filesystem::remove(path);
    // On POSIX systems a directory can be opened for reading and only the read fails, so this
    // reaches a different failure from the missing file above.
    std::filesystem::create_directory(path);
    EXPECT_EQ(lookUpPrefixInFile(path, "F").status, LookupStatus::DatabaseError)
        << "a directory cannot be read";
}

TEST_F(DatabaseFileTest, TheStationsOwnDatabaseComesBeforeTheInstalledOne)
{
    const std::filesystem::path station = dir / "station";
    const std::filesystem::path installed = dir / "share" / databaseFileName;
    std::filesystem::create_directories(station);
    // Only the parent directory is made, so neither database exists at the first locateDatabase
    // call.
    std::filesystem::create_directories(installed.parent_path());
    const std::string own = (station / databaseFileName).string();

    DatabaseLocation where = locateDatabase(station.string(), installed.string());
    EXPECT_EQ(where.path, "") << "neither file";
    const LookupResult none = lookUpPrefixIn(where, "F");
    EXPECT_EQ(none.status, LookupStatus::DatabaseError);
    ASSERT_TRUE(none.message);
    EXPECT_EQ(none.message->text, "DXCC DataBase was not read !\rNeither " + own + " nor " +
                                      installed.string() + " exists.");

    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is located again.
    std::ofstream(installed, std::ios::binary) << database({france});
    where = locateDatabase(station.string(), installed.string());
    EXPECT_EQ(where.path, installed.string());
    EXPECT_EQ(lookUpPrefixIn(where, "F").record.entityName, "France");

    std::ofstream(own, std::ios::binary) << database({germany});
    where = locateDatabase(station.string(), installed.string());
    EXPECT_EQ(where.path, own);
    // The own database lacks "F" and the installed one has it: NotFound shows that the lookup does
    // not fall back to the second file.
    EXPECT_EQ(lookUpPrefixIn(where, "F").status, LookupStatus::NotFound);
    // An empty directory name means the current directory.
    EXPECT_EQ(locateDatabase("", installed.string()).own, "./dxccpref.dbr");
}

} // namespace
} // namespace dx
