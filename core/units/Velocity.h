#pragma once

// KU (shortening factor) and V/2 (half the propagation speed, m/µs): V/2 = 150 / KU.

inline constexpr double kDefaultKu = 1.5;

// Every distance divides by KU, so only finite positive values may be used.
bool IsValidKu(double ku);
// `ku` when usable, else the default.
double UsableKu(double ku);

// The value a speed field shows: V/2 in V/2 mode, else KU.
double SpeedFromKu(double ku, bool velocityMode);
// KU from a shown value; not necessarily usable (a V/2 of 0 gives infinity): check IsValidKu.
double KuFromSpeed(double value, bool velocityMode);

// How speed fields are edited in each mode.
struct SpeedEntry {
    double minimum = 0;
    double maximum = 0;
    double step = 0;
    int decimals = 0;
};
SpeedEntry SpeedEntryFor(bool velocityMode);
