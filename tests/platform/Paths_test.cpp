#include "platform/Paths.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include "support/WinShims.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ScopedEnv;

// An executable folder bin/ under a temporary root, user folders cfg/ and data/ beside it.
class UserFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(bin);
        platform::SetExecutableDirForTests(bin);
#ifdef _WIN32
        // The known folders do not move with a variable: the same places stand in for them.
        platform::SetUserFoldersForTests(root.File("cfg/ondrix/"), root.File("data/ondrix/Save/"));
#endif
    }
    void TearDown() override
    {
        platform::SetExecutableDirForTests("");
        platform::SetUserFoldersForTests("", "");
        platform::SetWritableCheckForTests({});
    }
    void Writable(bool writable)
    {
        platform::SetWritableCheckForTests([writable](const std::string&) { return writable; });
    }

    testsupport::TempDir root;
    const std::string bin = root.File("bin/");
    ScopedEnv config{"XDG_CONFIG_HOME", root.File("cfg")};
    ScopedEnv data{"XDG_DATA_HOME", root.File("data")};
};

TEST_F(UserFolders, WritableExecutableFolderKeepsEverythingBesideIt)
{
    Writable(true);
    EXPECT_FALSE(platform::UsesUserFolders());
    EXPECT_EQ(platform::SettingsFile(), bin + "param.ini");
    EXPECT_EQ(platform::DefaultFolder(), bin + "Save/");
    // Nothing to seed from: the folder is not made.
    EXPECT_TRUE(platform::PrepareFolders({platform::InstalledSamplesFolder(), root.File("nosrc/")}));
    EXPECT_FALSE(fs::exists(root.File("cfg")));
    EXPECT_FALSE(fs::exists(root.File("data")));
    EXPECT_FALSE(fs::exists(bin + "Save"));
}

// A build tree (or a copy of one) seeds Save/ beside itself from the source tree's samples.
TEST_F(UserFolders, BuildTreeSeedsFromTheSourceSamples)
{
    Writable(true);
    const std::string source = root.File("src/samples/");
    fs::create_directories(source);
    testsupport::WriteBytes(source + "b.tdr", "bbb");
    ASSERT_TRUE(platform::PrepareFolders({platform::InstalledSamplesFolder(), source}));
    EXPECT_EQ(testsupport::ReadBytes(bin + "Save/b.tdr"), "bbb");
    EXPECT_FALSE(fs::exists(root.File("data")));
}

TEST_F(UserFolders, ReadOnlyExecutableFolderUsesTheXdgFolders)
{
    Writable(false);
    EXPECT_TRUE(platform::UsesUserFolders());
    EXPECT_EQ(platform::SettingsFile(), root.File("cfg/ondrix/param.ini"));
    EXPECT_EQ(platform::DefaultFolder(), root.File("data/ondrix/Save/"));
    EXPECT_TRUE(platform::PrepareFolders({platform::InstalledSamplesFolder()}));
    EXPECT_TRUE(fs::is_directory(root.File("cfg/ondrix")));
    EXPECT_TRUE(fs::is_directory(root.File("data/ondrix/Save")));
}

TEST_F(UserFolders, UnsetOrRelativeXdgFoldersFallBackToHome)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows takes the user's folders from the shell's known folders, not from XDG variables";
#endif
    Writable(false);
    ScopedEnv home("HOME", root.File("home"));
    ScopedEnv relative("XDG_CONFIG_HOME", "cfg");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::SettingsFile(), root.File("home/.config/ondrix/param.ini"));
    EXPECT_EQ(platform::DefaultFolder(), root.File("home/.local/share/ondrix/Save/"));
}

// An installed copy uses the user's folders even where it could write (root running it), and seeds
// the default folder with the samples once: samples the user deleted do not come back.
TEST_F(UserFolders, InstalledCopySeedsTheDefaultFolderOnce)
{
    Writable(true);
#ifdef _WIN32
    // The setup puts the samples beside the program and leaves its mark there.
    const std::string samples = bin + "samples/";
    testsupport::WriteBytes(bin + "ondrix.installed", "");
#else
    const std::string samples = root.File("share/ondrix/samples/");
#endif
    fs::create_directories(samples);
    testsupport::WriteBytes(samples + "a.tdr", "aaa");
    testsupport::WriteBytes(samples + "cables.tku", "ku");
#ifdef _WIN32
    EXPECT_EQ(platform::InstalledSamplesFolder(), samples);
#else
    EXPECT_EQ(platform::InstalledSamplesFolder(), bin + "../share/ondrix/samples/");
#endif
    EXPECT_TRUE(platform::UsesUserFolders());

    ASSERT_TRUE(platform::PrepareFolders({platform::InstalledSamplesFolder(), root.File("src/")}));
    const std::string save = root.File("data/ondrix/Save/");
    EXPECT_EQ(testsupport::ReadBytes(save + "a.tdr"), "aaa");
    EXPECT_EQ(testsupport::ReadBytes(save + "cables.tku"), "ku");

    fs::remove(save + "a.tdr");
    testsupport::WriteBytes(save + "cables.tku", "mine");
    ASSERT_TRUE(platform::PrepareFolders({platform::InstalledSamplesFolder(), root.File("src/")}));
    EXPECT_FALSE(fs::exists(save + "a.tdr"));
    EXPECT_EQ(testsupport::ReadBytes(save + "cables.tku"), "mine");
    // No seeding leftovers beside the default folder.
    for (const auto& entry : fs::directory_iterator(root.File("data/ondrix")))
        EXPECT_EQ(entry.path().filename(), "Save");
}

// A first start seeds a default folder that stands there empty; with settings kept it is the user's.
TEST_F(UserFolders, FirstStartSeedsAnEmptyDefaultFolder)
{
    Writable(false);
    const std::string source = root.File("src/samples/");
    fs::create_directories(source);
    testsupport::WriteBytes(source + "b.tdr", "bbb");
    const std::string save = platform::DefaultFolder();
    fs::create_directories(save);
    ASSERT_TRUE(platform::PrepareFolders({source}));
    EXPECT_EQ(testsupport::ReadBytes(save + "b.tdr"), "bbb");

    fs::remove(save + "b.tdr");
    testsupport::WriteBytes(platform::SettingsFile(), "[main]\n");
    ASSERT_TRUE(platform::PrepareFolders({source}));
    EXPECT_TRUE(fs::is_directory(save));
    EXPECT_TRUE(fs::is_empty(save));
}

// The real permission check, without the test hook.
TEST_F(UserFolders, RealPermissionsDecide)
{
    platform::SetWritableCheckForTests({});
    EXPECT_FALSE(platform::UsesUserFolders());
    if (geteuid() == 0)
        GTEST_SKIP() << kModeBitsDoNotHold;
    chmod(bin.c_str(), 0555);
    const bool user = platform::UsesUserFolders();
    chmod(bin.c_str(), 0755);
    EXPECT_TRUE(user);
}

} // namespace
