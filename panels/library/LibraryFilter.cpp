#include "panels/library/LibraryFilter.h"

#include <algorithm>
#include <numeric>

void LibraryFilter::Build(const std::vector<FolderRow>& rows)
{
    // One text for all rows, decoded and folded in one pass each: thousands of small strings would
    // cost a keystroke's time. A NUL ends every field; nobody types one, so no match spans two.
    std::string all;
    all.reserve(rows.size() * 24);
    std::vector<int> fields(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        all += rows[i][kFolderNameColumn];
        all += '\0';
        fields[i] = 1;
        for (const std::string& field : NoteFieldValues(rows[i].note))
            if (!field.empty()) {
                all += field;
                all += '\0';
                ++fields[i];
            }
    }
    folded = QString::fromUtf8(all.data(), static_cast<qsizetype>(all.size())).toCaseFolded();
    rowStart.assign(1, 0);
    rowStart.reserve(rows.size() + 1);
    std::size_t row = 0;
    int left = rows.empty() ? 0 : fields[0];
    for (qsizetype at = 0; at < folded.size() && row < rows.size(); ++at) {
        if (folded.at(at) != QChar(u'\0') || --left > 0)
            continue;
        rowStart.push_back(at + 1);
        if (++row < rows.size())
            left = fields[row];
    }
    built = true;
}

void LibraryFilter::Clear()
{
    folded.clear();
    rowStart.clear();
    built = false;
}

std::vector<int> LibraryFilter::Match(const QString& text) const
{
    const int rows = rowStart.empty() ? 0 : static_cast<int>(rowStart.size()) - 1;
    std::vector<int> found;
    if (text.isEmpty()) {
        found.resize(static_cast<std::size_t>(rows));
        std::iota(found.begin(), found.end(), 0);
        return found;
    }
    const QString wanted = text.toCaseFolded();
    for (qsizetype from = 0; (from = folded.indexOf(wanted, from)) >= 0;) {
        // The row holding this place; the search goes on after it.
        const auto next = std::upper_bound(rowStart.begin(), rowStart.end(), from);
        if (next == rowStart.begin() || next == rowStart.end())
            break;
        found.push_back(static_cast<int>(next - rowStart.begin()) - 1);
        from = *next;
    }
    return found;
}
