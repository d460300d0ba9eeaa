/*
 * Drives the velocity table panel with real table files, a real document and triggered commands,
 * then checks the list, the file, the document's KU and the dialogs against each other. Start
 * stores the table's path in the settings before it builds the panel, because the panel finds its
 * table through that key and writes the key back when destroyed. Message and file dialogs go to a
 * scripted object that records each request, while the add dialog really opens and is answered by
 * a callback registered beforehand. A second view on the same document records the hints sent to
 * it.
 */
#include "controls/HSpin.h"
#include "core/document/Hints.h"
#include "core/document/VelmarDoc.h"
#include "panels/velocity/FormKU.h"
#include "panels/velocity/TableKU.h"
#include "platform/Codecs.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/qt/Dialogs.h"
#include "resources/Commands.h"
#include "support/RecordingView.h"
#include "support/SaveSurvival.h"
#include "support/TempDir.h"
#include "support/gui/Modal.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using platform::MsgIcon;
using platform::MsgResult;

namespace {

// The panel's table files are UTF-16LE and the literals here are UTF-8; File() converts the other
// way.
std::string Tku(const std::string& text)
{
    return platform::Utf8ToUtf16Le(text);
}

// Names and values alternate, one per line, so eight lines make four rows. B is the row whose
// rounded display does not lead back to its value: 150 / 1.53 shows as 98.0, but 150 / 98.0 is
// 1.5306.
const std::string kFourRows = "A\n1.5\nB\n1.53\nC\n2\nD\n1.8\n";

} // namespace

// A document on a fresh settings folder with the velocity table panel attached; OPEN_KU names
// `table.tku` in that folder unless a test says otherwise.
class FormKUTest : public ::testing::Test {
protected:
    // Redirected before any document or panel exists, so the settings are read and written inside
    // the temporary folder from the start.
    FormKUTest() { platform::SetExecutableDirForTests(dir.Path()); }
    ~FormKUTest() override
    {
        // The panel goes before the document it is a view of, and both go before the folder is
        // reset: the panel's destructor writes OPEN_KU, which has to land in the temporary folder.
        panel.reset();
        doc.reset();
        platform::SetExecutableDirForTests("");
    }

    // Writes the table (when given), makes document and panel, and runs the initial update.
    void Start(const std::string* table, bool velocityMode = false, const std::string& path = "")
    {
        // Start may run several times in one test. The old panel has to go before the new path is
        // stored, since its destructor would otherwise write its own path over it.
        panel.reset();
        doc.reset();
        tablePath = path.empty() ? dir.File("table.tku") : path;
        ASSERT_TRUE(platform::WriteProfileString("Zaltor", "OPEN_KU", tablePath, CVelmarDoc::SettingsPath()));
        // Null leaves the path without a file, whereas a pointer to an empty string creates an
        // empty table that rows can be saved to.
        if (table)
            testsupport::WriteBytes(tablePath, Tku(*table));
        doc = std::make_unique<CVelmarDoc>();
        // Set before the panel exists, so its first fill already uses the wanted unit and no hint
        // is needed.
        doc->velocityMode = velocityMode;
        panel = std::make_unique<CFormKU>();
        doc->AddView(panel.get());
        // The recorder is a fixture member and keeps its list from one Start to the next, so a
        // test that compares hints after several starts clears it first.
        doc->AddView(&hints);
        panel->resize(300, 200);
        panel->OnInitialUpdate();
        panel->show();
        // Lets pending show and layout events run, so that geometry is settled when a test reads
        // it.
        QApplication::processEvents();
    }

    // Adds to the selection and leaves rows selected earlier as they are.
    void Select(std::initializer_list<int> rows)
    {
        for (int row : rows)
            panel->List().SetRowSelected(row, true);
    }
    // Takes the road of the panel's own action. RouteCommand is the other road, used below for
    // commands whose action is disabled.
    void Run(int id) { panel->CommandAction(id)->trigger(); }
    void ToggleUnit()
    {
        // The flag changes before the hint goes out, because the panel takes the unit from the
        // document when the hint arrives.
        doc->velocityMode = !doc->velocityMode;
        doc->UpdateAllViews(nullptr, hint::SpeedUnit);
    }
    // The list as "name=value" per row.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> rows;
        CReportCtrl& list = panel->List();
        for (int r = 0; r < list.GetItemCount(); ++r)
            rows.push_back(list.GetCellTextUtf8(r, 0) + "=" + list.GetCellTextUtf8(r, 1));
        return rows;
    }
    std::string Titles()
    {
        return panel->List().GetColumnTitle(0).toStdString() + "|" +
               panel->List().GetColumnTitle(1).toStdString();
    }
    // Reads the path given to the last Start, not a path the panel has been switched to since.
    std::string File() { return platform::Utf16LeToUtf8(testsupport::ReadBytes(tablePath)); }
    // Answers the add-value dialog when it shows.
    void AnswerAdd(const QString& name, std::function<void(CHSpin&)> setValue)
    {
        // Call this before running AddKu: the command returns when the modal dialog has closed, so
        // the answer has to be waiting by then. The value goes through the real field, so its
        // stepping, parsing and clamping take part.
        testsupport::WhenModalShows<CTableKU>([name, setValue](CTableKU* d) {
            d->NameEdit()->setText(name);
            setValue(*d->ValueField());
            QTest::mouseClick(d->YesButton(), Qt::LeftButton);
        });
    }

    // Members are destroyed in reverse order, so the folder outlives the rest and `dialogs`
    // outlives `scoped`, which refers to it. The recorder is declared last yet still outlives the
    // document, which the destructor body has already released.
    testsupport::TempDir dir;
    std::string tablePath;
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs scoped{dialogs};
    std::unique_ptr<CVelmarDoc> doc;
    std::unique_ptr<CFormKU> panel;
    testsupport::RecordingView hints;
};

TEST_F(FormKUTest, ShowsTheTableInTheDocumentsUnit)
{
    Start(&kFourRows);
    EXPECT_EQ(panel->List().GetId(), 156);
    EXPECT_EQ(Titles(), "Название КУ|КУ");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A=1.5", "B=1.53", "C=2", "D=1.8"}));

    // V/2 is 150 / KU shown to one decimal: 150 / 1.53 = 98.04 gives 98.0 and 150 / 1.8 = 83.33
    // gives 83.3.
    ToggleUnit();
    EXPECT_EQ(Titles(), "Название V/2|V/2");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A=100.0", "B=98.0", "C=75.0", "D=83.3"}));

    // Other hints leave the list alone, even when the file has changed meanwhile.
    testsupport::WriteBytes(tablePath, Tku("X\n3\n"));
    doc->UpdateAllViews(nullptr, hint::General);
    EXPECT_EQ(panel->List().GetItemCount(), 4);
    // The second switch returns to KU and rereads the file, so the new row appears with its stored
    // text, 3, not padded to 3.000.
    ToggleUnit();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"X=3"}));
}

TEST_F(FormKUTest, ToolbarAndLayout)
{
    Start(&kFourRows);
    QToolBar* bar = panel->ToolBar();
    ASSERT_NE(bar, nullptr);
    std::vector<int> ids;
    // Separators count as 0, so the comparison covers the grouping as well as the order of the
    // commands.
    for (QAction* action : bar->actions())
        ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    EXPECT_EQ(ids, (std::vector<int>{cmd::OpenKu, 0, cmd::ApplyKu, 0, cmd::AddKu, cmd::DeleteKu}));
    const QAction* open = panel->FindCommandAction(cmd::OpenKu);
    EXPECT_EQ(open->toolTip().toStdString(), "Открыть новый файл со скоростью распространения сигнала");
    EXPECT_EQ(open->statusTip().toStdString(), "Открыть файл со скоростью распространения сигнала");
    for (int id : {cmd::OpenKu, cmd::ApplyKu, cmd::AddKu, cmd::DeleteKu})
        EXPECT_FALSE(panel->FindCommandAction(id)->icon().isNull()) << id;

    // The width follows from the toolbar's own size hint, not from the width of the panel.
    EXPECT_EQ(bar->geometry(), QRect(0, 0, bar->sizeHint().width() + 100, bar->sizeHint().height()));
    panel->resize(420, 260);
    QApplication::processEvents();
    CReportCtrl& list = panel->List();
    // Under the toolbar the line naming the table file, then the list.
    const PathLine& line = panel->TableLine();
    EXPECT_TRUE(line.isVisible());
    EXPECT_EQ(line.geometry().top(), bar->height());
    EXPECT_EQ(line.Path(), QString::fromStdString(panel->TablePath()));
    EXPECT_TRUE(line.text().startsWith(QStringLiteral("Таблица: "))) << line.text().toStdString();
    EXPECT_EQ(line.toolTip(), QStringLiteral("Таблица: ") + QString::fromStdString(panel->TablePath()));
    // QRect::bottom() is the last row inside the rectangle, so the first free one is one further
    // down. The list gets all the height that remains.
    const int top = line.geometry().bottom() + 1;
    EXPECT_EQ(list.geometry(), QRect(0, top, 420, 260 - top));
    // Integer division can leave a pixel or two unused: a frame of 1 gives w = 418, columns of 278
    // and 139, and one pixel over.
    const int w = 420 - 2 * list.frameWidth();
    EXPECT_EQ(list.GetColumnWidth(0), (w / 3) * 2);
    EXPECT_EQ(list.GetColumnWidth(1), w / 3);
}

TEST_F(FormKUTest, ApplyAndDeleteNeedASelection)
{
    Start(&kFourRows);
    EXPECT_TRUE(panel->FindCommandAction(cmd::OpenKu)->isEnabled());
    EXPECT_TRUE(panel->FindCommandAction(cmd::AddKu)->isEnabled());
    EXPECT_FALSE(panel->FindCommandAction(cmd::ApplyKu)->isEnabled());
    EXPECT_FALSE(panel->FindCommandAction(cmd::DeleteKu)->isEnabled());

    // Through routing (menu key, frame) the command still says what is missing.
    for (int id : {cmd::ApplyKu, cmd::DeleteKu}) {
        dialogs.messages.clear();
        // True means the command was handled, even though all it did was show the message.
        EXPECT_TRUE(panel->RouteCommand(id));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, "Выберите в списке необходимое значение");
        EXPECT_EQ(dialogs.messages[0].caption, " ");
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information);
    }
    // 1.5 is the KU a new document starts with, so neither command has changed it.
    EXPECT_DOUBLE_EQ(doc->ku, 1.5);
    EXPECT_EQ(panel->List().GetItemCount(), 4);

    Select({1});
    EXPECT_TRUE(panel->FindCommandAction(cmd::ApplyKu)->isEnabled());
    EXPECT_TRUE(panel->FindCommandAction(cmd::DeleteKu)->isEnabled());
}

TEST_F(FormKUTest, ApplyTakesTheLowestSelectedRowsStoredKu)
{
    for (bool v2 : {false, true}) {
        SCOPED_TRACE(v2);
        Start(&kFourRows, v2);
        hints.hints.clear();
        // Row 3 is selected first, yet row 1 is applied: the position in the list decides, not the
        // order of selecting.
        Select({3, 1});
        Run(cmd::ApplyKu);
        // In V/2 mode too the stored 1.53, not 150 / 98.0 from the rounded display.
        EXPECT_DOUBLE_EQ(doc->ku, 1.53);
        // A single General hint announces the new KU. The panel leaves its list alone on that
        // hint, so applying does not reload the table.
        EXPECT_EQ(hints.hints, (std::vector<long>{hint::General}));
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

TEST_F(FormKUTest, ApplyRefusesValuesThatAreNoKu)
{
    // Zero, a negative number, plain text, an empty value line and a number beyond the range of
    // double. All five load as ordinary rows; the refusal comes when one is applied.
    const std::string table = "zero\n0\nneg\n-1.5\ntext\nabc\nempty\n\nhuge\n1e999\n";
    for (bool v2 : {false, true}) {
        Start(&table, v2);
        for (int row = 0; row < 5; ++row) {
            SCOPED_TRACE(std::to_string(row) + (v2 ? " V/2" : " KU"));
            dialogs.messages.clear();
            hints.hints.clear();
            // Without this, row 0 would stay selected and, being the lowest, would be the one
            // applied in every pass.
            panel->List().clearSelection();
            Select({row});
            Run(cmd::ApplyKu);
            EXPECT_DOUBLE_EQ(doc->ku, 1.5);
            EXPECT_TRUE(hints.hints.empty());
            ASSERT_EQ(dialogs.messages.size(), 1u);
            // A bad value gives a warning, while a missing selection gives an information box.
            EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
        }
        // Shown as stored, whatever the unit.
        EXPECT_EQ(Shown(),
                  (std::vector<std::string>{"zero=0", "neg=-1.5", "text=abc", "empty=", "huge=1e999"}));
    }
}

TEST_F(FormKUTest, AddingInV2ModeKeepsTheOtherRowsTexts)
{
    Start(&kFourRows, true);
    // Fifteen steps of 0.1 take the field from 100.0 to 98.5, and 150 / 98.5 = 1.5228 is stored as
    // 1.523.
    AnswerAdd(QStringLiteral("Новый"), [](CHSpin& field) {
        for (int i = 0; i < 15; ++i)
            QTest::keyClick(&field, Qt::Key_Minus, Qt::KeypadModifier);
    });
    Run(cmd::AddKu);
    EXPECT_EQ(Shown().back(), "Новый=98.5");
    // The save writes the whole table, and the older rows keep their texts: 1.5 does not become
    // 1.500.
    EXPECT_EQ(File(), kFourRows + "Новый\n1.523\n");
    EXPECT_EQ(testsupport::ReadBytes(tablePath).substr(0, 2), std::string("A\0", 2)); // no byte-order mark

    ToggleUnit();
    EXPECT_EQ(Shown().back(), "Новый=1.523");
}

TEST_F(FormKUTest, AddingInKuModeStoresTheTextAsReturned)
{
    Start(&kFourRows);
    // A comma is taken as the decimal point, and the field formats the number to three decimals
    // before it is stored.
    AnswerAdd(QString(), [](CHSpin& field) { QTest::keyClicks(&field, "1,8"); });
    Run(cmd::AddKu);
    EXPECT_EQ(Shown().back(), "=1.800");
    // An empty name still takes up its line; without it the value would be read as a name and
    // later rows would shift.
    EXPECT_EQ(File(), kFourRows + "\n1.800\n");

    // Cancelled: nothing added, nothing written.
    testsupport::WhenModalShows<CTableKU>([](CTableKU* d) { d->reject(); });
    Run(cmd::AddKu);
    EXPECT_EQ(panel->List().GetItemCount(), 5);
    EXPECT_EQ(File(), kFourRows + "\n1.800\n");
}

// What a click on "Да" adds reads back as the same single row: a pasted line break is a blank,
// and a speed typed outside the field's range is clamped, never "inf".
TEST_F(FormKUTest, AddedRowsReadBackAsTheyAreShown)
{
    // Each case starts from an empty table file. An empty `typed` leaves the field at its starting
    // value, 1.500 or 100.0. CR LF is two characters and so becomes two blanks. The V/2 limits
    // turn into KU the other way round: 50 is stored as 150 / 50 = 3.000 and 150 as 1.000.
    const struct {
        const char* what;
        bool v2;
        QString name;
        const char* typed;
        const char* shown;
        const char* stored;
    } cases[] = {
        {"line feed in the name", false, QStringLiteral("Кабель\nА"), "", "Кабель А=1.500",
         "Кабель А\n1.500\n"},
        {"CR LF in the name", true, QStringLiteral("A\r\nB"), "", "A  B=100.0", "A  B\n1.500\n"},
        {"V/2 of 0", true, QStringLiteral("z"), "0", "z=50.0", "z\n3.000\n"},
        {"V/2 of '.'", true, QStringLiteral("p"), ".", "p=50.0", "p\n3.000\n"},
        {"V/2 of 1e999", true, QStringLiteral("e"), "1e999", "e=150.0", "e\n1.000\n"},
        {"KU of 0", false, QStringLiteral("k"), "0", "k=1.000", "k\n1.000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string none;
        Start(&none, c.v2);
        const char* typed = c.typed;
        AnswerAdd(c.name, [typed](CHSpin& field) { QTest::keyClicks(&field, typed); });
        Run(cmd::AddKu);
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(Shown(), (std::vector<std::string>{c.shown}));
        EXPECT_EQ(File(), c.stored);
        // Rereads the file just written. A line break left in the name would split it over two
        // lines and break the pairing of names and values.
        panel->LoadTable();
        EXPECT_EQ(Shown(), (std::vector<std::string>{c.shown}));
    }
}

// Paths longer than the old 259-character buffer come back whole; one the settings file cannot
// hold whole leaves the key as it was.
TEST_F(FormKUTest, TablePathIsKeptWhole)
{
    std::string folder = dir.Path();
    // The length comes from nested folders of 60 letters, because one name of 300 would exceed the
    // 255-byte limit usual for file names.
    while (folder.size() < 300)
        folder += std::string(60, 'd') + "/";
    std::filesystem::create_directories(folder);
    const std::string longPath = folder + "Таблица.tku";
    Start(&kFourRows, false, longPath);
    EXPECT_EQ(panel->TablePath(), longPath);
    EXPECT_EQ(panel->TableLine().Path(), QString::fromStdString(longPath));
    EXPECT_EQ(Shown().size(), 4u);
    // The explicit reset matters: assignment alone would construct the new panel, which reads the
    // key, before destroying the old one, which writes it.
    panel.reset(); // writes OPEN_KU
    panel = std::make_unique<CFormKU>();
    // This panel is attached to no document and got no initial update, so the constructor itself
    // reads the key and loads the rows.
    EXPECT_EQ(panel->TablePath(), longPath);
    EXPECT_EQ(Shown().size(), 4u);

    const std::string tooLong = "/" + std::string(platform::kMaxPathBytes, 'x');
    // The first path is one byte longer than kMaxPathBytes; the second contains a line break,
    // which would split its settings entry.
    for (const std::string& unkept : {tooLong, dir.File("a\nb.tku")}) {
        dialogs.AnswerFile(unkept);
        Run(cmd::OpenKu);
        // The running panel uses the chosen path in full; just the stored key keeps the earlier
        // one.
        EXPECT_EQ(panel->TablePath(), unkept);
        panel.reset();
        panel = std::make_unique<CFormKU>();
        EXPECT_EQ(panel->TablePath(), longPath);
    }
}

TEST_F(FormKUTest, DeletesTheSelectedRowsAfterAsking)
{
    Start(&kFourRows);
    // The rows are not adjacent, so removing one shifts the index of the other.
    Select({0, 2});
    dialogs.AnswerMessage(MsgResult::No);
    Run(cmd::DeleteKu);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Вы хотите удалить из списка выделенные значения?");
    EXPECT_EQ(dialogs.messages[0].caption, "");
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(panel->List().GetItemCount(), 4);

    dialogs.AnswerMessage(MsgResult::Yes);
    // The selection survived the No, so the rows need not be selected again.
    Run(cmd::DeleteKu);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"B=1.53", "D=1.8"}));
    EXPECT_EQ(File(), "B\n1.53\nD\n1.8\n");
    // The panel's own entries have to shrink along with the list, since they are what later saves
    // and unit switches work from.
    EXPECT_EQ(panel->Entries().size(), 2u);
}

TEST_F(FormKUTest, OpensTheChosenTable)
{
    Start(&kFourRows, true);
    const std::string other = dir.File("other.tku");
    // Lines ending in CR LF are read like those ending in LF, with no CR left in the name or
    // value.
    testsupport::WriteBytes(other, Tku("X\r\n2\r\n"));

    // An empty optional stands for a cancelled file dialog, which leaves the path as it was.
    dialogs.AnswerFile(std::nullopt);
    Run(cmd::OpenKu);
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    const platform::FileDialogRequest& request = dialogs.fileDialogs[0].request;
    EXPECT_FALSE(dialogs.fileDialogs[0].save);
    EXPECT_EQ(request.title, "Выбрать таблицу скорости распространения сигнала");
    EXPECT_EQ(request.filters, (std::vector<platform::FileFilter>{{"Таблица V/2 (*.tku)", "*.tku"}}));
    // The dialog opens in the folder of the current table. It accepts names that do not exist yet,
    // which is how a new table is begun.
    EXPECT_EQ(request.initialFolder, dir.Path());
    EXPECT_EQ(request.initialName, "");
    EXPECT_FALSE(request.fileMustExist);
    EXPECT_EQ(panel->TablePath(), tablePath);

    dialogs.AnswerFile(other);
    Run(cmd::OpenKu);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"X=75.0"}));

    // A new name keeps the rows; the next change creates the file with them.
    const std::string fresh = dir.File("fresh.tku");
    dialogs.AnswerFile(fresh);
    Run(cmd::OpenKu);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"X=75.0"}));
    panel.reset(); // writes OPEN_KU
    EXPECT_EQ(platform::ReadProfileString("Zaltor", "OPEN_KU", "", 259, CVelmarDoc::SettingsPath()), fresh);
}

TEST_F(FormKUTest, WithoutAFileRowsCanBeChangedButNothingIsWritten)
{
    // The default: the folder itself.
    Start(nullptr, false, dir.Path());
    EXPECT_EQ(panel->List().GetItemCount(), 0);
    // The empty callback leaves the field at its starting value, 1.500.
    AnswerAdd(QStringLiteral("A"), [](CHSpin&) {});
    Run(cmd::AddKu);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A=1.500"}));
    // Switching the unit changes the titles and shows the stored KU in the new unit.
    ToggleUnit();
    EXPECT_EQ(Titles(), "Название V/2|V/2");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A=100.0"}));
    Select({0});
    dialogs.AnswerMessage(MsgResult::Yes);
    Run(cmd::DeleteKu);
    EXPECT_EQ(panel->List().GetItemCount(), 0);
}

// A row that cannot be saved is not shown as if it were: one error box says why, and the list
// shows what the file holds.
TEST_F(FormKUTest, FailedSaveSaysWhyAndShowsTheFile)
{
    const struct Case {
        const char* name;
        // Runs after Start, so the panel has already loaded its rows and the failure hits the save
        // alone.
        std::function<void(const std::string& table)> prepare;
        const char* reason;
        std::vector<std::string> shown; // the list afterwards
        bool fullDisk = false;
    } cases[] = {
        {"read-only file", [](const std::string& t) { chmod(t.c_str(), 0444); }, "файл только для чтения",
         {"A=1.5", "B=1.53", "C=2", "D=1.8"}},
        {"folder removed", [](const std::string& t) { std::filesystem::remove_all(platform::FolderOf(t)); },
         "папка не найдена", {}},
        {"full disk", [](const std::string&) {}, "превышен допустимый размер файла",
         {"A=1.5", "B=1.53", "C=2", "D=1.8"}, true},
    };
    for (const Case& c : cases) {
        if (!testsupport::FailureCaseRuns(c.name, c.fullDisk))
            continue;
        // Made anew for each case, because every case ends by removing the folder.
        std::filesystem::create_directories(dir.File("sub"));
        Start(&kFourRows, false, dir.File("sub/table.tku"));
        c.prepare(tablePath);
        dialogs.messages.clear();
        const std::string text = "Не удалось записать файл «" + tablePath + "»: " + c.reason + ".";
        // Gives its verdict as a bool so that both branches below can use it; the full-disk run
        // passes it on as 0 for success. The message count is tested first, which keeps
        // messages[0] from being read on an empty list.
        const auto addAndCheck = [&] {
            AnswerAdd(QStringLiteral("E"), [](CHSpin&) {});
            Run(cmd::AddKu);
            return dialogs.messages.size() == 1 && dialogs.messages[0].text == text &&
                   dialogs.messages[0].caption == "Ошибка" && dialogs.messages[0].icon == MsgIcon::Error &&
                   Shown() == c.shown;
        };
        if (c.fullDisk)
            EXPECT_EQ(testsupport::RunOnFullDisk([&] { return addAndCheck() ? 0 : 1; }), 0) << c.name;
        else
            EXPECT_TRUE(addAndCheck()) << c.name << ": " << (dialogs.messages.empty() ? "" : dialogs.messages[0].text);
        // The failed save must not bring back the removed folder, and in the other cases must
        // leave the old content whole, not cut short.
        if (c.shown.empty())
            EXPECT_FALSE(std::filesystem::exists(tablePath)) << c.name;
        else
            EXPECT_EQ(File(), kFourRows) << c.name;
        // In the removed-folder case there is no file, so this call fails and its result is
        // ignored.
        chmod(tablePath.c_str(), 0644);
        std::filesystem::remove_all(dir.File("sub"));
    }
}

TEST_F(FormKUTest, SelectedRowsStayMarkedWithoutFocus)
{
    Start(&kFourRows);
    Select({1});
    panel->List().clearFocus();
    QApplication::processEvents();
    const QImage image = panel->List().grab().toImage();
    const QRect cell = panel->List().GetCellRect(1, 1);
    // Compared with the Active colour on purpose: a palette may hold a different highlight for
    // widgets without focus.
    const QColor highlight = panel->List().palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(image.pixelColor(cell.left() + 3, cell.center().y()), highlight);
    // The counter-check on an unselected row shows that the colour marks the selection and not the
    // whole list.
    const QRect other = panel->List().GetCellRect(2, 1);
    EXPECT_NE(image.pixelColor(other.left() + 3, other.center().y()), highlight);
}
