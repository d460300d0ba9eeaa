/*
 * Converts between KU and V/2 and screens KU values before use.
 */
#include "core/units/Velocity.h"

#include <cmath>

bool IsValidKu(double ku) { return std::isfinite(ku) && ku > 0; }

double UsableKu(double ku) { return IsValidKu(ku) ? ku : kDefaultKu; }

double SpeedFromKu(double ku, bool velocityMode) { return velocityMode ? 150.0 / ku : ku; }

double KuFromSpeed(double value, bool velocityMode) { return velocityMode ? 300.0 / (2.0 * value) : value; }

SpeedEntry SpeedEntryFor(bool velocityMode)
{
    // Both modes cover the same span: 150 / 50 = 3 and 150 / 150 = 1.
    if (velocityMode)
        return {50.0, 150.0, 0.1, 1};
    return {1.0, 3.0, 0.001, 3};
}
