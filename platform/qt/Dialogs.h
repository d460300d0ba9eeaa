#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPrinter;
class QWidget;

namespace platform {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

// One entry of a file dialog's type list: its text and its pattern ("*.tdr"; several joined by ';').
struct FileFilter {
    std::string text;
    std::string pattern;
    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

struct FileDialogRequest {
    std::string title;
    std::vector<FileFilter> filters; // the first one is selected
    std::string initialFolder;
    std::string initialName;
    std::string defaultExtension;  // without the dot; appended to a name typed without one
    bool fileMustExist = true;     // open dialog only
    bool confirmOverwrite = false; // save dialog only
};

// Options of the print dialog; the defaults suit a one-page report.
struct PrintRequest {
    bool allowSelection = false;
    bool allowPageRange = false;
    bool collateCopies = true;
    bool allowPrintToFile = true;
    int fromPage = 1;
    int toPage = 1;
    // Offered for printing to a file, in the user's documents folder.
    std::string outputFileName = "Отчет.pdf";
};

// The user's documents folder (the home folder while it does not exist), without a trailing '/'.
std::string DocumentsFolder();

// Modal common dialogs. Texts and paths are UTF-8. The real implementation shows Qt dialogs;
// tests install a ScriptedDialogs.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgResult MessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                                 MsgIcon icon, MsgButtons buttons) = 0;
    // The chosen path, or nothing when the operator cancelled.
    virtual std::optional<std::string> GetOpenFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> GetSaveFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    // A printer set up as the operator chose, or null when cancelled.
    virtual std::unique_ptr<QPrinter> PrintDialog(QWidget* parent, const PrintRequest& request) = 0;
};

class QtDialogs : public Dialogs {
public:
    MsgResult MessageBox(QWidget* parent, const std::string& text, const std::string& caption, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<std::string> GetOpenFileName(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<std::string> GetSaveFileName(QWidget* parent, const FileDialogRequest& request) override;
    std::unique_ptr<QPrinter> PrintDialog(QWidget* parent, const PrintRequest& request) override;
};

// Answers dialogs from queues filled by a test and records every request. With an empty queue a
// message box gets the answer of its Escape key (Ok, Cancel or No), a file dialog and the print
// dialog are cancelled.
class ScriptedDialogs : public Dialogs {
public:
    struct MessageCall {
        std::string text;
        std::string caption;
        MsgIcon icon;
        MsgButtons buttons;
    };
    struct FileCall {
        bool save;
        FileDialogRequest request;
    };

    void AnswerMessage(MsgResult result) { messageAnswers.push_back(result); }
    void AnswerFile(std::optional<std::string> path) { fileAnswers.push_back(std::move(path)); }
    // Print into this PDF file; an empty path cancels the dialog.
    void AnswerPrint(std::string pdfPath) { printAnswers.push_back(std::move(pdfPath)); }

    MsgResult MessageBox(QWidget* parent, const std::string& text, const std::string& caption, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<std::string> GetOpenFileName(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<std::string> GetSaveFileName(QWidget* parent, const FileDialogRequest& request) override;
    std::unique_ptr<QPrinter> PrintDialog(QWidget* parent, const PrintRequest& request) override;

    std::vector<MessageCall> messages;
    std::vector<FileCall> fileDialogs;
    std::vector<PrintRequest> printDialogs;

private:
    std::optional<std::string> NextFile();

    std::deque<MsgResult> messageAnswers;
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<std::string> printAnswers;
};

// The dialogs in use: the installed test dialogs, else the real ones.
Dialogs& CurrentDialogs();
void SetDialogsForTests(Dialogs* dialogs); // null restores the real ones

// Installs test dialogs for the life of the object.
class ScopedDialogs {
public:
    explicit ScopedDialogs(Dialogs& dialogs) { SetDialogsForTests(&dialogs); }
    ~ScopedDialogs() { SetDialogsForTests(nullptr); }
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;
};

} // namespace platform
