/*
 * Checks how a document's settings travel between CVelmarDoc and param.ini in the executable's
 * folder. The constructor reads the file, and the destructor writes it unless saveSettingsOnClose
 * is off; SaveSettings writes at once and returns the outcome. Many tests therefore put a document
 * in an inner block, so that its closing brace triggers the write before the file is examined or a
 * second document reads it. The fixture gives each test its own folder, and the failure cases make
 * another for each round.
 */
#include "core/document/DocFixture.h"

#include "platform/Profile.h"
#include "support/SaveSurvival.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <limits>
#include <unistd.h>
#include "support/WinShims.h"

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace {

struct KeyValue {
    const char* key;
    const char* value;
};

// Compares the stored text, not the parsed numbers. The "?" fallback keeps a missing key from
// looking like an empty one. A failed load ends only this helper, and the calling test goes on.
void ExpectKeys(const std::string& path, std::initializer_list<KeyValue> keys)
{
    platform::IniFile ini;
    ASSERT_TRUE(ini.Load(path));
    for (const KeyValue& kv : keys) {
        EXPECT_TRUE(ini.HasKey("Zaltor", kv.key)) << kv.key;
        EXPECT_EQ(ini.ReadString("Zaltor", kv.key, "?"), kv.value) << kv.key;
    }
}

class Settings : public ::testing::Test {
protected:
    std::string IniPath() const { return dir.File("param.ini"); }
    void WriteIni(const std::string& text) { WriteBytes(IniPath(), text); }

    // Declared before scope because members are built in this order and destroyed in reverse: the
    // folder has to exist when scope takes its path, and is removed only after scope has ended.
    TempDir dir;
    ExecutableDirScope scope{dir.Path()};
};

} // namespace

TEST_F(Settings, FirstStartUsesDefaultsAndExitWritesEveryKey)
{
    {
        CVelmarDoc doc;
        EXPECT_EQ(doc.range, 15.625);
        EXPECT_EQ(doc.mouseMode, 0);
        EXPECT_EQ(doc.ku, 1.5);
        EXPECT_EQ(doc.cursor1.position, 0);
        EXPECT_EQ(doc.cursor2.position, 0);
        EXPECT_TRUE(doc.showMarkers);
        EXPECT_TRUE(doc.approximation);
        EXPECT_FALSE(doc.velocityMode);
        EXPECT_FALSE(doc.returnLossMode);
        EXPECT_EQ(doc.zoomLevel, 0);
        EXPECT_EQ(doc.activeCursor, CursorId::K1);
        EXPECT_EQ(doc.slots[1].colour, (platform::Rgb{255, 153, 0}));
        EXPECT_EQ(doc.cursor2.colour, (platform::Rgb{200, 200, 0}));
        // Building a document only reads; the file first appears when the block ends.
        EXPECT_FALSE(platform::StatFile(IniPath()));
    }
    // SCALE holds the index of the range and not its length, VFACTOR holds KU in thousandths, and
    // flags are 0 or 1. So range 15.625 is stored as 0 and KU 1.5 as 1500.
    ExpectKeys(IniPath(), {{"SCALE", "0"}, {"MOUSE", "0"}, {"VFACTOR", "1500"}, {"GAIN", "0"},
                           {"AVERAGE", "0"},
                           {"CURSOR1", "0"}, {"CURSOR2", "0"}, {"Y_P1", "0"}, {"Y_P2", "0"}, {"Y_P3", "0"},
                           {"MARKER", "1"}, {"APPOXIMATION", "1"}, {"SPEED", "0"}, {"RL", "0"}});
}

TEST_F(Settings, StoredValuesRoundTripAndOtherKeysStay)
{
    // Index 6 stands for 1000, which is 15.625 doubled six times. Cursors are in thousandths of a
    // position, so 312500 gives 312.5 and 5 gives 0.005. MARKER=5 is there to show that a nonzero
    // flag reads as true and is written back as 1.
    WriteIni("[Other]\r\nkeep=me\r\n[Zaltor]\r\nOPEN=/data/traces/\r\nSCALE=6\r\nMOUSE=6\r\nVFACTOR=2200\r\n"
             "GAIN=3\r\nAVERAGE=64\r\nCURSOR1=312500\r\nCURSOR2=5\r\nY_P1=7\r\nY_P2=-17\r\nY_P3=200\r\n"
             "MARKER=5\r\nAPPOXIMATION=0\r\nSPEED=1\r\nRL=1\r\nTWOSCREEN=1\r\n");
    {
        CVelmarDoc doc;
        EXPECT_EQ(doc.range, 1000);
        EXPECT_EQ(doc.mouseMode, 6);
        EXPECT_DOUBLE_EQ(doc.ku, 2.2);
        EXPECT_EQ(doc.gain, 3);
        EXPECT_EQ(doc.averaging, 64);
        EXPECT_EQ(doc.cursor1.position, 312.5);
        EXPECT_EQ(doc.cursor2.position, 0.005);
        EXPECT_EQ(doc.slots[0].offsetY, 7);
        EXPECT_EQ(doc.slots[1].offsetY, -17);
        EXPECT_EQ(doc.slots[2].offsetY, 200);
        EXPECT_TRUE(doc.showMarkers);
        EXPECT_FALSE(doc.approximation);
        EXPECT_TRUE(doc.velocityMode);
        EXPECT_TRUE(doc.returnLossMode);
    }
    ExpectKeys(IniPath(), {{"SCALE", "6"}, {"MOUSE", "6"}, {"VFACTOR", "2200"}, {"GAIN", "3"},
                           {"AVERAGE", "64"},
                           {"CURSOR1", "312500"}, {"CURSOR2", "5"}, {"Y_P2", "-17"}, {"MARKER", "1"},
                           {"APPOXIMATION", "0"}, {"SPEED", "1"}, {"RL", "1"}, {"OPEN", "/data/traces/"},
                           {"TWOSCREEN", "1"}});
    // Saving updates the file in place of starting a new one, so a section the document does not
    // use keeps its keys.
    platform::IniFile ini;
    ASSERT_TRUE(ini.Load(IniPath()));
    EXPECT_EQ(ini.ReadString("Other", "keep", ""), "me");
}

TEST_F(Settings, ThousandthsAreTruncatedButTypedValuesSurvive)
{
    // Each row gives the values set, the text expected in the file and the values read back.
    // Truncation needs care: 1.001 * 1000 comes out just below 1001 in binary, and a bare cut
    // would store 1000. NaN is stored as the default KU. The position 1e300 stops at 4294967295,
    // the largest unsigned 32-bit number, which would mean 4294967.295 and is brought down to
    // 128000 on reading.
    const struct {
        double ku, cursor;
        const char *vfactor, *cursorText;
        double kuBack, cursorBack;
    } cases[] = {
        {1.5, 0.0009, "1500", "0", 1.5, 0},                 // below 0.001 is lost
        {1.0019, 12.3456, "1001", "12345", 1.001, 12.345},  // more decimals are cut, not rounded
        {1.001, 0.001, "1001", "1", 1.001, 0.001},          // a typed three-decimal value comes back as typed
        {2.023, 1000, "2023", "1000000", 2.023, 1000},
        {1.5, -3, "1500", "0", 1.5, 0},                     // a negative position would read back huge
        // Past the longest range: read back at its end.
        {std::numeric_limits<double>::quiet_NaN(), 1e300, "1500", "4294967295", 1.5, 128000},
    };
    for (const auto& c : cases) {
        {
            CVelmarDoc doc;
            // Each round starts from the file the previous one left, so all values that matter are
            // set again.
            doc.range = 128000;
            doc.ku = c.ku; // a direct write, as views do
            doc.cursor1.position = c.cursor;
        }
        ExpectKeys(IniPath(), {{"VFACTOR", c.vfactor}, {"CURSOR1", c.cursorText}});
        CVelmarDoc back;
        EXPECT_DOUBLE_EQ(back.ku, c.kuBack) << c.vfactor;
        EXPECT_DOUBLE_EQ(back.cursor1.position, c.cursorBack) << c.cursorText;
    }
}

TEST_F(Settings, OddValuesGiveAUsableDocument)
{
    // Bad values are handled in two ways. A KU that is zero or no number, or an index outside 0 to
    // 13, gives the default, while a numeric offset is limited to -200 … 200: 100000 becomes 200,
    // but "x7" becomes 0. Index 13 is the last valid one, 15.625 * 8192 = 128000.
    const struct {
        const char* line;
        double range, ku;
        int offset1;
    } cases[] = {
        {"VFACTOR=0", 15.625, 1.5, 0},
        {"VFACTOR=abc", 15.625, 1.5, 0},
        {"VFACTOR=", 15.625, 1.5, 0},
        {"SCALE=14", 15.625, 1.5, 0},
        {"SCALE=-1", 15.625, 1.5, 0},
        {"SCALE=13", 128000, 1.5, 0},
        {"SCALE=99999999999999", 15.625, 1.5, 0},
        {"Y_P1=100000", 15.625, 1.5, 200},
        {"Y_P1=-2147483648", 15.625, 1.5, -200},
        {"Y_P1=x7", 15.625, 1.5, 0},
    };
    for (const auto& c : cases) {
        // Replaces the full file that the previous document wrote on closing, so each round sees a
        // single key.
        WriteIni(std::string("[Zaltor]\n") + c.line + "\n");
        CVelmarDoc doc;
        EXPECT_EQ(doc.range, c.range) << c.line;
        EXPECT_DOUBLE_EQ(doc.ku, c.ku) << c.line;
        EXPECT_EQ(doc.slots[0].offsetY, c.offset1) << c.line;
    }
}

TEST_F(Settings, MouseModeOutsideTheMenuReadsAsMagnifier)
{
    // The valid modes have a gap: 3 and 4 lie between accepted numbers yet fall back to Zoom, so a
    // plain check of lowest and highest would not do.
    const struct {
        const char* text;
        std::int32_t mode;
    } cases[] = {
        {"0", mousemode::Zoom},    {"1", mousemode::Cursor1}, {"2", mousemode::Cursor2},
        {"5", mousemode::Memory1}, {"6", mousemode::Memory2}, {"7", mousemode::Memory3},
        {"3", mousemode::Zoom},    {"4", mousemode::Zoom},    {"8", mousemode::Zoom},
        {"-1", mousemode::Zoom},   {"abc", mousemode::Zoom},
    };
    for (const auto& c : cases) {
        WriteIni(std::string("[Zaltor]\nMOUSE=") + c.text + "\n");
        CVelmarDoc doc;
        EXPECT_EQ(doc.mouseMode, c.mode) << c.text;
    }
}

TEST_F(Settings, BinaryOrEmptyFileReadsAsDefaultsAndIsRewritten)
{
    std::string binary;
    // 151 is odd, so the low byte runs through all 256 values before it repeats. The 600 bytes
    // thus hold zeros, line breaks and invalid UTF-8 alike.
    for (int i = 0; i < 600; ++i)
        binary.push_back(static_cast<char>((i * 151 + 7) & 0xFF));
    // The last two are a byte order mark alone and a single zero byte, which needs the counted
    // constructor because a literal would end at it.
    const std::string contents[] = {std::string(), binary, std::string("\xEF\xBB\xBF"), std::string(1, '\0')};
    for (const std::string& content : contents) {
        WriteIni(content);
        {
            CVelmarDoc doc;
            EXPECT_EQ(doc.range, 15.625);
            EXPECT_EQ(doc.ku, 1.5);
            // Must differ from the default 1.5, or the second document could not tell a saved
            // value from an unreadable file.
            doc.ku = 2.0;
        }
        CVelmarDoc back;
        EXPECT_EQ(back.ku, 2.0);
    }
}

// The exit's write of the settings says why it failed and leaves the old file as it was (the
// application names the reason to the operator).
TEST_F(Settings, FailedWriteSaysWhyAndLeavesTheOldFile)
{
    namespace fs = std::filesystem;
    // prepare spoils the folder and returns the one to use for settings. stopsRootToo is false
    // where only permission bits stand in the way, since root passes those.
    struct Case {
        const char* name;
        std::function<std::string(const std::string& folder)> prepare; // gives the settings folder
        const char* reason;
        bool fullDisk = false;
        bool stopsRootToo = true;
    };
    const Case cases[] = {
        {"read-only file",
         [](const std::string& f) {
             chmod((f + "param.ini").c_str(), 0444);
             return f;
         },
         "файл только для чтения"},
        {"folder removed",
         [](const std::string& f) {
             // The returned folder has just been deleted, while the param.ini compared later stays
             // in its parent.
             fs::create_directory(f + "bin");
             fs::remove(f + "bin");
             return f + "bin/";
         },
         "папка не найдена"},
        {"full disk", [](const std::string& f) { return f; }, "превышен допустимый размер файла", true},
        {"read-only folder",
         [](const std::string& f) {
             // The file itself stays writable here; it is the folder that takes no new entries.
             chmod(f.c_str(), 0555);
             return f;
         },
         "нет прав на запись", false, false},
        {"unreadable file",
         [](const std::string& f) {
             // Write permission alone is not enough: the save has to read the old keys in order to
             // keep them, so it refuses.
             chmod((f + "param.ini").c_str(), 0200);
             return f;
         },
         "файл не удается прочитать, и перезапись стерла бы его содержимое", false, false},
    };
    const std::string old = "[Zaltor]\r\nVFACTOR=2000\r\nOPEN=/x/\r\n";
    // The settings stay beside the "executable" even where it could not write: never the user's own.
    platform::SetWritableCheckForTests([](const std::string&) { return true; });
    for (const Case& c : cases) {
        if (!testsupport::FailureCaseRuns(c.name, c.fullDisk, c.stopsRootToo))
            continue;
        TempDir folder;
        // Has to come before prepare, which may lock the file or the folder.
        WriteBytes(folder.File("param.ini"), old);
        ExecutableDirScope settings(c.prepare(folder.Path()));
        platform::WriteResult result;
        {
            CVelmarDoc doc;
            doc.ku = 3.0;
            // Otherwise closing the document would save a second time, and in the full disk case
            // that write would run outside RunOnFullDisk and replace the old file.
            doc.saveSettingsOnClose = false;
            // Only the error number leaves RunOnFullDisk, and the result is rebuilt from it to get
            // the reason text.
            result = c.fullDisk ? platform::WriteResult::FromErrno(testsupport::RunOnFullDisk(
                                      [&] { return doc.SaveSettings().SystemError(); }))
                                : doc.SaveSettings();
        }
        // Permissions are given back before the checks, because the write-only file could not be
        // read otherwise.
        chmod(folder.Path().c_str(), 0755);
        chmod(folder.File("param.ini").c_str(), 0644);
        EXPECT_EQ(result.Reason(), c.reason) << c.name;
        EXPECT_EQ(ReadBytes(folder.File("param.ini")), old) << c.name;
        // One entry means that the failed save left no temporary file beside param.ini.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1) << c.name;
    }
    platform::SetWritableCheckForTests({});
}

// The owners' writes at exit hand their outcome to the document, which keeps the first failure.
TEST_F(Settings, DocumentKeepsTheFirstFailedWrite)
{
    CVelmarDoc doc;
    doc.saveSettingsOnClose = false;
    EXPECT_TRUE(doc.SettingsWriteFailure().Ok());
    doc.NoteSettingsWrite({});
    doc.NoteSettingsWrite(platform::WriteResult::FromErrno(ENOSPC));
    doc.NoteSettingsWrite(platform::WriteResult::FromErrno(EACCES));
    // Neither the later EACCES nor this success may displace the ENOSPC noted first.
    doc.NoteSettingsWrite({});
    EXPECT_EQ(doc.SettingsWriteFailure().Reason(), "диск заполнен");
}

// A KU that only a site editor set is never saved: the operator's KU is.
TEST_F(Settings, KuBorrowedByASiteEditorIsNotSaved)
{
    CVelmarDoc doc;
    doc.ku = 2.1;
    // While this holds a value, SaveSettings stores it in place of ku: 2100 is written although ku
    // is 1.87. Once it is reset, ku counts again and 1870 is written.
    doc.kuBeforeSiteEdit = 2.1;
    doc.ku = 1.87;
    ASSERT_TRUE(doc.SaveSettings());
    ExpectKeys(IniPath(), {{"VFACTOR", "2100"}});
    doc.kuBeforeSiteEdit.reset();
    ASSERT_TRUE(doc.SaveSettings());
    ExpectKeys(IniPath(), {{"VFACTOR", "1870"}});
}
