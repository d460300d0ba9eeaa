/*
 * Shows message, file and print dialogs through one interface, either as real Qt dialogs or as
 * answers scripted by a test. Callers reach them through CurrentDialogs, which picks the installed
 * test object over a QtDialogs made on first need. The Qt side builds a dialog from the request,
 * runs it modally and turns a cancelled file or print dialog into an empty result; the scripted
 * side first records the request, then takes the next answer from its queue. EscapeAnswer is
 * shared, so both sides agree on what a dismissed message box means.
 */
#include "platform/qt/Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>

namespace platform {
namespace {

Dialogs* testDialogs = nullptr;

QString Q(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

QMessageBox::Icon ToQtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// What Escape (or closing the box) answers.
MsgResult EscapeAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
        return MsgResult::No;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
        break;
    }
    return MsgResult::Cancel;
}

// "Text (*.a *.b)" as Qt lists types; a text that already names its pattern is kept.
QString NameFilter(const FileFilter& filter)
{
    // The request joins patterns with ';' and Qt wants spaces: "*.a;*.b" becomes "*.a *.b". An
    // empty pattern turns into one that matches every file.
    QString pattern = Q(filter.pattern).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed();
    if (pattern.isEmpty())
        pattern = QStringLiteral("*");
    const QString text = Q(filter.text);
    // With the pattern "*.pdf", the text "PDF" becomes "PDF (*.pdf)", while "PDF (*.pdf)" passes
    // unchanged instead of showing the pattern twice.
    if (text.contains(QLatin1Char('(') + pattern + QLatin1Char(')')))
        return text;
    return text.isEmpty() ? pattern : text + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

std::optional<std::string> RunFileDialog(QWidget* parent, const FileDialogRequest& request, bool save)
{
    QFileDialog dialog(parent, Q(request.title), Q(request.initialFolder));
    QStringList filters;
    for (const FileFilter& f : request.filters)
        filters << NameFilter(f);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
    }
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting unless told not to, so the request's flag is passed inverted;
        // with its default of false an existing file is accepted without a question.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (!request.defaultExtension.empty()) {
        QString ext = Q(request.defaultExtension);
        if (ext.startsWith(QLatin1Char('.')))
            ext.remove(0, 1);
        dialog.setDefaultSuffix(ext);
    }
    if (!request.initialName.empty())
        dialog.selectFile(Q(request.initialName));
    // Accepted with nothing selected counts as a cancel, which also keeps front() below off an
    // empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

} // namespace

MsgResult QtDialogs::MessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                                MsgIcon icon, MsgButtons buttons)
{
    QMessageBox box(ToQtIcon(icon), Q(caption), Q(text), QMessageBox::NoButton, parent);
    // Paths and addresses in a message are there to be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Only the buttons of the chosen set are filled in; the rest stay null, which the default
    // button and the answer below rely on.
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    switch (buttons) {
    case MsgButtons::Ok:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setEscapeButton(ok);
        break;
    case MsgButtons::OkCancel:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
        break;
    case MsgButtons::YesNo:
        yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
        box.setEscapeButton(no);
        break;
    case MsgButtons::YesNoCancel:
        yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
        cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
        break;
    }
    // Every set has either OK or Yes, so the default is never null and Enter starts on the
    // affirmative answer.
    box.setDefaultButton(ok ? ok : yes);
    box.exec();
    // The answer is found by comparing button pointers. Testing clicked first keeps a null from
    // matching a button that was never made, such as cancel in a YesNo box; with no button clicked
    // the Escape answer is returned.
    const auto* clicked = box.clickedButton();
    if (clicked && clicked == ok)
        return MsgResult::Ok;
    if (clicked && clicked == yes)
        return MsgResult::Yes;
    if (clicked && clicked == no)
        return MsgResult::No;
    if (clicked && clicked == cancel)
        return MsgResult::Cancel;
    return EscapeAnswer(buttons);
}

std::optional<std::string> QtDialogs::GetOpenFileName(QWidget* parent, const FileDialogRequest& request)
{
    return RunFileDialog(parent, request, false);
}

std::optional<std::string> QtDialogs::GetSaveFileName(QWidget* parent, const FileDialogRequest& request)
{
    return RunFileDialog(parent, request, true);
}

std::unique_ptr<QPrinter> QtDialogs::PrintDialog(QWidget* parent, const PrintRequest& request)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setFromTo(request.fromPage, request.toPage);
    // The dialog works on the printer through a plain pointer and leaves the operator's choices in
    // it. Being declared later, it is destroyed before the printer on a cancel.
    QPrintDialog dialog(printer.get(), parent);
    // Qt offers print.pdf in the home or working folder; the field has no setter of its own.
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        file != nullptr && printer->outputFileName().isEmpty() && !request.outputFileName.empty())
        file->setText(QDir(Q(DocumentsFolder())).filePath(Q(request.outputFileName)));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, request.allowSelection);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, request.allowPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, request.collateCopies);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, request.allowPrintToFile);
    dialog.setMinMax(request.fromPage, request.toPage);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

std::string DocumentsFolder()
{
    // Qt can name a documents folder that doesn't exist, hence the isDir check before it is used.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder =
        !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return QDir::cleanPath(folder).toStdString();
}

MsgResult ScriptedDialogs::MessageBox(QWidget* /*parent*/, const std::string& text,
                                      const std::string& caption, MsgIcon icon, MsgButtons buttons)
{
    // Recorded before the queue is looked at, so a test sees the message even when it scripted no
    // answer.
    messages.push_back({text, caption, icon, buttons});
    if (messageAnswers.empty())
        return EscapeAnswer(buttons);
    const MsgResult answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedDialogs::NextFile()
{
    if (fileAnswers.empty())
        return std::nullopt;
    // An answer may itself be empty, which the caller can't tell from an exhausted queue: both
    // read as a cancel. It is moved out before the pop destroys its slot.
    std::optional<std::string> answer = std::move(fileAnswers.front());
    fileAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedDialogs::GetOpenFileName(QWidget* /*parent*/,
                                                            const FileDialogRequest& request)
{
    fileDialogs.push_back({false, request});
    return NextFile();
}

std::optional<std::string> ScriptedDialogs::GetSaveFileName(QWidget* /*parent*/,
                                                            const FileDialogRequest& request)
{
    fileDialogs.push_back({true, request});
    return NextFile();
}

std::unique_ptr<QPrinter> ScriptedDialogs::PrintDialog(QWidget* /*parent*/, const PrintRequest& request)
{
    printDialogs.push_back(request);
    if (printAnswers.empty())
        return nullptr;
    const std::string path = std::move(printAnswers.front());
    printAnswers.pop_front();
    if (path.empty())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Stands for an accepted dialog that prints to a PDF file; of the request only the page range
    // reaches the printer.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(Q(path));
    printer->setFromTo(request.fromPage, request.toPage);
    return printer;
}

Dialogs& CurrentDialogs()
{
    // Looked up on each call, so a reference kept from before a test installs its dialogs still
    // leads to the old ones.
    if (testDialogs)
        return *testDialogs;
    static QtDialogs real;
    return real;
}

void SetDialogsForTests(Dialogs* dialogs)
{
    // The object is borrowed and must outlive its installation. One slot is kept, not a stack: a
    // second call replaces the first, and null goes back to the real dialogs, not to the previous
    // object.
    testDialogs = dialogs;
}

} // namespace platform
