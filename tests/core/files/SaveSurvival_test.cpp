// Files the program rewrites are whole after a kill at any moment of a save, and a save that
// cannot be completed (full disk, read-only folder) says so and leaves the old file alone.
#include "core/document/DocFixture.h"

#include "core/files/GridFile.h"
#include "core/files/VelocityTable.h"
#include "platform/Profile.h"
#include "support/SaveSurvival.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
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
        return doc->SaveSettings().Ok();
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

constexpr int kGridSites = 60;

// A scale grid whose first site is deleted and a new one added on every save: every version holds
// the same number of named sites.
SaveCase GridCase()
{
    SaveCase c;
    c.name = "grid.pie";
    c.fileName = "grid.pie";
    c.prepare = [](const std::string& folder) {
        GridFile grid;
        grid.Parse("");
        for (int n = 1; n <= kGridSites; ++n) {
            grid.AddSite(1.5 + n / 1000.0);
            grid.SetName(n, "Участок " + std::to_string(n));
        }
        ASSERT_TRUE(grid.Save(folder + "grid.pie"));
    };
    c.save = [](const std::string& folder, int round) {
        GridFile grid;
        if (!grid.Load(folder + "grid.pie") || !grid.DeleteSite(1))
            return false;
        grid.AddSite(2.0);
        grid.SetName(grid.SiteCount(), "Раунд " + std::to_string(round));
        return grid.Save(folder + "grid.pie").Ok();
    };
    c.check = [](const std::string& bytes) -> std::string {
        if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n")
            return "empty or cut short";
        GridFile grid;
        grid.Parse(bytes);
        if (grid.SiteCount() != kGridSites || grid.AmountText() != std::to_string(kGridSites))
            return "sites lost";
        for (int n = 1; n <= kGridSites; ++n)
            if (grid.Name(n).empty())
                return "a site lost its name";
        return "";
    };
    return c;
}

constexpr int kTableRows = 200;

// A velocity table whose first row changes on every save.
SaveCase VelocityTableCase()
{
    SaveCase c;
    c.name = "cables.tku";
    c.fileName = "cables.tku";
    c.prepare = [](const std::string& folder) {
        std::vector<VelocityEntry> table;
        for (int i = 0; i < kTableRows; ++i)
            table.push_back({"Кабель " + std::to_string(i), "1.5" + std::to_string(i % 10)});
        ASSERT_TRUE(WriteVelocityTable(folder + "cables.tku", table));
    };
    c.save = [](const std::string& folder, int round) {
        std::vector<VelocityEntry> table;
        if (!ReadVelocityTable(folder + "cables.tku", table) || table.empty())
            return false;
        table.front().ku = "1." + std::to_string(round);
        return WriteVelocityTable(folder + "cables.tku", table).Ok();
    };
    c.check = [](const std::string& bytes) -> std::string {
        if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != std::string("\n\0", 2))
            return "empty or cut short";
        const std::vector<VelocityEntry> table = ParseVelocityTable(bytes);
        if (table.size() != static_cast<std::size_t>(kTableRows) || table.back().name != "Кабель 199")
            return "rows lost";
        return "";
    };
    return c;
}

std::vector<SaveCase> Cases()
{
    return {SettingsCase(), GridCase(), VelocityTableCase()};
}

} // namespace

TEST(SaveSurvival, KilledSaveLeavesTheOldOrTheNewFile)
{
    ONDRIX_SKIP_WITHOUT_FORK();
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
    ONDRIX_SKIP_WITHOUT_FORK();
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
