#pragma once
#include "core/files/TraceNote.h"
#include "core/files/TraceSlot.h"

#include <array>
#include <string>
#include <vector>

// The reflectogram list of the library: one row of cell texts per reflectogram file of a folder.
// The panel shows these rows; the command line prints them.

inline constexpr int kFolderColumns = 12;
inline constexpr int kFolderNameColumn = 1;
inline constexpr int kFolderSpeedColumn = 4;
inline constexpr int kFolderMarker1Column = 8;
inline constexpr int kFolderMarker2Column = 9;

// One listed file: its cell texts (UTF-8) and whether its header can be a recording at all.
struct FolderRow {
    std::array<std::string, kFolderColumns> cells;
    bool recording = true; // false: random or damaged header; its values read "—" and the row is grey
    TraceNote note;        // from the file's sidecar; empty when it has none
    const std::string& operator[](std::size_t column) const { return cells[column]; }
    friend bool operator==(const FolderRow&, const FolderRow&) = default;
};

// "*.tdr" entries of a folder that the list leaves out, by reason.
struct FolderLeftOut {
    int otherSize = 0;  // not 8706 bytes long
    int unreadable = 0; // the header could not be read (no read permission, gone meanwhile)
    std::vector<std::string> unreadableNames; // their file names, in listing order
    std::vector<std::string> otherSizeNames;  // the file names of those of another size, likewise
    int Total() const { return otherSize + unreadable; }
};

// "Не показаны файлы .tdr: 3 (другой размер: 2; не удалось прочитать: 1)"; empty when none was left out.
std::string LeftOutText(const FolderLeftOut& leftOut);

// Column titles in order; the speed column is "V/2" in V/2 mode, else "КУ".
std::array<std::string, kFolderColumns> FolderColumnTitles(bool velocityMode);
std::string SpeedColumnTitle(bool velocityMode);

// The row of one file: " ", its name without the last four characters (the ".tdr"), the header
// values, and the date (four-digit year) and time of `lastWrite` in local time. A header that
// cannot be a recording (IsRecordingHeader) gives "—" for every header value.
FolderRow MakeFolderRow(const std::string& fileName, const TraceHeader& header, long long lastWrite,
                        bool velocityMode);

// The folder with the '/' that file paths are built on; an empty text (the current folder) stays empty.
std::string WithSeparator(const std::string& folder);

// One row per "*.tdr" file of `folder` that is exactly 8706 bytes long, in the
// order of the folder listing, each with its note. Only the header bytes of each file are read; a file that cannot be
// read is left out. A missing folder gives no rows. `leftOut`, when given, counts what was left out.
std::vector<FolderRow> ListReflectogramFolder(const std::string& folder, bool velocityMode,
                                              FolderLeftOut* leftOut = nullptr);
