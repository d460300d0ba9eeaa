#pragma once
#include "platform/WriteResult.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A velocity table (.tku): UTF-16LE text of line pairs, an entry's name and then its KU.
// Texts here are UTF-8; the KU text is kept exactly as read, so a table saved again keeps its values.
struct VelocityEntry {
    std::string name;
    std::string ku;
    friend bool operator==(const VelocityEntry&, const VelocityEntry&) = default;
};

// Any bytes give a table. A line ends at LF; a CR also ends it and takes the next character along
// (an LF or a second CR is dropped, anything else becomes the line's last character), so CR LF reads as LF.
// A leading byte-order mark is skipped and a last odd byte ignored. A name on the last line gets
// an empty KU.
std::vector<VelocityEntry> ParseVelocityTable(std::string_view bytes);
// False when there is no readable file at `path` (a folder, a missing file); `entries` is then empty.
bool ReadVelocityTable(const std::string& path, std::vector<VelocityEntry>& entries);

// Every line ended by LF, no byte-order mark. A line break inside a text is written as a blank.
std::string SerialiseVelocityTable(const std::vector<VelocityEntry>& entries);
// Replaces the file through a temporary one, so a failed save leaves the old table whole. A file
// marked read-only or without write permission is left alone. On failure the result says why.
platform::WriteResult WriteVelocityTable(const std::string& path, const std::vector<VelocityEntry>& entries);

// What the list shows for a stored KU text: the text itself in KU mode; in V/2 mode "%.1f" of
// 150 / KU, or the text as stored when it does not read as a usable KU.
std::string VelocityDisplayText(std::string_view kuText, bool velocityMode);
// The KU text stored for a value entered in the shown unit: in KU mode the text as entered,
// in V/2 mode "%.3f" of 150 / V/2. Nothing when the entry gives no usable KU (a V/2 of 0, no number).
std::optional<std::string> KuTextFromEntered(std::string_view entered, bool velocityMode);
