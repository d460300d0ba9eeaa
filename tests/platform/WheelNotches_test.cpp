/*
 * Checks that wheel deltas add up to whole notches of 120 units, with the part left over kept in
 * the object for the next event.
 */
#include "platform/WheelNotches.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

using platform::WheelNotches;

// Each event's result: slow (partial) and fast (several notches at once) turns in both directions.
TEST(WheelNotches, WholeNotchesTheTurnsWay)
{
    struct Case {
        const char* what;
        std::vector<int> deltas;
        std::vector<int> notches;
    };
    // In the touchpad case -135 gives -1 and leaves -15, then -105 completes -120 and gives -1
    // with nothing left, so the last -15 gives 0. Division truncates toward zero, so the remainder
    // keeps the sign of the turn.
    const Case cases[] = {
        {"one notch each way", {120, -120}, {1, -1}},
        {"fast turns", {240, -360, 600}, {2, -3, 5}},
        {"touchpad toward the user", {-135, -105, -15}, {-1, -1, 0}},
        {"slow away", {15, 15, 15, 15, 15, 15, 15, 15}, {0, 0, 0, 0, 0, 0, 0, 1}},
        {"remainder kept across a fast turn", {60, 120, 60}, {0, 1, 1}},
        {"a turn back eats the part gathered", {100, -100, -120}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WheelNotches wheel;
        std::vector<int> got;
        for (int d : c.deltas)
            got.push_back(wheel.Add(d));
        EXPECT_EQ(got, c.notches);
    }
}

TEST(WheelNotches, ExtremeDeltasNeitherOverflowNorLoseTheirSign)
{
    WheelNotches wheel;
    EXPECT_EQ(wheel.Add(INT_MIN), INT_MIN / 120); // 8 left over toward the user
    EXPECT_EQ(wheel.Remainder(), -8);
    EXPECT_EQ(wheel.Add(INT_MAX), (INT_MAX - 8) / 120);
    EXPECT_EQ(wheel.Remainder(), (INT_MAX - 8) % 120);
}
