/*
 * Keeps a grid of consecutive cable sites as INI text and derives lengths, metres and KU from it.
 * The text in `ini` is the store: getters parse it on each call, and setters change it in memory
 * until Save writes it out. `count` is a cached site count, so whatever replaces the text or
 * changes the number of sites ends with Recount. Sites are numbered from 1, and that number
 * appears both in the section name and in each key. The free functions at the end list and create
 * such files in a folder.
 */
#include "core/files/GridFile.h"

#include "core/units/DisplayFormats.h"
#include "core/units/RangeTable.h"
#include "core/units/Velocity.h"
#include "platform/Codecs.h"
#include "platform/Files.h"
#include "platform/Format.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::string_view kPiece = "PIECE";
constexpr std::uint32_t kDefaultVFactor = 1500;

std::string SiteSection(int n)
{
    return platform::Format("SITE%d", n);
}
std::string SiteKey(const char* key, int n)
{
    return platform::Format("%s%d", key, n);
}

// n of a section named "SITEn" (n written as "%d", 1 … kMaxGridSites); 0 for any other name.
int SiteNumber(const std::string& section)
{
    const std::string folded = platform::FoldCase(section);
    // Five to nine characters leave one to five digits after "site", so `n` cannot overflow. A
    // leading zero is refused because SiteSection never writes one: Site12 gives 12, SITE012 gives
    // 0.
    if (folded.size() < 5 || folded.size() > 9 || folded.compare(0, 4, "site") != 0 || folded[4] == '0')
        return 0;
    int n = 0;
    for (std::size_t i = 4; i < folded.size(); ++i) {
        if (folded[i] < '0' || folded[i] > '9')
            return 0;
        n = n * 10 + (folded[i] - '0');
    }
    return n <= kMaxGridSites ? n : 0;
}

std::string ThousandthsText(std::int64_t value)
{
    return platform::Format("%lld", static_cast<long long>(value));
}

} // namespace

// Converts to the whole thousandths the file stores, cutting further digits: 1.2345 gives 1234.
// The result is -1 for a negative or non-finite value and for one that does not fit 32 unsigned
// bits.
std::int64_t Thousandths(double value)
{
    if (!std::isfinite(value) || value < 0)
        return -1;
    // The small addend makes up for binary rounding: a product of 1000.9999999999 must become
    // 1001, not 1000.
    const std::int64_t scaled = platform::TruncToInt64(value * 1000.0 + 1e-6);
    return scaled <= 0xFFFFFFFFLL ? scaled : -1;
}

GridFile::GridFile() = default;

bool GridFile::Load(const std::string& path)
{
    const bool ok = ini.Load(path);
    // Runs after a failed load too, so `count` always describes what `ini` now holds.
    Recount();
    return ok;
}

void GridFile::Parse(std::string_view bytes)
{
    ini.Parse(bytes);
    Recount();
}

// AMOUNT is believed up to kMaxGridSites, and a missing one counts as 0. Above the limit the
// highest numbered section decides: with SITE1 and SITE3 present the count is 3, as it serves as
// the last site number.
void GridFile::Recount()
{
    const std::uint32_t amount = ini.ReadUInt(kPiece, "AMOUNT", 0);
    if (amount <= static_cast<std::uint32_t>(kMaxGridSites)) {
        count = static_cast<int>(amount);
        return;
    }
    int highest = 0;
    for (const std::string& section : ini.SectionNames())
        highest = std::max(highest, SiteNumber(section));
    count = highest;
}

// Gives the text as the file has it, which may differ from `count` when AMOUNT is over the limit.
std::string GridFile::AmountText() const
{
    return ini.ReadString(kPiece, "AMOUNT", "0", kMaxSiteNameChars);
}

std::string GridFile::ScaleText() const
{
    return ini.ReadString(kPiece, "SCALE", "0", kMaxSiteNameChars);
}

std::string GridFile::Name(int n) const
{
    return ini.ReadString(SiteSection(n), SiteKey("NAME", n), platform::Format("Участок %d", n),
                          kMaxSiteNameChars);
}

double GridFile::LengthPositions(int n) const
{
    return ini.ReadUInt(SiteSection(n), SiteKey("LENGTH", n), 0) / 1000.0;
}

double GridFile::Ku(int n) const
{
    // A VFACTOR of 0 would divide every distance of the site by zero.
    return UsableKu(ini.ReadUInt(SiteSection(n), SiteKey("VFACTOR", n), kDefaultVFactor) / 1000.0);
}

// Lays the sites end to end, each starting where the one before it ends. Lengths here are LENGTH /
// 10, a hundred times those of LengthPositions, so the two must not be mixed: LENGTH 1000 then
// 2000 gives 0 to 100 and 100 to 300.
std::vector<GridSite> GridFile::Sites() const
{
    std::vector<GridSite> sites;
    sites.reserve(static_cast<std::size_t>(count));
    double pos = 0;
    for (int n = 1; n <= count; ++n) {
        GridSite site;
        site.ku = Ku(n);
        site.length = ini.ReadUInt(SiteSection(n), SiteKey("LENGTH", n), 0) / 10.0;
        site.start = pos;
        site.end = pos + site.length;
        pos = site.end;
        sites.push_back(site);
    }
    return sites;
}

SiteSpan GridFile::Span(int n) const
{
    SiteSpan span;
    // Metres are summed site by site because each has its own KU: a length of 2.0 adds 2.0 m at KU
    // 1.5 but 1.5 m at KU 2.0. With `n` just past the last site the start is the end of the grid.
    for (int i = 1; i < n && i <= count; ++i) {
        const double length = LengthPositions(i);
        span.startPosition += length;
        span.startMetres += length / Ku(i) * 1.5;
    }
    span.ku = Ku(n);
    span.endPosition = span.startPosition + LengthPositions(n);
    return span;
}

std::vector<SiteRow> GridFile::Rows(bool velocityMode) const
{
    std::vector<SiteRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    double start = 0;
    for (int n = 1; n <= count; ++n) {
        const double ku = Ku(n);
        const double length = LengthPositions(n) / ku * 1.5;
        SiteRow row;
        row.number = platform::Format("%d", n);
        row.name = Name(n);
        row.start = platform::Format("%.2f", start);
        row.end = platform::Format("%.2f", start + length);
        row.length = platform::Format("%.2f", length);
        row.speed = FormatSpeed(ku, velocityMode);
        rows.push_back(std::move(row));
        // The unrounded length is carried on, so the two decimals of the text do not add up to an
        // error over many sites.
        start += length;
    }
    return rows;
}

// Writes all three keys, so a section left in the file under the same number does not show
// through. The new site is 1.0 position long.
void GridFile::AddSite(double ku)
{
    const int m = count + 1;
    ini.WriteString(kPiece, "AMOUNT", platform::Format("%d", m));
    ini.WriteString(SiteSection(m), SiteKey("NAME", m), "");
    ini.WriteString(SiteSection(m), SiteKey("LENGTH", m), "1000");
    const std::int64_t vfactor = Thousandths(UsableKu(ku));
    // A KU that truncates to 0 thousandths or does not fit falls back to the default, so no zero
    // divisor is stored.
    ini.WriteString(SiteSection(m), SiteKey("VFACTOR", m),
                    ThousandthsText(vfactor > 0 ? vfactor : kDefaultVFactor));
    Recount();
}

// Later sites move down by one, and the number in their keys moves too: deleting site 2 of 3 turns
// NAME3 in SITE3 into NAME2 in SITE2. Only AMOUNT, SCALE and the three site keys are carried over.
bool GridFile::DeleteSite(int n)
{
    if (n < 1 || n > count)
        return false;
    // The new content is built whole, so the file is replaced in one step when saved.
    platform::IniFile fresh(ini.Encoding());
    fresh.WriteString(kPiece, "AMOUNT", platform::Format("%d", count - 1));
    fresh.WriteString(kPiece, "SCALE", ScaleText());
    int j = 0;
    for (int i = 1; i <= count; ++i) {
        if (i == n)
            continue;
        ++j;
        for (const char* key : {"NAME", "LENGTH", "VFACTOR"})
            fresh.WriteString(SiteSection(j), SiteKey(key, j),
                              ini.ReadString(SiteSection(i), SiteKey(key, i), "", kMaxSiteNameChars));
    }
    // Replaced only after the copying, since the loop still reads the old text.
    ini = std::move(fresh);
    Recount();
    return true;
}

bool GridFile::SetName(int n, std::string_view name)
{
    // The name shown (a missing key shows its default) is the name kept.
    if (n < 1 || n > count || Name(n) == name)
        return false;
    ini.WriteString(SiteSection(n), SiteKey("NAME", n), name);
    return true;
}

// Compares in stored thousandths, so a change too small to alter the file returns false. A length
// of 0 is accepted.
bool GridFile::SetLengthPositions(int n, double positions)
{
    const std::int64_t length = Thousandths(positions);
    if (n < 1 || n > count || length < 0 ||
        length == ini.ReadUInt(SiteSection(n), SiteKey("LENGTH", n), 0))
        return false;
    ini.WriteString(SiteSection(n), SiteKey("LENGTH", n), ThousandthsText(length));
    return true;
}

bool GridFile::SetKu(int n, double ku)
{
    const std::int64_t vfactor = IsValidKu(ku) ? Thousandths(ku) : -1;
    // Compared with the KU in use, so a missing or 0 VFACTOR shown as 1.500 stays as it is.
    if (n < 1 || n > count || vfactor <= 0 || vfactor == Thousandths(Ku(n)))
        return false;
    ini.WriteString(SiteSection(n), SiteKey("VFACTOR", n), ThousandthsText(vfactor));
    return true;
}

std::string GridFile::Serialise() const
{
    return ini.Serialise();
}

platform::WriteResult GridFile::Save(const std::string& path) const
{
    return ini.Save(path);
}

std::string ScaleCellText(std::string_view scaleText)
{
    const double index = std::trunc(platform::ParseDouble(scaleText));
    // Written as a negated range test so that NaN fails it as well. It must come before the cast,
    // which is undefined for a double outside int. A text of 3.7 selects entry 3.
    if (!(index >= 0 && index < rangetable::kCount))
        return {};
    return platform::Format("%.1f", rangetable::RangeAt(static_cast<int>(index)));
}

std::string GridPath(const std::string& folder, const std::string& name)
{
    return platform::ResolvePath(folder, name + ".pie");
}

std::vector<GridListRow> ListGridFiles(const std::string& folder)
{
    std::vector<GridListRow> rows;
    for (const platform::FileEntry& entry : platform::FindFiles(folder, "*.pie")) {
        GridFile grid;
        // No separator is added here, so `folder` must end with one. The load result is not
        // consulted: each file found gets a row.
        grid.Load(folder + entry.name);
        GridListRow row;
        // Drops the four characters of ".pie", giving the name that GridPath takes.
        row.name = entry.name.substr(0, entry.name.size() - 4);
        row.amount = grid.AmountText();
        row.scale = ScaleCellText(grid.ScaleText());
        const platform::LocalTime time = platform::ToLocalTime(entry.lastWrite);
        row.date = FormatDate(time, true);
        row.time = FormatTime(time);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The new grid has no sites until AddSite is used. `scaleIndex` is stored unchecked; one outside
// the range table shows as an empty scale cell in the list.
platform::WriteResult CreateGridFile(const std::string& path, int scaleIndex)
{
    platform::IniFile ini(platform::TextEncoding::Cp1251);
    ini.WriteString(kPiece, "AMOUNT", "0");
    ini.WriteString(kPiece, "SCALE", platform::Format("%d", scaleIndex));
    return ini.Save(path);
}
