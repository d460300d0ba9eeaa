/*
 * Drives a numeric spin field and a text field with synthetic keys, wheel turns and clicks, and
 * checks values, shown text, button states and signals. SpinFixture puts one spin field on a
 * visible Host; input goes to the field, and Host counts the key presses that the field lets
 * through. Configure sets range, value, step and precision without a report, while operator input
 * is reported through TextUpdated. EnterPressed is posted, so a test must run the event loop
 * before it counts that signal.
 */
#include "controls/ButtonSpin.h"
#include "controls/EditText.h"
#include "controls/HSpin.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Counts what reaches the owner of the fields.
class Host : public QWidget {
  public:
    int keys = 0;

  protected:
    // Qt hands a key press on to the parent widget when the child ignores it, so a count of 0
    // shows that the field consumed its keys. Accepting it here ends the journey.
    void keyPressEvent(QKeyEvent* event) override
    {
        ++keys;
        event->accept();
    }
};

struct SpinFixture {
    SpinFixture()
    {
        host = std::make_unique<Host>();
        host->resize(200, 60);
        // The id 150 comes back as the argument of TextUpdated, which the wheel test checks.
        spin = new CHSpin(host.get(), 150, QRect(10, 10, 115, 22));
        host->show();
        // The constructor can't use a fatal assertion, because those return from the function; a
        // window that is not exposed is recorded as a failure and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    // True when the field kept the event to itself.
    bool Wheel(int delta)
    {
        const QPointF at = QPointF(spin->rect().center());
        // Only the angle delta is filled in, in the usual units of 120 per notch; the pixel delta
        // stays empty. A negative value is a turn toward the user.
        QWheelEvent event(at, spin->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(spin, &event);
        // A new event starts out accepted, so false means that the handler ignored it explicitly.
        return event.isAccepted();
    }

    void Type(const char* keys)
    {
        for (const char* k = keys; *k != '\0'; ++k)
            QTest::keyClick(spin, *k);
    }

    // Button 0 goes to the minimum, 2 steps up and 3 goes to the maximum. Buttons 0 and 1 are
    // disabled together at the minimum, 2 and 3 at the maximum.
    void Click(int button) { QTest::mouseClick(spin->GetButton(button), Qt::LeftButton); }

    bool Enabled(int button) const { return spin->GetButton(button)->isEnabled(); }

    std::unique_ptr<Host> host;
    CHSpin* spin = nullptr; // owned by host
};

} // namespace

TEST(HSpin, ButtonsAreDisabledSiblingsUntilTheFirstValue)
{
    SpinFixture f;
    for (int i = 0; i < 4; ++i) {
        CButtonSpin* button = f.spin->GetButton(i);
        ASSERT_NE(button, nullptr);
        // The buttons are children of the host and not of the field, so enabling, hiding and
        // deleting the field does not reach them through Qt's parent chain; the field has to pass
        // these on itself.
        EXPECT_EQ(button->parentWidget(), f.host.get());
        EXPECT_EQ(button->GetId(), i);
        EXPECT_EQ(button->GetOwner(), f.spin);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->text().isEmpty());
    }
    f.spin->Configure(-200, 200, 0, 1, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(f.Enabled(i));
    EXPECT_EQ(f.spin->text(), "0");
    // The mask picks out the horizontal flag, because alignment() also carries the vertical one.
    EXPECT_EQ(f.spin->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
}

// From the left come two buttons, the edit and two more buttons, with gaps that take 5 pixels in
// all. Width 115 gives 4 * 14 + 5 = 61 for buttons and gaps and leaves 54 for the edit; width 41
// gives 4 * 9 + 5 = 41 and leaves none.
TEST(HSpin, PlaceAtSplitsTheRectangle)
{
    struct Case {
        int width, e, editWidth;
    };
    for (const Case c : {Case{115, 14, 54}, Case{41, 9, 0}, Case{95, 14, 34}, Case{3, 0, 0}}) {
        SpinFixture f;
        f.spin->PlaceAt(QRect(20, 5, c.width, 22));
        const int left = 20, right = 20 + c.width;
        const QRect expected[4] = {QRect(left, 5, c.e, 22), QRect(left + c.e + 1, 5, c.e, 22),
                                   QRect(right - 2 * c.e - 2, 5, c.e, 22), QRect(right - c.e, 5, c.e, 22)};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(f.spin->GetButton(i)->geometry(), expected[i]) << c.width << " button " << i;
        EXPECT_EQ(f.spin->geometry(), QRect(left + 2 * c.e + 3, 5, c.editWidth, 22)) << c.width;
    }
    SpinFixture f;
    f.spin->PlaceAt(platform::Rect{0, 0, 115, 22});
    EXPECT_EQ(f.spin->geometry(), QRect(31, 0, 54, 22));
}

// The value is rounded for display: 1/32 is 0.03125 and shows as 0.031 at precision 3. An empty
// unit adds no trailing space.
TEST(HSpin, DisplayTextFollowsPrecisionAndUnit)
{
    struct Case {
        double value;
        int precision;
        const char* unit;
        const char* shown;
    };
    for (const Case c : {Case{1.0 / 32, 3, "м", "0.031 м"}, Case{12.5, 3, "м", "12.500 м"},
                         Case{98.5, 1, "", "98.5"}, Case{-200, 0, "", "-200"}}) {
        SpinFixture f;
        f.spin->Configure(-1000, 1000, c.value, 1, c.precision, QString::fromUtf8(c.unit));
        EXPECT_EQ(f.spin->text(), QString::fromUtf8(c.shown));
    }
}

TEST(HSpin, ProgramChangesAreNeverReported)
{
    SpinFixture f;
    QSignalSpy updated(f.spin, &CHSpin::TextUpdated);
    f.spin->Configure(-200, 200, 500, 1, 0); // kept unclamped, all buttons usable
    EXPECT_EQ(f.spin->GetValue(), 500);
    EXPECT_EQ(f.spin->text(), "500");
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(f.Enabled(i));
    // Unlike Configure, SetValue clamps: 250 becomes 200, and reaching the maximum disables the
    // two upward buttons.
    f.spin->SetValue(250);
    EXPECT_EQ(f.spin->GetValue(), 200);
    EXPECT_TRUE(f.Enabled(0) && f.Enabled(1));
    EXPECT_FALSE(f.Enabled(2) || f.Enabled(3));
    f.spin->SetValue(-1e300);
    EXPECT_EQ(f.spin->GetValue(), -200);
    // NaN is neither below nor above a limit, so plain clamping comparisons would not catch it;
    // the previous value has to stay.
    f.spin->SetValue(std::nan(""));
    EXPECT_EQ(f.spin->GetValue(), -200);
    EXPECT_EQ(updated.count(), 0);
}

TEST(HSpin, WheelAtTheMinimumStillReportsOnce)
{
    SpinFixture f;
    f.spin->Configure(1, 3, 1, 0.001, 3);
    QSignalSpy updated(f.spin, &CHSpin::TextUpdated);
    EXPECT_FALSE(f.Wheel(-120)); // left unaccepted, so a real wheel turn goes on to the owner
    EXPECT_EQ(f.spin->GetValue(), 1.0);
    EXPECT_EQ(f.spin->text(), "1.000");
    // The value could not move, yet the attempt is reported, so a listener must not take a report
    // as proof of a change.
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated.first().at(0).toInt(), 150);
    EXPECT_FALSE(f.Enabled(0) || f.Enabled(1));
    EXPECT_TRUE(f.Enabled(2) && f.Enabled(3));

    f.Wheel(120);
    EXPECT_DOUBLE_EQ(f.spin->GetValue(), 1.001);
    EXPECT_EQ(updated.count(), 2);
    EXPECT_TRUE(f.Enabled(0));
}

// Touchpads send parts of a notch and fast turns several at once: one step per whole notch, its way.
TEST(HSpin, WheelStepsOncePerWholeNotch)
{
    SpinFixture f;
    f.spin->Configure(-200, 200, 10, 1, 0);
    QSignalSpy updated(f.spin, &CHSpin::TextUpdated);
    struct Step {
        int delta;
        double value;
        int reports;
    };
    const Step steps[] = {
        {15, 10, 0},
        {15, 10, 0},
        {90, 11, 1}, // slow away: three parts make one notch
        {-240, 9, 3},
        {-135, 8, 4},
        {-105, 7, 5}, // fast and touchpad toward the user
        {360, 10, 8},
        {120 * 1000, 200, 199}, // stops at the maximum: 190 steps and the one that found the limit
    };
    // One field serves the whole table, because the unfinished part of a notch carries over from
    // row to row. For example, -135 makes one step and leaves -15, and the following -105
    // completes -120 for the next step. The report count is cumulative too: 8 before the last row
    // plus 191 gives 199.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.delta);
        f.Wheel(s.delta);
        EXPECT_DOUBLE_EQ(f.spin->GetValue(), s.value);
        EXPECT_EQ(updated.count(), s.reports);
    }
}

TEST(HSpin, TypedDigitsCommitOnEnterAndReportOnce)
{
    SpinFixture f;
    f.spin->Configure(-200, 200, 0, 1, 0);
    QSignalSpy updated(f.spin, &CHSpin::TextUpdated);
    QSignalSpy entered(f.spin, &CHSpin::EnterPressed);
    f.Type("12");
    QTest::keyClick(f.spin, Qt::Key_Backspace);
    EXPECT_TRUE(f.spin->IsTyping());
    EXPECT_EQ(f.spin->GetTypedText(), "2"); // the first character goes, not the last
    EXPECT_EQ(f.spin->text(), "2");
    EXPECT_EQ(updated.count(), 0);

    QTest::keyClick(f.spin, Qt::Key_Return);
    EXPECT_EQ(f.spin->GetValue(), 2);
    EXPECT_EQ(f.spin->text(), "2");
    EXPECT_FALSE(f.spin->IsTyping());
    EXPECT_TRUE(f.spin->GetTypedText().isEmpty());
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(entered.count(), 0); // posted, not sent
    QCoreApplication::processEvents();
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(f.host->keys, 0); // Enter goes no further

    // Too large a number is clamped; text with no number commits as 0, then the minimum.
    f.Type("250");
    QTest::keyClick(f.spin, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(f.spin->GetValue(), 200);
    // Configure starts from 7 so that the result 5 can only come from the commit: the text has no
    // number, counts as 0 and is raised to the minimum.
    f.spin->Configure(5, 10, 7, 1, 0);
    f.Type("..");
    QTest::keyClick(f.spin, Qt::Key_Return);
    EXPECT_EQ(f.spin->GetValue(), 5);
    EXPECT_EQ(updated.count(), 3);

    // Enter without typing changes nothing but is still posted.
    QTest::keyClick(f.spin, Qt::Key_Return);
    EXPECT_EQ(updated.count(), 3);
    QCoreApplication::processEvents();
    // One signal was delivered earlier; the keypad Enter and the two Returns since then were still
    // queued and arrive together.
    EXPECT_EQ(entered.count(), 4);
}

// The wheel step shows the new value 11 but leaves the typed buffer at 5. The next digit is added
// to that buffer, so the text becomes 50 and not 110. The only report is the one for the step.
TEST(HSpin, StepsWhileTypingKeepTheTypedDigits)
{
    SpinFixture f;
    f.spin->Configure(-200, 200, 10, 1, 0);
    QSignalSpy updated(f.spin, &CHSpin::TextUpdated);
    f.Type("5");
    f.Wheel(120);
    EXPECT_EQ(f.spin->text(), "11");
    EXPECT_TRUE(f.spin->IsTyping());
    f.Type("0");
    EXPECT_EQ(f.spin->text(), "50");
    EXPECT_EQ(updated.count(), 1);
}

// Digits and a decimal point (or comma) are typed; a minus sign only where it can start a number
// the range allows.
TEST(HSpin, TypedCharactersFormTheNumberCommitted)
{
    const struct {
        double minimum, maximum;
        int precision;
        const char* keys;
        const char* typed; // while typing
        double value;      // after Enter
        const char* shown;
    } cases[] = {
        {1, 3, 3, "1,53", "1.53", 1.53, "1.530"},
        {-200, 200, 0, "-40", "-40", -40, "-40"},
        {-200, 200, 0, "--4-0", "-40", -40, "-40"},
        {-200, 200, 0, "4-0", "40", 40, "40"},
        {0, 100, 0, "-40", "40", 40, "40"},
        {-200, 200, 0, "-0", "-0", 0, "0"},
        {-200, 200, 0, "-", "-", 0, "0"},
        {-2, 2, 1, "-,5", "-.5", -0.5, "-0.5"},
        {-200, 200, 0, "-999", "-999", -200, "-200"},
        {1, 3, 3, "a+ 2,", "2.", 2, "2.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        SpinFixture f;
        // Each case starts at its minimum. In the -999 case the commit clamps to -200, which is
        // already the value, and one report is still expected.
        f.spin->Configure(c.minimum, c.maximum, c.minimum, 1, c.precision);
        QSignalSpy updated(f.spin, &CHSpin::TextUpdated);
        f.Type(c.keys);
        // The buffer holds the filtered text. From "--4-0" the second minus and the one after the
        // digit are dropped, leaving -40; with the range 0 to 100 even a leading minus is refused.
        // A comma is stored as a point.
        EXPECT_EQ(f.spin->GetTypedText().toStdString(), c.typed);
        EXPECT_EQ(f.spin->text().toStdString(), c.typed);
        QTest::keyClick(f.spin, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(f.spin->GetValue(), c.value);
        EXPECT_EQ(f.spin->text().toStdString(), c.shown);
        EXPECT_EQ(updated.count(), 1);
    }
}

TEST(HSpin, OtherKeysTypeNothing)
{
    SpinFixture f;
    f.spin->Configure(0, 200, 10, 1, 0);
    QSignalSpy updated(f.spin, &CHSpin::TextUpdated);
    // The minimum is 0 here, so the minus is refused as well; with a negative minimum it would
    // start typing.
    f.Type("-a+ ");
    QTest::keyClick(f.spin, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(f.spin, Qt::Key_Home);
    QTest::keyClick(f.spin, Qt::Key_Delete); // ignored while not typing
    QTest::keyClick(f.spin, Qt::Key_Backspace);
    EXPECT_EQ(f.spin->text(), "10");
    EXPECT_FALSE(f.spin->IsTyping());
    EXPECT_EQ(updated.count(), 0);

    // The keypad keys step, whatever the sign of the range.
    f.spin->Configure(-200, 200, 10, 1, 0);
    // Eleven steps take 10 down to -1. The range now allows negative numbers, so this also shows
    // that the keypad minus steps and does not start a number.
    for (int i = 0; i < 11; ++i)
        QTest::keyClick(f.spin, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(f.spin->text(), "-1");
    EXPECT_FALSE(f.spin->IsTyping());
    QTest::keyClick(f.spin, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(f.spin->GetValue(), 0);
    // Eleven steps down and one up make twelve reports; the ignored keys before them added none.
    EXPECT_EQ(updated.count(), 12);
}

TEST(HSpin, EscapeDropsTypedDigitsSilently)
{
    SpinFixture f;
    f.spin->Configure(0, 15.625, 1.5, 0.25, 3, QStringLiteral("м"));
    QSignalSpy updated(f.spin, &CHSpin::TextUpdated);
    f.Type("9.");
    QTest::keyClick(f.spin, Qt::Key_Escape);
    // The text is rebuilt from the untouched value, so the precision and the unit that typing had
    // replaced return.
    EXPECT_EQ(f.spin->text(), QStringLiteral("1.500 м"));
    EXPECT_FALSE(f.spin->IsTyping());
    EXPECT_TRUE(f.spin->GetTypedText().isEmpty());
    EXPECT_EQ(f.spin->GetValue(), 1.5);
    QTest::keyClick(f.spin, Qt::Key_Escape); // nothing to drop
    EXPECT_EQ(f.spin->text(), QStringLiteral("1.500 м"));
    EXPECT_EQ(updated.count(), 0);
}

TEST(HSpin, TheButtonUnderThePointerAtReleaseDecides)
{
    SpinFixture f;
    f.spin->Configure(-200, 200, 0, 1, 0);
    QSignalSpy updated(f.spin, &CHSpin::TextUpdated);
    f.Click(2);
    EXPECT_EQ(f.spin->GetValue(), 1);
    f.Click(3);
    EXPECT_EQ(f.spin->GetValue(), 200);
    EXPECT_FALSE(f.Enabled(2) || f.Enabled(3));
    EXPECT_EQ(updated.count(), 2);

    // Pressed on button 1, released over button 0: to the minimum.
    CButtonSpin* pressed = f.spin->GetButton(1);
    // The release position is given in the coordinates of the pressed button, which receives the
    // release as the mouse grabber, so the centre of button 0 is converted from host coordinates.
    const QPoint overButton0 = pressed->mapFrom(f.host.get(), f.spin->GetButton(0)->geometry().center());
    QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->rect().center());
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, overButton0);
    EXPECT_EQ(f.spin->GetValue(), -200);
    // Released over no button: nothing.
    QTest::mousePress(f.spin->GetButton(2), Qt::LeftButton);
    QTest::mouseRelease(f.spin->GetButton(2), Qt::LeftButton, {}, QPoint(-40, -40));
    EXPECT_EQ(f.spin->GetValue(), -200);
    EXPECT_EQ(updated.count(), 3);
}

// A refresh that leaves the value at an end must not switch the end's buttons off and on again: each
// switch repaints the button and what lies under it.
TEST(HSpin, SettingTheSameValueLeavesTheButtonsAlone)
{
    SpinFixture f;
    struct Switches : QObject {
        int count = 0;
        bool eventFilter(QObject* /*watched*/, QEvent* event) override
        {
            count += event->type() == QEvent::EnabledChange;
            // Returning false lets the event go on to the button; the filter only counts.
            return false;
        }
    } switches;
    for (int i = 0; i < 4; ++i)
        f.spin->GetButton(i)->installEventFilter(&switches);
    for (const double value : {1.0, 3.0, 2.0}) {
        f.spin->Configure(1, 3, value, 0.5, 1);
        // The first Configure may switch buttons rightly when it moves to a new value, so counting
        // starts after it. The repeat and SetValue must then cause no switch at either end or in
        // the middle.
        switches.count = 0;
        f.spin->Configure(1, 3, value, 0.5, 1);
        f.spin->SetValue(value);
        EXPECT_EQ(switches.count, 0) << value;
        EXPECT_EQ(f.Enabled(0), value != 1.0);
        EXPECT_EQ(f.Enabled(3), value != 3.0);
    }
}

TEST(HSpin, EnableAndShowCoverAllParts)
{
    SpinFixture f;
    f.spin->Configure(1, 3, 1, 0.001, 3);
    f.spin->EnableSpin(false);
    EXPECT_FALSE(f.spin->isEnabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(f.Enabled(i));
    f.spin->EnableSpin(true); // all four, even at the minimum
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(f.Enabled(i));
    f.spin->ShowSpin(false);
    EXPECT_FALSE(f.spin->isVisible());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(f.spin->GetButton(i)->isVisible());

    // The host would delete the buttons only later, so a null pointer here shows that the field
    // deletes them itself. Deleting the field also removes it from the host, which prevents a
    // second delete; f.spin must not be used afterwards.
    QPointer<CButtonSpin> button = f.spin->GetButton(3);
    delete f.spin;
    EXPECT_TRUE(button.isNull());
}

TEST(HSpin, BoundButtonsLookDisabled)
{
    SpinFixture f;
    f.spin->Configure(1, 3, 1, 0.001, 3);
    f.host->repaint();
    const QImage image = f.host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("ONDRIX_KEEP_RENDER"))
        image.save(QDir::temp().filePath("ondrix_hspin_minimum.png"));
    // Widget geometry is in logical pixels and the image in device pixels, so on a scaled screen
    // the coordinates are multiplied by this ratio.
    const double ratio = image.devicePixelRatio();
    // Darkest pixel of each button: the enabled glyphs are drawn in the text colour.
    auto darkest = [&](int i) {
        // One pixel is cut off on each side to keep the button's edge out of the search for the
        // glyph.
        const QRect r = f.spin->GetButton(i)->geometry().adjusted(1, 1, -1, -1);
        int least = 255;
        for (int y = int(r.top() * ratio); y <= int(r.bottom() * ratio); ++y)
            for (int x = int(r.left() * ratio); x <= int(r.right() * ratio); ++x)
                least = std::min(least, qGray(image.pixel(x, y)));
        return least;
    };
    EXPECT_LT(darkest(2), 60);
    EXPECT_LT(darkest(3), 60);
    // At the minimum, buttons 0 and 1 are disabled. Each is compared with its counterpart on the
    // other side, and its darkest pixel must be more than 60 grey levels lighter.
    EXPECT_GT(darkest(0), darkest(2) + 60);
    EXPECT_GT(darkest(1), darkest(3) + 60);
}

TEST(EditText, EnterIsPostedAndGoesNoFurther)
{
    Host host;
    auto* edit = new CEditText(&host, 177);
    host.show();
    QSignalSpy entered(edit, &CEditText::EnterPressed);
    QTest::keyClicks(edit, "ab");
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, 'c');
    // Left moves the cursor between a and b, so c lands there; ordinary editing keys still work
    // beside the special handling of Enter.
    EXPECT_EQ(edit->text(), "acb");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(entered.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(host.keys, 0);
    EXPECT_EQ(edit->GetId(), 177);
}
