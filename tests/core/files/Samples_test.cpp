/*
 * Checks the sample files in ONDRIX_SAMPLES_DIR by reading them back: reflectograms go through
 * LoadTraceFile, the grid through IniFile and the velocity table through its raw bytes, since
 * encoding and line ends are part of what is tested.
 */
#include "core/units/RangeTable.h"
#include "core/files/TraceSlot.h"
#include "core/units/Velocity.h"
#include "platform/Codecs.h"
#include "platform/Files.h"
#include "platform/Profile.h"

#include <gtest/gtest.h>

namespace {

// The samples shipped for first start, found beside the sources.
std::string SamplesDir()
{
    return ONDRIX_SAMPLES_DIR;
}

} // namespace

TEST(ShippedSamples, ReflectogramsLoadWithTheirOwnHeaderValues)
{
    const std::vector<platform::FileEntry> files = platform::FindFiles(SamplesDir(), "*.tdr");
    ASSERT_GE(files.size(), 5u);
    for (const platform::FileEntry& f : files) {
        TraceSlot slot;
        // LoadTraceFile takes the folder and the name apart, without the four characters of .tdr.
        ASSERT_TRUE(LoadTraceFile(slot, SamplesDir(), f.name.substr(0, f.name.size() - 4))) << f.name;
        EXPECT_GE(rangetable::IndexOf(slot.range), 0) << f.name;
        EXPECT_EQ(slot.sampleStep, slot.range / kTraceSamples) << f.name;
        EXPECT_TRUE(IsValidKu(slot.ku)) << f.name;
        EXPECT_GT(slot.marker1, 0) << f.name;
        EXPECT_LT(slot.marker2, slot.range) << f.name;
    }
}

TEST(ShippedSamples, GridAndVelocityTableUseTheirFileEncodings)
{
    platform::IniFile grid(platform::TextEncoding::Cp1251);
    ASSERT_TRUE(grid.Load(SamplesDir() + "grid_city.pie"));
    EXPECT_EQ(grid.Encoding(), platform::TextEncoding::Cp1251);
    const int amount = grid.ReadInt("PIECE", "AMOUNT", 0);
    ASSERT_GT(amount, 0);
    EXPECT_EQ(grid.ReadString("SITE1", "NAME1", ""), "Ввод ТП-12");
    // VFACTOR is KU times 1000, so 1000 stands for a KU of 1.0; a missing key reads as 0 and
    // fails.
    for (int n = 1; n <= amount; ++n)
        EXPECT_GE(grid.ReadUInt("SITE" + std::to_string(n), "VFACTOR" + std::to_string(n), 0), 1000u) << n;

    std::string bytes;
    ASSERT_TRUE(platform::ReadFileBytes(SamplesDir() + "cables.tku", bytes));
    const std::string text = platform::Utf16LeToUtf8(bytes);
    // rfind with position 0 matches only at the very start of the text.
    EXPECT_EQ(text.rfind("Коаксиальный РК-75\n1.520\n", 0), 0u);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}
