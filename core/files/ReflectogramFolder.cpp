/*
 * Builds the reflectogram list of a folder as rows of finished cell texts. ListReflectogramFolder
 * finds recordings and notes in one listing, reads each recording's header, has MakeFolderRow
 * format it and attaches the note if the listing holds one. Files of another size or without a
 * usable header get no row but are counted, and LeftOutText turns those counts into a sentence.
 * FolderColumnTitles and both row layouts in MakeFolderRow share one column order, which the
 * column constants index, so they must change together.
 */
#include "core/files/ReflectogramFolder.h"

#include "core/units/DisplayFormats.h"
#include "core/files/TraceSlot.h"
#include "platform/Files.h"

#include <algorithm>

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
    if (!IsRecordingHeader(h)) {
        // Random bytes would read as numbers that look like a recording's: show none of them.
        FolderRow row{{" ", name, kNoValueText, kNoValueText, kNoValueText, kNoValueText, kNoValueText,
                       kNoValueText, kNoValueText, kNoValueText, FormatDate(time, true), FormatTime(time)}};
        row.recording = false;
        return row;
    }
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
    // The separator appears only after a first reason: with counts 2 and 1 the parts are joined by
    // "; ", with 0 and 1 the second part stands alone.
    if (leftOut.unreadable > 0)
        reasons += (reasons.empty() ? "" : "; ") + std::string("не удалось прочитать: ") +
                   std::to_string(leftOut.unreadable);
    return "Не показаны файлы .tdr: " + std::to_string(leftOut.Total()) + " (" + reasons + ")";
}

std::string WithSeparator(const std::string& folder)
{
    // The empty test protects back() and also keeps the current folder from turning into "/", the
    // root.
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

std::vector<FolderRow> ListReflectogramFolder(const std::string& folderPath, bool velocityMode,
                                              FolderLeftOut* leftOut)
{
    const std::string folder = WithSeparator(folderPath);
    std::vector<FolderRow> rows;
    FolderLeftOut counts;
    // One look at the folder finds the recordings and their notes; each recording is opened once,
    // which also tells its size and time.
    const std::vector<std::vector<std::string>> found = platform::FindFileNames(folder, {"*.tdr", "*.note"});
    const std::vector<std::string>& names = found[0];
    const std::vector<std::string>& notes = found[1];
    rows.reserve(names.size());
    std::string noteName;
    for (const std::string& name : names) {
        using Outcome = platform::ListedFileHead::Outcome;
        const platform::ListedFileHead head =
            platform::ReadListedFileHead(folder + name, kTraceFileSize, kTraceHeaderBytes);
        // Gone entries appear neither in the rows nor in the counts.
        if (head.outcome == Outcome::Gone)
            continue;
        if (head.outcome == Outcome::OtherSize) {
            ++counts.otherSize;
            counts.otherSizeNames.push_back(name);
            continue;
        }
        const std::optional<TraceHeader> header =
            head.outcome == Outcome::Read ? ParseTraceHeader(head.bytes) : std::nullopt;
        // The header is empty both when the read did not succeed and when ParseTraceHeader refused
        // the bytes; either counts as unreadable. A header that parses but cannot be a recording
        // still gets a row.
        if (!header) {
            ++counts.unreadable;
            counts.unreadableNames.push_back(name);
            continue;
        }
        rows.push_back(MakeFolderRow(name, *header, head.lastWrite, velocityMode));
        // Built with an empty folder so that it can be matched with the bare names of the listing;
        // the name cell has already lost its ".tdr".
        noteName = NotePath("", rows.back()[kFolderNameColumn]);
        // binary_search needs the notes in ascending order, so this relies on the order of the
        // listing. A recording without a listed note costs no further file access.
        if (std::binary_search(notes.begin(), notes.end(), noteName))
            rows.back().note = ReadTraceNote(folder + noteName);
    }
    // Replaces what the caller's struct held, so counts from several calls do not add up.
    if (leftOut)
        *leftOut = std::move(counts);
    return rows;
}
