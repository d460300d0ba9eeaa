#include "panels/library/FormMemoryFixture.h"

#include "core/files/TraceNote.h"
#include "panels/library/TraceNoteDlg.h"
#include "resources/Commands.h"
#include "support/gui/Modal.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// The last column shows each file's remark on one line; a folder without notes shows empty cells.
TEST_F(FormMemoryTest, NoteColumnShowsTheRemark)
{
    Put("a.tdr");
    Put("b.tdr");
    ASSERT_TRUE(WriteTraceNote(Folder() + "a.note", {"АТС", "", "", "", "обрыв\nу муфты"}));
    Start();
    EXPECT_EQ(panel->FileList().GetColumnTitle(CFormMemory::kNoteColumn).toStdString(), "Примечание");
    EXPECT_EQ(Cell(Row("a"), CFormMemory::kNoteColumn), "обрыв у муфты");
    EXPECT_EQ(Cell(Row("b"), CFormMemory::kNoteColumn), "");
    EXPECT_FALSE(std::filesystem::exists(Folder() + "b.note"));
}

// The dialog shows the saved note; cancelling or saving it unchanged writes nothing; a changed note
// is written beside the file and the column follows. The .tdr file is never touched.
TEST_F(FormMemoryTest, NoteDialogSavesOnlyWhatTheUserChanged)
{
    Put("a.tdr");
    const std::string tdr = testsupport::ReadBytes(Folder() + "a.tdr");
    testsupport::WriteBytes(Folder() + "a.note", "\x01garbage");
    Start();
    EXPECT_FALSE(State(cmd::EditNote).enabled);
    Select("a");
    EXPECT_TRUE(State(cmd::EditNote).enabled);

    testsupport::WhenModalShows<CTraceNoteDlg>([](CTraceNoteDlg* d) {
        EXPECT_TRUE(d->FieldEdit(0)->text().isEmpty()); // the damaged sidecar reads empty
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(panel->RouteCommand(cmd::EditNote));
    testsupport::WhenModalShows<CTraceNoteDlg>([](CTraceNoteDlg* d) {
        d->FieldEdit(0)->setText(QStringLiteral("не сохранится"));
        d->reject();
    });
    panel->RouteCommand(cmd::EditNote);
    EXPECT_EQ(testsupport::ReadBytes(Folder() + "a.note"), "\x01garbage");

    const TraceNote typed{"АТС-5", "ТПП 100x2", "17", "Иванов", "первая строка\nвторая"};
    testsupport::WhenModalShows<CTraceNoteDlg>([&typed](CTraceNoteDlg* d) {
        const std::string values[] = {typed.object, typed.cable, typed.pair, typed.operator_};
        for (int i = 0; i < 4; ++i)
            d->FieldEdit(i)->setText(QString::fromStdString(values[i]));
        d->TextEdit()->setPlainText(QString::fromStdString(typed.text));
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    panel->RouteCommand(cmd::EditNote);
    EXPECT_EQ(ReadTraceNote(Folder() + "a.note"), typed);
    EXPECT_EQ(Cell(Row("a"), CFormMemory::kNoteColumn), "первая строка вторая");
    EXPECT_EQ(testsupport::ReadBytes(Folder() + "a.tdr"), tdr);
    EXPECT_TRUE(dialogs.messages.empty());

    // A double click on the remark opens the dialog with the saved note; elsewhere it does not.
    CReportCtrl& list = panel->FileList();
    const QRect cell = list.visualRect(list.model()->index(Row("a"), CFormMemory::kNoteColumn));
    bool opened = false;
    testsupport::WhenModalShows<CTraceNoteDlg>([&opened](CTraceNoteDlg* d) {
        opened = true;
        EXPECT_EQ(d->TextEdit()->toPlainText().toStdString(), "первая строка\nвторая");
        d->reject();
    });
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(opened);
}

// A save that cannot be done (the folder was removed meanwhile, or a folder stands in the note's
// place) says why in one box, and nothing changes; the dialog stays open with the text typed.
TEST_F(FormMemoryTest, NoteThatCannotBeSavedSaysWhy)
{
    Put("a.tdr");
    Put("b.tdr");
    std::filesystem::create_directory(Folder() + "b.note");
    Start();
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"b", "на месте файла находится папка или устройство"}, {"a", "папка не найдена"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.name);
        if (std::string(c.name) == "a")
            std::filesystem::remove_all(Folder());
        dialogs.messages.clear();
        bool keptOpen = false;
        QString kept;
        testsupport::WhenModalShows<CTraceNoteDlg>([&](CTraceNoteDlg* d) {
            d->TextEdit()->setPlainText(QStringLiteral("не записать"));
            d->FieldEdit(0)->setText(QStringLiteral("ТП-12"));
            QTest::mouseClick(d->OkButton(), Qt::LeftButton);
            keptOpen = d->isVisible();
            kept = d->TextEdit()->toPlainText() + u'|' + d->FieldEdit(0)->text();
            d->reject();
        });
        panel->RouteCommand(cmd::EditNote);
        EXPECT_TRUE(keptOpen);
        EXPECT_EQ(kept, QStringLiteral("не записать|ТП-12"));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, "Не удалось записать файл «" + Folder() + c.name + ".note»: " + c.reason +
                                                ".\nПримечание не сохранено.");
        EXPECT_EQ(Cell(Row(c.name), CFormMemory::kNoteColumn), "");
    }
    EXPECT_FALSE(std::filesystem::exists(Folder()));
}
