#include "core/files/ReportContacts.h"

#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Profile.h"
#include "resources/Maker.h"

namespace {

constexpr const char* kSection = "Zaltor";
constexpr const char* kKeys[3] = {"REPORT_LINE1", "REPORT_LINE2", "REPORT_LINE3"};
// Longer than any line that fits the block; a damaged file cannot fill the page with one.
constexpr std::size_t kMaxLineChars = 200;

} // namespace

ContactLines DefaultContactLines()
{
    return {platform::Format("Телефон: %s", maker::kPhone), platform::Format("E-mail: %s", maker::kMail),
            platform::Format("%s, %s", maker::kName, maker::kSite)};
}

ContactLines ReadContactLines(const std::string& settingsPath)
{
    platform::IniFile ini;
    ini.Load(settingsPath, platform::kSettingsReadLimit, nullptr);
    ContactLines lines = DefaultContactLines();
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = ini.ReadString(kSection, kKeys[i], lines[i], kMaxLineChars);
    return lines;
}

platform::WriteResult WriteContactLines(const std::string& settingsPath, const ContactLines& lines)
{
    platform::IniFile ini;
    // A file that is there but cannot be read would be replaced by these keys alone: keep it.
    if (!ini.Load(settingsPath) && platform::StatFile(settingsPath))
        return platform::WriteResult::Failed(platform::WriteError::Unreadable);
    for (std::size_t i = 0; i < lines.size(); ++i)
        ini.WriteString(kSection, kKeys[i], lines[i]);
    return ini.Save(settingsPath);
}
