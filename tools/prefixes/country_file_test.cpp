// SPDX-License-Identifier: GPL-3.0-or-later
// The country file readers: the fixture in both forms, the exact rounding to minutes, and every
// kind of malformed input refused with its line.
#include "tools/prefixes/country_file.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace prefixes
{
namespace
{

// Runs the two country file readers and the degree conversion on known input and compares what
// comes back. Well-formed text, from the fixture files and from strings, must give status Ok and
// the expected entities, aliases and positions. Malformed text must give its exact line and
// message, so a change of wording in a reader shows up here as a failure. The readers take a
// std::istream, which lets short texts come from string streams and the fixtures from disk through
// the same calls.
ReadResult readFile(const char* path, bool csv)
{
    // Binary mode keeps the line ends as they are in the file; a text mode stream on Windows would
    // turn CR LF into LF before the reader sees it.
    std::ifstream in(path, std::ios::binary);
    // EXPECT and not ASSERT, because the fatal form needs a function that returns void. With a
    // missing file the test goes on, and the reader gets a stream that already failed.
    EXPECT_TRUE(in.is_open()) << path;
    return csv ? readCountryCsv(in) : readCountryDat(in);
}

ReadResult readDat(const std::string& text)
{
    std::istringstream in(text);
    return readCountryDat(in);
}

// The expected values are degrees times 60, rounded once at the end. "-138.38" gives -8302.8 and
// so -8303; "0.0125" gives 0.75 and so 1; "-0.0083" gives -0.498 and so 0.
TEST(DegreesToMinutes, NearestMinuteHalvesToEvenOnTheDigits)
{
    struct Case
    {
        const char* text;
        std::int32_t minutes;
    };
    // The last two texts have 12 digits, the most the function takes, and lie on either side of
    // half a minute: 0.00833333333 * 60 = 0.4999999998 goes to 0, 0.00833333334 * 60 =
    // 0.5000000004 goes to 1.
    const Case cases[] = {
        {"36.40", 2184},      {"-138.38", -8303}, {"+5", 300},    {"5.", 300},
        {".5", 30},           {"0", 0},           {"-0.0083", 0}, {"0.0125", 1},
        {"12.025", 722}, // 721.5: the even neighbour above
        {"12.075", 724}, // 724.5: the even neighbour below
        {"-12.025", -722},    {"180.00", 10800},  {"-90", -5400}, {"0.00833333333", 0},
        {"0.00833333334", 1}, // just above half a minute: binary rounding would lose it
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::optional<std::int32_t> m = degreesToMinutes(c.text);
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(m);
        EXPECT_EQ(*m, c.minutes);
    }
    // "1234567890123" has 13 digits, one above the limit. Blanks at either end are refused too, so
    // a caller has to trim a field before converting it.
    for (const char* bad : {"", "-", "+", ".", "1.2.3", "12a", "1e3", " 1", "1 ", "--1",
                            "1234567890123", "0x10", "nan"})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(degreesToMinutes(bad));
    }
}

// The fixture uses every override, a list over three lines, a '*' entity, '=' calls, prefixes
// and calls of 6 and 7 characters and a name with a comma; the csv holds the same entities.
class FixtureTest : public ::testing::TestWithParam<bool>
{
};

// The parameter chooses the form: false reads the dat fixture, true the csv one. Both are held to
// the same expectations except for the alias line numbers.
TEST_P(FixtureTest, EntitiesAliasesAndOverrides)
{
    const ReadResult r =
        readFile(GetParam() ? PREFIXES_TESTDATA "/fixture.csv" : PREFIXES_TESTDATA "/fixture.dat",
                 GetParam());
    // The checks below index into the entities, so a wrong status or count has to stop the test
    // here; the message shows where the reader gave up.
    ASSERT_EQ(r.status, ReadStatus::Ok) << r.line << ": " << r.message;
    ASSERT_EQ(r.entities.size(), 8u);

    const CountryEntity& japan = r.entities[0];
    EXPECT_EQ(japan.name, "Japan");
    EXPECT_EQ(japan.cqZone, 25);
    EXPECT_EQ(japan.ituZone, 45);
    EXPECT_EQ(japan.continent, "AS");
    EXPECT_EQ(japan.position.latitudeMinutes, 36 * 60 + 24);
    EXPECT_EQ(japan.position.longitudeEastMinutes, 138 * 60 + 23) << "the file counts west";
    EXPECT_EQ(japan.primaryPrefix, "JA");
    EXPECT_TRUE(japan.isDxcc);
    EXPECT_EQ(japan.line, 1);

    struct Alias
    {
        const char* text;
        bool isWholeCall;
        bool ownPosition;
        int datLine;
    };
    const Alias aliases[] = {{"JA", false, false, 2},     {"JE", false, false, 2},
                             {"7J", false, false, 2},     {"JA1ZZZ", true, false, 2},
                             {"JD1", false, true, 2},     {"JA1ABC", false, false, 3},
                             {"7N4ABCD", true, false, 3}, {"JR", false, false, 4}};
    // Fatal, so that the loop over the expected rows can't index past the end of a shorter list.
    ASSERT_EQ(japan.aliases.size(), std::size(aliases));
    for (std::size_t k = 0; k < std::size(aliases); ++k)
    {
        SCOPED_TRACE(aliases[k].text);
        EXPECT_EQ(japan.aliases[k].text, aliases[k].text);
        EXPECT_EQ(japan.aliases[k].isWholeCall, aliases[k].isWholeCall);
        EXPECT_EQ(japan.aliases[k].ownPosition.has_value(), aliases[k].ownPosition);
        EXPECT_EQ(japan.aliases[k].line, GetParam() ? 1 : aliases[k].datLine);
    }
    // Index 4 is JD1, the one row of the table that expects a position of its own; the other
    // aliases leave the optional empty and rely on the entity's position.
    const Position jd1 = *japan.aliases[4].ownPosition;
    EXPECT_EQ(jd1.latitudeMinutes, 27 * 60 + 6);
    EXPECT_EQ(jd1.longitudeEastMinutes, 142 * 60 + 11);

    const CountryEntity& conway = r.entities[1];
    // The reader keeps the lower case 'c'. Turning text into upper case is left to
    // buildPrefixList, so names and prefixes can be compared here with the file as it stands.
    EXPECT_EQ(conway.primaryPrefix, "3D2/c") << "as written";
    EXPECT_EQ(conway.position.latitudeMinutes, -22 * 60);
    EXPECT_EQ(conway.position.longitudeEastMinutes, 175 * 60);

    const CountryEntity& vienna = r.entities[2];
    // The '*' of the file must show up in isDxcc and not in the prefix text.
    EXPECT_EQ(vienna.primaryPrefix, "4U1V");
    EXPECT_FALSE(vienna.isDxcc);

    const CountryEntity& spain = r.entities[5];
    EXPECT_EQ(spain.position.longitudeEastMinutes, -(3 * 60 + 26)) << "positive in the file: west";
    const CountryEntity& usa = r.entities[7];
    EXPECT_EQ(usa.aliases.back().text, "W1AW");
    EXPECT_EQ(usa.aliases.back().ownPosition->longitudeEastMinutes, -(72 * 60 + 44));
}

// The lambda names the two instances, so a failure is reported with the suffix "dat" or "csv".
// GoogleTest requires such names to be unique and made of plain letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothForms, FixtureTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "csv" : "dat"; });

TEST(CountryDat, LineEndsBlankLinesAndUtf8NamesAreText)
{
    const std::string lf = "Curaçao:  09:  11:  SA:  12.17:  69.00:  4.0:  PJ2:\n"
                           "\n"
                           "    PJ2,\n"
                           "    =PJ2T;\n";
    std::string crlf;
    // Turns each LF into CR LF and copies the other bytes one by one, so the two bytes of the 'ç'
    // pass through unchanged.
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The third text lacks the final LF: a last line without a line end must still be read, or the
    // ';' that closes the list would be lost.
    for (const std::string& text : {lf, crlf, lf.substr(0, lf.size() - 1)})
    {
        const ReadResult r = readDat(text);
        ASSERT_EQ(r.status, ReadStatus::Ok) << r.line << ": " << r.message;
        ASSERT_EQ(r.entities.size(), 1u);
        EXPECT_EQ(r.entities[0].name, "Curaçao");
        ASSERT_EQ(r.entities[0].aliases.size(), 2u);
        EXPECT_EQ(r.entities[0].aliases[1].text, "PJ2T");
        EXPECT_EQ(r.entities[0].aliases[1].line, 4);
    }
}

TEST(CountryDat, MalformedInputNamesTheLine)
{
    const std::string japan = "Japan:  25:  45:  AS:  36.40:  -138.38:  -9.0:  JA:\n";
    const std::string spain = "Spain:  14:  37:  EU:  40.32:  3.43:  -1.0:  EA:\n";
    struct Case
    {
        const char* name;
        std::string text;
        int line;
        // Compared in full, including the quoted piece of the input.
        const char* message;
    };
    // Columns in the messages count bytes from 1, leading blanks included: after four blanks, J
    // and E, the NUL is at column 7. That case passes a length to std::string, since a string
    // built from the bare literal would end at the NUL. Override errors quote the item alone, so
    // '(' that does not close reports "JE(25" and stops before the comma. An empty file has no
    // line to name and gives 0, while two blank lines give 2, the last line read.
    const Case cases[] = {
        {"no ';' before the next entity", japan + "    JA,\n    JE\n" + spain + "    EA;\n", 3,
         "the alias list of Japan does not end with ';'"},
        {"no ';' after a trailing comma", japan + "    JA,JE,\n" + spain + "    EA;\n", 2,
         "the alias list of Japan does not end with ';'"},
        {"no alias list at all", japan + spain + "    EA;\n", 1,
         "the alias list of Japan does not end with ';'"},
        {"no ';' at the end of the file", japan + "    JA,\n\n    JE\n", 4,
         "the alias list of Japan does not end with ';'"},
        {"no ',' between two lines", japan + "    JA\n    JE;\n", 2, "no ',' after \"JA\""},
        {"an empty item", japan + "    JA,,JE;\n", 2, "an empty item in the alias list"},
        {"text after ';'", japan + "    JA; JE\n", 2,
         "text after the ';' that ends the alias list"},
        {"an alias line outside a list", japan + "    JA;\n    JE;\n", 3,
         "expected an entity line: eight fields, each ended by ':'"},
        {"seven fields", "Japan:  25:  45:  AS:  36.40:  -138.38:  JA:\n    JA;\n", 1,
         "expected an entity line: eight fields, each ended by ':'"},
        {"a non-numeric latitude",
         spain + "    EA;\n" + "Japan:  25:  45:  AS:  36,40:  -138.38:  -9.0:  JA:\n", 3,
         "the latitude is not a number: \"36,40\""},
        {"a latitude beyond the pole", "Japan:  25:  45:  AS:  90.01:  -138.38:  -9.0:  JA:\n", 1,
         "the latitude is beyond 90 degrees: \"90.01\""},
        {"a longitude beyond 180", "Japan:  25:  45:  AS:  36.40:  -180.5:  -9.0:  JA:\n", 1,
         "the longitude is beyond 180 degrees: \"-180.5\""},
        {"a non-numeric UTC offset", "Japan:  25:  45:  AS:  36.40:  -138.38:  -9h:  JA:\n", 1,
         "the UTC offset is not a number: \"-9h\""},
        {"CQ zone 0", "Japan:  0:  45:  AS:  36.40:  -138.38:  -9.0:  JA:\n", 1,
         "the CQ zone is not 1 to 40: \"0\""},
        {"an unknown continent", "Japan:  25:  45:  XX:  36.40:  -138.38:  -9.0:  JA:\n", 1,
         "the continent is not AF AN AS EU NA OC SA: \"XX\""},
        {"a blank name", ",:  25:  45:  AS:  36.40:  -138.38:  -9.0:  JA:\n", 1,
         "an entity without a name"},
        {"a bad primary prefix", "Japan:  25:  45:  AS:  36.40:  -138.38:  -9.0:  J\"A:\n", 1,
         "the primary prefix is not letters, digits and '/': \"J\"A\""},
        {"'(' does not close", japan + "    JA,\n    JE(25,JR;\n", 3,
         "the override '(' does not close in \"JE(25\""},
        {"'[' does not close", japan + "    JE[45;\n", 2,
         "the override '[' does not close in \"JE[45\""},
        {"'<' does not close", japan + "    JE<36.4/-138.4;\n", 2,
         "the override '<' does not close in \"JE<36.4/-138.4\""},
        {"'{' does not close", japan + "    JE{AS;\n", 2,
         "the override '{' does not close in \"JE{AS\""},
        {"'~' does not close", japan + "    JE~-9.0;\n", 2,
         "the override '~' does not close in \"JE~-9.0\""},
        {"a position override without '/'", japan + "    JE<36.4>;\n", 2,
         "the position override is not <latitude/longitude>: \"JE<36.4>\""},
        {"a position override out of range", japan + "    JE<36.4/200>;\n", 2,
         "the longitude is beyond 180 degrees: \"200\" in \"JE<36.4/200>\""},
        {"a CQ zone override of 41", japan + "    JE(41);\n", 2,
         "the CQ zone override is not 1 to 40: \"JE(41)\""},
        {"'=' alone", japan + "    =;\n", 2, "'=' without a call sign in \"=\""},
        {"a stray character", japan + "    JE#;\n", 2, "unexpected character '#' in \"JE#\""},
        {"a NUL byte", japan + std::string("    JE\0;\n", 8), 2,
         "byte 0x00 at column 7 is not text"},
        {"a byte that is not UTF-8", japan + "    JE\xFF;\n", 2,
         "byte 0xFF at column 7 is not text"},
        {"an overlong UTF-8 form", "Jap\xC0\xA0n:  25:  45:  AS:  36.40:  -138.38:  -9.0:  JA:\n",
         1, "byte 0xC0 at column 4 is not text"},
        {"a cut UTF-8 sequence", japan + "    JE;\xC3\n", 2, "byte 0xC3 at column 8 is not text"},
        {"a lone CR", japan + "    JE;\rJR\n", 2, "byte 0x0D at column 8 is not text"},
        {"an empty file", "", 0, "no entity in the file"},
        {"only blank lines", "\n  \n", 2, "no entity in the file"},
    };
    for (const Case& c : cases)
    {
        // Adds the name of the case to a failure, since the checks below are the same source lines
        // for each row.
        SCOPED_TRACE(c.name);
        const ReadResult r = readDat(c.text);
        EXPECT_EQ(r.status, ReadStatus::Malformed);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.message, c.message);
    }
}

// Guards the memory bound: the length limit has to act while the line is being read, not after it
// has been stored whole.
TEST(CountryDat, ALineOfTenMegabytesIsRefusedWithoutReadingItWhole)
{
    std::string text = "Japan:  25:  45:  AS:  36.40:  -138.38:  -9.0:  JA:\n    JA,\n    ";
    // 10 * 1024 * 1024 = 10485760 bytes, ten times maxLineBytes, with the ';' coming after them.
    text += std::string(10 * 1024 * 1024, 'J');
    text += ";\n";
    // The stream stays in the test instead of going through readDat, because its position is
    // needed after the call.
    std::istringstream in(text);
    const ReadResult r = readCountryDat(in);
    EXPECT_EQ(r.status, ReadStatus::Malformed);
    EXPECT_EQ(r.line, 3);
    // 1048576 is maxLineBytes, 1024 * 1024; changing the constant changes this text.
    EXPECT_EQ(r.message, "the line is longer than 1048576 bytes");
    // The bound of 2097152 leaves room above the limit for the two short lines before the long one
    // and for some reading ahead.
    EXPECT_LT(in.tellg(), 2 * 1024 * 1024) << "the reading stopped at the limit";
}

TEST(CountryDat, AFailingStreamIsAReadError)
{
    std::istringstream in("Japan:  25:  45:  AS:  36.40:  -138.38:  -9.0:  JA:\n    JA;\n");
    // The text itself is well formed, so the status can come from nothing but the stream. A
    // failure must not pass for an early end of the file, which would be reported as Malformed.
    in.setstate(std::ios::badbit);
    EXPECT_EQ(readCountryDat(in).status, ReadStatus::ReadError);
}

TEST(CountryCsv, MalformedInputNamesTheLine)
{
    const std::string japan = "JA,Japan,339,AS,25,45,36.40,-138.38,-9.0,JA JE;\n";
    struct Case
    {
        const char* name;
        std::string text;
        int line;
        const char* message;
    };
    // A name can't hold a comma in this form: "Spain, Kingdom of" splits in two and makes 11
    // fields of ten. The columns count bytes here as well: in "EA,Sp" the bytes take columns 1 to
    // 5, so 0x80 is at column 6.
    const Case cases[] = {
        {"no ';'", japan + "EA,Spain,281,EU,14,37,40.32,3.43,-1.0,EA EB\n", 2,
         "the alias list of Spain does not end with ';'"},
        {"a ';' inside the list", "EA,Spain,281,EU,14,37,40.32,3.43,-1.0,EA; EB;\n", 1,
         "a ';' inside the alias list of Spain"},
        {"a comma in a name", "EA,Spain, Kingdom of,281,EU,14,37,40.32,3.43,-1.0,EA;\n", 1,
         "expected ten fields separated by ',', found 11"},
        {"a DXCC number that is none", "EA,Spain,x,EU,14,37,40.32,3.43,-1.0,EA;\n", 1,
         "the DXCC number is not a number: \"x\""},
        {"a non-numeric latitude", japan + "EA,Spain,281,EU,14,37,N40,3.43,-1.0,EA;\n", 2,
         "the latitude is not a number: \"N40\""},
        {"an override that does not close",
         japan + "EA,Spain,281,EU,14,37,40.32,3.43,-1.0,EA(14;\n", 2,
         "the override '(' does not close in \"EA(14\""},
        {"bytes that are not text", japan + "EA,Sp\x80in,281,EU,14,37,40.32,3.43,-1.0,EA;\n", 2,
         "byte 0x80 at column 6 is not text"},
        {"an empty file", "", 0, "no entity in the file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        const ReadResult r = readCountryCsv(in);
        EXPECT_EQ(r.status, ReadStatus::Malformed);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.message, c.message);
    }
}

} // namespace
} // namespace prefixes
