#include "controls/EditText.h"
#include "controls/HSpin.h"
#include "controls/ReportCtrl.h"
#include "core/files/GridFile.h"
#include "core/document/VelmarDoc.h"
#include "panels/library/FormMemory.h"
#include "panels/library/GridPage.h"
#include "platform/Codecs.h"
#include "platform/CommandUi.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/qt/Dialogs.h"
#include "resources/Commands.h"
#include "support/RecordingView.h"
#include "support/SaveSurvival.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <filesystem>
#include <functional>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

constexpr int kToolbarHeight = 26;

// Passes the document's hints on to the page, as the library panel does (the panel itself is not
// told of hints it sent).
class PageHints : public platform::View {
public:
    PageHints(GridPage& page, platform::View& panel) : page(page), panel(panel) {}
    void OnUpdate(platform::View* sender, long hint) override
    {
        if (sender != &panel)
            page.OnUpdate(hint);
    }

private:
    GridPage& page;
    platform::View& panel;
};

std::string Cp1251(const std::string& utf8)
{
    return platform::Utf8ToCp1251(utf8);
}

const char* const kTwoSites = "[PIECE]\r\nAMOUNT=2\r\nSCALE=6\r\n"
                              "[SITE1]\r\nNAME1=\r\nLENGTH1=100000\r\nVFACTOR1=1500\r\n"
                              "[SITE2]\r\nNAME2=Ввод\r\nLENGTH2=100000\r\nVFACTOR2=3000\r\n";
const char* const kThreeSites = "[PIECE]\r\nAMOUNT=3\r\nSCALE=7\r\n"
                                "[SITE1]\r\nNAME1=a\r\nLENGTH1=100000\r\nVFACTOR1=1500\r\n"
                                "[SITE2]\r\nNAME2=b\r\nLENGTH2=200000\r\nVFACTOR2=1500\r\n"
                                "[SITE3]\r\nNAME3=c\r\nLENGTH3=300000\r\nVFACTOR3=2000\r\n";

// The sample grid: 120 positions at KU 1.5 (120 m), 1122 at 1.87 (900 m), 748 at 2.2 (510 m).
const char* const kSample = "[PIECE]\r\nAMOUNT=3\r\nSCALE=7\r\n"
                            "[SITE1]\r\nNAME1=Ввод ТП-12\r\nLENGTH1=120000\r\nVFACTOR1=1500\r\n"
                            "[SITE2]\r\nNAME2=Кабель ААБл 3х120\r\nLENGTH2=1122000\r\nVFACTOR2=1870\r\n"
                            "[SITE3]\r\nNAME3=Вставка ВВГ 4х95\r\nLENGTH3=748000\r\nVFACTOR3=2200\r\n";

// A library panel placeholder on a document with fresh settings, carrying the grid page, with the
// grid folder (the default "Save/" beside the executable) ready to take grid files.
class GridPageTest : public ::testing::Test {
protected:
    GridPageTest()
    {
        std::filesystem::create_directories(folder);
        doc->range = 1000;
        doc->AddView(panel.get());
        doc->AddView(&forward);
        doc->AddView(&hints);
    }
    ~GridPageTest() override
    {
        doc->RemoveView(&forward);
        panel.reset();
        doc.reset();
        platform::SetExecutableDirForTests("");
    }

    // The panel's own page, on its page 1, so the panel hands Enter and Escape to it.
    void Start(int width = 1200, int height = 400)
    {
        page->ReadSettings();
        page->ListGrids();
        panel->SwitchPage(1);
        panel->resize(width, height);
        panel->show();
        page->Layout(width, height, kToolbarHeight);
        QApplication::processEvents();
    }

    void Pie(const std::string& name, const std::string& bytes) { WriteBytes(folder + name, bytes); }
    std::string PieText(const std::string& name) { return ReadBytes(folder + name); }

    CReportCtrl& Grids() { return *page->GridList(); }
    CReportCtrl& Sites() { return *page->SiteList(); }

    int GridRow(const std::string& name)
    {
        for (int r = 0; r < Grids().GetItemCount(); ++r)
            if (Grids().GetCellTextUtf8(r, 1) == name)
                return r;
        return -1;
    }

    static QPoint CellCentre(CReportCtrl& list, int row, int column)
    {
        return list.viewport()->mapFrom(&list, list.GetCellRect(row, column).center());
    }
    void Click(CReportCtrl& list, int row, int column = 1)
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, row, column));
        QApplication::processEvents();
    }
    void SelectGrid(const std::string& name)
    {
        const int row = GridRow(name);
        ASSERT_GE(row, 0) << name;
        Click(Grids(), row);
    }
    void DoubleClick(int row, int column)
    {
        QTest::mouseDClick(Sites().viewport(), Qt::LeftButton, {}, CellCentre(Sites(), row, column));
        QApplication::processEvents();
    }
    // Key presses that carry their text, so Cyrillic letters arrive as typed.
    void Type(QWidget* editor, const QString& text)
    {
        for (const QChar ch : text) {
            const int key = ch.unicode() < 0x80 ? int(ch.toUpper().unicode()) : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(editor, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(editor, &release);
        }
        QApplication::processEvents();
    }
    void Enter(QWidget* editor)
    {
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    void Wheel(QWidget* target, int delta)
    {
        const QPointF at = QRectF(target->rect()).center();
        QWheelEvent wheel(at, target->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        QApplication::processEvents();
    }
    QLineEdit* OpenEditor()
    {
        if (page->NameEditor())
            return page->NameEditor();
        if (page->EndEditor())
            return page->EndEditor();
        return page->KuEditor();
    }
    bool Command(int id)
    {
        const bool handled = page->OnCommand(id);
        QApplication::processEvents();
        return handled;
    }
    platform::CommandUi State(int id)
    {
        platform::CommandUi ui;
        EXPECT_TRUE(page->OnUpdateCommandUi(id, ui)) << id;
        return ui;
    }
    std::vector<std::string> SiteRow(int row)
    {
        std::vector<std::string> cells;
        for (int c = 0; c < 6; ++c)
            cells.push_back(Sites().GetCellTextUtf8(row, c));
        return cells;
    }
    QColor GridCellColour(int row, int column)
    {
        const QImage image = Grids().grab().toImage();
        return image.pixelColor(Grids().GetCellRect(row, column).center() * image.devicePixelRatio());
    }

    testsupport::TempDir dir;
    bool dirSet = (platform::SetExecutableDirForTests(dir.Path()), true);
    std::string folder = dir.Path() + "Save/";
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs scopedDialogs{dialogs};
    std::unique_ptr<CVelmarDoc> doc = std::make_unique<CVelmarDoc>();
    std::unique_ptr<CFormMemory> panel = std::make_unique<CFormMemory>();
    GridPage* page = &panel->Grid();
    PageHints forward{*page, *panel};
    testsupport::RecordingView hints;
};

} // namespace

TEST_F(GridPageTest, StartListsTheGridFolderWithNothingSelectedOrApplied)
{
    Pie("city.pie", Cp1251(kTwoSites));
    Pie("bare.pie", "[PIECE]\r\nAMOUNT=0\r\n");
    Start();

    ASSERT_EQ(Grids().GetItemCount(), 2);
    const int row = GridRow("city");
    ASSERT_GE(row, 0);
    EXPECT_EQ(Grids().GetCellTextUtf8(row, 0), " ");
    EXPECT_EQ(Grids().GetCellTextUtf8(row, 2), "2");
    EXPECT_EQ(Grids().GetCellTextUtf8(row, 3), "1000.0");
    EXPECT_EQ(Grids().GetCellTextUtf8(GridRow("bare"), 3), "15.6"); // no SCALE
    EXPECT_EQ(Grids().GetCellTextUtf8(row, 4).size(), 10u);           // dd.mm.yyyy
    EXPECT_EQ(Sites().GetItemCount(), 0);
    EXPECT_EQ(Sites().GetColumnTitle(4).toStdString(), "Длина участка");
    EXPECT_EQ(Sites().GetColumnTitle(5).toStdString(), "КУ участка");
    EXPECT_FALSE(doc->gridLoaded);
    EXPECT_FALSE(doc->gridInUse);
    EXPECT_FALSE(State(cmd::UseGrid).enabled);
    EXPECT_FALSE(State(cmd::AddSite).enabled);
    EXPECT_FALSE(State(cmd::CommitSite).enabled);
    EXPECT_FALSE(State(cmd::DeleteSite).enabled);
    EXPECT_TRUE(State(cmd::OpenGridFolder).enabled);
    EXPECT_TRUE(State(cmd::CreateGrid).enabled);
}

TEST_F(GridPageTest, LayoutFollowsThePanelWidth)
{
    Start(1200, 400);
    EXPECT_EQ(page->Layout(1200, 400, kToolbarHeight), 500);
    EXPECT_EQ(Grids().geometry(), QRect(0, kToolbarHeight, 500, 400 - kToolbarHeight - 23));
    EXPECT_EQ(Sites().geometry(),
              QRect(505, kToolbarHeight, 695, (400 - kToolbarHeight) / 3 * 2)); // kept inside the panel
    const int gridWidths[] = {15, 190, 50, 83, 83, 62};
    const int siteWidths[] = {30, 180, 117, 117, 117, 117};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(Grids().GetColumnWidth(c), gridWidths[c]) << c;
        EXPECT_EQ(Sites().GetColumnWidth(c), siteWidths[c]) << c;
    }
}

TEST_F(GridPageTest, SelectingApplyingAndSwitchingGrids)
{
    Pie("a.pie", kTwoSites);
    Pie("b.pie", kThreeSites);
    Start();

    SelectGrid("a");
    EXPECT_EQ(page->SelectedGrid(), "a");
    EXPECT_TRUE(doc->gridLoaded);
    EXPECT_FALSE(doc->gridInUse);
    EXPECT_EQ(hints.hints, std::vector<long>{hint::General});
    ASSERT_EQ(Sites().GetItemCount(), 2);
    EXPECT_EQ(SiteRow(0), (std::vector<std::string>{"1", "", "0.00", "100.00", "100.00", "1.500"}));
    EXPECT_EQ(SiteRow(1), (std::vector<std::string>{"2", "Ввод", "100.00", "150.00", "50.00", "3.000"}));
    EXPECT_TRUE(State(cmd::UseGrid).enabled);
    EXPECT_FALSE(State(cmd::UseGrid).checked);
    EXPECT_EQ(GridCellColour(GridRow("a"), 0),
              Grids().palette().color(QPalette::Active, QPalette::Highlight));

    // Applied: distances go site by site, across the boundary at position 100.
    ASSERT_TRUE(Command(cmd::UseGrid));
    EXPECT_TRUE(doc->gridInUse);
    EXPECT_TRUE(State(cmd::UseGrid).checked);
    EXPECT_EQ(page->AppliedGrid(), "a");
    ASSERT_EQ(doc->sites.size(), 2u);
    EXPECT_DOUBLE_EQ(doc->PositionToDistance(150), 125);
    EXPECT_DOUBLE_EQ(doc->DistanceToPosition(125), 150);
    EXPECT_EQ(GridCellColour(GridRow("a"), 0), QColor(255, 0, 0));

    // Another selection leaves the applied grid in force and marked.
    SelectGrid("b");
    EXPECT_EQ(page->AppliedGrid(), "a");
    EXPECT_EQ(doc->sites.size(), 2u);
    EXPECT_DOUBLE_EQ(doc->PositionToDistance(150), 125);
    EXPECT_EQ(GridCellColour(GridRow("a"), 0), QColor(255, 0, 0));
    EXPECT_NE(GridCellColour(GridRow("b"), 0), QColor(255, 0, 0));

    // Off keeps the sites but uses the single KU; on again takes the grid now selected.
    ASSERT_TRUE(Command(cmd::UseGrid));
    EXPECT_FALSE(doc->gridInUse);
    EXPECT_EQ(page->AppliedGrid(), "");
    EXPECT_EQ(doc->sites.size(), 2u);
    EXPECT_DOUBLE_EQ(doc->PositionToDistance(150), 150);
    EXPECT_NE(GridCellColour(GridRow("a"), 0), QColor(255, 0, 0));
    ASSERT_TRUE(Command(cmd::UseGrid));
    EXPECT_EQ(page->AppliedGrid(), "b");
    EXPECT_EQ(doc->sites.size(), 3u);
}

TEST_F(GridPageTest, VanishedAndBrokenGridFilesDoNoHarm)
{
    Pie("gone.pie", kTwoSites);
    Pie("other.pie", kThreeSites);
    Pie("binary.pie", std::string("\0\xff\xfe\x80[", 5));
    Start();

    SelectGrid("binary");
    EXPECT_TRUE(doc->gridLoaded);
    EXPECT_EQ(Sites().GetItemCount(), 0);

    // Selected, then deleted before it is applied: no sites, single KU.
    SelectGrid("gone");
    ASSERT_EQ(Sites().GetItemCount(), 2);
    std::filesystem::remove(folder + "gone.pie");
    ASSERT_TRUE(Command(cmd::UseGrid));
    EXPECT_TRUE(doc->sites.empty());
    EXPECT_DOUBLE_EQ(doc->PositionToDistance(150), 150);
    ASSERT_TRUE(Command(cmd::UseGrid));

    // Selecting a grid whose file has gone leaves "Установить" disabled and shows no stale sites.
    SelectGrid("other");
    std::filesystem::remove(folder + "other.pie");
    SelectGrid("gone");
    SelectGrid("other");
    EXPECT_FALSE(doc->gridLoaded);
    EXPECT_FALSE(State(cmd::UseGrid).enabled);
    EXPECT_EQ(Sites().GetItemCount(), 0);

    // The folder itself gone: an empty list.
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(page->ListGrids());
    EXPECT_EQ(Grids().GetItemCount(), 0);
}

TEST_F(GridPageTest, CreatingAGridAtTheCurrentRange)
{
    Start();
    platform::ScriptedDialogs& d = dialogs;
    d.AnswerFile(std::nullopt);
    ASSERT_TRUE(Command(cmd::CreateGrid));
    ASSERT_EQ(d.fileDialogs.size(), 1u);
    const platform::FileDialogRequest& request = d.fileDialogs[0].request;
    EXPECT_TRUE(d.fileDialogs[0].save);
    EXPECT_EQ(request.title, "Введите имя сохраняемого файла");
    EXPECT_EQ(request.filters, (std::vector<platform::FileFilter>{{"Участок (*.pie)", "*.pie"}}));
    EXPECT_EQ(request.initialFolder, folder);
    EXPECT_EQ(request.defaultExtension, "pie");
    EXPECT_TRUE(request.confirmOverwrite);
    EXPECT_EQ(page->LastCreatedGrid(), "");
    EXPECT_EQ(Grids().GetItemCount(), 0);

    d.AnswerFile(folder + "Новая сетка.pie");
    ASSERT_TRUE(Command(cmd::CreateGrid));
    EXPECT_EQ(PieText("Новая сетка.pie"), "[PIECE]\r\nAMOUNT=0\r\nSCALE=6\r\n");
    EXPECT_EQ(page->LastCreatedGrid(), folder + "Новая сетка.pie");
    ASSERT_EQ(Grids().GetItemCount(), 1);
    EXPECT_EQ(Grids().GetCellTextUtf8(0, 1), "Новая сетка");
    EXPECT_EQ(Grids().GetCellTextUtf8(0, 2), "0");
    EXPECT_EQ(Grids().GetCellTextUtf8(0, 3), "1000.0");
    EXPECT_EQ(Grids().GetFirstSelected(), -1); // the new grid is not selected
    EXPECT_FALSE(doc->gridLoaded);

    // A grid created before the selected one in the listing leaves the selected grid marked.
    SelectGrid("Новая сетка");
    d.AnswerFile(folder + "A.pie");
    ASSERT_TRUE(Command(cmd::CreateGrid));
    EXPECT_EQ(Grids().GetSelectedRows(), std::vector<int>{GridRow("Новая сетка")});
    EXPECT_EQ(page->SelectedGrid(), "Новая сетка");
    EXPECT_EQ(GridRow("A"), 0);

    // Both folders' keys outlive the page.
    page->WriteSettings();
    const std::string ini = ReadBytes(CVelmarDoc::SettingsPath());
    EXPECT_NE(ini.find("OPEN_PIECE=" + folder), std::string::npos);
    EXPECT_NE(ini.find("SAVE_PIECE=" + folder + "A.pie"), std::string::npos);
}

TEST_F(GridPageTest, OpeningAnotherFolderListsItsGrids)
{
    const std::string other = dir.Path() + "Другая папка/";
    std::filesystem::create_directories(std::u8string(other.begin(), other.end())); // UTF-8 on Windows too
    WriteBytes(other + "x.PIE", kThreeSites);
    Pie("x.pie", kTwoSites);
    Start();
    SelectGrid("x");
    ASSERT_EQ(Sites().GetItemCount(), 2);

    dialogs.AnswerFile(std::nullopt);
    ASSERT_TRUE(Command(cmd::OpenGridFolder));
    EXPECT_EQ(page->GridFolder(), folder);
    EXPECT_EQ(dialogs.fileDialogs[0].request.title, "Выбрать папку с участками");
    EXPECT_EQ(dialogs.fileDialogs[0].request.filters,
              (std::vector<platform::FileFilter>{{"Участки (*.pie)", "*.pie"}}));

    // The grid of the same name in the new folder (upper-case extension) now shows its sites.
    dialogs.AnswerFile(other + "x.PIE");
    ASSERT_TRUE(Command(cmd::OpenGridFolder));
    EXPECT_EQ(page->GridFolder(), other);
    // The page says which folder its grids are now read from and written to.
    ASSERT_NE(page->FolderLine(), nullptr);
    EXPECT_TRUE(page->FolderLine()->isVisible());
    EXPECT_EQ(page->FolderLine()->Path().toStdString(), other);
    EXPECT_EQ(page->FolderLine()->toolTip().toStdString(), "Папка сеток: " + other);
    EXPECT_TRUE(Sites().geometry().bottom() < page->FolderLine()->geometry().top());
    ASSERT_EQ(Grids().GetItemCount(), 1);
    EXPECT_EQ(page->SelectedGrid(), "x");
    EXPECT_EQ(Sites().GetItemCount(), 3);
}

TEST_F(GridPageTest, AddingAndDeletingSites)
{
    Pie("two.pie", kTwoSites);
    Pie("three.pie", kThreeSites);
    Start();

    SelectGrid("two");
    EXPECT_TRUE(State(cmd::AddSite).enabled);
    ASSERT_TRUE(Command(cmd::AddSite));
    const std::string added = PieText("two.pie");
    EXPECT_NE(added.find("AMOUNT=3\r\n"), std::string::npos);
    EXPECT_NE(added.find("[SITE3]\r\nNAME3=\r\nLENGTH3=1000\r\nVFACTOR3=1500\r\n"), std::string::npos);
    ASSERT_EQ(Sites().GetItemCount(), 3);
    EXPECT_EQ(Sites().GetCellTextUtf8(2, 1), "");
    EXPECT_EQ(Sites().GetCellTextUtf8(2, 4), "1.00");
    EXPECT_EQ(Grids().GetCellTextUtf8(GridRow("two"), 2), "3");

    SelectGrid("three");
    EXPECT_FALSE(State(cmd::DeleteSite).enabled);
    Click(Sites(), 1);
    EXPECT_TRUE(State(cmd::DeleteSite).enabled);
    ASSERT_TRUE(Command(cmd::DeleteSite));
    EXPECT_EQ(PieText("three.pie"), "[PIECE]\r\nAMOUNT=2\r\nSCALE=7\r\n"
                                    "[SITE1]\r\nNAME1=a\r\nLENGTH1=100000\r\nVFACTOR1=1500\r\n"
                                    "[SITE2]\r\nNAME2=c\r\nLENGTH2=300000\r\nVFACTOR2=2000\r\n");
    ASSERT_EQ(Sites().GetItemCount(), 2);
    EXPECT_EQ(Sites().GetCellTextUtf8(1, 1), "c");
}

// Whatever the edit, a grid that cannot be written says why in one error box, and the site list
// shows what the file holds.
TEST_F(GridPageTest, FailedWritesSayWhyAndShowTheFile)
{
    const std::string path = folder + "g.pie";
    const struct Case {
        const char* name;
        std::function<void()> prepare; // once the grid is selected
        const char* reason;
        int sitesAfter;
        bool fullDisk = false;
    } cases[] = {
        {"read-only file", [&] { chmod(path.c_str(), 0444); }, "файл только для чтения", 2},
        {"folder removed", [&] { std::filesystem::remove_all(folder); }, "папка не найдена", 0},
        {"full disk", [] {}, "превышен допустимый размер файла", 2, true},
    };
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"rename",
         [&] {
             DoubleClick(0, 1);
             if (page->NameEditor() == nullptr)
                 return;
             Type(page->NameEditor(), "x");
             Enter(page->NameEditor());
         }},
        {"add", [&] { Command(cmd::AddSite); }},
        {"delete",
         [&] {
             Click(Sites(), 0);
             Command(cmd::DeleteSite);
         }},
        {"create",
         [&] {
             dialogs.AnswerFile(path);
             Command(cmd::CreateGrid);
         }},
    };
    for (const Case& c : cases) {
        if (!testsupport::FailureCaseRuns(c.name, c.fullDisk))
            continue;
        for (const auto& [editName, edit] : edits) {
            chmod(path.c_str(), 0644);
            std::filesystem::create_directories(folder);
            Pie("g.pie", kTwoSites);
            Start();
            SelectGrid("g");
            c.prepare();
            dialogs.messages.clear();
            const auto editAndCheck = [&] {
                edit();
                return dialogs.messages.size() == 1 &&
                       dialogs.messages[0].text ==
                           "Не удалось записать файл «" + path + "»: " + c.reason + "." &&
                       dialogs.messages[0].caption == "Ошибка" && dialogs.messages[0].icon == platform::MsgIcon::Error &&
                       Sites().GetItemCount() == c.sitesAfter && (c.sitesAfter == 0 || SiteRow(0)[1].empty());
            };
            if (c.fullDisk)
                EXPECT_EQ(testsupport::RunOnFullDisk([&] { return editAndCheck() ? 0 : 1; }), 0)
                    << c.name << ", " << editName;
            else
                EXPECT_TRUE(editAndCheck()) << c.name << ", " << editName << ": " << dialogs.messages.size()
                                            << (dialogs.messages.empty() ? "" : dialogs.messages[0].text);
            if (c.sitesAfter == 0)
                EXPECT_FALSE(std::filesystem::exists(path)) << c.name << ", " << editName;
            else
                EXPECT_EQ(PieText("g.pie"), kTwoSites) << c.name << ", " << editName;
            EXPECT_FALSE(page->EditorOpen());
        }
    }
    chmod(path.c_str(), 0644);
}

TEST_F(GridPageTest, OnlyNameEndAndSpeedCellsOpenAnEditor)
{
    Pie("g.pie", kTwoSites);
    Start();
    SelectGrid("g");
    for (int column : {0, 2, 4}) {
        DoubleClick(1, column);
        EXPECT_FALSE(page->EditorOpen()) << column;
    }
    EXPECT_TRUE(Grids().isEnabled());

    DoubleClick(1, 1);
    CEditText* editor = page->NameEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(Grids().isEnabled());
    EXPECT_FALSE(Sites().isEnabled());
    EXPECT_TRUE(State(cmd::CommitSite).enabled);
    EXPECT_EQ(editor->text().toStdString(), "Ввод");
    const QRect cell = Sites().GetCellRect(1, 1);
    EXPECT_EQ(editor->geometry(), QRect(Sites().mapTo(panel.get(), cell.topLeft()), cell.size()));

    // A page switch hides the editor and brings it back; it stays open meanwhile.
    page->SetShown(false);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(page->TakeEnter(0)); // the name editor takes Enter only on its own page
    page->SetShown(true);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(page->NameEditor(), editor);
}

TEST_F(GridPageTest, ACyrillicNameIsWrittenInTheGridsOwnEncoding)
{
    Pie("win.pie", Cp1251(kTwoSites));
    Pie("utf.pie", kTwoSites);
    Start();
    for (const char* grid : {"win", "utf"}) {
        SelectGrid(grid);
        DoubleClick(0, 1);
        ASSERT_NE(page->NameEditor(), nullptr);
        Type(page->NameEditor(), "Муфта 3");
        Enter(page->NameEditor());
        EXPECT_EQ(page->NameEditor(), nullptr);
        EXPECT_TRUE(Sites().isEnabled());
        EXPECT_EQ(Sites().GetCellTextUtf8(0, 1), "Муфта 3");
    }
    EXPECT_NE(PieText("win.pie").find(Cp1251("NAME1=Муфта 3\r\n")), std::string::npos);
    EXPECT_NE(PieText("utf.pie").find("NAME1=Муфта 3\r\n"), std::string::npos);

    GridFile win;
    win.Load(folder + "win.pie");
    EXPECT_EQ(win.Name(1), "Муфта 3");
}

TEST_F(GridPageTest, TypedEndMovesK1AndCommitsTheLength)
{
    Pie("g.pie", kThreeSites); // site 2 runs from 100.00 to 300.00 m
    Start();
    SelectGrid("g");
    doc->cursor1.position = 40;
    DoubleClick(1, 3);
    CHSpin* editor = page->EndEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetMinimum(), 0);
    EXPECT_EQ(editor->GetMaximum(), 1000);
    // K1 goes to the site's end, so the field starts at the cell's value.
    EXPECT_EQ(editor->text().toStdString(), "300.00 м");
    EXPECT_EQ(doc->cursor1.position, 300);

    // K1 moved on the trace moves the editor's value.
    doc->cursor1.position = 250;
    doc->UpdateAllViews(nullptr, hint::General);
    EXPECT_EQ(editor->text().toStdString(), "250.00 м");

    hints.hints.clear();
    Type(editor, "151");
    EXPECT_DOUBLE_EQ(doc->cursor1.position, 250); // typed digits wait for Enter
    Enter(editor);
    EXPECT_DOUBLE_EQ(doc->cursor1.position, 152); // snapped to the 2-unit display points
    EXPECT_EQ(page->EndEditor(), nullptr);
    EXPECT_NE(PieText("g.pie").find("LENGTH2=52000\r\n"), std::string::npos);
    EXPECT_EQ(Sites().GetCellTextUtf8(1, 3), "152.00");
    EXPECT_GE(hints.hints.size(), 2u); // K1 moved, then the commit

    // An end before the site's start is outside what may be typed: refused, the editor stays open.
    DoubleClick(1, 3);
    ASSERT_NE(page->EndEditor(), nullptr);
    Type(page->EndEditor(), "50");
    Enter(page->EndEditor());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Расстояние вне шкалы.\nВведите расстояние от 100.00 до 1000.00 м.");
    ASSERT_NE(page->EndEditor(), nullptr);
    EXPECT_EQ(page->EndEditor()->text().toStdString(), "152.00 м");
    // "Редактировать" takes digits not yet entered as Enter does.
    Type(page->EndEditor(), "30");
    ASSERT_TRUE(Command(cmd::CommitSite));
    EXPECT_EQ(dialogs.messages.size(), 2u);
    ASSERT_NE(page->EndEditor(), nullptr);
    QTest::keyClick(page->EndEditor(), Qt::Key_Escape);
    EXPECT_EQ(page->EndEditor(), nullptr);
    EXPECT_NE(PieText("g.pie").find("LENGTH2=52000\r\n"), std::string::npos);
    EXPECT_EQ(Sites().GetCellTextUtf8(1, 3), "152.00");
}

TEST_F(GridPageTest, EnterFromAnyPageReachesTheEndEditor)
{
    Pie("g.pie", kThreeSites);
    Start();
    SelectGrid("g");
    DoubleClick(1, 3);
    ASSERT_NE(page->EndEditor(), nullptr);
    doc->cursor1.position = 150;
    doc->UpdateAllViews(nullptr, hint::General);
    page->SetShown(false);
    EXPECT_TRUE(page->TakeEnter(0));
    QApplication::processEvents();
    EXPECT_EQ(page->EndEditor(), nullptr);
    EXPECT_NE(PieText("g.pie").find("LENGTH2=50000\r\n"), std::string::npos);
}

// Every site cell can be opened and left, with Enter or Escape, without a byte of the grid file
// changing: with or without the grid applied, in V/2 and in KU, whatever the document's KU.
TEST_F(GridPageTest, OpeningAndLeavingASiteCellChangesNothing)
{
    const std::string sample = Cp1251(kSample);
    Pie("city.pie", sample);
    doc->range = 2000;
    Start();
    SelectGrid("city");
    for (const bool applied : {false, true}) {
        if (applied) {
            ASSERT_TRUE(Command(cmd::UseGrid));
        }
        for (const bool velocityMode : {false, true}) {
            doc->velocityMode = velocityMode;
            doc->UpdateAllViews(nullptr, hint::SpeedUnit);
            for (const int column : {1, 3, 5}) {
                for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
                    SCOPED_TRACE(testing::Message() << "applied " << applied << " V/2 " << velocityMode
                                                    << " column " << column << " key " << key);
                    doc->ku = 2.1;
                    doc->cursor1.position = 40;
                    // Site 3: its KU 2.200 shows as V/2 68.2, which would read back as 2.199.
                    const std::string cell = Sites().GetCellTextUtf8(2, column);
                    DoubleClick(2, column);
                    QLineEdit* editor = OpenEditor();
                    ASSERT_NE(editor, nullptr);
                    EXPECT_EQ(editor->text().toStdString(), column == 3 ? cell + " м" : cell);
                    QTest::keyClick(editor, Qt::Key(key));
                    QApplication::processEvents();
                    EXPECT_EQ(OpenEditor(), nullptr);
                    EXPECT_TRUE(Sites().isEnabled());
                    EXPECT_TRUE(Grids().isEnabled());
                    EXPECT_EQ(PieText("city.pie"), sample);
                    EXPECT_EQ(Sites().GetCellTextUtf8(2, column), cell);
                    EXPECT_EQ(doc->ku, 2.1);
                    // K1 stays at the site's end after Enter, and is back where it was after Escape.
                    const bool movedK1 = column == 3 && key == Qt::Key_Return;
                    EXPECT_EQ(doc->cursor1.position, movedK1 ? 1990 : 40);
                }
            }
        }
    }
}

// An editor on a grid that is selected but not applied leaves the applied grid in force after
// Enter or Escape: its name, its sites, the distances.
TEST_F(GridPageTest, EditingAnotherGridLeavesTheAppliedOne)
{
    Pie("a.pie", kTwoSites);
    Pie("b.pie", kThreeSites);
    Start();
    for (const bool applied : {true, false}) {
        SelectGrid("a");
        if (doc->gridInUse != applied) {
            ASSERT_TRUE(Command(cmd::UseGrid));
        }
        SelectGrid("b");
        for (const int column : {3, 5}) {
            for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
                SCOPED_TRACE(testing::Message() << "applied " << applied << " column " << column << " key " << key);
                DoubleClick(1, column);
                QLineEdit* editor = OpenEditor();
                ASSERT_NE(editor, nullptr);
                QTest::keyClick(editor, Qt::Key(key));
                QApplication::processEvents();
                ASSERT_EQ(OpenEditor(), nullptr);
                EXPECT_EQ(doc->gridInUse, applied);
                EXPECT_EQ(page->AppliedGrid(), applied ? "a" : "");
                if (applied) {
                    EXPECT_EQ(doc->gridName, "a");
                    EXPECT_EQ(doc->sites.size(), 2u);
                    EXPECT_DOUBLE_EQ(doc->PositionToDistance(150), 125);
                }
                EXPECT_EQ(page->SelectedGrid(), "b");
            }
        }
    }
}

// The end written is the end the field showed, found by typing or by moving K1 past the next site,
// with or without the grid applied and whatever the document's KU.
TEST_F(GridPageTest, TheEndCommittedIsTheEndShown)
{
    Pie("city.pie", Cp1251(kSample));
    doc->range = 2000; // 4 positions per display point
    Start();
    SelectGrid("city");
    for (const bool applied : {false, true}) {
        if (applied) {
            ASSERT_TRUE(Command(cmd::UseGrid));
        }
        for (const bool typed : {true, false}) {
            SCOPED_TRACE(testing::Message() << "applied " << applied << " typed " << typed);
            doc->ku = 2.1;
            DoubleClick(1, 3); // site 2, 120.00 … 1020.00 m at KU 1.87
            CHSpin* editor = page->EndEditor();
            ASSERT_NE(editor, nullptr);
            if (typed) {
                Type(editor, "1100");
                Enter(editor);
            } else {
                doc->cursor1.position = 1500; // beyond site 2 and into site 3
                doc->UpdateAllViews(nullptr, hint::General);
                Wheel(editor, 120);
                ASSERT_NE(page->EndEditor(), nullptr);
                EXPECT_EQ(doc->cursor1.position, 1504);
                const double shown = editor->GetValue();
                EXPECT_NEAR(shown, 120 + 1384 / 1.87 * 1.5, 0.005);
                Enter(editor);
                EXPECT_NEAR(std::stod(Sites().GetCellTextUtf8(1, 3)), shown, 0.01);
            }
            ASSERT_EQ(page->EndEditor(), nullptr);
            if (typed) { // 1100 m is position 1341.7, snapped to 1340: 1098.61 m
                EXPECT_EQ(Sites().GetCellTextUtf8(1, 3), "1098.61");
            }
            EXPECT_EQ(Sites().GetCellTextUtf8(2, 2), Sites().GetCellTextUtf8(1, 3));
            EXPECT_EQ(doc->ku, 2.1);
            EXPECT_TRUE(dialogs.messages.empty());
        }
    }
}

// With "Лупа" 4 the window is 125 positions wide; a typed end elsewhere moves the window to it
// rather than being pulled to its edge. One beyond the range is refused, naming the range.
TEST_F(GridPageTest, TypedEndOutsideTheWindowMovesTheWindow)
{
    Pie("city.pie", Cp1251(kSample));
    doc->range = 2000;
    doc->zoomLevel = 4;
    doc->zoomCentreLatched = true;
    doc->zoomCentre = 762.5; // 700 … 825
    Start();
    SelectGrid("city");

    DoubleClick(1, 3); // site 2 ends at position 1242: the window follows K1 there
    ASSERT_NE(page->EndEditor(), nullptr);
    EXPECT_EQ(doc->zoomCentre, 1242);
    Type(page->EndEditor(), "150");
    Enter(page->EndEditor());
    ASSERT_EQ(page->EndEditor(), nullptr);
    const double point = 125.0 / 500 / 1.87 * 1.5; // metres per display point in site 2
    EXPECT_NEAR(std::stod(Sites().GetCellTextUtf8(1, 3)), 150, point);
    EXPECT_EQ(doc->zoomCentre, 157.5);
    EXPECT_EQ(doc->cursor1.position, 157.5);

    DoubleClick(1, 3);
    Type(page->EndEditor(), "1400");
    Enter(page->EndEditor());
    EXPECT_NEAR(std::stod(Sites().GetCellTextUtf8(1, 3)), 1400, point);

    const std::string before = PieText("city.pie");
    DoubleClick(1, 3);
    Type(page->EndEditor(), "1700");
    Enter(page->EndEditor());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Расстояние вне шкалы.\nВведите расстояние от 120.00 до 1628.02 м.");
    EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Warning);
    ASSERT_NE(page->EndEditor(), nullptr);
    Enter(page->EndEditor()); // nothing typed: the end the field shows, unchanged
    EXPECT_EQ(page->EndEditor(), nullptr);
    EXPECT_EQ(PieText("city.pie"), before);

    // Escape puts K1 and the window back where they were before the editor opened.
    doc->zoomCentre = 762.5;
    doc->cursor1.position = 700;
    DoubleClick(1, 3);
    ASSERT_NE(page->EndEditor(), nullptr);
    EXPECT_EQ(doc->zoomCentre, 1715.75);
    QTest::keyClick(page->EndEditor(), Qt::Key_Escape);
    EXPECT_EQ(page->EndEditor(), nullptr);
    EXPECT_EQ(doc->zoomCentre, 762.5);
    EXPECT_EQ(doc->cursor1.position, 700);

    // A range made shorter while the editor is open: what Escape gives back stays within it.
    DoubleClick(1, 3);
    ASSERT_NE(page->EndEditor(), nullptr);
    doc->OnCommand(cmd::RangeCommands[4]); // 250
    QTest::keyClick(page->EndEditor(), Qt::Key_Escape);
    EXPECT_EQ(page->EndEditor(), nullptr);
    EXPECT_EQ(doc->range, 250);
    EXPECT_LE(doc->cursor1.position, 250);
    EXPECT_LE(doc->zoomCentre, 250);
}

// The editors may show their sites' KU in the document while open, but the KU the operator set is
// what param.ini keeps, and it is back when the editor closes. Escape also takes back the speed
// steps already written.
TEST_F(GridPageTest, EditorsLeaveTheOperatorsKu)
{
    const std::string sample = Cp1251(kSample);
    Pie("city.pie", sample);
    doc->range = 2000;
    Start();
    SelectGrid("city");
    ASSERT_TRUE(Command(cmd::UseGrid));
    const auto savedKu = [this] {
        EXPECT_TRUE(doc->SaveSettings());
        platform::IniFile ini;
        ini.Load(CVelmarDoc::SettingsPath());
        return ini.ReadString("Zaltor", "VFACTOR", "?");
    };

    doc->ku = 2.1;
    DoubleClick(1, 3);
    ASSERT_NE(page->EndEditor(), nullptr);
    Wheel(page->EndEditor(), -120); // K1 one point back from the end, inside site 2
    EXPECT_EQ(doc->ku, 1.87);
    EXPECT_EQ(savedKu(), "2100");
    Enter(page->EndEditor());
    EXPECT_EQ(page->EndEditor(), nullptr);
    EXPECT_EQ(doc->ku, 2.1);
    EXPECT_EQ(savedKu(), "2100");

    DoubleClick(1, 5);
    ASSERT_NE(page->KuEditor(), nullptr);
    Wheel(page->KuEditor(), 120);
    EXPECT_DOUBLE_EQ(doc->ku, 1.871);
    EXPECT_NE(PieText("city.pie").find("VFACTOR2=1871\r\n"), std::string::npos);
    EXPECT_EQ(savedKu(), "2100");
    QTest::keyClick(page->KuEditor(), Qt::Key_Escape);
    EXPECT_EQ(page->KuEditor(), nullptr);
    EXPECT_EQ(doc->ku, 2.1);
    EXPECT_NE(PieText("city.pie").find("VFACTOR2=1870\r\n"), std::string::npos);
    EXPECT_EQ(Sites().GetCellTextUtf8(1, 5), "1.870");
    EXPECT_EQ(savedKu(), "2100");
}

TEST_F(GridPageTest, DeletingASiteOfTheAppliedGridRebuildsIt)
{
    Pie("g.pie", kThreeSites);
    Start();
    SelectGrid("g");
    ASSERT_TRUE(Command(cmd::UseGrid));
    EXPECT_DOUBLE_EQ(doc->PositionToDistance(250), 250);
    Click(Sites(), 1);
    hints.hints.clear();
    ASSERT_TRUE(Command(cmd::DeleteSite));
    // Sites a (100 at KU 1.5) and c (300 at KU 2.0) remain: position 250 is 100 + 150 / 2 × 1.5.
    EXPECT_DOUBLE_EQ(doc->PositionToDistance(250), 212.5);
    EXPECT_EQ(hints.hints, std::vector<long>{hint::General});
}

// An open editor belongs to the file it was opened on: another folder with a grid of the same name
// closes it first, as Escape does, and nothing reaches either file.
TEST_F(GridPageTest, ChangingTheFolderClosesTheEditor)
{
    const std::string other = dir.Path() + "other/";
    std::filesystem::create_directories(other);
    WriteBytes(other + "x.pie", kThreeSites);
    Pie("x.pie", kThreeSites);
    Start();
    SelectGrid("x");
    doc->ku = 2.1;
    DoubleClick(2, 5);
    QPointer<CHSpin> editor = page->KuEditor();
    ASSERT_NE(editor, nullptr);
    dialogs.AnswerFile(other + "x.pie");
    ASSERT_TRUE(Command(cmd::OpenGridFolder));
    EXPECT_FALSE(page->EditorOpen());
    EXPECT_TRUE(Sites().isEnabled());
    EXPECT_EQ(doc->ku, 2.1);
    if (editor)
        Wheel(editor, 120);
    EXPECT_EQ(PieText("x.pie"), kThreeSites);
    EXPECT_EQ(ReadBytes(other + "x.pie"), kThreeSites);
}

// Clearing the selection (Ctrl+click on the row, a click below the rows) selects no grid.
TEST_F(GridPageTest, DeselectingTheGridTurnsItsCommandsOff)
{
    Pie("g.pie", kThreeSites);
    Start();
    for (const bool ctrlClick : {true, false}) {
        SCOPED_TRACE(ctrlClick);
        SelectGrid("g");
        ASSERT_TRUE(doc->gridLoaded);
        ASSERT_TRUE(State(cmd::UseGrid).enabled);
        if (ctrlClick) {
            QTest::mouseClick(Grids().viewport(), Qt::LeftButton, Qt::ControlModifier,
                              CellCentre(Grids(), GridRow("g"), 1));
        } else {
            const QRect last = Grids().GetCellRect(Grids().GetItemCount() - 1, 1);
            QTest::mouseClick(Grids().viewport(), Qt::LeftButton, {},
                              Grids().viewport()->mapFrom(&Grids(), last.center() + QPoint(0, 60)));
        }
        QApplication::processEvents();
        EXPECT_EQ(Grids().GetFirstSelected(), -1);
        EXPECT_FALSE(doc->gridLoaded);
        EXPECT_FALSE(State(cmd::UseGrid).enabled);
        EXPECT_FALSE(State(cmd::AddSite).enabled);
    }
}

TEST_F(GridPageTest, SpeedEditsAreWrittenAtOnceAndCommittedInEitherUnit)
{
    Pie("g.pie", kThreeSites);
    Start();
    SelectGrid("g");

    // V/2: 100.0 is KU 1.5.
    doc->velocityMode = true;
    doc->UpdateAllViews(nullptr, hint::SpeedUnit);
    EXPECT_EQ(Sites().GetColumnTitle(5).toStdString(), "V/2 участка");
    EXPECT_EQ(Sites().GetCellTextUtf8(2, 5), "75.0");
    DoubleClick(2, 5);
    CHSpin* editor = page->KuEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetMinimum(), 50);
    Type(editor, "100.0");
    EXPECT_TRUE(page->TakeEnter(1));
    QApplication::processEvents();
    EXPECT_EQ(page->KuEditor(), nullptr);
    EXPECT_NE(PieText("g.pie").find("VFACTOR3=1500\r\n"), std::string::npos);
    EXPECT_DOUBLE_EQ(doc->ku, 1.5);

    // KU: every wheel step is written at once; the commit writes the value shown.
    doc->velocityMode = false;
    doc->UpdateAllViews(nullptr, hint::SpeedUnit);
    DoubleClick(2, 5);
    editor = page->KuEditor();
    ASSERT_NE(editor, nullptr);
    QWheelEvent up(QPointF(editor->rect().center()), QPointF(editor->mapToGlobal(editor->rect().center())),
                   {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor, &up);
    EXPECT_NE(PieText("g.pie").find("VFACTOR3=1501\r\n"), std::string::npos);
    EXPECT_DOUBLE_EQ(doc->ku, 1.501);
    Type(editor, "2");
    Enter(editor);
    EXPECT_NE(PieText("g.pie").find("VFACTOR3=2000\r\n"), std::string::npos);
    EXPECT_EQ(Sites().GetCellTextUtf8(2, 5), "2.000");
}

// A speed that could not be written is not shown: while the failure is told, and after it, the
// fields show the document as the file leaves it.
TEST_F(GridPageTest, ASpeedNotWrittenIsNotShown)
{
    // What a speed field shows: the document's KU at its last update.
    struct SpeedField : platform::View {
        CVelmarDoc* doc = nullptr;
        double shown = 0;
        void OnUpdate(platform::View*, long) override { shown = doc->ku; }
    } field;
    field.doc = doc.get();
    struct Dialogs : platform::ScriptedDialogs {
        const SpeedField* field = nullptr;
        std::vector<double> shownAtMessage;
        platform::MsgResult MessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                                       platform::MsgIcon icon, platform::MsgButtons buttons) override
        {
            shownAtMessage.push_back(field->shown);
            return ScriptedDialogs::MessageBox(parent, text, caption, icon, buttons);
        }
    } boxes;
    boxes.field = &field;
    const platform::ScopedDialogs scoped(boxes);
    doc->AddView(&field);

    Pie("g.pie", kThreeSites);
    Start();
    SelectGrid("g");
    doc->ku = 1.7;
    chmod((folder + "g.pie").c_str(), 0444);
    DoubleClick(2, 5); // site 3, KU 2.000
    ASSERT_NE(page->KuEditor(), nullptr);
    QWheelEvent up(QPointF(page->KuEditor()->rect().center()),
                   QPointF(page->KuEditor()->mapToGlobal(page->KuEditor()->rect().center())), {}, {0, 120},
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page->KuEditor(), &up); // 2.001, not written
    EXPECT_DOUBLE_EQ(field.shown, 1.7);
    Type(page->KuEditor(), "1.9");
    Enter(page->KuEditor());
    chmod((folder + "g.pie").c_str(), 0644);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text.rfind("Не удалось записать файл", 0), 0u) << boxes.messages[0].text;
    EXPECT_DOUBLE_EQ(boxes.shownAtMessage[0], 1.7);
    EXPECT_DOUBLE_EQ(field.shown, 1.7);
    EXPECT_EQ(PieText("g.pie"), kThreeSites);
    EXPECT_EQ(Sites().GetCellTextUtf8(2, 5), "2.000");
    doc->RemoveView(&field);
}

TEST_F(GridPageTest, ASpeedOfZeroOrNoNumberIsNotWritten)
{
    Pie("g.pie", kThreeSites);
    Start();
    SelectGrid("g");
    for (bool velocityMode : {true, false}) {
        for (const char* typed : {"0", "."}) {
            doc->velocityMode = velocityMode;
            doc->ku = 1.7;
            DoubleClick(2, 5);
            ASSERT_NE(page->KuEditor(), nullptr);
            Type(page->KuEditor(), typed);
            ASSERT_TRUE(Command(cmd::CommitSite)); // "Редактировать" takes the text as typed
            EXPECT_EQ(page->KuEditor(), nullptr);
            EXPECT_EQ(PieText("g.pie"), kThreeSites) << velocityMode << typed;
            EXPECT_DOUBLE_EQ(doc->ku, 1.7);
        }
    }
}
