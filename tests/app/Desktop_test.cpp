#include "app/Icons.h"
#include "app/VelmarApp.h"
#include "platform/Paths.h"
#include "platform/qt/Dialogs.h"
#include "support/TempDir.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <set>

namespace {

// Docks and Wayland compositors match the window to ondrix.desktop by this name, and pick the
// window's icon by size: one picture each, 48 px (the icon theme's minimum) among them.
TEST(Desktop, ApplicationNamesItsEntryAndHasOneIconPicturePerSize)
{
    testsupport::TempDir dir;
    platform::SetExecutableDirForTests(dir.Path());
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs scoped(dialogs);
    {
        CVelmarApp app;
        ASSERT_TRUE(app.InitInstance(false));
        EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), "ondrix");
        const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
        std::set<int> widths;
        for (const QSize& size : sizes) {
            EXPECT_EQ(size.width(), size.height());
            EXPECT_TRUE(widths.insert(size.width()).second) << "twice: " << size.width();
        }
        EXPECT_EQ(widths, std::set<int>(std::begin(icons::kAppIconSizes), std::end(icons::kAppIconSizes)));
        EXPECT_EQ(widths.count(48), 1u);
    }
    platform::SetExecutableDirForTests("");
}

} // namespace
