#pragma once
#include "core/ReflectogramFolder.h"

#include <QString>
#include <vector>

// The library's search: a row is found by its file name or any field of its note, whatever the
// letter case (Cyrillic too). The texts are folded once per listing, so a typed letter only compares.
class LibraryFilter {
public:
    // The texts of every row, folded.
    void Build(const std::vector<FolderRow>& rows);
    // Forgets the texts: the rows are gone.
    void Clear();
    bool Built() const { return built; }
    // Row `index` has a new note.
    void Update(std::size_t index, const FolderRow& row);
    // Indices of the rows whose name or note holds `text` (without regard to case), ascending;
    // every row for an empty text.
    std::vector<int> Match(const QString& text) const;

private:
    std::vector<QString> keys; // name and note fields, folded, each field apart
    bool built = false;
};
