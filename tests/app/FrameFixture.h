#pragma once
#include "app/MainFrame.h"
#include "core/document/VelmarDoc.h"
#include "platform/Paths.h"
#include "platform/qt/Shell.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A document and a main frame whose settings live in a temporary folder; shell calls are recorded.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetExecutableDirForTests(dir.Path());
        platform::SetShellOpenHookForTests([this](const std::string& target) {
            opened.push_back(target);
            return true;
        });
    }

    void TearDown() override
    {
        frame.reset();
        doc.reset();
        platform::SetShellOpenHookForTests({});
        platform::SetExecutableDirForTests("");
    }

    // A shown frame whose client area (below the menu) is w × h.
    void MakeFrame(int w = 1000, int h = 800)
    {
        doc = std::make_unique<CVelmarDoc>();
        frame = std::make_unique<CMainFrame>(*doc);
        frame->InitialUpdateFrame();
        frame->resize(w, h);
        frame->show();
        QApplication::processEvents();
        ResizeClient(w, h);
    }

    void ResizeClient(int w, int h)
    {
        // The menu bar's height is known only once it is laid out: settle twice.
        for (int i = 0; i < 3 && frame->ClientSize() != QSize(w, h); ++i) {
            const QSize extra = frame->size() - frame->ClientSize();
            frame->resize(w + extra.width(), h + extra.height());
            QApplication::processEvents();
        }
        ASSERT_EQ(frame->ClientSize(), QSize(w, h));
    }

    void Trigger(int id)
    {
        QAction* action = frame->Action(id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        QApplication::processEvents();
    }

    // Lets the event loop go idle once, as it does between the operator's actions.
    static void RunIdle()
    {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }

    static bool Open(const QWidget* pane)
    {
        return pane->isVisible() && pane->width() > 0 && pane->height() > 0;
    }

    testsupport::TempDir dir;
    std::vector<std::string> opened;
    std::unique_ptr<CVelmarDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};
