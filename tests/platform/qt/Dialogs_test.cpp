#include "platform/qt/Dialogs.h"
#include "platform/qt/Translations.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/gui/Modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QTranslator>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include "support/WinShims.h"

namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

using testsupport::WhenModalShows;

// Presses the button whose text equals the given one exactly, including any '&' shortcut mark.
// When none matches, the failure is recorded and the box rejected: without that the modal call
// would never return and the test would hang.
void ClickButton(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << text.toStdString();
    box->reject();
}

// One message answer is queued for four boxes and two file answers for three file dialogs, so the
// calls beyond the queue exercise the fallback.
TEST(Dialogs, ScriptedAnswersInOrderAndRecordsRequests)
{
    platform::ScriptedDialogs dialogs;
    dialogs.AnswerMessage(MsgResult::Yes);
    dialogs.AnswerFile(std::string("/tmp/a.pie"));
    dialogs.AnswerFile(std::nullopt);

    EXPECT_EQ(dialogs.MessageBox(nullptr, "Удалить?", "", MsgIcon::Question, MsgButtons::YesNo),
              MsgResult::Yes);
    // An unexpected box gets the answer of its Escape key.
    EXPECT_EQ(dialogs.MessageBox(nullptr, "x", " ", MsgIcon::Information, MsgButtons::YesNo), MsgResult::No);
    EXPECT_EQ(dialogs.MessageBox(nullptr, "x", " ", MsgIcon::Information, MsgButtons::Ok), MsgResult::Ok);
    // The fallback depends on the button set: No for YesNo, Ok for a lone Ok button, and Cancel as
    // soon as a Cancel button exists, even beside a No.
    EXPECT_EQ(dialogs.MessageBox(nullptr, "x", " ", MsgIcon::None, MsgButtons::YesNoCancel),
              MsgResult::Cancel);

    platform::FileDialogRequest request;
    request.title = "Введите имя сохраняемого файла";
    request.filters = {{"Участок (*.pie)", "*.pie"}};
    // Save and open dialogs draw from the same queue in call order: the path queued first goes to
    // this save call, the nullopt queued second to the open call after it.
    EXPECT_EQ(dialogs.GetSaveFileName(nullptr, request), std::optional<std::string>("/tmp/a.pie"));
    EXPECT_EQ(dialogs.GetOpenFileName(nullptr, request), std::nullopt);
    EXPECT_EQ(dialogs.GetOpenFileName(nullptr, request), std::nullopt); // queue empty: cancelled

    // The sizes are asserted, not merely expected, because the indexing below would run past the
    // end of a shorter list. Boxes answered by the fallback are recorded too, hence four.
    ASSERT_EQ(dialogs.messages.size(), 4u);
    EXPECT_EQ(dialogs.messages[0].text, "Удалить?");
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Question);
    ASSERT_EQ(dialogs.fileDialogs.size(), 3u);
    EXPECT_TRUE(dialogs.fileDialogs[0].save);
    EXPECT_FALSE(dialogs.fileDialogs[1].save);
    EXPECT_EQ(dialogs.fileDialogs[0].request.filters, request.filters);
}

TEST(Dialogs, ScriptedPrintGivesPdfPrinterOrCancels)
{
    testsupport::TempDir dir;
    platform::ScriptedDialogs dialogs;
    dialogs.AnswerPrint(dir.File("report.pdf"));
    dialogs.AnswerPrint("");

    // The scripted path comes back as a printer already set to write a PDF there. The second and
    // third calls yield null, the third with no answer left in the queue, yet both still count
    // among the recorded requests.
    auto printer = dialogs.PrintDialog(nullptr, {});
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer->outputFileName().toStdString(), dir.File("report.pdf"));
    EXPECT_EQ(dialogs.PrintDialog(nullptr, {}), nullptr);
    EXPECT_EQ(dialogs.PrintDialog(nullptr, {}), nullptr);
    EXPECT_EQ(dialogs.printDialogs.size(), 3u);
}

TEST(Dialogs, CurrentDialogsFollowsTheInstalledOnes)
{
    platform::ScriptedDialogs dialogs;
    platform::Dialogs* real = &platform::CurrentDialogs();
    {
        // The replacement lasts as long as this object: leaving the inner block must bring back
        // the very same object as before, which is why addresses are compared.
        platform::ScopedDialogs scoped(dialogs);
        EXPECT_EQ(&platform::CurrentDialogs(), &dialogs);
    }
    EXPECT_EQ(&platform::CurrentDialogs(), real);
    EXPECT_NE(dynamic_cast<platform::QtDialogs*>(real), nullptr);
}

// The real message box maps the clicked button (and Escape) to the answer.
TEST(Dialogs, RealMessageBoxAnswers)
{
    platform::QtDialogs dialogs;
    struct Case {
        MsgButtons buttons;
        QString click; // empty: press Escape
        MsgResult expected;
    };
    const Case cases[] = {
        {MsgButtons::YesNo, QStringLiteral("Да"), MsgResult::Yes},
        {MsgButtons::YesNo, QStringLiteral("Нет"), MsgResult::No},
        {MsgButtons::YesNo, QString(), MsgResult::No},
        {MsgButtons::Ok, QStringLiteral("OK"), MsgResult::Ok},
        {MsgButtons::OkCancel, QString(), MsgResult::Cancel},
        {MsgButtons::YesNoCancel, QStringLiteral("Отмена"), MsgResult::Cancel},
    };
    for (const Case& c : cases) {
        QString seenTitle, seenText;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        WhenModalShows<QMessageBox>([&](QMessageBox* box) {
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenIcon = box->icon();
            // reject() is what Escape triggers in a dialog, so an empty click text covers closing
            // without a button: No for YesNo, Cancel for OkCancel.
            if (c.click.isEmpty())
                box->reject();
            else
                ClickButton(box, c.click);
        });
        EXPECT_EQ(dialogs.MessageBox(nullptr, "Вы хотите удалить?", "Ошибка", MsgIcon::Error, c.buttons),
                  c.expected)
            << c.click.toStdString();
        EXPECT_EQ(seenTitle, QStringLiteral("Ошибка"));
        EXPECT_EQ(seenText, QStringLiteral("Вы хотите удалить?"));
        EXPECT_EQ(seenIcon, QMessageBox::Critical);
    }
}

// The real save dialog gets title, filter, folder and extension, and appends the extension.
TEST(Dialogs, RealSaveDialogTakesTheRequest)
{
    testsupport::TempDir dir;
    platform::QtDialogs dialogs;
    platform::FileDialogRequest request;
    request.title = "Введите имя сохраняемого файла";
    request.filters = {{"Участок (*.pie)", "*.pie"}};
    request.initialFolder = dir.Path();
    // The extension is given with its dot, while Qt keeps a default suffix without one, so ".pie"
    // is read back as "pie" below.
    request.defaultExtension = ".pie";
    request.confirmOverwrite = true;

    QString title, filter, folder, suffix;
    bool confirms = false;
    WhenModalShows<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        filter = d->selectedNameFilter();
        folder = d->directory().absolutePath();
        suffix = d->defaultSuffix();
        // Qt's option is a negative one: confirmation is on when DontConfirmOverwrite is unset.
        confirms = !d->testOption(QFileDialog::DontConfirmOverwrite);
        // selectFile() leaves the name edit alone while it has focus, and the folder's model fills
        // later: the name goes straight into the edit, as a user types it.
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) {
            ADD_FAILURE() << "no file name edit in the save dialog";
            d->reject();
            return;
        }
        name->setText(QStringLiteral("grid"));
        // accept() is protected in QFileDialog but public in QDialog. The cast only gets past the
        // access check; the call is virtual and still runs the file dialog's version.
        static_cast<QDialog*>(d)->accept(); // the file dialog checks the name in its own accept()
        // A refused name leaves the dialog open, and GetSaveFileName would then wait forever, so
        // it is rejected after noting the failure.
        if (d->isVisible()) {
            ADD_FAILURE() << "the save dialog did not take the typed name";
            d->reject();
        }
    });
    const auto path = dialogs.GetSaveFileName(nullptr, request);
    EXPECT_EQ(title, QStringLiteral("Введите имя сохраняемого файла"));
    EXPECT_EQ(filter, QStringLiteral("Участок (*.pie)"));
    // absolutePath() carries no trailing slash whereas the temporary folder's path does, so one is
    // added before comparing.
    EXPECT_EQ(folder + QLatin1Char('/'), QString::fromStdString(dir.Path()));
    EXPECT_EQ(suffix, QStringLiteral("pie"));
    EXPECT_TRUE(confirms);
    ASSERT_TRUE(path.has_value());
    // The typed "grid" has no extension, so the suffix "pie" makes it "grid.pie".
    EXPECT_EQ(*path, dir.File("grid.pie"));
}

TEST(Dialogs, RealOpenDialogCancelGivesNothing)
{
    platform::QtDialogs dialogs;
    platform::FileDialogRequest request;
    request.filters = {{"Рефлектограммы", "*.tdr;*.TDR"}};
    QStringList filters;
    WhenModalShows<QFileDialog>([&](QFileDialog* d) {
        filters = d->nameFilters();
        d->reject();
    });
    EXPECT_EQ(dialogs.GetOpenFileName(nullptr, request), std::nullopt);
    // The request separates patterns with semicolons, Qt with spaces inside parentheses:
    // "*.tdr;*.TDR" turns into "(*.tdr *.TDR)" after the filter's name.
    EXPECT_EQ(filters, QStringList{QStringLiteral("Рефлектограммы (*.tdr *.TDR)")});
}

using testsupport::ScopedEnv;

// Qt's own texts in the file dialog are Russian once the translation is in.
TEST(Dialogs, RealFileDialogSpeaksRussianWithQtsTranslation)
{
    if (!platform::InstallQtTranslations())
        GTEST_SKIP() << "Qt's Russian translation (qt6-translations-l10n) is not installed";
    EXPECT_TRUE(platform::InstallQtTranslations()); // once is enough
    // The repeated install reports success without adding a second translator to the application.
    EXPECT_EQ(qApp->findChildren<QTranslator*>().size(), 1);

    platform::QtDialogs dialogs;
    QStringList buttons;
    QString lookIn;
    WhenModalShows<QFileDialog>([&](QFileDialog* d) {
        for (const QDialogButtonBox* box : d->findChildren<QDialogButtonBox*>())
            for (const QAbstractButton* b : box->buttons())
                buttons << b->text();
        if (const auto* label = d->findChild<QLabel*>(QStringLiteral("lookInLabel")))
            lookIn = label->text();
        d->reject();
    });
    EXPECT_EQ(dialogs.GetOpenFileName(nullptr, {}), std::nullopt);
    EXPECT_TRUE(buttons.contains(QStringLiteral("&Открыть"))) << buttons.join(u'|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Отмена"))) << buttons.join(u'|').toStdString();
    EXPECT_EQ(lookIn, QStringLiteral("Перейти к:"));

    // Later tests see Qt's own English again.
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
        // The translators belong to the application and would outlive this test. findChildren()
        // returned a separate list, so deleting them does not disturb the loop.
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

// Printing to a file offers the report's name in the documents folder (the home folder without one).
TEST(Dialogs, PrintToFileStartsInTheDocumentsFolder)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows shows the system's print dialog, which has no file field of Qt's to look at";
#endif
    testsupport::TempDir home;
    const ScopedEnv homeEnv("HOME", home.Path());
    // On Unix, Qt looks up the documents folder in the user-dirs file of the configuration folder.
    // Pointing that into the temporary home as well keeps the machine's own settings from deciding
    // the result.
    const ScopedEnv configEnv("XDG_CONFIG_HOME", home.File(".config"));
    // cleanPath() drops the trailing slash, so the pieces appended below join with a single one.
    const QString homeFolder = QDir::cleanPath(QString::fromStdString(home.Path()));
    platform::QtDialogs dialogs;
    // The order matters: the first round needs a home without Documents, and the folder made in
    // the second one stays.
    for (bool documents : {false, true}) {
        SCOPED_TRACE(documents);
        if (documents) {
            ASSERT_TRUE(QDir(homeFolder).mkdir(QStringLiteral("Documents")));
        }
        // Stays empty when the dialog has no such field, which tells a missing field from one with
        // blank text.
        std::optional<QString> offered;
        WhenModalShows<QPrintDialog>([&](QPrintDialog* d) {
            if (const auto* file = d->findChild<QLineEdit*>(QStringLiteral("filename")))
                offered = file->text();
            d->reject();
        });
        EXPECT_EQ(dialogs.PrintDialog(nullptr, {}), nullptr);
        ASSERT_TRUE(offered.has_value());
        // For a home of /tmp/h this expects /tmp/h/Отчет.pdf in the first round and
        // /tmp/h/Documents/Отчет.pdf in the second.
        EXPECT_EQ(*offered, homeFolder + (documents ? QStringLiteral("/Documents") : QString()) +
                                QStringLiteral("/Отчет.pdf"));
    }
}

} // namespace
