// SPDX-License-Identifier: GPL-3.0-or-later
// The database built from the fixture: the exact bytes, the choices between two entities, and
// every record read back by the tracker's own lookup.
#include "dx/prefix_database.h"
#include "tools/prefixes/prefix_list.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace prefixes
{
namespace
{

// Checks the prefix database from the fixture through to the lookup that reads it. The records
// built from the dat fixture must match a stored database byte for byte, and that stored text is
// then searched with dx::lookUpPrefix. Small hand-made entities cover the choice between two
// claimants, and single records cover names and hemispheres. The lookup test reads the stored file
// and not the built list, so it speaks for the builder only as long as the byte comparison passes
// too.
std::string fileText(const char* path)
{
    // Binary, because the comparison includes the CR LF at the end of each record.
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << path;
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

PrefixList fixtureList()
{
    std::ifstream in(PREFIXES_TESTDATA "/fixture.dat", std::ios::binary);
    const ReadResult r = readCountryDat(in);
    // Not fatal, as the function returns a value; after a failed read the list is built from the
    // entities that came before the fault.
    EXPECT_EQ(r.status, ReadStatus::Ok) << r.line << ": " << r.message;
    return buildPrefixList(r.entities);
}

TEST(PrefixList, TheFixtureGivesItsExpectedDatabase)
{
    const PrefixList list = fixtureList();
    EXPECT_EQ(formatDatabase(list.records), fileText(PREFIXES_TESTDATA "/fixture.dbr"));
    // JA1ZZZ, JA1ABC, 7N4ABCD, 4U1VIC, KH6ABC.
    EXPECT_EQ(list.skippedTooLong, 5);
    // The notes come in the order in which the clashes are met. JR stays with the earlier
    // claimant, while 4U1A and EF6 go to the later one: Austria wins by being on the DXCC list,
    // the Balearic Islands because a prefix goes before a whole call.
    const std::vector<std::string> notes = {
        "duplicate JR: kept for Japan (prefix, line 4), left out for Vienna Intl Ctr (not DXCC, "
        "prefix, line 8)",
        "duplicate 4U1A: kept for Austria (whole call, line 10), left out for Vienna Intl Ctr "
        "(not DXCC, whole call, line 8)",
        "duplicate EF6: kept for Balearic Islands (prefix, line 16), left out for Spain (whole "
        "call, line 14)",
    };
    EXPECT_EQ(list.notes, notes);
}

TEST(PrefixList, EveryRecordReadsBackThroughTheLookup)
{
    const std::string text = fileText(PREFIXES_TESTDATA "/fixture.dbr");
    struct Case
    {
        const char* entry;
        const char* entity;
        float latitude, longitude;
    };
    // Expected positions are degrees plus minutes / 60, negative for south and west; 39.6 is 39
    // degrees 36 minutes. The entries "ja" and "3d2/c" show that the lookup accepts lower case.
    const Case cases[] = {
        {"ja", "Japan", 36.0f + 24.0f / 60.0f, 138.0f + 23.0f / 60.0f},
        {"JD1", "Japan", 27.0f + 6.0f / 60.0f, 142.0f + 11.0f / 60.0f},
        {"3d2/c", "Conway Reef", -22.0f, 175.0f},
        {"4U1A", "Austria", 47.0f + 20.0f / 60.0f, 13.0f + 20.0f / 60.0f},
        {"FR/J", "Juan de Nova Europa", -(17.0f + 3.0f / 60.0f), 42.0f + 43.0f / 60.0f},
        {"EA", "Spain", 40.0f + 19.0f / 60.0f, -(3.0f + 26.0f / 60.0f)},
        {"EF6", "Balearic Islands", 39.6f, 2.0f + 57.0f / 60.0f},
        {"W1AW", "United States", 41.0f + 43.0f / 60.0f, -(72.0f + 44.0f / 60.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        // A new stream for each search, since a lookup reads forward from where the stream stands.
        std::istringstream in(text);
        const dx::LookupResult r = dx::lookUpPrefix(in, c.entry);
        ASSERT_EQ(r.status, dx::LookupStatus::Found);
        EXPECT_EQ(r.record.entityName, c.entity);
        EXPECT_FLOAT_EQ(r.record.dxLatitude, c.latitude);
        EXPECT_FLOAT_EQ(r.record.dxLongitude, c.longitude);
    }
    // JA1ZZ and 4U1VI are the first five characters of JA1ZZZ and 4U1VIC: calls that are too long
    // must be left out, not cut to fit. "=W1AW" shows that the '=' is no part of the record.
    for (const char* absent : {"JA1ABC", "JA1ZZ", "KH6", "=W1AW", "4U1VI"})
    {
        std::istringstream in(text);
        EXPECT_EQ(dx::lookUpPrefix(in, absent).status, dx::LookupStatus::NotFound) << absent;
    }
}

TEST(PrefixList, ChoosingBetweenTwoEntities)
{
    // Position and line keep their defaults, as the choice does not depend on them.
    auto entity = [](const char* name, bool isDxcc, const char* primary,
                     std::vector<std::pair<const char*, bool>> aliases)
    {
        CountryEntity e;
        e.name = name;
        e.isDxcc = isDxcc;
        e.primaryPrefix = primary;
        for (const auto& [text, isWholeCall] : aliases)
            e.aliases.push_back({text, isWholeCall, std::nullopt, 0});
        return e;
    };
    struct Case
    {
        const char* name;
        std::vector<CountryEntity> entities;
        const char* winner; // of "XY"
    };
    // Where XY is an alias, the primary prefixes A1 and B1 differ, so XY is the one text in
    // dispute. In the third case the kind alone would favour A, which proves that DXCC is compared
    // first. The "xy" in lower case must clash with "XY", so texts have to be compared after the
    // change to upper case.
    const Case cases[] = {
        {"DXCC over not DXCC, first",
         {entity("A", true, "XY", {}), entity("B", false, "XY", {})},
         "A"},
        {"DXCC over not DXCC, second",
         {entity("A", false, "XY", {}), entity("B", true, "XY", {})},
         "B"},
        {"DXCC call over a prefix not DXCC",
         {entity("A", false, "A1", {{"XY", false}}), entity("B", true, "B1", {{"XY", true}})},
         "B"},
        {"primary over alias",
         {entity("A", true, "A1", {{"XY", false}}), entity("B", true, "XY", {})},
         "B"},
        {"prefix over whole call",
         {entity("A", true, "A1", {{"XY", true}}), entity("B", true, "B1", {{"xy", false}})},
         "B"},
        {"otherwise the first",
         {entity("A", true, "A1", {{"XY", false}}), entity("B", true, "B1", {{"XY", false}})},
         "A"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PrefixList list = buildPrefixList(c.entities);
        int seen = 0;
        for (const PrefixRecord& r : list.records)
            if (r.prefix == "XY")
            {
                ++seen;
                EXPECT_EQ(r.entityName, c.winner);
            }
        // Exactly one record must remain: a replacement has to overwrite the loser and not add a
        // second line, and the clash must leave one note.
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(list.notes.size(), 1u);
    }
}

TEST(PrefixList, NamesAndHemispheres)
{
    struct NameCase
    {
        const char* name;
        const char* record;
    };
    // In the first name the comma and the blank after it become a single blank.
    const NameCase names[] = {{"Juan de Nova, Europa", "Juan de Nova Europa"},
                              {"St.\tHelena", "St. Helena"},
                              {"Bonaire,Curacao", "Bonaire Curacao"},
                              {"Trailing,", "Trailing"},
                              {"Curaçao", "Curaçao"}};
    for (const NameCase& c : names)
        EXPECT_EQ(recordName(c.name), c.record) << c.name;

    struct PositionCase
    {
        std::int32_t latitude, longitudeEast;
        const char* line;
    };
    // Zero takes N and E. At -30 the degrees are 0, so the letter alone tells south from north. 61
    // is 1 degree 1 minute, and 3659 = 60 * 60 + 59 is the last minute before 61 degrees.
    const PositionCase positions[] = {
        {0, 0, "P\tN\t0\t0\tN\t0\t0\tE\r\n"},
        {-30, -30, "P\tN\t0\t30\tS\t0\t30\tW\r\n"},
        {5400, -10800, "P\tN\t90\t0\tN\t180\t0\tW\r\n"},
        {-5400, 10800, "P\tN\t90\t0\tS\t180\t0\tE\r\n"},
        {61, 3659, "P\tN\t1\t1\tN\t60\t59\tE\r\n"},
    };
    for (const PositionCase& c : positions)
    {
        SCOPED_TRACE(c.line);
        PrefixRecord r;
        r.prefix = "P";
        r.entityName = "N";
        r.position = {c.latitude, c.longitudeEast};
        const std::string line = formatRecord(r);
        EXPECT_EQ(line, c.line);
        // The line goes to dx::cutRecord without its CR LF, because the longitude letter is taken
        // from the last character.
        const std::optional<dx::DxccRecord> cut = dx::cutRecord(line.substr(0, line.size() - 2));
        ASSERT_TRUE(cut);
        // Reading the record back must restore the signed position, which ties the letters written
        // here to the way the tracker reads them.
        EXPECT_FLOAT_EQ(cut->dxLatitude, static_cast<float>(c.latitude) / 60.0f);
        EXPECT_FLOAT_EQ(cut->dxLongitude, static_cast<float>(c.longitudeEast) / 60.0f);
    }
}

} // namespace
} // namespace prefixes
