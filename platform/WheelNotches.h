#pragma once
#include <cstdint>

namespace platform {

// Turns wheel deltas into whole notches. Fine wheels and touchpads send parts of a notch, fast turns
// several notches in one event; either way the receiver sees whole notches in the turn's direction,
// and the rest waits for the next event.
class WheelNotches {
public:
    static constexpr int kNotch = 120;

    // Adds a delta and returns the whole notches now due: positive away from the user, negative
    // toward the user, 0 while less than a notch has gathered.
    int Add(int delta);
    void Reset() { remainder = 0; }
    int Remainder() const { return static_cast<int>(remainder); }

private:
    std::int64_t remainder = 0;
};

} // namespace platform
