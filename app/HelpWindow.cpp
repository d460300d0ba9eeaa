/*
 * Shows the program's guide and hands addresses to the desktop. ShowHelp prefers a help file
 * beside the executable and falls back to ShowGuide, which keeps one CHelpWindow for reuse. That
 * window loads the embedded HTML and builds its contents from the headings, each item storing the
 * position that ShowHeading later scrolls to. ShowHelp and OpenAddress also pass ShellOpen a
 * callback for a late failure, when the owner may already be gone.
 */
#include "app/HelpWindow.h"

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/Shell.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>

namespace {

// Holds the text position of the item's heading, written by FillContents and read by ShowHeading.
constexpr int kBlockRole = Qt::UserRole;

QString GuideHtml()
{
    QFile file(QStringLiteral(":/help/guide.html"));
    // The substitute text has no heading, so the contents stay empty with it.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<p>Описание программы недоступно.</p>");
    return QString::fromUtf8(file.readAll());
}

} // namespace

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Описание программы"));
    contents = new QTreeWidget;
    contents->setHeaderHidden(true);
    contents->setRootIsDecorated(false);
    browser = new QTextBrowser;
    browser->setOpenExternalLinks(true);
    browser->setHtml(GuideHtml());

    auto* splitter = new QSplitter(this);
    splitter->addWidget(contents);
    splitter->addWidget(browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    resize(940, 660);

    // Must come after setHtml, because it walks the blocks of the loaded document.
    FillContents();
    // A click that also activates the item calls ShowHeading twice, which merely sets the same
    // scroll value again.
    connect(contents, &QTreeWidget::itemActivated, this, &CHelpWindow::ShowHeading);
    connect(contents, &QTreeWidget::itemClicked, this, &CHelpWindow::ShowHeading);
}

// The contents are the guide's own headings, so they cannot drift apart from the text.
void CHelpWindow::FillContents()
{
    // The last heading of level 1 or 2. A level 3 heading goes under it, or to the top level when
    // none came before: h1, h2, h3 give two top items, the second with one child.
    QTreeWidgetItem* section = nullptr;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 1 || level > 3 || block.text().trimmed().isEmpty())
            continue;
        QTreeWidgetItem* item =
            level == 3 && section ? new QTreeWidgetItem(section) : new QTreeWidgetItem(contents);
        if (level < 3)
            section = item;
        item->setText(0, block.text().trimmed());
        // A character position, good for as long as the document is not changed.
        item->setData(0, kBlockRole, block.position());
    }
    contents->expandAll();
}

void CHelpWindow::ShowHeading(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QTextBlock block = browser->document()->findBlock(item->data(0, kBlockRole).toInt());
    const QRectF rect = browser->document()->documentLayout()->blockBoundingRect(block);
    // The block's top is in document coordinates, as is the scroll value, so the heading moves to
    // the top edge; near the end the scroll bar limits it.
    browser->verticalScrollBar()->setValue(static_cast<int>(rect.top()));
}

namespace help {

namespace {

CHelpWindow* ShowGuide(QWidget* owner)
{
    // Qt clears the pointer when the window is deleted, for instance with its owner, and the next
    // call makes a new one. A closed window is only hidden and is shown again.
    static QPointer<CHelpWindow> window;
    if (!window || window->parentWidget() != owner)
        window = new CHelpWindow(owner);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void ShowAddress(QWidget* owner, const std::string& address)
{
    platform::CurrentDialogs().MessageBox(owner,
                                          "Не удалось открыть адрес: на этом компьютере нет программы для "
                                          "него.\nАдрес можно скопировать отсюда:\n\n" +
                                              address,
                                          "Ondrix", platform::MsgIcon::Information, platform::MsgButtons::Ok);
}

} // namespace

CHelpWindow* ShowHelp(QWidget* owner)
{
    const QPointer<QWidget> guard(owner);
    // Tells the two meanings of a null guard apart: no owner was given, so the guide may still be
    // shown, or the owner has been destroyed, and nothing is.
    const bool owned = owner != nullptr;
    // The first file that exists and is accepted ends the search, help.html before help.chm. Null
    // is then returned, even if the callback shows the guide later.
    for (const char* name : {"help.html", "help.chm"}) {
        const std::string path = platform::ExecutableDir() + name;
        // A desktop that finds nothing to open the file with shows the built-in guide after all.
        if (platform::StatFile(path) && platform::ShellOpen(path, [guard, owned] {
                if (guard || !owned)
                    ShowGuide(guard);
            }))
            return nullptr;
    }
    return ShowGuide(owner);
}

void OpenAddress(QWidget* owner, const std::string& target, const std::string& address)
{
    const QPointer<QWidget> guard(owner);
    const bool owned = owner != nullptr;
    // Also when the desktop takes the address but then finds no browser or mail program for it.
    if (platform::ShellOpen(target, [guard, owned, address] {
            if (guard || !owned)
                ShowAddress(guard, address);
        }))
        return;
    ShowAddress(owner, address);
}

} // namespace help
