#include "core/files/ImageSize.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sizes come from the command line and a dialog: only whole sides inside the limits, and never a
// picture too large for memory, get through.
TEST(ImageSize, ParsesOnlyWholeSidesWithinTheLimits)
{
    const std::vector<std::pair<std::string, std::optional<ImageSize>>> cases = {
        {"1920x1080", ImageSize{1920, 1080}},
        {"64X64", ImageSize{64, 64}},
        {"1920×1080", ImageSize{1920, 1080}},
        {"8192x2048", ImageSize{8192, 2048}},
        {"4096x4096", ImageSize{4096, 4096}},
        {"", std::nullopt},
        {"1920", std::nullopt},
        {"x1080", std::nullopt},
        {"1920x", std::nullopt},
        {"63x100", std::nullopt},
        {"100x8193", std::nullopt},
        {"8192x8192", std::nullopt}, // each side fits, the pixel count does not
        {"-64x64", std::nullopt},
        {"+64x64", std::nullopt},
        {" 64x64", std::nullopt},
        {"64.0x64", std::nullopt},
        {"1e3x100", std::nullopt},
        {"100x100x100", std::nullopt},
        {"99999999999999999999999x100", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseImageSize(text), expected);
    }
    EXPECT_NE(ImageSizeRule().find("8192"), std::string::npos);
}
