/*
 * Checks the add-value dialog by itself, with no document or table file: what it offers at first,
 * which actions accept or cancel it, and what Name and Value then return. The constructor's flag
 * chooses between V/2 and KU, and with it the field's start, range, step and label. Tests that use
 * ShownDialog act on a dialog that does not block, then read its result directly. The last test
 * runs exec() instead, so its keystrokes are registered before the dialog opens.
 */
#include "controls/ButtonSpin.h"
#include "controls/HSpin.h"
#include "panels/velocity/TableKU.h"
#include "support/gui/Modal.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The dialog shown (not run modally), so a test can act on it and read how it ended.
struct ShownDialog {
    // Pending events are processed after show(), so the geometry checks see the finished layout.
    explicit ShownDialog(bool velocityMode) : dialog(velocityMode)
    {
        dialog.show();
        QApplication::processEvents();
    }
    CHSpin& Field() { return *dialog.ValueField(); }
    CTableKU dialog;
};

} // namespace

TEST(TableKU, StartsFromTheUnitsConventions)
{
    for (bool v2 : {false, true}) {
        SCOPED_TRACE(v2);
        ShownDialog d(v2);
        EXPECT_EQ(d.dialog.windowTitle().toStdString(), "Добавить значение в таблицу");
        EXPECT_EQ(d.dialog.NameEdit()->text().toStdString(), "name");
        // The two sets of numbers match through 150 / KU: 1.500 gives 100.0, and the KU limits 3
        // and 1 give the V/2 limits 50 and 150.
        EXPECT_EQ(d.Field().text().toStdString(), v2 ? "100.0" : "1.500");
        EXPECT_EQ(d.Field().GetId(), CTableKU::kValueId);
        EXPECT_DOUBLE_EQ(d.Field().GetMinimum(), v2 ? 50 : 1);
        EXPECT_DOUBLE_EQ(d.Field().GetMaximum(), v2 ? 150 : 3);
        EXPECT_DOUBLE_EQ(d.Field().GetStep(), v2 ? 0.1 : 0.001);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(d.Field().GetButton(i)->isEnabled()) << i;
        // Being the default button, it is also what Enter in the name field presses.
        EXPECT_TRUE(d.dialog.YesButton()->isDefault());
        // Name and value sit side by side, both above the buttons.
        EXPECT_LT(d.dialog.NameEdit()->geometry().right(), d.Field().GetButton(0)->geometry().left());
        EXPECT_LT(d.Field().geometry().bottom(), d.dialog.YesButton()->geometry().top());
        EXPECT_TRUE(d.dialog.rect().contains(d.Field().GetButton(3)->geometry()));
    }
}

// What "Да" returns: the field's text at that moment, spun, typed or committed with Enter.
TEST(TableKU, ValueIsTheTextTheFieldShows)
{
    struct Case {
        const char* what;
        bool v2;
        std::function<void(CTableKU&)> act;
        const char* value;
    };
    // The cases capture this by reference, so it has to stay in scope until the loop below has run
    // them.
    const auto click = [](CTableKU& d) { QTest::mouseClick(d.YesButton(), Qt::LeftButton); };
    const Case cases[] = {
        {"spun to 98.5", true,
         [&](CTableKU& d) {
             for (int i = 0; i < 15; ++i)
                 QTest::keyClick(d.ValueField(), Qt::Key_Minus, Qt::KeypadModifier);
             click(d);
         },
         "98.5"},
        // A click commits typed digits as Enter does: the value stays inside the field's range.
        {"typed 7, clicked", false,
         [&](CTableKU& d) {
             // The digit replaces the 1.500 on show instead of adding to it, and 7 is then cut to
             // the maximum of 3.
             QTest::keyClicks(d.ValueField(), "7");
             click(d);
         },
         "3.000"},
        {"typed 1,53, clicked", false,
         [&](CTableKU& d) {
             QTest::keyClicks(d.ValueField(), "1,53");
             click(d);
         },
         "1.530"},
        {"typed V/2 0, clicked", true,
         [&](CTableKU& d) {
             // Zero becomes the minimum, so the panel's later division of 150 by this value stays
             // finite.
             QTest::keyClicks(d.ValueField(), "0");
             click(d);
         },
         "50.0"},
        {"typed V/2 '.', clicked", true,
         [&](CTableKU& d) {
             // A lone point is no number, yet it too commits as the minimum.
             QTest::keyClicks(d.ValueField(), ".");
             click(d);
         },
         "50.0"},
        {"typed V/2 then erased, clicked", true,
         [&](CTableKU& d) {
             // Erasing leaves the field empty and does not bring back the 100.0 it started with,
             // so the minimum is committed.
             QTest::keyClicks(d.ValueField(), "9");
             QTest::keyClick(d.ValueField(), Qt::Key_Backspace);
             click(d);
         },
         "50.0"},
        {"typed V/2 1e999, clicked", true,
         [&](CTableKU& d) {
             // Too large for a double, this ends at the maximum and not as "inf".
             QTest::keyClicks(d.ValueField(), "1e999");
             click(d);
         },
         "150.0"},
        {"Enter in the field presses Да", false,
         [](CTableKU& d) { QTest::keyClick(d.ValueField(), Qt::Key_Return); }, "1.500"},
        {"typed 7, Enter: clamped first", false,
         [](CTableKU& d) {
             // One Enter both commits the number and accepts the dialog. The commit has to come
             // first, or Value() would return the raw 7.
             QTest::keyClicks(d.ValueField(), "7");
             QTest::keyClick(d.ValueField(), Qt::Key_Return);
         },
         "3.000"},
        {"Enter in the name field", true, [](CTableKU& d) { QTest::keyClick(d.NameEdit(), Qt::Key_Return); },
         "100.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownDialog d(c.v2);
        c.act(d.dialog);
        QApplication::processEvents(); // the field's Enter arrives posted
        // A dialog that has not been closed reports 0, which is Rejected, so Accepted shows that
        // the action really ended it.
        EXPECT_EQ(d.dialog.result(), QDialog::Accepted);
        EXPECT_EQ(d.dialog.Value().toStdString(), c.value);
        EXPECT_EQ(d.dialog.Name().toStdString(), "name");
    }
}

TEST(TableKU, EmptyNameIsAcceptedAndNoCancels)
{
    {
        ShownDialog d(false);
        // An empty name is allowed: the panel stores it as an empty line above the value.
        d.dialog.NameEdit()->clear();
        QTest::mouseClick(d.dialog.YesButton(), Qt::LeftButton);
        EXPECT_EQ(d.dialog.result(), QDialog::Accepted);
        EXPECT_EQ(d.dialog.Name().toStdString(), "");
    }
    {
        ShownDialog d(false);
        QTest::keyClicks(d.dialog.NameEdit(), "x");
        QTest::mouseClick(d.dialog.NoButton(), Qt::LeftButton);
        EXPECT_EQ(d.dialog.result(), QDialog::Rejected);
    }
    {
        ShownDialog d(false);
        QTest::keyClick(d.dialog.NameEdit(), Qt::Key_Escape);
        EXPECT_EQ(d.dialog.result(), QDialog::Rejected);
        // Rejected is also what an open dialog reports, so the visibility check is what shows that
        // Escape closed it.
        EXPECT_FALSE(d.dialog.isVisible());
    }
}

// Typing at once replaces the offered name; the labels say what each field is.
TEST(TableKU, OpensWithTheNameSelectedForTyping)
{
    for (bool v2 : {false, true}) {
        SCOPED_TRACE(v2);
        CTableKU dialog(v2);
        // exec() blocks until the dialog closes, so these steps are registered first and run while
        // it is open.
        testsupport::WhenModalShows<CTableKU>([](CTableKU* d) {
            EXPECT_EQ(QApplication::focusWidget(), d->NameEdit());
            EXPECT_EQ(d->NameEdit()->selectedText().toStdString(), "name");
            // The keys go to whichever widget has the focus, as an operator's would. The selected
            // "name" is replaced, so the result is "TPP 10" with nothing left in front.
            QTest::keyClicks(QApplication::focusWidget(), "TPP 10");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        ASSERT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.Name().toStdString(), "TPP 10");
        EXPECT_EQ(dialog.Value().toStdString(), v2 ? "100.0" : "1.500");
        EXPECT_EQ(dialog.NameLabel()->text().toStdString(), "Название");
        EXPECT_EQ(dialog.ValueLabel()->text().toStdString(), v2 ? "V/2" : "КУ");
        // Each label stands above its own field.
        EXPECT_LE(dialog.NameLabel()->geometry().bottom(), dialog.NameEdit()->geometry().top());
        EXPECT_LE(dialog.ValueLabel()->geometry().bottom(), dialog.ValueField()->geometry().top());
        // Asks just that the label reaches the field's left edge, so the two need not line up
        // exactly.
        EXPECT_GE(dialog.ValueLabel()->geometry().right(), dialog.ValueField()->geometry().left());
    }
}
