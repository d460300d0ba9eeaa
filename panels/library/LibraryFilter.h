#pragma once
#include "core/files/ReflectogramFolder.h"

#include <QString>
#include <vector>

// The library's search: a row is found by its file name or any field of its note, whatever the
// letter case (Cyrillic too). The texts are folded once per listing into one string, so a typed
// letter only searches it.
class LibraryFilter {
public:
    // The texts of every row, folded.
    void Build(const std::vector<FolderRow>& rows);
    // Forgets the texts: the rows are gone or changed.
    void Clear();
    bool Built() const { return built; }
    // Indices of the rows whose name or note holds `text` (without regard to case), ascending;
    // every row for an empty text.
    std::vector<int> Match(const QString& text) const;

private:
    QString folded;                  // every row's name and note fields, each ended by a NUL
    std::vector<qsizetype> rowStart; // where each row begins in `folded`, and its end last
    bool built = false;
};
