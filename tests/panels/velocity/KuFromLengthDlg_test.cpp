#include "core/document/Hints.h"
#include "core/analysis/KnownLength.h"
#include "core/document/VelmarDoc.h"
#include "panels/velocity/FormKU.h"
#include "panels/velocity/KuFromLengthDlg.h"
#include "platform/Codecs.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/qt/Dialogs.h"
#include "support/RecordingView.h"
#include "support/TempDir.h"
#include "support/gui/Modal.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using platform::MsgIcon;

// A document whose cursors stand 1000 positions apart, the velocity table panel on `table.tku`
// (when a test writes it), and the dialog shown.
class KuFromLengthTest : public ::testing::Test {
protected:
    KuFromLengthTest() { platform::SetExecutableDirForTests(dir.Path()); }
    ~KuFromLengthTest() override
    {
        dialog.reset();
        panel.reset();
        doc.reset();
        platform::SetExecutableDirForTests("");
    }

    void Start(double k1 = 1200, double k2 = 200, const std::string& tablePath = "")
    {
        if (!tablePath.empty()) {
            ASSERT_TRUE(platform::WriteProfileString("Zaltor", "OPEN_KU", tablePath, CVelmarDoc::SettingsPath()));
        }
        doc = std::make_unique<CVelmarDoc>();
        doc->cursor1.position = k1;
        doc->cursor2.position = k2;
        panel = std::make_unique<CFormKU>();
        doc->AddView(panel.get());
        doc->AddView(&hints);
        panel->OnInitialUpdate();
        dialog = std::make_unique<CKuFromLengthDlg>(*doc, panel.get());
        dialog->show();
        QApplication::processEvents();
    }

    void Type(const char* text)
    {
        dialog->LengthEdit()->clear();
        QTest::keyClicks(dialog->LengthEdit(), QString::fromUtf8(text));
    }
    std::string Shown(QLabel* label) const { return label->text().toStdString(); }
    std::string Table() const { return platform::Utf16LeToUtf8(testsupport::ReadBytes(TablePath())); }
    std::string TablePath() const { return dir.File("table.tku"); }

    testsupport::TempDir dir;
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs scoped{dialogs};
    std::unique_ptr<CVelmarDoc> doc;
    std::unique_ptr<CFormKU> panel;
    std::unique_ptr<CKuFromLengthDlg> dialog;
    testsupport::RecordingView hints;
};

TEST_F(KuFromLengthTest, ResultFollowsTheTypedLength)
{
    Start();
    EXPECT_EQ(dialog->windowTitle().toStdString(), "КУ по известной длине");
    EXPECT_EQ(Shown(dialog->SpanLabel()), "1000.000");
    Type("800");
    EXPECT_EQ(Shown(dialog->KuLabel()), "1.875");
    EXPECT_EQ(Shown(dialog->HalfSpeedLabel()), "80.0");
    EXPECT_EQ(Shown(dialog->MessageLabel()), "");
    EXPECT_TRUE(dialog->ApplyButton()->isEnabled());
    EXPECT_TRUE(dialog->AddButton()->isEnabled());

    // Bad lengths: the reason in the dialog, no numbers, nothing to apply.
    for (const char* typed : {"", "abc", "0", "-800", "80x", "100"}) {
        SCOPED_TRACE(typed);
        Type(typed);
        const KnownLengthRefusal why = std::string(typed) == "100" ? KnownLengthRefusal::OutOfRange
                                                                   : KnownLengthRefusal::BadLength;
        EXPECT_EQ(Shown(dialog->MessageLabel()), KnownLengthRefusalText(why));
        EXPECT_EQ(Shown(dialog->KuLabel()), "—");
        EXPECT_EQ(Shown(dialog->HalfSpeedLabel()), "—");
        EXPECT_FALSE(dialog->ApplyButton()->isEnabled());
        EXPECT_FALSE(dialog->AddButton()->isEnabled());
        dialog->Apply(); // Enter in the field takes this road
        EXPECT_DOUBLE_EQ(doc->ku, 1.5);
    }
}

TEST_F(KuFromLengthTest, CursorsOnOnePointAreRefused)
{
    Start(300, 300);
    Type("800");
    EXPECT_EQ(Shown(dialog->MessageLabel()), KnownLengthRefusalText(KnownLengthRefusal::SamePoint));
    EXPECT_FALSE(dialog->ApplyButton()->isEnabled());
}

TEST_F(KuFromLengthTest, ApplySetsTheDocumentsKuUnlessAGridIsApplied)
{
    Start();
    Type("800");
    doc->gridInUse = true;
    QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Применена сетка масштабов: КУ задают ее участки. Чтобы установить общий КУ, снимите сетку.");
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information);
    EXPECT_DOUBLE_EQ(doc->ku, 1.5);
    EXPECT_TRUE(hints.hints.empty());

    doc->gridInUse = false;
    QTest::keyClick(dialog->LengthEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(doc->ku, 1.875);
    EXPECT_EQ(hints.hints, std::vector<long>{hint::General});
    EXPECT_TRUE(dialog->isVisible()); // left open to add the value to the table too
}

TEST_F(KuFromLengthTest, AddsTheValueToTheOpenTable)
{
    testsupport::WriteBytes(TablePath(), platform::Utf8ToUtf16Le("A\n1.5\n"));
    Start(1200, 200, TablePath());
    Type("800");

    // Cancelling the name adds nothing.
    testsupport::WhenModalShows<QInputDialog>([](QInputDialog* d) { d->reject(); });
    QTest::mouseClick(dialog->AddButton(), Qt::LeftButton);
    EXPECT_EQ(Table(), "A\n1.5\n");

    testsupport::WhenModalShows<QInputDialog>([](QInputDialog* d) {
        d->setTextValue(QStringLiteral("Кабель 800 м"));
        d->accept();
    });
    QTest::mouseClick(dialog->AddButton(), Qt::LeftButton);
    EXPECT_EQ(Table(), "A\n1.5\nКабель 800 м\n1.875\n");
    ASSERT_EQ(panel->Entries().size(), 2u); // the panel shows the new row
    EXPECT_EQ(panel->List().GetCellTextUtf8(1, 0), "Кабель 800 м");
    EXPECT_DOUBLE_EQ(doc->ku, 1.5); // adding does not apply
    EXPECT_TRUE(dialogs.messages.empty());

    // A table the operator protected is not written; the dialog says so.
    ASSERT_EQ(chmod(TablePath().c_str(), 0444), 0);
    testsupport::WhenModalShows<QInputDialog>([](QInputDialog* d) {
        d->setTextValue(QStringLiteral("ещё"));
        d->accept();
    });
    QTest::mouseClick(dialog->AddButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Не удалось записать файл «" + TablePath() + "»: файл только для чтения.\nСтрока не добавлена.");
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(Table(), "A\n1.5\nКабель 800 м\n1.875\n");
    EXPECT_EQ(panel->Entries().size(), 2u);
}

// With no table open the dialog offers the panel's own file dialog (this modal dialog keeps the
// panel out of reach), then adds the row to the table opened or created there.
TEST_F(KuFromLengthTest, NoOpenTableOffersToOpenOrCreateOne)
{
    Start(); // OPEN_KU at its default: the Save folder
    Type("800");
    const std::string before = panel->TablePath();
    dialogs.AnswerMessage(platform::MsgResult::No);
    QTest::mouseClick(dialog->AddButton(), Qt::LeftButton); // no name is asked: nothing waits here
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Таблица КУ не открыта. Открыть или создать таблицу сейчас?");
    EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_TRUE(dialogs.fileDialogs.empty());

    // Yes, then the file dialog cancelled: still nothing.
    dialogs.AnswerMessage(platform::MsgResult::Yes);
    dialogs.AnswerFile(std::nullopt);
    QTest::mouseClick(dialog->AddButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0].request.title, "Выбрать таблицу скорости распространения сигнала");
    EXPECT_EQ(panel->TablePath(), before);

    // Yes, and a new file named there: the table is created with the row, and the panel shows it.
    dialogs.AnswerMessage(platform::MsgResult::Yes);
    dialogs.AnswerFile(TablePath());
    testsupport::WhenModalShows<QInputDialog>([](QInputDialog* d) {
        d->setTextValue(QStringLiteral("Кабель 800 м"));
        d->accept();
    });
    QTest::mouseClick(dialog->AddButton(), Qt::LeftButton);
    EXPECT_EQ(panel->TablePath(), TablePath());
    EXPECT_EQ(Table(), "Кабель 800 м\n1.875\n");
    ASSERT_EQ(panel->Entries().size(), 1u);
    EXPECT_EQ(dialogs.messages.size(), 3u);

    // No velocity table panel at all: said at once.
    CKuFromLengthDlg withoutPanel(*doc, nullptr);
    withoutPanel.LengthEdit()->setText(QStringLiteral("800"));
    withoutPanel.AddToTable();
    ASSERT_EQ(dialogs.messages.size(), 4u);
    EXPECT_EQ(dialogs.messages[3].text,
              "Таблица КУ не открыта. Откройте ее кнопкой «Открыть файл» в панели таблицы КУ.");
}

// A KU no real cable has (a 720 m line taken for 1000 m gives 1.080) is said in the dialog and
// used only when the operator confirms.
TEST_F(KuFromLengthTest, AnImplausibleKuIsUsedOnlyWhenConfirmed)
{
    testsupport::WriteBytes(TablePath(), platform::Utf8ToUtf16Le("A\n1.5\n"));
    Start(720, 0, TablePath());
    Type("1000");
    EXPECT_EQ(Shown(dialog->KuLabel()), "1.080");
    EXPECT_EQ(Shown(dialog->MessageLabel()), ImplausibleKuText(1.08));
    EXPECT_NE(Shown(dialog->MessageLabel()).find("курсоры или длина"), std::string::npos);
    EXPECT_TRUE(dialog->ApplyButton()->isEnabled());

    dialogs.AnswerMessage(platform::MsgResult::No);
    QTest::keyClick(dialog->LengthEdit(), Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_DOUBLE_EQ(doc->ku, 1.5);
    dialogs.AnswerMessage(platform::MsgResult::No);
    QTest::mouseClick(dialog->AddButton(), Qt::LeftButton); // refused before the name is asked
    EXPECT_EQ(Table(), "A\n1.5\n");

    dialogs.AnswerMessage(platform::MsgResult::Yes);
    QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(doc->ku, 720 * 1.5 / 1000);

    // Within 1.1 … 2.5 nothing is asked.
    Type("700");
    EXPECT_EQ(Shown(dialog->MessageLabel()), "");
    QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(dialogs.messages.size(), 3u);
    EXPECT_NEAR(doc->ku, 720 * 1.5 / 700, 1e-12);
}
