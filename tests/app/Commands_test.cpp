/*
 * Checks that the main frame's menus, toolbars, status bar and panes are wired to each other and
 * to the document. Each test but the last builds the frame with MakeFrame(), fires a command
 * through Trigger(), an action or a simulated click or key, then reads the outcome from the
 * document, the panes or the state of an action. Tests that change the document directly call
 * RunIdle() or UpdateCommandUi() before they read an action, because that is what carries the
 * change over. The last test starts a whole CVelmarApp and uses that application's own frame.
 */
#include "FrameFixture.h"
#include "support/gui/Modal.h"

#include "app/AboutDlg.h"
#include "app/VelmarApp.h"
#include "panels/side/Form.h"
#include "panels/graph/FormDraw.h"
#include "panels/velocity/FormKU.h"
#include "panels/library/FormMemory.h"
#include "panels/side/FormParams.h"
#include "panels/side/FormSet.h"
#include "resources/Commands.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <functional>

namespace {

// Whatever is shown in a menu, top to bottom; "-" for a separator, "> title" for a submenu.
QStringList MenuTexts(const QMenu* menu)
{
    // Submenus are not entered, only titled; to check the items inside one, pass that submenu's
    // own menu.
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-")
                  : a->menu()      ? QStringLiteral("> ") + a->text()
                                   : a->text());
    return texts;
}

// Lists the command ids stored in the actions' data, with "0" for a separator. An action without a
// numeric id would also read as "0", since toInt() then returns 0.
QStringList ToolBarIds(const QToolBar* bar)
{
    QStringList ids;
    for (const QAction* a : bar->actions())
        ids << (a->isSeparator() ? QStringLiteral("0") : QString::number(a->data().toInt()));
    return ids;
}

TEST_F(FrameTest, MenusCarryEveryItemInOrder)
{
    MakeFrame();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Ondrix 5.1 ver. 2.4"));
    QStringList titles;
    for (const QAction* a : frame->menuBar()->actions())
        titles << a->text();
    // text() keeps the mnemonic marker, hence the "&" in one title.
    EXPECT_EQ(titles, (QStringList{"Правка", "Вид", "&Настройки", "Дополнительные режимы", "Управление", "Справка"}));

    // Counts from the first title of the menu bar, so all(0) is "Правка".
    const auto all = [&](int index) { return frame->menuBar()->actions().at(index)->menu(); };
    EXPECT_EQ(MenuTexts(all(0)), (QStringList{"Отменить", "Повторить", "-", "Назад"}));
    // Skips "Правка": menu(0) is "Вид", which is all(1), and menu(4) is "Справка", which is
    // all(5).
    const auto menu = [&](int index) { return all(index + 1); };
    EXPECT_EQ(MenuTexts(menu(0)),
              (QStringList{"Двух экранный режим", "Память", "Настройки каналов", "Параметры каналов",
                           "Аппроксимация каналов", "Сетка масштабов с разными КУ", "-", "> Толщина линий"}));
    // Relies on the line width submenu being the last entry of "Вид". With a plain item in that
    // place menu() would be null, and MenuTexts would dereference it.
    EXPECT_EQ(MenuTexts(menu(0)->actions().last()->menu()), (QStringList{"1 пиксель", "2 пикселя", "3 пикселя"}));
    EXPECT_EQ(MenuTexts(menu(1)), (QStringList{"> Диапазон", "-", "Открыть измерение...", "Сохранить измерение...",
                                               "> Недавние измерения", "-", "Первый курсор", "Второй курсор", "-",
                                               "Скорость распространения сигнала V/2", "Обратные потери", "-",
                                               "Печать...", "Сохранить отчет в PDF...", "Сохранить данные в CSV...",
                                               "Сохранить изображение...", "Отчет по папке...",
                                               "Реквизиты для отчета..."}));
    // Each range doubles the one before: 15.625 m doubled 6 times is 1 km, and 13 times is 128 km.
    // That makes 14 entries, as many as toolbar 4 is expected to hold.
    EXPECT_EQ(MenuTexts(menu(1)->actions().at(0)->menu()),
              (QStringList{"15,625 м", "31,25 м", "62,5 м", "125 м", "250 м", "500 м", "1 км", "2 км", "4 км",
                           "8 км", "16 км", "32 км", "64 км", "128 км"}));
    EXPECT_EQ(MenuTexts(menu(2)), (QStringList{"Разность", "П1 − П2", "П1 − П3", "П2 − П3", "Обратный порядок", "-",
                                               "КУ по известной длине...", "Встречное измерение...", "-", "Найти неоднородности", "Следующая неоднородность",
                                               "Предыдущая неоднородность"}));
    EXPECT_EQ(MenuTexts(menu(3)),
              (QStringList{"Лупа", "-", "Курсор 1", "Курсор 2", "-", "Память 1", "Память 2", "Память 3"}));
    EXPECT_EQ(MenuTexts(menu(4)),
              (QStringList{"Описание программы...", "-", "Официальный сайт ЗАО \"КОРДИН\"", "Напишите нам",
                           "-", "О программе..."}));
}

TEST_F(FrameTest, ToolBarsHoldTheirCommandsWhereTheyMayDock)
{
    MakeFrame();
    // The ids are spelled out as numbers rather than cmd:: names, so renumbering a command fails
    // here too.
    EXPECT_EQ(ToolBarIds(frame->ToolBar(1)), (QStringList{"32820", "32821"}));
    EXPECT_EQ(ToolBarIds(frame->ToolBar(2)), (QStringList{"33000", "33002"}));
    EXPECT_EQ(ToolBarIds(frame->ToolBar(3)),
              (QStringList{"32828", "32840", "32923", "32924", "32819", "0", "32976", "0", "33012", "0", "33040"}));
    EXPECT_EQ(ToolBarIds(frame->ToolBar(4)).size(), 14);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(frame->ToolBar(n)->allowedAreas(), Qt::TopToolBarArea);
        EXPECT_EQ(frame->toolBarArea(frame->ToolBar(n)), Qt::TopToolBarArea);
    }
    // Equal y puts bars 1 and 3 in one row; the x checks then fix the order 1, 2, 3 from left to
    // right.
    EXPECT_EQ(frame->ToolBar(1)->y(), frame->ToolBar(3)->y());
    EXPECT_LT(frame->ToolBar(1)->x(), frame->ToolBar(2)->x());
    EXPECT_LT(frame->ToolBar(2)->x(), frame->ToolBar(3)->x());
    EXPECT_EQ(frame->ToolBar(4)->allowedAreas(), Qt::LeftToolBarArea);
    EXPECT_EQ(frame->toolBarArea(frame->ToolBar(4)), Qt::LeftToolBarArea);
    for (QAction* a : frame->ToolBar(4)->actions())
        EXPECT_EQ(frame->ToolBar(4)->widgetForAction(a)->width(), 36);

    // Tooltip and status-bar prompt come from the string table.
    const QAction* memory = frame->Action(cmd::Memory);
    EXPECT_EQ(memory->toolTip(), QStringLiteral("Библиотека рефлектограмм и сетка масштабов"));
    EXPECT_EQ(memory->statusTip(), QStringLiteral("Отображает библиотеку рефлектограмм и сетку масштабов"));
    EXPECT_EQ(frame->Action(cmd::TwoScreen)->statusTip(),
              QStringLiteral("Второй экран, отображает весь выбранный диапазон"));
}

TEST_F(FrameTest, StatusBarShowsThePromptOfTheHighlightedCommand)
{
    MakeFrame();
    // No object name is given, so this takes the first label found. The label with the ready text
    // must therefore come before the CAP, NUM and SCRL labels.
    auto* ready = frame->statusBar()->findChild<QLabel*>();
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->text(), QStringLiteral("Готово"));
    // Sends the frame the same status tip event that highlighting the command would, so no menu
    // has to be opened. The prompt appears as the bar's temporary message, not in the ready label.
    frame->Action(cmd::Print)->showStatusText(frame.get());
    EXPECT_EQ(frame->statusBar()->currentMessage(), QStringLiteral("Печать отчета"));
    // These labels are looked up by object name, not by the text they show.
    for (const char* name : {"CAP", "NUM", "SCRL"})
        EXPECT_NE(frame->statusBar()->findChild<QLabel*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(FrameTest, ToolBarsFollowTheDocumentWhenIdle)
{
    MakeFrame();
    QAction* range125 = frame->Action(cmd::Range125);
    // A range button chosen while the library has the focus reaches the document.
    frame->SetActiveView(frame->FormMemory());
    // The button is clicked instead of triggering the action, so the whole path from widget to
    // document is covered.
    auto* button = qobject_cast<QToolButton*>(frame->ToolBar(4)->widgetForAction(range125));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(doc->range, 125);
    // No RunIdle() comes in between, so the check marks must be right as soon as the click
    // returns.
    EXPECT_TRUE(range125->isChecked());
    EXPECT_FALSE(frame->Action(cmd::Range15)->isChecked());

    // State changed behind the frame's back shows after the loop goes idle.
    doc->velocityMode = true;
    // The states below are expected at zoom level 1, so a refused or different step ends the test
    // here.
    ASSERT_TRUE(doc->StepZoom(120));
    ASSERT_EQ(doc->zoomLevel, 1);
    RunIdle();
    EXPECT_TRUE(frame->Action(cmd::VelocityMode)->isChecked());
    EXPECT_FALSE(frame->Action(cmd::SecondCursor)->isEnabled());
    EXPECT_TRUE(frame->Action(cmd::FirstCursor)->isEnabled());
    EXPECT_TRUE(frame->Action(cmd::FirstCursor)->isChecked());
    // "Разность" waits for two traces; the document owns the grid's state.
    EXPECT_FALSE(frame->Action(cmd::Difference)->isEnabled());
    EXPECT_FALSE(frame->Action(cmd::UseGrid)->isEnabled());
    // The two flags act separately: gridLoaded enables the command and gridInUse checks it.
    // PanelToolButtonsGetTheirStates sets only the first and expects an enabled, unchecked button.
    doc->gridLoaded = true;
    doc->gridInUse = true;
    RunIdle();
    EXPECT_TRUE(frame->Action(cmd::UseGrid)->isEnabled());
    EXPECT_TRUE(frame->Action(cmd::UseGrid)->isChecked());
}

TEST_F(FrameTest, PanelCommandsReachTheirPanelWhicheverPaneHasTheFocus)
{
    MakeFrame();
    // Activates a pane other than FormDraw, whose table ChannelParams shows and hides.
    frame->SetActiveView(frame->FormKU());
    frame->UpdateCommandUi();
    EXPECT_TRUE(frame->Action(cmd::ChannelParams)->isChecked());
    // The command toggles: it was checked just before, so this one call must hide the table and
    // clear the mark.
    Trigger(cmd::ChannelParams);
    EXPECT_FALSE(frame->FormDraw()->TableShown());
    EXPECT_FALSE(frame->Action(cmd::ChannelParams)->isChecked());
    // Print and the report's details stay enabled whoever has the focus.
    EXPECT_TRUE(frame->Action(cmd::Print)->isEnabled());
    EXPECT_TRUE(frame->Action(cmd::ReportDetails)->isEnabled());
    // Document commands go through the active pane to the document.
    Trigger(cmd::ModeCursor2);
    EXPECT_EQ(doc->mouseMode, mousemode::Cursor2);
    EXPECT_TRUE(frame->Action(cmd::ModeCursor2)->isChecked());
    // Mouse modes exclude each other, so choosing Cursor2 must leave ModeZoom unchecked.
    EXPECT_FALSE(frame->Action(cmd::ModeZoom)->isChecked());
}

// Panel toolbar buttons ask their panel and its document first, then the frame's rules.
TEST_F(FrameTest, PanelToolButtonsGetTheirStates)
{
    MakeFrame();
    // Keeps the focus out of the library, whose buttons are examined below.
    frame->SetActiveView(frame->FormDraw());
    // CommandAction() fetches the panel's own action, while frame->Action() gives the frame's
    // action for a command id.
    QAction* openGrids = frame->FormMemory()->CommandAction(cmd::OpenGridFolder);
    QAction* grid = frame->FormMemory()->CommandAction(cmd::UseGrid);
    // The contrast case: it must stay disabled while the other two actions of this panel are
    // enabled.
    QAction* nobody = frame->FormMemory()->CommandAction(cmd::DeleteSite);
    doc->gridLoaded = true;
    frame->UpdateCommandUi();
    EXPECT_TRUE(openGrids->isEnabled());
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_FALSE(grid->isChecked());
    EXPECT_FALSE(nobody->isEnabled());
}

TEST_F(FrameTest, F6MovesTheFocusThroughTheOpenPanes)
{
    MakeFrame();
    frame->activateWindow();
    // Without an active window focusWidget() can be null, and the key clicks below would have no
    // target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    // Fixes the starting point: the list below begins after FormDraw and ends with it, so five
    // presses make a full circle.
    ASSERT_EQ(frame->ActiveView(), frame->FormDraw());
    // The overview is closed, so it is skipped.
    const std::vector<FormView*> forward = {frame->FormParams(), frame->FormKU(), frame->FormMemory(),
                                            frame->FormSet(), frame->FormDraw()};
    for (FormView* expected : forward) {
        // The focus widget is asked for anew on each pass, because the previous key press has
        // moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        // The frame's own record of the active pane and Qt's keyboard focus must agree after each
        // step.
        EXPECT_EQ(frame->ActiveView(), expected);
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
    // The circle ended at FormDraw, so one step back must land on FormSet, the entry before it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(frame->ActiveView(), frame->FormSet());
    // A click into a pane makes it the active one.
    QTest::mouseClick(frame->FormKU(), Qt::LeftButton);
    EXPECT_EQ(frame->ActiveView(), frame->FormKU());
}

TEST_F(FrameTest, HelpCommandsGoToTheShell)
{
    MakeFrame();
    // Puts a help file in the test directory before the command runs; its content is a dummy, as
    // only the path is compared.
    testsupport::WriteBytes(dir.File("help.chm"), "chm");
    frame->SetActiveView(frame->FormSet());
    Trigger(cmd::HelpContents);
    Trigger(cmd::WebSite);
    Trigger(cmd::WriteUs);
    // Comparing the whole list also proves the order and that nothing else was opened.
    EXPECT_EQ(opened, (std::vector<std::string>{dir.File("help.chm"), "https://ondrix.example/",
                                                "mailto:support@ondrix.example"}));
}

using testsupport::WhenModalShows;

TEST_F(FrameTest, AboutBoxComesFromTheApplication)
{
    CVelmarApp app;
    ASSERT_TRUE(app.InitInstance(false));
    // The values are copied out while the box is open and compared after it has closed.
    QString caption, version;
    bool versionHidden = false;
    QStringList lines;
    // Must be set up before the command is triggered: a modal box holds up trigger() until it
    // closes, and this callback is what closes it.
    WhenModalShows<CAboutDlg>([&](CAboutDlg* box) {
        caption = box->windowTitle();
        version = box->VersionEdit()->text();
        // isHidden() tells whether the field itself is hidden, whatever the state of the box
        // around it.
        versionHidden = box->VersionEdit()->isHidden();
        for (const QLabel* label : box->findChildren<QLabel*>())
            lines << label->text();
        // Comes last, since the click closes the box that the lines above read from.
        QTest::mouseClick(box->OkButton(), Qt::LeftButton);
    });
    // Uses the application's frame directly; the fixture's own frame is never made in this test.
    app.MainFrame()->Action(cmd::About)->trigger();
    EXPECT_EQ(caption, QStringLiteral("Ondrix 5.1 ver. 2.4"));
    EXPECT_EQ(version, QStringLiteral("v. 1.1.7"));
    EXPECT_TRUE(versionHidden);
    // The labels are joined first, so the test does not depend on which of them holds the address.
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("support@ondrix.example")));
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("https://ondrix.example/")));
}

} // namespace
