// Files the program rewrites are whole after a kill at any moment of a save, and a save that
// cannot be completed (full disk, read-only folder) says so and leaves the old file alone.
#include "DocFixture.h"

#include "platform/Profile.h"
#include "support/SaveSurvival.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

using testsupport::SaveCase;

namespace {

const char* const kSettingsKeys[] = {"SCALE",        "MOUSE",   "VFACTOR", "GAIN", "AVERAGE",
                                     "CURSOR1",      "CURSOR2", "Y_P1",    "Y_P2", "Y_P3",
                                     "APPOXIMATION", "MARKER",  "SPEED",   "RL"};

// Settings at close: every version carries its round in GAIN, AVERAGE and Y_P3, and the file's
// foreign section must survive every save.
SaveCase SettingsCase()
{
    SaveCase c;
    c.name = "param.ini";
    c.fileName = "param.ini";
    c.prepare = [](const std::string& folder) {
        testsupport::WriteBytes(folder + "param.ini", "[Other]\r\nkeep=1\r\n");
        CVelmarDoc doc; // its close writes the first full version
    };
    c.save = [](const std::string&, int round) {
        static CVelmarDoc* doc = new CVelmarDoc; // the child ends by a kill or _exit, never here
        doc->gain = round;
        doc->averaging = round;
        doc->slots[2].offsetY = round % 200;
        return doc->SaveSettings();
    };
    c.check = [](const std::string& bytes) -> std::string {
        if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n")
            return "empty or cut short";
        platform::IniFile ini;
        ini.Parse(bytes);
        for (const char* key : kSettingsKeys) {
            if (!ini.HasKey("Zaltor", key))
                return std::string("no ") + key;
        }
        const int round = ini.ReadInt("Zaltor", "GAIN", -1);
        if (ini.ReadInt("Zaltor", "AVERAGE", -2) != round || ini.ReadInt("Zaltor", "Y_P3", -3) != round % 200)
            return "keys of different saves";
        if (ini.ReadString("Other", "keep", "") != "1")
            return "foreign key lost";
        return "";
    };
    return c;
}

// Scale-grid site deletion and velocity-table saves join this table as their writers land.
std::vector<SaveCase> Cases()
{
    return {SettingsCase()};
}

} // namespace

TEST(SaveSurvival, KilledSaveLeavesTheOldOrTheNewFile)
{
    for (const SaveCase& c : Cases()) {
        testsupport::TempDir dir;
        ExecutableDirScope scope(dir.Path());
        const int versions = testsupport::KillDuringSaves(c, dir.Path(), 100);
        EXPECT_GE(versions, 3) << c.name << ": too few saves completed between kills to tell";
        // The next save clears the temporary files the killed ones left behind.
        ASSERT_TRUE(c.save(dir.Path(), 1)) << c.name;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            EXPECT_EQ(e.path().filename().string(), c.fileName) << c.name;
    }
}

TEST(SaveSurvival, FullDiskOrReadOnlyFolderFailsAndKeepsTheOldFile)
{
    for (const SaveCase& c : Cases()) {
        for (const bool fullDisk : {true, false}) {
            testsupport::TempDir dir;
            ExecutableDirScope scope(dir.Path());
            const bool failed = fullDisk ? testsupport::SaveFailsOnFullDisk(c, dir.Path())
                                         : testsupport::SaveFailsInReadOnlyFolder(c, dir.Path());
            const std::string old = testsupport::ReadBytes(dir.File(c.fileName));
            EXPECT_TRUE(failed) << c.name << (fullDisk ? ", full disk" : ", read-only");
            EXPECT_EQ(c.check(old), "") << c.name;
            EXPECT_EQ(old.find("GAIN=1\r\n"), std::string::npos) << c.name;
        }
    }
}
