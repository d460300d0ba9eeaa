// The frame's measurement file commands.
#include "app/MainFrame.h"

#include "core/document/Hints.h"
#include "core/document/MeasurementState.h"
#include "core/document/VelmarDoc.h"
#include "panels/base/WriteFailure.h"
#include "panels/library/FormMemory.h"
#include "panels/library/GridPage.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/qt/Dialogs.h"

namespace {
// Saves the document's measurement state to a file chosen by the user and restores it from one,
// keeping the last path used in the settings profile. Saving captures the document together with
// the grid path held by the library panel. Opening goes through OpenMeasurementFile, which reads
// the file, restores the document, hands the grid back to the panel and then refreshes the views.
constexpr const char* kSection = "Zaltor";
constexpr const char* kRecentKey = "LAST_MEASUREMENT";
constexpr const char* kFilter = "Измерение (*.ondm)";

void Remember(CVelmarDoc& doc, const std::string& path)
{
    // The write's result goes to the document, so a failed settings write does not stop the save
    // or open that led here.
    doc.NoteSettingsWrite(platform::WriteProfilePath(kSection, kRecentKey, path, CVelmarDoc::SettingsPath()));
}
} // namespace

std::string CMainFrame::RecentMeasurement() const
{
    return platform::ReadProfilePath(kSection, kRecentKey, "", CVelmarDoc::SettingsPath());
}

void CMainFrame::SaveMeasurement()
{
    auto* doc = dynamic_cast<CVelmarDoc*>(&document);
    if (doc == nullptr)
        return;
    platform::FileDialogRequest request;
    request.title = "Сохранить измерение";
    request.filters = {{kFilter, "*.ondm"}};
    const std::string recent = RecentMeasurement();
    request.initialFolder = recent.empty() ? platform::DefaultFolder() : platform::FolderOf(recent);
    request.defaultExtension = "ondm";
    request.confirmOverwrite = true;
    const std::optional<std::string> chosen = platform::CurrentDialogs().GetSaveFileName(this, request);
    if (!chosen)
        return;
    // Captured after the dialog closes, so cancelling costs nothing; the applied grid path comes
    // from the panel and is passed in separately.
    const Measurement m = CaptureMeasurement(*doc, formMemory->Grid().AppliedGridPath());
    // A failed write leaves the previously remembered path in place.
    if (ReportWriteFailure(this, *chosen, WriteMeasurement(*chosen, m), "Измерение не сохранено."))
        Remember(*doc, *chosen);
}

void CMainFrame::OpenMeasurement()
{
    platform::FileDialogRequest request;
    request.title = "Открыть измерение";
    request.filters = {{kFilter, "*.ondm"}};
    const std::string recent = RecentMeasurement();
    request.initialFolder = recent.empty() ? platform::DefaultFolder() : platform::FolderOf(recent);
    if (const std::optional<std::string> chosen = platform::CurrentDialogs().GetOpenFileName(this, request))
        OpenMeasurementFile(*chosen);
}

bool CMainFrame::OpenMeasurementFile(const std::string& path)
{
    auto* doc = dynamic_cast<CVelmarDoc*>(&document);
    if (doc == nullptr || path.empty())
        return false;
    // Read completely before the document is touched, so an unreadable file leaves the current
    // state as it was.
    const std::optional<Measurement> m = ReadMeasurement(path);
    if (!m) {
        platform::CurrentDialogs().MessageBox(this, "Не удалось открыть измерение «" + path + "»: это не файл измерения или он не читается.",
                                              "Открыть измерение", platform::MsgIcon::Error, platform::MsgButtons::Ok);
        return false;
    }
    const RestoreOutcome outcome = RestoreMeasurement(*doc, *m);
    // Must follow the restore, since gridInUse is read from the restored document; when it is
    // false the panel gets an empty path.
    formMemory->Grid().AdoptAppliedGrid(doc->gridInUse ? m->gridPath : std::string());
    Remember(*doc, path);
    doc->UpdateAllViews(nullptr, hint::Range);
    doc->UpdateAllViews(nullptr, hint::SpeedUnit);
    doc->UpdateAllViews(nullptr, hint::Traces);
    doc->UpdateAllViews(nullptr, hint::General);
    // Shown after the view updates, so the restored state is already announced when the box opens;
    // a warning here still counts as success.
    if (const std::string text = RestoreMessage(outcome); !text.empty())
        platform::CurrentDialogs().MessageBox(this, text, "Открыть измерение", platform::MsgIcon::Warning,
                                              platform::MsgButtons::Ok);
    return true;
}
