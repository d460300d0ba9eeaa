/*
 * Keeps one case-folded search key per folder row, in row order, so a key's position is the row
 * index Match() returns. Build() has to run again when rows are added, removed or reordered;
 * Update() replaces one key.
 */
#include "panels/LibraryFilter.h"

#include <numeric>

namespace {

QString FoldedKey(const FolderRow& row)
{
    QString key = QString::fromStdString(row[kFolderNameColumn]);
    // Fields apart by a character nobody types, so a text never matches across two of them.
    for (const std::string& field : NoteFieldValues(row.note))
        if (!field.empty())
            key += QChar(u'\0') + QString::fromStdString(field);
    return key.toCaseFolded();
}

} // namespace

void LibraryFilter::Build(const std::vector<FolderRow>& rows)
{
    keys.clear();
    keys.reserve(rows.size());
    for (const FolderRow& row : rows)
        keys.push_back(FoldedKey(row));
    built = true;
}

void LibraryFilter::Clear()
{
    keys.clear();
    built = false;
}

void LibraryFilter::Update(std::size_t index, const FolderRow& row)
{
    // An index past the end is ignored, as is any index after Clear().
    if (index < keys.size())
        keys[index] = FoldedKey(row);
}

std::vector<int> LibraryFilter::Match(const QString& text) const
{
    std::vector<int> found;
    if (text.isEmpty()) {
        found.resize(keys.size());
        // Three keys give 0, 1, 2; with no keys the result is empty.
        std::iota(found.begin(), found.end(), 0);
        return found;
    }
    const QString folded = text.toCaseFolded();
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].contains(folded))
            found.push_back(static_cast<int>(i));
    return found;
}
