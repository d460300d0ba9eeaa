#pragma once
#include "platform/CommandUi.h"

#include <memory>

class CMainFrame;
class CVelmarDoc;

// The application: one document and one main frame for the program's life.
class CVelmarApp : public platform::CommandTarget {
public:
    CVelmarApp();
    ~CVelmarApp() override; // the frame goes first, then the document (each writes its keys)
    CVelmarApp(const CVelmarApp&) = delete;
    CVelmarApp& operator=(const CVelmarApp&) = delete;

    // Creates the document (reading param.ini) and the frame, runs the panels' initial update and,
    // when `show` is set, shows the frame maximised.
    bool InitInstance(bool show = true);

    CVelmarDoc* Document() const { return document.get(); }
    CMainFrame* MainFrame() const { return frame.get(); }

    bool OnCommand(int id) override;
    bool OnUpdateCommandUi(int id, platform::CommandUi& ui) override;

    void OnAppAbout();

private:
    std::unique_ptr<CVelmarDoc> document;
    std::unique_ptr<CMainFrame> frame;
};
