// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/correction_file.h"
#include "setup/setup_directory.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace
{

using setup::CorrectionLoad;
using setup::CorrectionTable;

// Builds correction files as text from 36 groups, spoils single groups, and checks the entries,
// the refusals and the enabled flag that a load leaves behind. Most tests pass the text through an
// in-memory stream; the loading tests read testdata, relative to the working directory, or files
// written to a temporary directory. The values are held as strings so that a test can write any
// label or number, including ones the reader must refuse. The last test creates files step by step
// and checks which one is picked as the correction file of a setup file, so its steps depend on
// their order.
struct Group
{
    std::string label, azimuth, elevation;
};

// 36 good groups: entry i holds azimuth correction i / 10 and elevation correction -i / 20.
std::vector<Group> goodGroups()
{
    std::vector<Group> groups;
    for (int i = 0; i < 36; ++i)
    {
        // std::to_string writes six decimals: i = 7 gives "[70]", "0.700000" and "-0.350000". The
        // largest values, 3.5 and -1.75 at i = 35, stay within the 5 degree limits, so an
        // unchanged set gives no refusal.
        groups.push_back({"[" + std::to_string(10 * i) + "]", std::to_string(i / 10.0),
                          std::to_string(-i / 20.0)});
    }
    return groups;
}

std::string correctionText(const std::vector<Group>& groups)
{
    // Three header items, which the reader skips; with one fewer, the first label would be taken
    // for a header and every item after it would shift.
    std::string text = "\"Correction values\",\"F6XYZ\",\"Home.dat\"\r\n";
    for (const Group& g : groups)
        text += "\"" + g.label + "\"," + g.azimuth + "," + g.elevation + "\r\n";
    return text;
}

// The table comes from the caller, so a test can fill entries beforehand and see which ones the
// read leaves alone.
CorrectionLoad read(const std::vector<Group>& groups, CorrectionTable& table)
{
    std::istringstream in(correctionText(groups));
    return setup::readCorrectionValues(in, table);
}

TEST(CorrectionFileName, ReplacesTheLastFourCharacters)
{
    EXPECT_EQ(setup::correctionFileName("HOME.DAT"), "HOME.tcv");
    EXPECT_EQ(setup::correctionFileName("home.dat"), "home.tcv");
    EXPECT_EQ(setup::correctionFileName("Interface.DAT"), "Interface.tcv");
    // Exactly four characters: nothing is kept before the new ending.
    EXPECT_EQ(setup::correctionFileName(".DAT"), ".tcv");
}

TEST(ReadCorrectionValues, ThirtySixGoodGroupsEnableTheTable)
{
    CorrectionTable table;
    const CorrectionLoad load = read(goodGroups(), table);
    EXPECT_TRUE(load.opened);
    EXPECT_FALSE(load.readError);
    EXPECT_FALSE(load.failed);
    EXPECT_TRUE(load.refusals.empty());
    EXPECT_TRUE(table.enabled);
    EXPECT_EQ(setup::antennaWindowCaption(table), "Antenna (+tcv)");
    for (std::size_t i = 0; i < 36; ++i)
    {
        SCOPED_TRACE(i);
        // The comparison has no tolerance: entry 7 must be the very float made from 0.7. At i = 0
        // the elevation side is -0.0, which compares equal to the 0 that was read.
        EXPECT_EQ(table.azimuthCorrection[i], static_cast<float>(static_cast<double>(i) / 10.0));
        EXPECT_EQ(table.elevationCorrection[i], static_cast<float>(-static_cast<double>(i) / 20.0));
    }
    EXPECT_EQ(table.azimuthCorrection[36], table.azimuthCorrection[0]);
    EXPECT_EQ(table.elevationCorrection[36], table.elevationCorrection[0]);
}

TEST(ReadCorrectionValues, EntryThirtySixIsACopyOfEntryZero)
{
    std::vector<Group> groups = goodGroups();
    // Group 0 needs values other than 0 here: goodGroups gives it zeros, which could not be told
    // from an entry 36 that was never written.
    groups[0] = {"[0]", "1.5", "-0.75"};
    CorrectionTable table;
    read(groups, table);
    EXPECT_EQ(table.azimuthCorrection[36], 1.5f);
    EXPECT_EQ(table.elevationCorrection[36], -0.75f);
}

TEST(ReadCorrectionValues, LimitsAcceptedBeyondRefusedAndZeroed)
{
    struct Case
    {
        const char* name;
        const char* azimuth;
        const char* elevation;
        std::vector<std::string> refusals;
        float azimuthEntry, elevationEntry;
    };
    // The limits themselves pass and 0.01 beyond them does not. Each row also shows that refusing
    // one value of a group leaves the other one stored.
    const Case cases[] = {
        {"both limits accepted", "5.0", "-5.0", {}, 5.0f, -5.0f},
        {"azimuth 5.01 refused", "5.01", "1", {setup::refusedAzimuthText}, 0.0f, 1.0f},
        {"elevation -5.01 refused", "1", "-5.01", {setup::refusedElevationText}, 1.0f, 0.0f},
        {"both refused, in file order",
         "-7",
         "6",
         {setup::refusedAzimuthText, setup::refusedElevationText},
         0.0f,
         0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Group> groups = goodGroups();
        groups[7] = {"[70]", c.azimuth, c.elevation};
        CorrectionTable table;
        // Filled with 3 beforehand, so that a 0 afterwards proves the entry was zeroed and not
        // merely left at its default.
        table.azimuthCorrection[7] = 3.0f;
        table.elevationCorrection[7] = 3.0f;
        const CorrectionLoad load = read(groups, table);
        EXPECT_EQ(load.refusals, c.refusals);
        EXPECT_EQ(load.failed, !c.refusals.empty());
        EXPECT_EQ(table.enabled, c.refusals.empty());
        EXPECT_EQ(table.azimuthCorrection[7], c.azimuthEntry);
        EXPECT_EQ(table.elevationCorrection[7], c.elevationEntry);
        EXPECT_EQ(table.azimuthCorrection[8], 0.8f); // the next group is read on
    }
}

TEST(ReadCorrectionValues, WrongLabelIsRefusedAndTheValuesReadOn)
{
    std::vector<Group> groups = goodGroups();
    // The second group should be labelled 10; both its values are within the limits, so the label
    // is the only thing to refuse.
    groups[1] = {"[15]", "0.25", "-0.5"};
    CorrectionTable table;
    const CorrectionLoad load = read(groups, table);
    EXPECT_EQ(load.refusals, std::vector<std::string>{setup::refusedLabelText});
    EXPECT_TRUE(load.failed);
    EXPECT_FALSE(table.enabled);
    EXPECT_EQ(setup::antennaWindowCaption(table), "Antenna");
    EXPECT_EQ(table.azimuthCorrection[1], 0.25f);
    EXPECT_EQ(table.elevationCorrection[1], -0.5f);
    // Entry 35 comes from the last group (35 / 10), so the read went on to the end after the
    // refusal.
    EXPECT_EQ(table.azimuthCorrection[35], 3.5f);
}

TEST(ReadCorrectionValues, LabelLosesItsFirstAndLastCharacter)
{
    struct Case
    {
        std::size_t index;
        const char* label;
        bool accepted;
    };
    // The index matters as much as the label: "0" and "10" both read as 0, which suits group 0 but
    // not group 1.
    const Case cases[] = {
        {0, "0", true},   // nothing left: reads as 0
        {0, "", true},    // nothing left
        {0, "(0)", true}, // any two enclosing characters
        {1, "10", false}, // leaves nothing: 0, not 10
        {1, "x10x", true},   {1, "[10.0]", true}, {35, "350", false}, // leaves "5"
        {35, "[350", false},                                          // leaves "35"
        {35, "[350]", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::vector<Group> groups = goodGroups();
        groups[c.index].label = c.label;
        CorrectionTable table;
        const CorrectionLoad load = read(groups, table);
        // Only the label was changed, so there can be at most one refusal, and that one is enough
        // to keep the table disabled.
        EXPECT_EQ(load.refusals.size(), c.accepted ? 0u : 1u);
        EXPECT_EQ(table.enabled, c.accepted);
    }
}

TEST(ReadCorrectionValues, SeveralRefusalsAreReportedInFileOrder)
{
    std::vector<Group> groups = goodGroups();
    // Group 2 fails on its elevation alone. Group 5 fails on its label and then its azimuth, which
    // fixes the order within a group as well as between groups.
    groups[2] = {"[20]", "0", "9"};
    groups[5] = {"[55]", "-9", "0"};
    CorrectionTable table;
    const CorrectionLoad load = read(groups, table);
    const std::vector<std::string> expected = {setup::refusedElevationText, setup::refusedLabelText,
                                               setup::refusedAzimuthText};
    EXPECT_EQ(load.refusals, expected);
}

TEST(ReadCorrectionValues, FileCutShortLeavesTheTableDisabled)
{
    std::vector<Group> groups = goodGroups();
    // Keeps groups 0 to 19, so the read ends at the label of group 20.
    groups.resize(20);
    CorrectionTable table;
    // Set to true beforehand, to show that a failed read switches off a table that was in force.
    table.enabled = true;
    table.azimuthCorrection[30] = 2.0f;
    const CorrectionLoad load = read(groups, table);
    EXPECT_TRUE(load.readError);
    EXPECT_TRUE(load.failed);
    // Missing groups count as a read error, not as refusals.
    EXPECT_TRUE(load.refusals.empty());
    EXPECT_FALSE(table.enabled);
    EXPECT_EQ(table.azimuthCorrection[19], 1.9f);
    EXPECT_EQ(table.azimuthCorrection[30], 2.0f); // not reached: kept

    // Cut between the two corrections of a group.
    std::istringstream in("a,b,c\r\n\"[0]\",0.5\r\n");
    // The header, the label and the azimuth are there; the read fails on the missing elevation of
    // group 0.
    CorrectionTable cut;
    EXPECT_TRUE(setup::readCorrectionValues(in, cut).readError);
    EXPECT_FALSE(cut.enabled);

    // Two items only, so the read already fails on the third header item.
    std::istringstream headerOnly("a,b\r\n");
    EXPECT_TRUE(setup::readCorrectionValues(headerOnly, cut).readError);
}

TEST(LoadCorrectionFromFile, RealFileAndMissingFile)
{
    CorrectionTable table;
    CorrectionLoad load = setup::loadCorrectionFromFile("testdata/Portable.tcv", table);
    EXPECT_TRUE(load.opened);
    EXPECT_TRUE(load.refusals.empty());
    EXPECT_TRUE(table.enabled);
    EXPECT_EQ(table.azimuthCorrection[35], 0.49f);
    EXPECT_EQ(table.elevationCorrection[9], -0.25f);
    // Entry 36 is the copy of entry 0, so this also tells that the file's first azimuth correction
    // is 0.5.
    EXPECT_EQ(table.azimuthCorrection[36], 0.5f);

    // The same table is used again: the missing file must switch it off but leave the entries of
    // the file before.
    load = setup::loadCorrectionFromFile("testdata/Missing.tcv", table);
    EXPECT_FALSE(load.opened);
    EXPECT_TRUE(load.failed);
    EXPECT_TRUE(load.refusals.empty());
    EXPECT_FALSE(table.enabled);
    EXPECT_EQ(table.azimuthCorrection[35], 0.49f); // entries kept
}

TEST(CorrectionMessage, ExactText)
{
    const setup::MessageText m = setup::correctionMessage("home.tcv", setup::refusedLabelText);
    EXPECT_EQ(m.text,
              "Correction file : home.tcv\rThe azimut value must be [0],[10],[20],...[350].");
    EXPECT_EQ(m.title, "Velorin : Correction values");
    EXPECT_EQ(m.icon, base::Icon::Critical);
    // The degree sign is an escape here and the character itself in the header, so the texts match
    // only if the compiler reads the header in its actual encoding.
    EXPECT_EQ(setup::correctionMessageText("HOME.tcv", setup::refusedAzimuthText),
              "Correction file : HOME.tcv\rThe azimut correction value must be >-5\u00b0 and "
              "<5\u00b0");
    EXPECT_EQ(setup::refusedElevationText,
              "The elevation correction value must be >-5\u00b0 and <5\u00b0");
}

TEST(LoadCorrectionFromFile, EveryRefusalComesWithItsBoxInFileOrder)
{
    std::vector<Group> groups = goodGroups();
    groups[3].label = "[31]";
    groups[7].elevation = "5.5";
    // The process id keeps test runs going on at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("setup_tests_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "home.tcv").string();
    {
        // The enclosing block closes the stream, so the whole text is on disk before the load
        // reads it.
        std::ofstream out(path, std::ios::binary);
        out << correctionText(groups);
    }
    CorrectionTable table;
    // The file read is home.tcv but the name given for display is HOME.tcv; the boxes must carry
    // the latter, without the directory.
    const CorrectionLoad load = setup::loadCorrectionFromFile(path, "HOME.tcv", table);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(load.messages,
              (std::vector<setup::MessageText>{
                  setup::correctionMessage("HOME.tcv", setup::refusedLabelText),
                  setup::correctionMessage("HOME.tcv", setup::refusedElevationText)}));
    EXPECT_EQ(load.refusals.size(), 2u);
    EXPECT_FALSE(table.enabled);

    // A file without refusals, or none at all, gives no box.
    EXPECT_TRUE(setup::loadCorrectionFromFile("testdata/Portable.tcv", "Portable.tcv", table)
                    .messages.empty());
    EXPECT_TRUE(setup::loadCorrectionFromFile("testdata/Missing.tcv", "Missing.tcv", table)
                    .messages.empty());
}

TEST(CorrectionFilePath, BesideTheSetupFileWhateverTheLetterCase)
{
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("correction_path_" + std::to_string(::getpid()));
    // "sub" stays empty, for the later check that files in the parent directory are not picked up.
    fs::create_directories(dir / "sub");
    const std::string setupPath = (dir / "Home.dat").string();
    // The unnamed stream is closed at the end of the statement, so the empty file exists once
    // touch returns.
    const auto touch = [&dir](const char* name) { std::ofstream(dir / name) << ""; };

    // None there: the name the program builds, beside the setup file.
    EXPECT_EQ(setup::correctionFilePath(setupPath), (dir / "Home.tcv").string());
    // A directory or a dot file of that name is not a correction file.
    fs::create_directories(dir / "HOME.tcv");
    touch(".home.tcv");
    EXPECT_EQ(setup::correctionFilePath(setupPath), (dir / "Home.tcv").string());
    // This file stands beside the directory HOME.tcv, so the test needs a file system that tells
    // upper and lower case apart.
    touch("HOME.TCV");
    EXPECT_EQ(setup::correctionFilePath(setupPath), (dir / "HOME.TCV").string());
    // The exact name first.
    touch("Home.tcv");
    // HOME.TCV is still there, so two files now fit and the exact spelling has to win.
    EXPECT_EQ(setup::correctionFilePath(setupPath), (dir / "Home.tcv").string());
    // Nothing of the same name elsewhere counts.
    EXPECT_EQ(setup::correctionFilePath((dir / "sub" / "Home.dat").string()),
              (dir / "sub" / "Home.tcv").string());
    // A bare name stays bare.
    EXPECT_EQ(setup::correctionFilePath("NoSuchStation.DAT"), "NoSuchStation.tcv");
    fs::remove_all(dir);
}

} // namespace
