#include "panels/library/FormMemoryFixture.h"

#include "core/files/TraceNote.h"
#include "panels/library/LibraryFilter.h"
#include "panels/library/TraceNoteDlg.h"
#include "resources/Commands.h"
#include "support/gui/Modal.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

FolderRow Row(const std::string& name, const TraceNote& note = {})
{
    FolderRow row;
    row.cells[kFolderNameColumn] = name;
    row.note = note;
    return row;
}

// Types `text` into the field one key at a time, as a keyboard with that layout would.
void Type(QLineEdit* field, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

} // namespace

// A typed text finds rows by file name or by any field of the note, whatever the letter case
// (Cyrillic too), never across two fields; an empty text finds every row.
TEST(LibraryFilter, FindsNameOrNoteFieldWithoutRegardToCase)
{
    LibraryFilter filter;
    filter.Build({
        Row("Линия_A"),                                       // 0
        Row("b", {"Объект связи", "", "", "", ""}),           // 1
        Row("c", {"", "ТПП-100", "", "", ""}),                // 2
        Row("d", {"", "", "17", "Иванов", "обрыв\nу муфты"}), // 3
        Row("e"),                                             // 4
    });
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"", {0, 1, 2, 3, 4}}, {"ЛИНИЯ_a", {0}}, {"ОБЪЕКТ", {1}},  {"тпп", {2}},
        {"17", {3}},           {"иванов", {3}},  {"У МУФТЫ", {3}}, {"17Иванов", {}}, // not across fields
        {"d\n17", {}}, // nor from the name into the note
        {"нет такого", {}},
    };
    for (const auto& [text, rows] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(filter.Match(QString::fromUtf8(text)), rows);
    }
    // A remark in the last row; a row without any text between others.
    filter.Build({Row("Линия_A"), Row("b", {"Объект связи", "", "", "", ""}), Row(""),
                  Row("e", {"", "", "", "", "ОБЪЕКТ"})});
    EXPECT_EQ(filter.Match(QStringLiteral("объект")), (std::vector<int>{1, 3}));
    EXPECT_EQ(filter.Match(QString()), (std::vector<int>{0, 1, 2, 3}));
    // A name that is no UTF-8 (cut in the middle of a letter) keeps the rows after it in place.
    filter.Build({Row("a\xD0"), Row("\xE2\x82"), Row("zz")});
    EXPECT_EQ(filter.Match(QStringLiteral("zz")), (std::vector<int>{2}));
    EXPECT_EQ(filter.Match(QStringLiteral("a")), (std::vector<int>{0}));
    filter.Build({});
    EXPECT_TRUE(filter.Match(QStringLiteral("a")).empty());
    EXPECT_TRUE(filter.Match(QString()).empty());
}

// Typing into "Поиск" shows the matching rows as you type and clearing it shows all; the list's
// cells, the grey rows and the slot commands follow the files, not the row numbers.
TEST_F(FormMemoryTest, SearchFieldFiltersRowsAsYouType)
{
    Put("alpha.tdr");
    Put("beta.tdr");
    TraceHeader broken = testsupport::SampleHeader();
    broken.ku = -1;
    Put("gamma.tdr", broken);
    ASSERT_TRUE(WriteTraceNote(Folder() + "gamma.note", {"Объект 7", "", "", "", "обрыв\nу муфты"}));
    Start();
    QLineEdit* field = panel->SearchField();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(panel->FileList().GetItemCount(), 3);

    Type(field, QStringLiteral("ОБЪ"));
    ASSERT_EQ(panel->FileList().GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 1), "gamma");
    EXPECT_EQ(Cell(0, CFormMemory::kNoteColumn), "обрыв у муфты");
    EXPECT_FALSE(panel->RowIsRecording(0));
    // The remark of several lines shows as written in its tooltip.
    EXPECT_EQ(panel->FileList().CellToolTip(0, CFormMemory::kNoteColumn).toStdString(), "обрыв\nу муфты");

    QTest::keyClicks(field, QStringLiteral("x"));
    EXPECT_EQ(panel->FileList().GetItemCount(), 0);
    EXPECT_EQ(Cell(0, 1), "");

    field->clear();
    EXPECT_EQ(panel->FileList().GetItemCount(), 3);
    QTest::keyClicks(field, QStringLiteral("ET"));
    ASSERT_EQ(panel->FileList().GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 1), "beta");
    // Escape in the field shows every row again.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(panel->FileList().GetItemCount(), 3);
    EXPECT_EQ(panel->ListedCount(), 3);
    // The field lives on the reflectogram page only.
    panel->SwitchPage(CFormMemory::kGridPage);
    EXPECT_FALSE(field->isVisible());
}

// The selection stays on its file while the rows move; a selected file that the search hides is no
// longer selected, so P1 has nothing to load and cannot pick another file in its place.
TEST_F(FormMemoryTest, SelectionFollowsTheFileThroughTheFilter)
{
    for (const char* name : {"a1.tdr", "a2.tdr", "b1.tdr", "b2.tdr"})
        Put(name);
    Start();
    QSignalSpy changed(&panel->FileList(), &CReportCtrl::ItemChanged);
    Select("b2");
    changed.clear();

    panel->SetSearchText(QStringLiteral("b"));
    ASSERT_EQ(panel->FileList().GetItemCount(), 2);
    ASSERT_EQ(panel->FileList().GetSelectedRows(), (std::vector<int>{Row("b2")}));
    EXPECT_EQ(Cell(panel->FileList().GetFirstSelected(), 1), "b2");
    EXPECT_EQ(changed.count(), 0) << "the same file: the preview has nothing new to show";
    panel->RouteCommand(cmd::SlotP1);
    EXPECT_TRUE(Slot(0).shown);
    EXPECT_EQ(Slot(0).name, "b2");

    panel->SetSearchText(QStringLiteral("a"));
    EXPECT_EQ(panel->FileList().GetFirstSelected(), -1);
    EXPECT_FALSE(panel->FileList().currentIndex().isValid());
    EXPECT_FALSE(State(cmd::SlotP2).enabled);
    panel->RouteCommand(cmd::SlotP2);
    EXPECT_FALSE(Slot(1).shown);
    EXPECT_EQ(dialogs.messages.size(), 1u) << "nothing selected to load";
    dialogs.messages.clear();

    // P1's file keeps its colour in the first cell when it shows again.
    panel->SetSearchText(QString());
    EXPECT_EQ(panel->FileList().GetItemCount(), 4);
    EXPECT_TRUE(Slot(0).shown);
    EXPECT_EQ(panel->PreviewSlot().name, "b2");

    // A note edited on a filtered row goes to that row's file, and the search finds it at once.
    panel->SetSearchText(QStringLiteral("2"));
    ASSERT_EQ(Cell(1, 1), "b2");
    Select("b2");
    testsupport::WhenModalShows<CTraceNoteDlg>([](CTraceNoteDlg* d) {
        d->FieldEdit(0)->setText(QStringLiteral("Узел"));
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(panel->RouteCommand(cmd::EditNote));
    EXPECT_EQ(ReadTraceNote(Folder() + "b2.note").object, "Узел");
    EXPECT_FALSE(std::filesystem::exists(Folder() + "a2.note"));
    panel->SetSearchText(QStringLiteral("узел"));
    ASSERT_EQ(panel->FileList().GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 1), "b2");
    EXPECT_TRUE(dialogs.messages.empty());
}
