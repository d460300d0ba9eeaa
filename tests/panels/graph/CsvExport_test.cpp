/*
 * Drives the CSV export command of the graph panel from start to finish, with scripted answers in
 * place of the operator. Each round queues its answers first, then routes the command, and checks
 * the file written or the dialogs recorded. The rounds share one panel and one dialog recorder, so
 * their order matters: later ones rely on the choice and the counts left by earlier ones.
 */
#include "panels/graph/FormDrawFixture.h"

#include "panels/graph/CsvExportDlg.h"
#include "platform/qt/Dialogs.h"
#include "resources/Commands.h"
#include "support/gui/Modal.h"

#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <gtest/gtest.h>

using platform::ScopedDialogs;
using platform::ScriptedDialogs;

namespace {

std::string ReadAll(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    // Opened without the Text flag, so the \r\n endings stay visible to the checks; a file that
    // cannot be opened reads as empty.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

} // namespace

// The menu command: the rows and separator chosen in its dialog, the file named in the save dialog,
// and a failed write named in a message.
TEST_F(FormDrawTest, SaveCsvWritesTheChosenRowsAndSeparator)
{
    // At 0.125 positions a sample, 8000 samples span the range of 1000.
    Show(0, Constant(-5), 0.125).name = "линия_А";
    Show(2, Constant(7), 0.125).name = "кабель";
    doc->range = 1000;
    doc->ku = 1.5;
    Start();
    Refresh();
    ScriptedDialogs dialogs;
    ScopedDialogs installed(dialogs);

    const std::string points = dir.File("points.csv");
    dialogs.AnswerFile(points);
    testsupport::WhenModalShows<CCsvExportDlg>([](CCsvExportDlg* d) { d->accept(); });
    EXPECT_TRUE(panel->RouteCommand(cmd::SaveCsv));
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0].request.defaultExtension, "csv");
    EXPECT_TRUE(dialogs.fileDialogs[0].request.confirmOverwrite);
    std::string text = ReadAll(points);
    // rfind from position 0 matches only at the very start, so the byte order mark must come
    // first. Slots 0 and 2 are titled П1 and П3.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF" "Расстояние, м;П1: линия_А;П3: кабель\r\n0.0000;-5;7\r\n", 0), 0u) << text;
    // The title line and 500 rows, two positions apart.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 501);

    const std::string samples = dir.File("samples.csv");
    dialogs.AnswerFile(samples);
    testsupport::WhenModalShows<CCsvExportDlg>([](CCsvExportDlg* d) {
        d->AllSamplesButton()->setChecked(true);
        d->SeparatorBox()->setCurrentIndex(2); // tab
        d->accept();
    });
    panel->RouteCommand(cmd::SaveCsv);
    text = ReadAll(samples);
    EXPECT_NE(text.find("\r\n0.1250\t-5\t7\r\n"), std::string::npos);
    // The title line and one row for each of the 8000 samples.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8001);

    // The choice is kept for the next time; Cancel writes nothing.
    testsupport::WhenModalShows<CCsvExportDlg>([](CCsvExportDlg* d) {
        EXPECT_TRUE(d->AllSamplesButton()->isChecked());
        d->reject();
    });
    panel->RouteCommand(cmd::SaveCsv);
    // Still 2: cancelling the options ends the command before a file name is asked for.
    EXPECT_EQ(dialogs.fileDialogs.size(), 2u);

    // The folder "none" does not exist, so the write must fail.
    dialogs.AnswerFile(dir.File("none/t.csv"));
    testsupport::WhenModalShows<CCsvExportDlg>([](CCsvExportDlg* d) { d->accept(); });
    panel->RouteCommand(cmd::SaveCsv);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("none/t.csv"), std::string::npos);
    EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Error);
}
