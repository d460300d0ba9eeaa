// Velocity tables (.tku) as they come from other computers.
#include "FuzzCheck.h"
#include "core/files/VelocityTable.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<VelocityEntry> table = ParseVelocityTable(bytes);
    for (const VelocityEntry& entry : table) {
        VelocityDisplayText(entry.ku, true);
        VelocityDisplayText(entry.ku, false);
    }
    // A table we wrote reads back as the same entries, so a save never changes a row's text. Texts
    // with a line break cannot be one line of the file; they do not come out of the reader either.
    FUZZ_CHECK(ParseVelocityTable(SerialiseVelocityTable(table)) == table, "table does not survive a save");
    return 0;
}
