#include "FrameFixture.h"
#include "app/HelpWindow.h"
#include "platform/qt/Dialogs.h"
#include "resources/Commands.h"

#include <QFile>
#include <QProcess>
#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTreeWidget>
#include <filesystem>
#include <sys/stat.h>

namespace {

CHelpWindow* OpenHelpWindow(const QWidget* frame)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<CHelpWindow*>(w);
            help && help->isVisible() && help->parentWidget() == frame)
            return help;
    return nullptr;
}

// Without a help file beside the program the built-in guide opens, and its contents lead to its
// sections; a second request raises the same window.
TEST_F(FrameTest, HelpWithoutAFileShowsTheBuiltInGuide)
{
    MakeFrame();
    Trigger(cmd::HelpContents);
    EXPECT_TRUE(opened.empty());
    CHelpWindow* help = OpenHelpWindow(frame.get());
    ASSERT_NE(help, nullptr);
    help->resize(700, 400);
    QApplication::processEvents();

    QStringList titles;
    for (int i = 0; i < help->Contents()->topLevelItemCount(); ++i)
        titles << help->Contents()->topLevelItem(i)->text(0);
    for (const char* section : {"Открытие папки и каналы П1, П2, П3", "Курсоры, маркеры и лупа",
                                "Печать и PDF", "Выгрузка в текст", "Мышь и клавиатура", "Командная строка"})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(section))) << section;

    QScrollBar* bar = help->Browser()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    int previous = bar->value();
    for (const char* section : {"Печать и PDF", "Где хранятся настройки и файлы"}) {
        const auto items = help->Contents()->findItems(QString::fromUtf8(section), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << section;
        help->Contents()->itemClicked(items[0], 0);
        EXPECT_GT(bar->value(), previous) << section;
        previous = bar->value();
    }

    Trigger(cmd::HelpContents);
    EXPECT_EQ(OpenHelpWindow(frame.get()), help);
}

// Every picture the guide names is built in.
TEST(HelpGuide, PicturesAreBuiltIn)
{
    QFile guide(QStringLiteral(":/help/guide.html"));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(guide.readAll());
    int pictures = 0;
    for (const auto& match :
         QRegularExpression(QStringLiteral("<img src=\"qrc(:[^\"]+)\"")).globalMatch(html)) {
        EXPECT_FALSE(QImage(match.captured(1)).isNull()) << match.captured(1).toStdString();
        ++pictures;
    }
    EXPECT_GT(pictures, 0);
}

// The guide speaks of every command the operator finds in the menus and toolbars of the library and
// of every command-line job.
TEST(HelpGuide, DescribesTheCommandsAndTheCommandLine)
{
    QFile guide(QStringLiteral(":/help/guide.html"));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(guide.readAll());
    for (const int id : {cmd::Print, cmd::SaveReportPdf, cmd::ExportTexts, cmd::OpenGridFolder, cmd::CreateGrid,
                         cmd::AddSite, cmd::CommitSite, cmd::DeleteSite, cmd::SaveCsv, cmd::SaveImage, cmd::Difference,
                         cmd::KuFromLength, cmd::FindEvents, cmd::EditNote}) {
        const std::string_view menu = resources::CommandMenuText(id);
        const QString text =
            QString::fromUtf8(menu.data(), static_cast<qsizetype>(menu.size())).remove(QLatin1Char('&'));
        EXPECT_TRUE(html.contains(text)) << id << " " << text.toStdString();
    }
    for (const char* option : {"--list", "--export-texts", "--report-pdf", "--export-csv", "--export-png", "--events",
                               "--difference", "--ku", "--v2", "--help", "--version"})
        EXPECT_TRUE(html.contains(QLatin1String(option))) << option;
}

// A help file beside the program is still handed to the desktop; when the desktop cannot open it,
// the guide is shown instead of nothing.
TEST_F(FrameTest, HelpFileBesideTheProgramGoesToTheDesktop)
{
    MakeFrame();
    testsupport::WriteBytes(dir.File("help.html"), "<p>x</p>");
    testsupport::WriteBytes(dir.File("help.chm"), "chm");
    Trigger(cmd::HelpContents);
    EXPECT_EQ(opened, std::vector<std::string>{dir.File("help.html")});
    EXPECT_EQ(OpenHelpWindow(frame.get()), nullptr);

    opened.clear();
    platform::SetShellOpenHookForTests([this](const std::string& target) {
        opened.push_back(target);
        return false;
    });
    Trigger(cmd::HelpContents);
    EXPECT_EQ(opened, (std::vector<std::string>{dir.File("help.html"), dir.File("help.chm")}));
    EXPECT_NE(OpenHelpWindow(frame.get()), nullptr);
}

// No silent failure: an address the desktop cannot open is shown to be copied.
TEST_F(FrameTest, AddressThatCannotBeOpenedIsShown)
{
    MakeFrame();
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs scoped(dialogs);
    Trigger(cmd::WebSite);
    EXPECT_TRUE(dialogs.messages.empty()); // the desktop took it

    platform::SetShellOpenHookForTests([](const std::string&) { return false; });
    Trigger(cmd::WebSite);
    Trigger(cmd::WriteUs);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[0].text.find("https://ondrix.example/"), std::string::npos);
    EXPECT_NE(dialogs.messages[1].text.find("support@ondrix.example"), std::string::npos);
    EXPECT_EQ(dialogs.messages[1].text.find("mailto:"), std::string::npos);
}

// A desktop that takes the address but finds no browser or mail program for it (xdg-open ends with
// an error) shows the address to be copied as well; one that opens it shows nothing.
TEST_F(FrameTest, AddressTheDesktopTakesButCannotOpenIsShownToo)
{
    MakeFrame();
#ifdef _WIN32
    GTEST_SKIP() << "fakes the desktop's opener (xdg-open on PATH); Windows opens addresses through the shell";
#endif
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs scoped(dialogs);
    platform::SetShellOpenHookForTests({});
    const std::string bin = dir.File("bin/");
    std::filesystem::create_directory(bin);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(bin) + ":" + path);
    const auto opener = [&](int status) {
        testsupport::WriteBytes(bin + "xdg-open", "#!/bin/sh\necho \"$1\" >> '" + bin + "asked'\nexit " +
                                                      std::to_string(status) + "\n");
        chmod((bin + "xdg-open").c_str(), 0755);
    };
    // Until the handler has ended and its outcome was taken in.
    const auto waitForHandler = [] {
        for (int i = 0; i < 500 && !qApp->findChildren<QProcess*>().isEmpty(); ++i)
            RunIdle();
    };

    opener(0);
    Trigger(cmd::WebSite);
    waitForHandler();
    EXPECT_TRUE(dialogs.messages.empty());

    opener(3); // "no method available for opening"
    Trigger(cmd::WriteUs);
    waitForHandler();
    qputenv("PATH", path);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("support@ondrix.example"), std::string::npos);
    EXPECT_EQ(testsupport::ReadBytes(bin + "asked"), "https://ondrix.example/\nmailto:support@ondrix.example\n");
}

} // namespace
