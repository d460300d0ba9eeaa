#pragma once
#include "core/TraceSlot.h"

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

using FolderRow = std::array<std::string, kFolderColumns>; // UTF-8 cell texts

// Column titles in order; the speed column is "V/2" in V/2 mode, else "КУ".
std::array<std::string, kFolderColumns> FolderColumnTitles(bool velocityMode);
std::string SpeedColumnTitle(bool velocityMode);

// The row of one file: " ", its name without the last four characters (the ".tdr"), the header
// values, and the date (four-digit year) and time of `lastWrite` in local time.
FolderRow MakeFolderRow(const std::string& fileName, const TraceHeader& header, long long lastWrite,
                        bool velocityMode);

// The folder with the '/' that file paths are built on; an empty text (the current folder) stays empty.
std::string WithSeparator(const std::string& folder);

// One row per "*.tdr" file of `folder` that is exactly 8706 bytes long, in the
// order of the folder listing. Only the header bytes of each file are read; a file that cannot be
// read is left out, and its name goes to `unreadable` when given. A missing folder gives no rows.
std::vector<FolderRow> ListReflectogramFolder(const std::string& folder, bool velocityMode,
                                              std::vector<std::string>* unreadable = nullptr);
