#include "platform/qt/AppStyle.h"

#include <QApplication>
#include <gtest/gtest.h>

// Widget tests need one QApplication for the whole run; CTest sets QT_QPA_PLATFORM=offscreen. The
// widgets wear the program's own style.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::UseAppStyle();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
