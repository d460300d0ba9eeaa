// Scale grids (.pie): the profile layout with sites, from other computers and damaged media.
#include "FuzzCheck.h"
#include "core/files/GridFile.h"

#include <cmath>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0; // the layout is line-based; longer inputs only slow the search down
    GridFile grid;
    grid.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    FUZZ_CHECK(grid.SiteCount() >= 0 && grid.SiteCount() <= 10000, "site count unbounded");
    for (const GridSite& site : grid.Sites())
        FUZZ_CHECK(std::isfinite(site.ku) && site.ku > 0, "a site's KU would divide by zero");
    grid.Rows(true);
    grid.Rows(false);
    grid.AmountText();
    ScaleCellText(grid.ScaleText());

    // Editing and saving keeps every other site as it read before.
    if (grid.SiteCount() >= 2) {
        const std::string nameBefore = grid.Name(1);
        const double kuBefore = grid.Ku(1);
        GridFile edited = grid;
        edited.SetKu(2, 2.0);
        GridFile reread;
        reread.Parse(edited.Serialise());
        FUZZ_CHECK(reread.Name(1) == nameBefore, "saving site 2 changed site 1's name");
        FUZZ_CHECK(reread.Ku(1) == kuBefore, "saving site 2 changed site 1's KU");
    }
    return 0;
}
