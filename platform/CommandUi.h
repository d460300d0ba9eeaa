#pragma once

#include <string>

namespace platform {

// State of a command's menu item and toolbar button, as an update handler sets it.
struct CommandUi {
    bool enabled = true;
    bool checked = false;
    std::string text; // the item's text when it names what it will do; empty keeps the text it has
};

// Something that commands are routed to (document, panel, frame, application).
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // True when this target handled the command.
    virtual bool OnCommand(int /*id*/) { return false; }
    // True when this target owns the command's state; it then fills `ui`.
    virtual bool OnUpdateCommandUi(int /*id*/, CommandUi& /*ui*/) { return false; }
};

} // namespace platform
