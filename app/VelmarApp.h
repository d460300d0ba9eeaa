#pragma once
#include "app/CommandLine.h"
#include "platform/CommandUi.h"

#include <memory>

class CMainFrame;
class CVelmarDoc;

// The application: one document and one main frame for the program's life.
class CVelmarApp : public platform::CommandTarget {
public:
    CVelmarApp();
    ~CVelmarApp() override; // ExitInstance(false) unless it ran

    CVelmarApp(const CVelmarApp&) = delete;
    CVelmarApp& operator=(const CVelmarApp&) = delete;

    // The installed desktop entry is share/applications/ondrix.desktop.
    static constexpr const char* kDesktopFileName = "ondrix";

    // Names the program to the desktop (entry and icon), creates the document (reading param.ini)
    // and the frame, runs the panels' initial update and, when `show` is set, shows the frame
    // maximised.
    // Then opens what the command line named (see SetStartupOpen).
    bool InitInstance(bool show = true);
    // Lets the frame go, then the document, each writing its keys to param.ini. A write that failed
    // is named on stderr and, when `tellOperator`, in one message box (not after a signal: nobody
    // may be there to close it).
    void ExitInstance(bool tellOperator);

    // The folder and reflectograms named on the command line, checked, with the problems found;
    // set before InitInstance.
    void SetStartupOpen(StartupOpen open) { startupOpen = std::move(open); }
    const StartupOpen& GetStartupOpen() const { return startupOpen; }

    CVelmarDoc* Document() const { return document.get(); }
    CMainFrame* MainFrame() const { return frame.get(); }

    bool OnCommand(int id) override;
    bool OnUpdateCommandUi(int id, platform::CommandUi& ui) override;

    void OnAppAbout();

private:
    // The library opens the start-up folder and switches the start-up traces into their slots.
    void OpenStartupTraces();
    // One message box for every path that could not be opened.
    void ReportStartupProblems();

    StartupOpen startupOpen;
    std::unique_ptr<CVelmarDoc> document;
    std::unique_ptr<CMainFrame> frame;
};
