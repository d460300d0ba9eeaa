#pragma once
#include "platform/DocView.h"

#include <vector>

namespace testsupport {

// A view that records the hints it is sent, to check which updates an operation raises.
class RecordingView : public platform::View {
public:
    void OnUpdate(platform::View* /*sender*/, long hint) override { hints.push_back(hint); }
    std::vector<long> hints;
};

} // namespace testsupport
