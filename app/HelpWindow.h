#pragma once
#include <QWidget>

class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

// The program's own guide: a text browser with the table of contents of its headings beside it.
class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    QTreeWidget* Contents() const { return contents; }
    QTextBrowser* Browser() const { return browser; }

private:
    void FillContents();
    void ShowHeading(QTreeWidgetItem* item);

    QTreeWidget* contents = nullptr;
    QTextBrowser* browser = nullptr;
};

namespace help {

// "Описание программы...": a help.html or help.chm beside the executable goes to the desktop as
// before; without one, or when the desktop cannot open it, the built-in guide is shown in one
// window of `owner`, raised when it is already open. Returns that window, or null when the file
// beside the executable was opened.
CHelpWindow* ShowHelp(QWidget* owner);

// Hands a web or mail address to the desktop; when that fails, says so in a message box that shows
// `address` to be copied.
void OpenAddress(QWidget* owner, const std::string& target, const std::string& address);

} // namespace help
