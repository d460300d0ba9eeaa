#pragma once
#include "core/document/VelmarDoc.h"
#include "panels/library/FormMemory.h"
#include "platform/Paths.h"
#include "platform/qt/Dialogs.h"
#include "support/RecordingView.h"
#include "support/TempDir.h"
#include "support/TraceFixtures.h"

#include <QApplication>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// A document on a fresh settings folder whose default reflectogram folder (Save/) a test fills
// before Start() makes the library panel, with scripted dialogs and a view recording the hints.
class FormMemoryTest : public ::testing::Test {
protected:
    ~FormMemoryTest() override
    {
        panel.reset();
        doc.reset();
        platform::SetExecutableDirForTests("");
    }

    std::string Folder() const { return dir.Path() + "Save/"; }

    void Put(const std::string& name, const TraceHeader& header = testsupport::SampleHeader(),
             const TraceSamples& samples = testsupport::RampSamples(), const std::string& folder = {})
    {
        testsupport::WriteTdr((folder.empty() ? Folder() : folder) + name, header, samples);
    }

    // Makes the panel, sizes and shows it and runs its initial update.
    void Start(int width = 1200, int height = 500)
    {
        panel = std::make_unique<CFormMemory>();
        doc->AddView(panel.get());
        doc->AddView(&hints);
        panel->resize(width, height);
        panel->OnInitialUpdate();
        panel->show();
        QApplication::processEvents();
    }

    // Index of the listed file `name`, -1 when it is not listed.
    int Row(const std::string& name)
    {
        CReportCtrl& list = panel->FileList();
        for (int row = 0; row < list.GetRowCount(); ++row)
            if (list.GetCellTextUtf8(row, 1) == name)
                return row;
        return -1;
    }

    // Selects only that row, as a click does.
    void Select(const std::string& name)
    {
        const int row = Row(name);
        ASSERT_GE(row, 0) << name;
        panel->FileList().clearSelection();
        panel->FileList().SetRowSelected(row, true);
    }

    std::string Cell(int row, int column) { return panel->FileList().GetCellTextUtf8(row, column); }
    TraceSlot& Slot(int k) { return doc->slots[static_cast<std::size_t>(k)]; }

    platform::CommandUi State(int id)
    {
        platform::CommandUi ui;
        EXPECT_TRUE(panel->OnUpdateCommandUi(id, ui)) << id;
        return ui;
    }

    testsupport::TempDir dir;
    bool dirSet = (platform::SetExecutableDirForTests(dir.Path()),
                   std::filesystem::create_directory(dir.Path() + "Save"), true);
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs scopedDialogs{dialogs};
    std::unique_ptr<CVelmarDoc> doc = std::make_unique<CVelmarDoc>();
    std::unique_ptr<CFormMemory> panel;
    testsupport::RecordingView hints;
};
