// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup_checks.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "setup/setup_writer.h"
#include "setup/summary_text.h"
#include "setup/test_records.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <sstream>
#include <type_traits>

namespace
{

using setup::ItemRule;
using setup::SetupItemRow;
using setup::StationSetup;

// Binary mode keeps the CR LF pairs that fileLines splits on, also where text mode would turn them
// into LF. A file that cannot be opened gives an empty string, which the line count of the caller
// then reports.
std::string wholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a setup file, without their CR LF.
std::vector<std::string> fileLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A line counts once its CR LF is found, so text after the last pair is dropped: "a\r\nb"
    // gives the single line "a". The step of 2 passes over the pair, and a CR or LF alone does not
    // split.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    return lines;
}

// Row i's field set to a value of its own: "t<i>" for a text, 100 + i for a whole number,
// i + 0.25 for a real.
void setDistinct(StationSetup& s, const SetupItemRow& row)
{
    // The row number makes the values differ between rows of one type: row 1 gets "t1", row 11
    // gets 111 and row 15 gets 15.25. None equals the default of a new record, the whole numbers
    // fit in 16 bits, and a quarter is exact in a float.
    const int i = row.number();
    setup::visitItem(s, row,
                     [i](auto& field)
                     {
                         using T = std::decay_t<decltype(field)>;
                         // The branches must be chosen at compile time, since the lambda is
                         // compiled for all four field types and the last cast does not exist for
                         // a string.
                         if constexpr (std::is_same_v<T, std::string>)
                             field = "t" + std::to_string(i);
                         else if constexpr (std::is_same_v<T, float>)
                             field = static_cast<float>(i) + 0.25f;
                         else
                             field = static_cast<T>(100 + i);
                     });
}

TEST(SetupItemTable, EveryLineOfTheExampleFilesIsItsRowsLabelAndValue)
{
    // The paths are relative, so the test depends on the working directory it is started in.
    for (const char* path : {"../examples/station/Interface.DAT", "../examples/station/Home.dat",
                             "testdata/Portable.DAT"})
    {
        SCOPED_TRACE(path);
        StationSetup s;
        ASSERT_EQ(setup::loadSetupFromFile(path, s), setup::ReadStatus::Ok);
        const std::vector<std::string> lines = fileLines(wholeFile(path));
        // This has to stop the test on a wrong count, because the loop below indexes lines by row
        // number.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(setup::setupItemCount));
        for (const SetupItemRow& row : setup::setupItemRows())
        {
            // Building the line from the table checks label, position and number form together; a
            // label that differs by one character fails even if the reader accepted the file.
            EXPECT_EQ(lines[static_cast<std::size_t>(row.number() - 1)],
                      "\"" + std::string(row.label) + "\"," + setup::itemValueText(s, row.item))
                << row.number();
        }
    }
}

TEST(SetupItemTable, EachRowHasAFieldOfItsOwnThatTheFileCarriesThere)
{
    // Set one row at a time: only that row's value changes, so no two rows share a field.
    for (const SetupItemRow& row : setup::setupItemRows())
    {
        SCOPED_TRACE(row.label);
        // The record is new for each row, so the two texts differ by one setting. For row 1 the
        // first line goes from an empty text to "t1" and the other 29 must stay equal.
        StationSetup s;
        const std::string before = setup::setupFileText(s);
        setDistinct(s, row);
        const std::vector<std::string> a = fileLines(before);
        const std::vector<std::string> b = fileLines(setup::setupFileText(s));
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(a[i] != b[i], i + 1 == static_cast<std::size_t>(row.number())) << i + 1;
    }
    // All at once, through the writer and the reader: every value back in its row's field.
    StationSetup all;
    for (const SetupItemRow& row : setup::setupItemRows())
        setDistinct(all, row);
    // setDistinct sets the coordinate items but not the latitude and longitude derived from them,
    // which would still be 0 in this record when it is compared with the one read back.
    setup::computeCoordinates(all);
    std::istringstream in(setup::setupFileText(all));
    StationSetup back;
    ASSERT_EQ(setup::readSetupValues(in, back), setup::ReadStatus::Ok);
    for (const SetupItemRow& row : setup::setupItemRows())
    {
        // Comparing item by item first lets a failure name the label of the row concerned.
        EXPECT_EQ(setup::itemValueText(back, row.item), setup::itemValueText(all, row.item))
            << row.label;
    }
    setup::test::expectSameRecord(back, all);
}

TEST(SetupItemTable, LabelsAreUniqueAndLimitsAreThoseOfTheType)
{
    std::set<std::string> labels;
    for (const SetupItemRow& row : setup::setupItemRows())
    {
        SCOPED_TRACE(row.label);
        // insert reports false in second when the label is already in the set, so a repeated label
        // fails at its second row.
        EXPECT_TRUE(labels.insert(row.label).second);
        EXPECT_STREQ(setup::setupItemLabel(row.item), row.label);
        switch (row.type())
        {
        case setup::ItemType::Whole16:
            // The limits are written out as numbers, so the table is compared with something other
            // than the numeric_limits it is built from.
            EXPECT_EQ(row.min, -32768);
            EXPECT_EQ(row.max, 32767);
            break;
        case setup::ItemType::Whole32:
            EXPECT_EQ(row.min, -2147483648LL);
            EXPECT_EQ(row.max, 2147483647LL);
            break;
        case setup::ItemType::Text:
        case setup::ItemType::Real:
            break;
        }
    }
    // type() casts the variant index to ItemType, so these three hold the order of the enum and of
    // ItemField's alternatives together. An alternative inserted in one of them alone would shift
    // the results.
    EXPECT_EQ(setup::setupItemRow(setup::SetupItem::Frequency).type(), setup::ItemType::Whole32);
    EXPECT_EQ(setup::setupItemRow(setup::SetupItem::AzimuthOffset).type(), setup::ItemType::Real);
    EXPECT_EQ(setup::setupItemRow(setup::SetupItem::ElevationFormat).type(), setup::ItemType::Text);
}

// Every refusal names an item whose row says which rule looks at it (a real that is not
// finite aside, which every real is checked for), and without an interface only the station's
// own rules refuse.
TEST(SetupItemTable, EveryRefusalComesFromTheRuleItsRowNames)
{
    setup::test::RecordGenerator generator(24);
    std::set<ItemRule> seen;
    // The count has to be large enough for the generated records to set off all the rules, as the
    // comparison at the end fails if one was never seen.
    for (int n = 0; n < 3000; ++n)
    {
        const StationSetup s = generator.next();
        for (const setup::SetupProblem& p : setup::setupProblems(s))
        {
            const SetupItemRow& row = setup::setupItemRow(p.item);
            // This refusal is recognised by its wording, so a changed message in the checks must
            // be changed here too. It can hit a real under any rule, so it is left out of seen and
            // would not count as proof that the row's rule works.
            if (p.text.find("single range") != std::string::npos)
            {
                EXPECT_EQ(row.type(), setup::ItemType::Real) << p.text;
                continue;
            }
            SCOPED_TRACE(p.text);
            ASSERT_NE(row.rule, ItemRule::None);
            seen.insert(row.rule);
            if (s.comPort == 0)
            {
                // Without an interface only the station's own rules refuse.
                EXPECT_TRUE(row.rule == ItemRule::Frequency || row.rule == ItemRule::ComPort);
            }
        }
    }
    // Every rule the table names refused something.
    std::set<ItemRule> named;
    // The expected set comes from the table, so a rule newly given to a row fails here until some
    // generated record breaks it.
    for (const SetupItemRow& row : setup::setupItemRows())
        if (row.rule != ItemRule::None)
            named.insert(row.rule);
    EXPECT_EQ(seen, named);
}

TEST(SetupItemsText, EveryItemWithItsNumberLabelAndFileValue)
{
    StationSetup s;
    ASSERT_EQ(setup::loadSetupFromFile("../examples/station/Interface.DAT", s),
              setup::ReadStatus::Ok);
    const std::string text = setup::setupItemsText(s);
    std::vector<std::string> lines;
    std::istringstream in(text);
    // The lines of this text are split at CR alone; with CR LF, the lines after the first would
    // start with LF and miss the texts below. A CR at the very end adds no empty line, because
    // getline then finds nothing to read.
    for (std::string line; std::getline(in, line, '\r');)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 30u);
    // The number is right-aligned in two columns, two blanks follow, and the label is padded to
    // 28, two more than the longest, "Elevation hysteresis start". Index 0 holds item 1.
    EXPECT_EQ(lines[0], " 1  Callsign                    \"F6XYZ\"");
    EXPECT_EQ(lines[5], " 6  Latitude N/S                \"N\"");
    EXPECT_EQ(lines[14], "15  Azimuth hysteresis stop     .5");
    EXPECT_EQ(lines[17], "18  Elevation hysteresis start  2");
    EXPECT_EQ(lines[29], "30  Elevation format            \"BIN\"");
    EXPECT_EQ(setup::setupItemsTitle("Home.dat"), "Home.dat : Setup items");
}

} // namespace
