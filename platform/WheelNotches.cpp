#include "platform/WheelNotches.h"

namespace platform {

int WheelNotches::Add(int delta)
{
    remainder += delta;
    // Division truncates toward zero, so each way keeps its own partial notch.
    const std::int64_t notches = remainder / kNotch;
    remainder -= notches * kNotch;
    return static_cast<int>(notches);
}

} // namespace platform
