/*
 * Sends a measurement through two round trips: struct to file and back, and document to struct and
 * back. The first writes the values from Full, reads them again, moves the folder and reads once
 * more, with ExpectSame comparing field by field. The second captures a document, removes one
 * trace file and touches the other, then restores into a second document. There the outcome lists
 * what was missing or changed, while the view settings come back regardless.
 */
#include "core/document/MeasurementState.h"
#include "core/document/VelmarDoc.h"
#include "core/files/MeasurementFile.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "support/TempDir.h"
#include "support/TraceFixtures.h"

#include <filesystem>
#include <gtest/gtest.h>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {
// The folder must end in a slash, since file names are appended to it directly. No trace or grid
// file is created for these paths, so writing and reading a measurement must work without opening
// them. The third slot lies outside the folder on purpose.
Measurement Full(const std::string& folder)
{
    Measurement m;
    m.slots[0] = {folder + "traces/a.tdr", true, -12, 8706, 1700000000};
    m.slots[1] = {folder + "traces/b.tdr", false, 40, 8706, 1700000001};
    m.slots[2] = {"/elsewhere/c.tdr", true, 0, -1, 0};
    m.range = 1000;
    m.zoomLevel = 3;
    m.zoomCentre = 412.5;
    m.cursor1 = 100.25;
    m.cursor2 = 0.1 + 0.2; // every bit of a double comes back
    m.activeCursor = 2;
    m.ku = 1.537;
    m.gridPath = folder + "grid_city.pie";
    m.velocityMode = true;
    m.returnLoss = true;
    m.differenceOn = true;
    m.differencePair = 2;
    m.differenceReversed = true;
    m.differenceShift = -7;
    m.differenceGain = 4;
    // The ends and the length are held as text, so "1234.500" has to keep its trailing zeros to
    // compare equal.
    m.twoEnd = {"2", "3", "1234.500", true};
    return m;
}

// Doubles are compared exactly, without a tolerance: cursor2 has to return as 0.30000000000000004,
// and a file that kept only 0.3 would fail. A field added to Measurement is checked only once it
// is listed here and given a value in Full.
void ExpectSame(const Measurement& a, const Measurement& b)
{
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(a.slots[k].path, b.slots[k].path);
        EXPECT_EQ(a.slots[k].shown, b.slots[k].shown);
        EXPECT_EQ(a.slots[k].offset, b.slots[k].offset);
        EXPECT_EQ(a.slots[k].size, b.slots[k].size);
        EXPECT_EQ(a.slots[k].lastWrite, b.slots[k].lastWrite);
    }
    EXPECT_EQ(a.range, b.range);
    EXPECT_EQ(a.zoomLevel, b.zoomLevel);
    EXPECT_EQ(a.zoomCentre, b.zoomCentre);
    EXPECT_EQ(a.cursor1, b.cursor1);
    EXPECT_EQ(a.cursor2, b.cursor2);
    EXPECT_EQ(a.activeCursor, b.activeCursor);
    EXPECT_EQ(a.ku, b.ku);
    EXPECT_EQ(a.gridPath, b.gridPath);
    EXPECT_EQ(a.velocityMode, b.velocityMode);
    EXPECT_EQ(a.returnLoss, b.returnLoss);
    EXPECT_EQ(a.differenceOn, b.differenceOn);
    EXPECT_EQ(a.differencePair, b.differencePair);
    EXPECT_EQ(a.differenceReversed, b.differenceReversed);
    EXPECT_EQ(a.differenceShift, b.differenceShift);
    EXPECT_EQ(a.differenceGain, b.differenceGain);
    EXPECT_EQ(a.twoEnd, b.twoEnd);
}
} // namespace

// Every field comes back; paths beside the file are kept relative, so the folder can move.
TEST(MeasurementFile, RoundTripsEveryFieldAndMovesWithItsFolder)
{
    testsupport::TempDir dir;
    const std::string job = dir.File("job/"), moved = dir.File("moved/");
    std::filesystem::create_directories(job);
    const Measurement m = Full(job);
    ASSERT_TRUE(WriteMeasurement(job + "m.ondm", m));
    const std::string text = ReadBytes(job + "m.ondm");
    // The folder prefix is cut from a path below the measurement's own folder, while the path
    // outside it is stored whole.
    EXPECT_NE(text.find("FILE=traces/a.tdr"), std::string::npos) << text;
    EXPECT_NE(text.find("FILE=/elsewhere/c.tdr"), std::string::npos);
    EXPECT_NE(text.find("[TWOEND]"), std::string::npos);
    const std::optional<Measurement> read = ReadMeasurement(job + "m.ondm");
    ASSERT_TRUE(read);
    ExpectSame(*read, m);

    // After the rename nothing is left under the old name, so "traces/a.tdr" can only be resolved
    // against the folder the measurement is read from now.
    std::filesystem::rename(job, moved);
    const std::optional<Measurement> again = ReadMeasurement(moved + "m.ondm");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->slots[0].path, moved + "traces/a.tdr");
    EXPECT_EQ(again->gridPath, moved + "grid_city.pie");
    EXPECT_EQ(again->slots[2].path, "/elsewhere/c.tdr");

    // Not a measurement: nothing, rather than an empty one.
    WriteBytes(dir.File("x.ondm"), "[Zaltor]\nKU=1\n");
    EXPECT_FALSE(ReadMeasurement(dir.File("x.ondm")));
    EXPECT_FALSE(ReadMeasurement(dir.File("none.ondm")));
}

// Restored into a document: the traces that are there, the view, KU and the grid; a file missing
// or changed since is named, and the rest is restored all the same.
TEST(MeasurementFile, CaptureAndRestoreNameWhatIsMissingOrChanged)
{
    testsupport::TempDir dir;
    // A document loads its settings from the executable's folder when built, so the folder is
    // redirected before the first one exists.
    platform::SetExecutableDirForTests(dir.Path());
    const std::string a = dir.File("a.tdr"), b = dir.File("b.tdr");
    testsupport::WriteTdr(a, testsupport::SampleHeader(), testsupport::RampSamples());
    testsupport::WriteTdr(b, testsupport::SampleHeader(), testsupport::RampSamples());
    Measurement saved;
    {
        CVelmarDoc doc;
        ASSERT_TRUE(LoadTraceFile(doc.slots[0], dir.Path(), "a"));
        ASSERT_TRUE(LoadTraceFile(doc.slots[1], dir.Path(), "b"));
        doc.slots[0].shown = doc.slots[1].shown = true;
        doc.slots[1].offsetY = 30;
        doc.SetRange(1000);
        doc.zoomLevel = 2;
        doc.zoomCentre = 300;
        doc.cursor1.position = 250;
        doc.cursor2.position = 350;
        doc.activeCursor = CursorId::K2;
        doc.ku = 1.62;
        doc.twoEnd.on = true;
        doc.twoEnd.slotA = 1;
        doc.twoEnd.slotB = 0;
        doc.twoEnd.length = 900.25;
        saved = CaptureMeasurement(doc, "");
    }
    std::filesystem::remove(a);
    WriteBytes(b, ReadBytes(b)); // same bytes, a new write time
    // Size and content are unchanged, so only the write time can give the change away. A whole
    // hour keeps the result independent of how finely the file system stores times.
    std::filesystem::last_write_time(b, std::filesystem::last_write_time(b) + std::chrono::hours(1));

    CVelmarDoc doc;
    const RestoreOutcome outcome = RestoreMeasurement(doc, saved);
    // The two lists are separate because the effects differ: a missing trace leaves its slot
    // hidden, a changed one is still loaded and shown with its offset.
    EXPECT_EQ(outcome.missing, std::vector<std::string>{a});
    EXPECT_EQ(outcome.changed, std::vector<std::string>{b});
    const std::string text = RestoreMessage(outcome);
    EXPECT_NE(text.find(a), std::string::npos);
    EXPECT_NE(text.find(b), std::string::npos);
    EXPECT_FALSE(doc.slots[0].shown);
    EXPECT_TRUE(doc.slots[1].shown);
    EXPECT_EQ(doc.slots[1].offsetY, 30);
    EXPECT_EQ(doc.range, 1000);
    EXPECT_EQ(doc.zoomLevel, 2);
    EXPECT_EQ(doc.zoomCentre, 300);
    EXPECT_EQ(doc.cursor1.position, 250);
    EXPECT_EQ(doc.cursor2.position, 350);
    EXPECT_EQ(doc.activeCursor, CursorId::K2);
    EXPECT_EQ(doc.ku, 1.62);
    EXPECT_TRUE(doc.twoEnd.on);
    EXPECT_EQ(doc.twoEnd.slotA, 1);
    EXPECT_EQ(doc.twoEnd.slotB, 0);
    EXPECT_EQ(doc.twoEnd.length, std::optional<double>(900.25));

    // Ends that are no two different slots, and a length that is no positive number, fall back.
    Measurement odd = saved;
    // The document still holds ends 1 and 0, length 900.25 and the mode on from the first restore.
    // The checks below therefore show that bad values are replaced by slots 0 and 1 and no length,
    // and do not leave the former ones standing.
    odd.twoEnd = {"2", "2", "-5", false};
    RestoreMeasurement(doc, odd);
    EXPECT_EQ(doc.twoEnd.slotA, 0);
    EXPECT_EQ(doc.twoEnd.slotB, 1);
    EXPECT_FALSE(doc.twoEnd.length);
    EXPECT_FALSE(doc.twoEnd.on);
    platform::SetExecutableDirForTests("");
}
