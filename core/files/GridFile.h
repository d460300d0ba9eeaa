#pragma once
#include "core/files/GridSite.h"
#include "platform/Profile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A scale grid file (".pie"): INI text with section "PIECE" (AMOUNT = number of sites, SCALE =
// index of the range the grid was made at) and one section "SITEn" per site with NAMEn, LENGTHn
// (length in position units × 1000) and VFACTORn (KU × 1000). Sites follow each other from
// position 0 in the order of their numbers.
//
// Text is Windows-1251, or UTF-8 when the file's non-ASCII bytes are valid UTF-8; a file is written
// back in the encoding it was read in and a new one is Windows-1251.

inline constexpr int kMaxGridSites = 10000; // no real cable has more
inline constexpr std::size_t kMaxSiteNameChars = 259;

// One row of the grid list.
struct GridListRow {
    std::string name;   // file name without ".pie"
    std::string amount; // AMOUNT as stored, "0" when missing
    std::string scale;  // the range of SCALE as "%.1f"; empty when SCALE names no range
    std::string date;   // last write, local time
    std::string time;
};

// Where site n lies, as the site list reads it: from the sum of the lengths before it, in positions
// and in metres (each earlier site with its own KU).
struct SiteSpan {
    double startPosition = 0;
    double endPosition = 0;
    double startMetres = 0;
    double ku = 1.5;
};

// The six cells of one row of the site list.
struct SiteRow {
    std::string number;
    std::string name;
    std::string start;  // metres
    std::string end;    // metres
    std::string length; // metres
    std::string speed;  // V/2 or KU
};

class GridFile {
public:
    GridFile();

    // A missing or unreadable file reads as a grid of no sites (false then).
    bool Load(const std::string& path);
    // The same from bytes already in memory.
    void Parse(std::string_view bytes);

    // Sites in use: AMOUNT (sites without a section read as defaults). An AMOUNT beyond kMaxGridSites
    // is damage: then as many sites as the highest numbered SITE section, at most kMaxGridSites, so
    // it cannot make the program loop billions of times.
    int SiteCount() const { return count; }
    std::string AmountText() const; // as stored, "0" when missing
    std::string ScaleText() const;  // as stored, "0" when missing

    // Site n = 1 … SiteCount().
    std::string Name(int n) const;       // "Участок n" when the key is missing
    double LengthPositions(int n) const; // LENGTHn / 1000
    double Ku(int n) const;              // VFACTORn / 1000; a KU of 0 reads as the default 1.5
    std::vector<GridSite> Sites() const; // for the document, in hundredths of a position unit
    SiteSpan Span(int n) const;
    std::vector<SiteRow> Rows(bool velocityMode) const;

    // Edits in memory; Save writes them. Each setter returns false, and changes nothing, when the site
    // already holds what it would write: a save then has nothing to do.
    // A site after the last: empty name, one position unit long, VFACTOR from `ku`.
    void AddSite(double ku);
    // Removes site n; the later sites move down one number. Only PIECE's AMOUNT and SCALE and the
    // sites' three keys are kept. False (nothing changed) when there is no site n.
    bool DeleteSite(int n);
    // Each setter: also false, nothing changed, when there is no site n.
    bool SetName(int n, std::string_view name);
    // Also false for a negative or non-finite length.
    bool SetLengthPositions(int n, double positions);
    // Also false for a KU that is not a positive number (or would be stored as 0).
    bool SetKu(int n, double ku);

    std::string Serialise() const;
    // Atomic replace; on failure (a read-only file among them) the file is untouched and the
    // result says why.
    platform::WriteResult Save(const std::string& path) const;
    platform::TextEncoding Encoding() const { return ini.Encoding(); }

private:
    platform::IniFile ini{platform::TextEncoding::Cp1251};
    int count = 0;
    void Recount();
};

// "%.1f" of the range whose index the SCALE text holds (a decimal number, truncated); empty when
// it names no range.
std::string ScaleCellText(std::string_view scaleText);

// KU × 1000 (or a length × 1000) as the file stores it: truncated toward zero after a tiny allowance
// so that 1.001 does not become 1000; -1 when the value does not fit the unsigned 32-bit key.
std::int64_t Thousandths(double value);

// The file of grid `name` in `folder` (folder ends with '/'); an upper-case ".PIE" is found too.
std::string GridPath(const std::string& folder, const std::string& name);

// Rows for every "*.pie" file of `folder`, in name order; none for a missing folder.
std::vector<GridListRow> ListGridFiles(const std::string& folder);

// A new grid of no sites made at range index `scaleIndex`, replacing any file of that path that is
// not marked read-only.
platform::WriteResult CreateGridFile(const std::string& path, int scaleIndex);
