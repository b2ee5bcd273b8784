// SPDX-License-Identifier: GPL-3.0-or-later
// The start of the bridge before anything is linked: the setup's correction file, the drive
// mode settled from what the backend can do, a rotator found outside the travel.
#include "box/box_clock.h"
#include "hamlib/fake_daemon.h"
#include "tools/bridge/bridge_start.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace bridge
{
namespace
{

using hamlib::FakeDaemon;

namespace fs = std::filesystem;

class BridgeStartTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dir = fs::path(::testing::TempDir()) / ("bridge-start-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        fs::copy_file(fs::path(EXAMPLES_DIR) / "Interface.DAT", dir / "Interface.DAT",
                      fs::copy_options::overwrite_existing);
        options.setupPath = (dir / "Interface.DAT").string();
        options.rotctld = rotDaemon.endpoint();
        options.timeoutMs = 5000;
    }
    void TearDown() override { fs::remove_all(dir); }

    // A correction file beside the setup (named in another letter case, as the program finds
    // it): every azimuth entry `azimuth`, every elevation entry 0.
    void writeCorrections(const std::string& azimuth)
    {
        std::ofstream out(dir / "INTERFACE.TCV", std::ios::binary);
        out << "\"Correction values\",\"F6XYZ\",\"Interface.DAT\"\r\n";
        for (int i = 0; i < 36; ++i)
            out << "\"[" << 10 * i << "]\"," << azimuth << ",0\r\n";
    }

    fs::path dir;
    FakeDaemon rotDaemon;
    BridgeOptions options;
    box::ManualClock clock;
    EventLog log{clock};
};

TEST_F(BridgeStartTest, ARotatorOutsideTheTravelIsReportedNotFolded)
{
    struct Case
    {
        const char* name;
        double azimuth, elevation;
        const char* correction; // every azimuth entry; nullptr: no file
        bool outside;
    };
    const Case cases[] = {
        {"inside", 100.0, 10.0, nullptr, false},
        {"at both CCW stops", 0.0, 0.0, nullptr, false},
        {"past the CCW stop", -20.0, 10.0, nullptr, true},
        {"past the CW stop", 400.0, 10.0, nullptr, true},
        {"below the low stop", 100.0, -3.0, nullptr, true},
        {"past the CW stop once corrected", 358.0, 10.0, "3", true},
        {"inside once corrected", -2.0, 10.0, "3", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(dir / "INTERFACE.TCV");
        if (c.correction != nullptr)
            writeCorrections(c.correction);
        rotDaemon.setPosition(c.azimuth, c.elevation);
        const Started s = start(options, log);
        ASSERT_EQ(s.refusal, "");
        EXPECT_EQ(s.corrections.enabled, c.correction != nullptr);
        if (c.outside)
        {
            ASSERT_EQ(s.warnings.size(), 1u);
            EXPECT_EQ(s.warnings[0].rfind("the rotator stands at azimuth ", 0), 0u);
            EXPECT_NE(s.warnings[0].find("outside the setup's travel (azimuth 0 ... 360, "
                                         "elevation 0 ... 90)"),
                      std::string::npos)
                << s.warnings[0];
        }
        else
        {
            EXPECT_EQ(s.warnings, std::vector<std::string>{});
        }
    }
}

TEST_F(BridgeStartTest, ARefusedCorrectionFileIsNotAppliedAndSaysSo)
{
    writeCorrections("6"); // beyond the reader's 5 degrees
    const Started s = start(options, log);
    EXPECT_FALSE(s.corrections.enabled);
    ASSERT_EQ(s.warnings.size(), 1u);
    EXPECT_EQ(s.warnings[0], "the correction file " + (dir / "INTERFACE.TCV").string() +
                                 " is refused, as the station program refuses it: not applied");
}

TEST_F(BridgeStartTest, TheDriveIsATargetWhereTheBackendCanGoToOne)
{
    struct Case
    {
        bool canMove, canSetPosition;
        std::optional<DriveMode> asked;
        DriveMode drive;
    };
    const Case cases[] = {
        {true, true, std::nullopt, DriveMode::Target},
        {false, true, std::nullopt, DriveMode::Target},
        {true, false, std::nullopt, DriveMode::Move},
        {true, true, DriveMode::Move, DriveMode::Move},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.canMove << c.canSetPosition << c.asked.has_value());
        rotDaemon.setCaps(c.canMove, c.canSetPosition);
        options.drive = c.asked;
        const Started s = start(options, log);
        ASSERT_EQ(s.refusal, "");
        EXPECT_EQ(s.config.drive, c.drive);
    }
}

} // namespace
} // namespace bridge
