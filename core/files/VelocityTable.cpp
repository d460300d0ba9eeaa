#include "core/files/VelocityTable.h"

#include "core/units/Velocity.h"
#include "platform/Codecs.h"
#include "platform/Files.h"
#include "platform/Format.h"

#include <algorithm>

namespace {

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Reads one line from `text` at `pos`; false at the end of the text (nothing left to read).
bool ReadLine(std::string_view text, std::size_t& pos, std::string& line)
{
    line.clear();
    if (pos >= text.size())
        return false;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c == '\n')
            return true;
        if (c == '\r') {
            if (pos < text.size()) {
                // A line break taken along is dropped: kept in the text, it could not be written
                // back as one line, and a saved table would read differently.
                if (text[pos] == '\n' || text[pos] == '\r') {
                    ++pos;
                } else {
                    const std::size_t n =
                        std::min(SequenceLength(static_cast<unsigned char>(text[pos])), text.size() - pos);
                    line.append(text.substr(pos, n));
                    pos += n;
                }
            }
            return true;
        }
        line += c;
    }
    return true;
}

} // namespace

std::vector<VelocityEntry> ParseVelocityTable(std::string_view bytes)
{
    // A half character at the end is no character.
    bytes = bytes.substr(0, bytes.size() & ~std::size_t{1});
    std::string text = platform::Utf16LeToUtf8(bytes);
    // Byte-order marks (U+FEFF) are no text, wherever an editor left them; kept, one at the start of
    // the first name could not be saved as it reads.
    static constexpr std::string_view kMark = "\xEF\xBB\xBF";
    for (std::size_t at = text.find(kMark); at != std::string::npos; at = text.find(kMark, at))
        text.erase(at, kMark.size());

    std::vector<VelocityEntry> entries;
    std::size_t pos = 0;
    VelocityEntry entry;
    while (ReadLine(text, pos, entry.name)) {
        ReadLine(text, pos, entry.ku); // at the end of the text the KU stays empty
        entries.push_back(std::move(entry));
        entry = {};
    }
    return entries;
}

bool ReadVelocityTable(const std::string& path, std::vector<VelocityEntry>& entries)
{
    entries.clear();
    std::string bytes;
    if (!platform::ReadFileBytes(path, bytes))
        return false;
    entries = ParseVelocityTable(bytes);
    return true;
}

std::string SerialiseVelocityTable(const std::vector<VelocityEntry>& entries)
{
    std::string text;
    // A line break inside a text would split the pair and shift every row after it.
    for (const VelocityEntry& entry : entries) {
        text += platform::OneLineText(entry.name);
        text += '\n';
        text += platform::OneLineText(entry.ku);
        text += '\n';
    }
    return platform::Utf8ToUtf16Le(text);
}

platform::WriteResult WriteVelocityTable(const std::string& path, const std::vector<VelocityEntry>& entries)
{
    return platform::WriteFileAtomic(path, SerialiseVelocityTable(entries), true, platform::Links::WriteThrough);
}

std::string VelocityDisplayText(std::string_view kuText, bool velocityMode)
{
    if (!velocityMode)
        return std::string(kuText);
    const double ku = platform::ParseDouble(kuText);
    if (!IsValidKu(ku))
        return std::string(kuText);
    return platform::Format("%.1f", SpeedFromKu(ku, true));
}

std::optional<std::string> KuTextFromEntered(std::string_view entered, bool velocityMode)
{
    const double ku = KuFromSpeed(platform::ParseDouble(entered), velocityMode);
    // Kept, it would be "inf" or a KU that no distance can divide by.
    if (!IsValidKu(ku))
        return std::nullopt;
    if (!velocityMode)
        return std::string(entered);
    return platform::Format("%.3f", ku);
}
