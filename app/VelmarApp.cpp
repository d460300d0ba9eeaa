#include "app/VelmarApp.h"

#include "app/AboutDlg.h"
#include "app/Icons.h"
#include "app/MainFrame.h"
#include "core/document/VelmarDoc.h"
#include "panels/library/FormMemory.h"
#include "platform/qt/Dialogs.h"
#include "resources/Commands.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

CVelmarApp::CVelmarApp() = default;

CVelmarApp::~CVelmarApp()
{
    ExitInstance(false);
}

void CVelmarApp::ExitInstance(bool tellOperator)
{
    frame.reset();
    if (!document)
        return;
    document->NoteSettingsWrite(document->SaveSettings());
    document->saveSettingsOnClose = false;
    const platform::WriteResult failure = document->SettingsWriteFailure();
    document.reset();
    if (failure.Ok())
        return;
    const std::string text =
        "Настройки не сохранены.\n" + platform::WriteFailureText(CVelmarDoc::SettingsPath(), failure);
    std::fprintf(stderr, "ondrix: %s\n", text.c_str());
    if (tellOperator)
        platform::CurrentDialogs().MessageBox(nullptr, text, "Ошибка", platform::MsgIcon::Error,
                                              platform::MsgButtons::Ok);
}

bool CVelmarApp::InitInstance(bool show)
{
    // Before any window exists: Wayland compositors and docks match windows to the desktop entry by
    // this name when the window is created.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    document = std::make_unique<CVelmarDoc>();
    frame = std::make_unique<CMainFrame>(*document, this);
    frame->InitialUpdateFrame();
    if (show) {
        // Start at the screen's size so the first layout is not taken for a small window.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            frame->resize(screen->availableGeometry().size());
        frame->showMaximized();
        frame->repaint();
    }
    // The window's icon (eight pictures drawn in code) is not part of the first frame.
    if (show)
        QTimer::singleShot(0, frame.get(), [] { QApplication::setWindowIcon(icons::AppIcon()); });
    else
        QApplication::setWindowIcon(icons::AppIcon());
    OpenStartupTraces();
    // Over the shown window, from the running event loop, so that a SIGTERM while the box is open
    // still ends the program.
    if (show)
        QTimer::singleShot(0, frame.get(), [this] { ReportStartupProblems(); });
    else
        ReportStartupProblems();
    return true;
}

void CVelmarApp::OpenStartupTraces()
{
    CFormMemory* library = frame ? frame->FormMemory() : nullptr;
    if (frame && !startupOpen.measurement.empty()) {
        frame->OpenMeasurementFile(startupOpen.measurement);
        return;
    }
    if (startupOpen.Empty() || library == nullptr || startupOpen.folder.empty())
        return;
    library->OpenFolder(startupOpen.folder);
    for (int k = 0; k < kMaxStartupTraces; ++k) {
        const std::optional<StartupTrace>& trace = startupOpen.traces[static_cast<std::size_t>(k)];
        // The paths were checked a moment ago; a file that went away since is named in the box.
        if (trace && !library->ShowInSlot(k, trace->name))
            startupOpen.problems.push_back(trace->path + ": не удалось прочитать");
    }
}

void CVelmarApp::ReportStartupProblems()
{
    if (startupOpen.problems.empty())
        return;
    std::string text = "Не удалось открыть:";
    for (const std::string& problem : startupOpen.problems)
        text += "\n" + problem;
    platform::CurrentDialogs().MessageBox(frame.get(), text, "Ondrix", platform::MsgIcon::Warning,
                                          platform::MsgButtons::Ok);
}

bool CVelmarApp::OnCommand(int id)
{
    if (id != cmd::About)
        return false;
    OnAppAbout();
    return true;
}

bool CVelmarApp::OnUpdateCommandUi(int id, platform::CommandUi& /*ui*/)
{
    return id == cmd::About;
}

void CVelmarApp::OnAppAbout()
{
    CAboutDlg dialog(frame.get());
    dialog.exec();
}
