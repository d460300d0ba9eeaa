/*
 * Turns a folder of .tdr files into rows of display text. The listing takes names, sizes and times
 * from one folder scan, drops entries of the wrong size before opening them, reads the headers of
 * the rest and hands each to the row builder, which formats the cells. Dropped files are tallied
 * by reason, and that tally can be turned into one line of text for the user.
 */
#include "core/ReflectogramFolder.h"

#include "core/DisplayFormats.h"
#include "core/TraceSlot.h"
#include "platform/Files.h"

#include <algorithm>

std::string SpeedColumnTitle(bool velocityMode)
{
    return velocityMode ? "V/2" : "КУ";
}

// The order here must match the cell order in MakeFolderRow and the kFolder...Column indices;
// moving a title means moving all three.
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
    if (!IsRecordingHeader(h)) {
        // Random bytes would read as numbers that look like a recording's: show none of them.
        FolderRow row{{" ", name, kNoValueText, kNoValueText, kNoValueText, kNoValueText, kNoValueText,
                       kNoValueText, kNoValueText, kNoValueText, FormatDate(time, true), FormatTime(time)}};
        // A genuine recording with unusable values also shows no-value cells, so the texts alone
        // cannot tell the two cases apart; this flag does.
        row.recording = false;
        return row;
    }
    // The KU goes into three cells: an invalid one blanks the speed and both marker distances,
    // while the other values still show.
    return {{" ", name, FormatRange(h.range), FormatPulse(h.pulse), FormatSpeed(h.ku, velocityMode),
             FormatInteger(h.averaging), FormatInteger(h.gain), FormatInteger(h.matching),
             FormatMarkerDistance(h.marker1, h.ku), FormatMarkerDistance(h.marker2, h.ku), FormatDate(time, true),
             FormatTime(time)}};
}

std::string LeftOutText(const FolderLeftOut& leftOut)
{
    if (leftOut.Total() == 0)
        return {};
    std::string reasons;
    if (leftOut.otherSize > 0)
        reasons = "другой размер: " + std::to_string(leftOut.otherSize);
    // The "; " is added only after a first reason: counts of 2 and 1 give "другой размер: 2; не
    // удалось прочитать: 1".
    if (leftOut.unreadable > 0)
        reasons += (reasons.empty() ? "" : "; ") + std::string("не удалось прочитать: ") +
                   std::to_string(leftOut.unreadable);
    return "Не показаны файлы .tdr: " + std::to_string(leftOut.Total()) + " (" + reasons + ")";
}

// An empty folder must stay empty, because adding '/' would turn the current folder into the file
// system root. "data" becomes "data/", and "data/" is returned as it is.
std::string WithSeparator(const std::string& folder)
{
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

std::vector<FolderRow> ListReflectogramFolder(const std::string& folderPath, bool velocityMode,
                                              FolderLeftOut* leftOut)
{
    const std::string folder = WithSeparator(folderPath);
    std::vector<FolderRow> rows;
    FolderLeftOut counts;
    const std::vector<platform::FileEntry> entries = platform::FindFiles(folder, "*.tdr");
    rows.reserve(entries.size());
    // Most files have no note: one look at the folder instead of trying to open a sidecar per file.
    std::vector<std::string> notes;
    for (platform::FileEntry& entry : platform::FindFiles(folder, "*.note"))
        notes.push_back(std::move(entry.name));
    // The binary search in the loop below needs this order.
    std::sort(notes.begin(), notes.end());
    std::string noteName;
    for (const platform::FileEntry& entry : entries) {
        if (entry.size != kTraceFileSize) {
            ++counts.otherSize;
            continue;
        }
        const std::optional<TraceHeader> header = ReadTraceHeader(folder + entry.name);
        if (!header) {
            ++counts.unreadable;
            counts.unreadableNames.push_back(entry.name);
            continue;
        }
        rows.push_back(MakeFolderRow(entry.name, *header, entry.lastWrite, velocityMode));
        // Built with an empty folder so that it compares with the bare names in `notes`; the
        // folder is put in front only to read the note.
        noteName = NotePath("", rows.back()[kFolderNameColumn]);
        if (std::binary_search(notes.begin(), notes.end(), noteName))
            rows.back().note = ReadTraceNote(folder + noteName);
    }
    // Replaces whatever the caller's tally held instead of adding to it; a null pointer means the
    // caller does not want it.
    if (leftOut)
        *leftOut = std::move(counts);
    return rows;
}
