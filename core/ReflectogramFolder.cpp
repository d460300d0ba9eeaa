#include "core/ReflectogramFolder.h"

#include "core/DisplayFormats.h"
#include "core/TraceSlot.h"
#include "platform/Files.h"

std::string SpeedColumnTitle(bool velocityMode)
{
    return velocityMode ? "V/2" : "КУ";
}

std::array<std::string, kFolderColumns> FolderColumnTitles(bool velocityMode)
{
    return {" ",          "Название файла", "Масштаб", "Импульс", SpeedColumnTitle(velocityMode),
            "Осреднение", "Усиление",       "Соглас.", "М1",      "М2",
            "Дата",       "Время"};
}

FolderRow MakeFolderRow(const std::string& fileName, const TraceHeader& h, long long lastWrite,
                        bool velocityMode)
{
    const platform::LocalTime time = platform::ToLocalTime(lastWrite);
    // Names shorter than the extension cannot come from "*.tdr"; they keep what is there.
    const std::string name = fileName.size() >= 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
    return {" ",
            name,
            FormatRange(h.range),
            FormatPulse(h.pulse),
            FormatSpeed(h.ku, velocityMode),
            FormatInteger(h.averaging),
            FormatInteger(h.gain),
            FormatInteger(h.matching),
            FormatMarkerDistance(h.marker1, h.ku),
            FormatMarkerDistance(h.marker2, h.ku),
            FormatDate(time, true),
            FormatTime(time)};
}

std::string WithSeparator(const std::string& folder)
{
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

std::vector<FolderRow> ListReflectogramFolder(const std::string& folderPath, bool velocityMode,
                                              std::vector<std::string>* unreadable)
{
    const std::string folder = WithSeparator(folderPath);
    std::vector<FolderRow> rows;
    const std::vector<platform::FileEntry> entries = platform::FindFiles(folder, "*.tdr");
    rows.reserve(entries.size());
    for (const platform::FileEntry& entry : entries) {
        if (entry.size != kTraceFileSize)
            continue;
        const std::optional<TraceHeader> header = ReadTraceHeader(folder + entry.name);
        if (!header) {
            if (unreadable != nullptr)
                unreadable->push_back(entry.name);
            continue;
        }
        rows.push_back(MakeFolderRow(entry.name, *header, entry.lastWrite, velocityMode));
    }
    return rows;
}
