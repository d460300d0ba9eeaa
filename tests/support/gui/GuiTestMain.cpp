#include "platform/qt/AppStyle.h"
#include "support/TempDir.h"

#include <QApplication>
#include <gtest/gtest.h>

// Widget tests need one QApplication for the whole run; CTest sets QT_QPA_PLATFORM=offscreen. The
// widgets wear the program's own style.
int main(int argc, char** argv)
{
    // Qt's runtime folder otherwise stays behind in /tmp under a fixed name.
    const testsupport::TempDir runtime;
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path()));
    QApplication app(argc, argv);
    platform::UseAppStyle();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
