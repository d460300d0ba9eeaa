// Random use of the whole window: a seeded stream of clicks, wheel turns, keys, commands, resizes
// and dialog answers on a temporary data folder, with the document's bounds and the folder's files
// checked after every action and param.ini read back at the end. A failure prints the seed and the
// actions so the run can be replayed exactly.
//
//   monkey [--actions N] [--seed S] [--replay]
//
// --replay prints each action as it is performed (the list a failure prints). --deferred-write-at N
// makes action N post a write of probe.pie for later: the run must fail, blaming action N.
#include "ActionLog.h"
#include "DataFolder.h"
#include "Invariants.h"
#include "Monkey.h"

#include "app/MainFrame.h"
#include "app/VelmarApp.h"
#include "panels/library/FormMemory.h"
#include "panels/library/GridPage.h"
#include "platform/Paths.h"
#include "platform/qt/AppStyle.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/Shell.h"
#include "support/TempDir.h"
#include "support/gui/RandomDialogs.h"

#include <QApplication>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

struct Options {
    long actions = 2000;
    std::uint64_t seed = 1;
    bool replay = false;
    long deferredWriteAt = 0;
};

Options Parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--actions" && i + 1 < argc)
            o.actions = std::strtol(argv[++i], nullptr, 10);
        else if (a == "--seed" && i + 1 < argc)
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--replay")
            o.replay = true;
        else if (a == "--deferred-write-at" && i + 1 < argc)
            o.deferredWriteAt = std::strtol(argv[++i], nullptr, 10);
        else {
            std::fprintf(stderr, "usage: monkey [--actions N] [--seed S] [--replay] [--deferred-write-at N]\n");
            std::exit(2);
        }
    }
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);
    monkey::StartLog(options.seed, options.replay);
    monkey::InstallFailureHandlers();
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        // The offscreen platform's and fontconfig's chatter says nothing about the program.
        if (message.contains(QLatin1String("This plugin does not support")) ||
            message.contains(QLatin1String("OpenType support missing")))
            return;
        std::fprintf(stderr, "qt%s: %s\n", type == QtDebugMsg ? "" : " warning", message.toLocal8Bit().constData());
    });
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's runtime folder otherwise stays behind in /tmp under a fixed name.
    const testsupport::TempDir runtime;
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path()));
    QApplication qapp(argc, argv);
    platform::UseAppStyle();

    std::mt19937_64 setupRng(options.seed ^ 0x9e3779b97f4a7c15ULL);
    testsupport::TempDir root;
    const std::string bin = root.Path() + "bin/";
    monkey::RunSetup setup;
    setup.seed = options.seed;
    setup.actions = options.actions;
    setup.deferredWriteAt = options.deferredWriteAt;
    setup.folder = bin + "Save/"; // the default folder of a program in `bin`
    setup.vanishing = monkey::MakeDataFolder(setup.folder, setupRng);
    // Not tied to the count, so a shorter replay of a failing run meets the same vanishing.
    setup.vanishAt = 20 + static_cast<long>(setupRng() % 1000);
    platform::SetExecutableDirForTests(bin);
    // Addresses and mail go nowhere: the desktop must not open anything.
    platform::SetShellOpenHookForTests([](const std::string&) { return true; });

    std::fprintf(stderr, "monkey: seed %llu, %ld actions\n", static_cast<unsigned long long>(options.seed),
                 options.actions);
    const auto started = std::chrono::steady_clock::now();
    {
        testsupport::RandomDialogs dialogs(options.seed * 31 + 7, setup.folder);
        platform::ScopedDialogs scoped(dialogs);
        CVelmarApp app;
        if (!app.InitInstance(true))
            monkey::Fail("the window did not start");
        CMainFrame& frame = *app.MainFrame();
        // Docks and toolbars that glide into place would put a click on a different widget at each
        // replay: the same seed must give the same actions.
        frame.setAnimated(false);
        frame.showNormal();
        frame.resize(1000, 750);
        frame.activateWindow();
        if (!QTest::qWaitForWindowActive(&frame))
            monkey::Fail("the window did not become active");

        monkey::RunActions(setup, frame, *app.Document(), dialogs);

        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &frame && w->isVisible())
                w->close();
        QApplication::processEvents();
        // Leaving with a site editor open gives K1 and KU back as Escape does; that is what is saved.
        if (auto* memory = frame.findChild<CFormMemory*>(); memory && memory->Grid().EditorOpen())
            memory->Grid().CancelSiteEdit();
        const monkey::KeptSettings kept = monkey::KeptBy(*app.Document());
        const auto filesBefore = monkey::Snapshot(setup.folder);
        app.ExitInstance(false);
        if (monkey::Snapshot(setup.folder) != filesBefore)
            monkey::Fail("closing the window changed a file of the data folder");
        const std::string fault = monkey::ReadBackFault(kept);
        if (!fault.empty())
            monkey::Fail("param.ini does not read back: " + fault);
    }
    platform::SetShellOpenHookForTests({});
    platform::SetExecutableDirForTests("");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "monkey: seed %llu: %ld actions passed in %.1f s\n",
                 static_cast<unsigned long long>(options.seed), options.actions, seconds);
    return 0;
}
