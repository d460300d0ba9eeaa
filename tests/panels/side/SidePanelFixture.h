#pragma once
#include "controls/ButtonSpin.h"
#include "controls/HSpin.h"
#include "core/document/VelmarDoc.h"
#include "platform/Paths.h"
#include "support/RecordingView.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// A document on a fresh settings folder with one side panel attached (not yet initialised) and a
// view that records the hints the document sends.
template <class Panel> class SidePanelTest : public ::testing::Test {
protected:
    SidePanelTest()
    {
        doc->AddView(panel.get());
        doc->AddView(&hints);
    }
    ~SidePanelTest() override
    {
        panel.reset();
        doc.reset();
        platform::SetExecutableDirForTests("");
    }

    // Sizes and shows the panel and runs its initial update and a first refresh, as the frame does.
    void Start(int width, int height)
    {
        panel->resize(width, height);
        panel->OnInitialUpdate();
        panel->show();
        QApplication::processEvents();
        Refresh();
        hints.hints.clear();
    }

    TraceSlot& Show(int k, int value, double sampleStep = 0.25)
    {
        TraceSlot& slot = doc->slots[static_cast<std::size_t>(k)];
        slot.shown = true;
        slot.samples.fill(static_cast<std::int8_t>(value));
        slot.sampleStep = sampleStep;
        return slot;
    }

    void Refresh(long hint = hint::General) { doc->UpdateAllViews(nullptr, hint); }

    // Types into a spin field and commits with Enter.
    static void TypeInto(CHSpin* field, const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c)
            QTest::keyClick(field, *c);
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
    }

    static void ClickButton(CHSpin* field, int button)
    {
        QTest::mouseClick(field->GetButton(button), Qt::LeftButton);
    }

    testsupport::TempDir dir;
    bool dirSet = (platform::SetExecutableDirForTests(dir.Path()), true);
    std::unique_ptr<CVelmarDoc> doc = std::make_unique<CVelmarDoc>();
    std::unique_ptr<Panel> panel = std::make_unique<Panel>();
    testsupport::RecordingView hints;
};

// A wheel turn over the middle of `target` as the window system delivers it, so that it travels up
// from a child.
inline void SendWheel(QWidget* target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel);
}
