// Settings that cannot be written at exit are named in one box with the file and the reason; the
// old file stays as it was.
#include "app/VelmarApp.h"
#include "core/document/VelmarDoc.h"
#include "platform/Paths.h"
#include "platform/qt/Dialogs.h"
#include "support/TempDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct ExitCase {
    const char* name;
    std::function<void(const std::string& folder)> spoil; // while the program runs
    const char* reason;
};

} // namespace

TEST(Exit, SettingsThatCannotBeWrittenAreNamedInOneBox)
{
    namespace fs = std::filesystem;
    const ExitCase cases[] = {
        {"read-only file", [](const std::string& f) { chmod((f + "param.ini").c_str(), 0444); },
         "файл только для чтения"},
        {"folder removed", [](const std::string& f) { fs::remove_all(f); }, "папка не найдена"},
    };
    const std::string old = "[Zaltor]\r\nVFACTOR=2000\r\n";
    // The settings stay beside the "executable" even where it cannot write: never the user's own.
    platform::SetWritableCheckForTests([](const std::string&) { return true; });
    for (const ExitCase& c : cases) {
        testsupport::TempDir dir;
        const std::string folder = dir.File("bin/");
        fs::create_directory(folder);
        testsupport::WriteBytes(folder + "param.ini", old);
        platform::SetExecutableDirForTests(folder);
        platform::ScriptedDialogs dialogs;
        platform::ScopedDialogs scoped(dialogs);
        {
            CVelmarApp app;
            ASSERT_TRUE(app.InitInstance(false));
            app.Document()->ku = 3.0;
            c.spoil(folder);
            app.ExitInstance(true);
        }
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
        EXPECT_EQ(dialogs.messages[0].text, "Настройки не сохранены.\nНе удалось записать файл «" + folder +
                                                "param.ini»: " + c.reason + ".")
            << c.name;
        EXPECT_EQ(dialogs.messages[0].caption, "Ошибка");
        if (fs::exists(folder)) {
            chmod((folder + "param.ini").c_str(), 0644);
            EXPECT_EQ(testsupport::ReadBytes(folder + "param.ini"), old) << c.name;
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1) << c.name;
        } else {
            EXPECT_FALSE(fs::exists(dir.File("bin"))) << "the folder is not made again";
        }
    }

    // After a signal nobody may be there to close a box: stderr only.
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir.File("param.ini"), old);
    platform::SetExecutableDirForTests(dir.Path());
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs scoped(dialogs);
    {
        CVelmarApp app;
        ASSERT_TRUE(app.InitInstance(false));
        chmod(dir.File("param.ini").c_str(), 0444);
        app.ExitInstance(false);
    }
    EXPECT_TRUE(dialogs.messages.empty());
    // And an exit that could write says nothing.
    chmod(dir.File("param.ini").c_str(), 0644);
    {
        CVelmarApp app;
        ASSERT_TRUE(app.InitInstance(false));
        app.ExitInstance(true);
    }
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_NE(testsupport::ReadBytes(dir.File("param.ini")).find("TWOSCREEN=0"), std::string::npos);
    platform::SetExecutableDirForTests("");
    platform::SetWritableCheckForTests({});
}
