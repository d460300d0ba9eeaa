#pragma once
#include "core/document/VelmarDoc.h"
#include "panels/graph/FormDraw.h"
#include "platform/Paths.h"
#include "support/RecordingView.h"
#include "support/TempDir.h"
#include "support/TraceFixtures.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace platform {
inline void PrintTo(const Point& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
} // namespace platform

// A document on a fresh settings folder with the main graph attached (not yet initialised) and a
// view that records the hints the document sends.
class FormDrawTest : public ::testing::Test {
  protected:
    FormDrawTest()
    {
        doc->AddView(panel.get());
        doc->AddView(&hints);
    }
    ~FormDrawTest() override
    {
        panel.reset();
        doc.reset();
        platform::SetExecutableDirForTests("");
    }

    // Sizes and shows the panel and runs its initial update.
    void Start(int width = 1200, int height = 700)
    {
        panel->resize(width, height);
        panel->OnInitialUpdate();
        panel->show();
        QApplication::processEvents();
    }

    // Shows slot k with the given samples, recorded at `sampleStep` positions per sample.
    TraceSlot& Show(int k, const TraceSamples& samples, double sampleStep = 0.25)
    {
        TraceSlot& slot = doc->slots[static_cast<std::size_t>(k)];
        slot.shown = true;
        slot.samples = samples;
        slot.sampleStep = sampleStep;
        slot.name = "trace" + std::to_string(k + 1);
        return slot;
    }

    static TraceSamples Constant(int value)
    {
        TraceSamples s{};
        s.fill(static_cast<std::int8_t>(value));
        return s;
    }

    void Refresh(long hint = hint::General) { doc->UpdateAllViews(nullptr, hint); }

    CArrPoints& Series(int index) { return *panel->Plot().GetSeries(index); }
    std::string Cell(int row, int column) { return panel->Table().GetCellTextUtf8(row, column); }

    testsupport::TempDir dir;
    bool dirSet = (platform::SetExecutableDirForTests(dir.Path()), true);
    std::unique_ptr<CVelmarDoc> doc = std::make_unique<CVelmarDoc>();
    std::unique_ptr<CFormDraw> panel = std::make_unique<CFormDraw>();
    testsupport::RecordingView hints;
};
