/*
 * Checks how a .tdr reflectogram gets from disk into a TraceSlot and from there into display
 * points. Each loading test builds its files in a fresh temporary folder from a sample header and
 * ramp samples, damages one aspect, and checks both the refusal and what the slot holds
 * afterwards. The accepted layout is exactly 8706 bytes, with a 72-byte header at the front, three
 * text lines after it and 8000 signed one-byte samples from offset 706. The resampling tests skip
 * the disk and fill slots directly, so they depend on sampleStep, range and samples alone.
 */
#include "core/files/TraceSlot.h"
#include "core/document/VelmarDoc.h"
#include "platform/Files.h"
#include "platform/Codecs.h"
#include "support/TempDir.h"
#include "support/TraceFixtures.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include "support/WinShims.h"

using testsupport::RampSamples;
using testsupport::SampleHeader;
using testsupport::TdrBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;
using testsupport::WriteTdr;


TEST(LoadTraceFile, ReadsHeaderAndSamplesAndKeepsDisplayState)
{
    TempDir dir;
    TraceHeader h = SampleHeader();
    h.pulse = -7;
    h.range = 2000;
    h.averaging = 64;
    h.gain = 5;
    h.matching = 3;
    h.ku = 1.87;
    h.sampleStep = 0.25;
    h.marker1 = 312.5;
    h.marker2 = 1400.25;
    WriteTdr(dir.File("line.tdr"), h, RampSamples());

    TraceSlot slot;
    // Display fields get recognisable values before the load, so a loader that reset or replaced
    // the whole slot would fail the last checks.
    slot.shown = true;
    slot.offsetY = -12;
    slot.colour = {1, 2, 3};
    slot.screenPoints[7] = 9;
    slot.valueAtCursor1 = 44;
    ASSERT_TRUE(LoadTraceFile(slot, dir.Path(), "line"));

    EXPECT_EQ(slot.name, "line");
    EXPECT_EQ(slot.pulse, -7.0);
    EXPECT_EQ(slot.range, 2000);
    EXPECT_EQ(slot.averaging, 64);
    EXPECT_EQ(slot.gain, 5);
    EXPECT_EQ(slot.matching, 3);
    EXPECT_EQ(slot.ku, 1.87);
    EXPECT_EQ(slot.sampleStep, 0.25);
    EXPECT_EQ(slot.marker1, 312.5);
    EXPECT_EQ(slot.marker2, 1400.25);
    EXPECT_EQ(slot.samples, RampSamples());
    EXPECT_EQ(slot.samples[255], -1); // byte 0xFF is a signed -1
    // The expected time comes from the file's own timestamp through the same conversion, so the
    // check holds in any time zone.
    const auto stat = platform::StatFile(dir.File("line.tdr"));
    ASSERT_TRUE(stat);
    const platform::LocalTime expected = platform::ToLocalTime(stat->lastWrite);
    EXPECT_EQ(slot.fileTime.year, expected.year);
    EXPECT_EQ(slot.fileTime.second, expected.second);
    // Display state belongs to the panels, not to the file.
    EXPECT_TRUE(slot.shown);
    EXPECT_EQ(slot.offsetY, -12);
    EXPECT_EQ(slot.colour, (platform::Rgb{1, 2, 3}));
    EXPECT_EQ(slot.screenPoints[7], 9);
    EXPECT_EQ(slot.valueAtCursor1, 44);
}

TEST(LoadTraceFile, TextLinesEndedByBareLineFeedsStillPutSamplesAt706)
{
    TempDir dir;
    // 20 + 6 + 7 code units = 66 bytes.
    const std::string lines = platform::Utf8ToUtf16Le("0123456789abcdefghi\nabcde\nfghijk\n");
    // Guards the fixture itself: 33 UTF-16 units fill the text area to the byte, so a refusal
    // below could not come from a wrong text length.
    ASSERT_EQ(lines.size(), 66u);
    WriteBytes(dir.File("lf.tdr"), TdrBytes(SampleHeader(), RampSamples(), lines));
    TraceSlot slot;
    ASSERT_TRUE(LoadTraceFile(slot, dir.Path(), "lf"));
    EXPECT_EQ(slot.samples, RampSamples());
}

TEST(LoadTraceFile, NameFoundWithoutRegardToLetterCase)
{
    TempDir dir;
    WriteTdr(dir.File("A.TDR"), SampleHeader(), RampSamples());
    // The file on disk is A.TDR, with an upper-case extension too. Both spellings must find it,
    // and the slot keeps the name as it was asked for, not as the folder spells it.
    for (const char* name : {"A", "a"}) {
        TraceSlot slot;
        EXPECT_TRUE(LoadTraceFile(slot, dir.Path(), name)) << name;
        EXPECT_EQ(slot.name, name);
    }
}

// A refused file leaves the previous trace in the slot but the slot carries the new name.
TEST(LoadTraceFile, RefusedFilesKeepPreviousDataButTakeTheName)
{
    TempDir dir;
    const std::string good = TdrBytes(SampleHeader(), RampSamples());
    // Random bytes of the right size, as a damaged copy would hold.
    std::mt19937 random(19);
    // The fixed seed gives the same noise on every run, so the expected problem cannot change from
    // one run to the next.
    std::string noise(kTraceFileSize, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random() & 0xFF);
    struct Case {
        const char* name;
        std::string bytes; // empty with `directory` false: the file is not created
        TraceProblem problem;
        bool directory = false;
    };
    // Size is judged apart from content: 8705 and 8707 bytes are both WrongSize although the rest
    // is a good file. The cases with BadTextLines have the right size and fail on where the line
    // feeds fall. In "nolf", 317 units are 634 bytes, and 72 + 634 = 706, so the filler reaches
    // exactly to the first sample.
    const Case cases[] = {
        {"missing", "", TraceProblem::Missing},
        {"empty", std::string(), TraceProblem::WrongSize},
        {"short", good.substr(0, 8705), TraceProblem::WrongSize},
        {"long", good + '\0', TraceProblem::WrongSize},
        {"folder", "", TraceProblem::NotAFile, true},
        // No line feed anywhere: the lines would run to the end of the file.
        {"nolf", TdrBytes(SampleHeader(), RampSamples(), platform::Utf8ToUtf16Le(std::string(317, 'A'))),
         TraceProblem::BadTextLines},
        // Three lines of 6 bytes: the samples would start 60 bytes early.
        {"shortlines", TdrBytes(SampleHeader(), RampSamples(), platform::Utf8ToUtf16Le("\n\n\n")),
         TraceProblem::BadTextLines},
        // The third line runs past the 66 bytes into the spare block.
        {"longlines",
         TdrBytes(SampleHeader(), RampSamples(), platform::Utf8ToUtf16Le("ab\r\ncd\r\n" + std::string(100, 'x') + "\n")),
         TraceProblem::BadTextLines},
        {"noise", noise, TraceProblem::BadTextLines},
    };
    for (const Case& c : cases) {
        // The name "missing" alone keeps a file from being created. "empty" also has no bytes but
        // is written as a file of length 0, which is why it expects WrongSize and not Missing.
        if (c.directory)
            std::filesystem::create_directory(dir.File(std::string(c.name) + ".tdr"));
        else if (std::string(c.name) != "missing")
            WriteBytes(dir.File(std::string(c.name) + ".tdr"), c.bytes);
    }

    TraceHeader previous = SampleHeader();
    previous.range = 4000;
    previous.ku = 2.2;
    TraceSamples flat{};
    // A constant 42 cannot be mistaken for the ramp that the refused files carry, so samples
    // copied before the refusal would show.
    flat.fill(42);
    WriteTdr(dir.File("previous.tdr"), previous, flat);

    for (const Case& c : cases) {
        TraceSlot slot;
        // Every case starts from a freshly loaded slot, so one refusal cannot hide what another
        // one did to the data.
        ASSERT_TRUE(LoadTraceFile(slot, dir.Path(), "previous"));
        TraceProblem problem = TraceProblem::None;
        EXPECT_FALSE(LoadTraceFile(slot, dir.Path(), c.name, &problem)) << c.name;
        EXPECT_EQ(problem, c.problem) << c.name;
        // The name changes even on failure while range, ku and samples stay. Code that uses the
        // slot after a failed load therefore sees the new name over the old trace and has to go by
        // the return value.
        EXPECT_EQ(slot.name, c.name);
        EXPECT_EQ(slot.range, 4000) << c.name;
        EXPECT_EQ(slot.ku, 2.2) << c.name;
        EXPECT_EQ(slot.samples, flat) << c.name;
    }
}

TEST(LoadTraceFile, UnreadableFileIsRefused)
{
    // Root reads files whatever their mode bits say, so the refusal could not be provoked.
    if (geteuid() == 0)
        GTEST_SKIP() << kModeBitsDoNotHold;
    TempDir dir;
    WriteTdr(dir.File("locked.tdr"), SampleHeader(), RampSamples());
    std::filesystem::permissions(dir.File("locked.tdr"), std::filesystem::perms::none);
    TraceSlot slot;
    TraceProblem problem = TraceProblem::None;
    EXPECT_FALSE(LoadTraceFile(slot, dir.Path(), "locked", &problem));
    EXPECT_EQ(problem, TraceProblem::NoReadPermission);
    // The header reader returns an empty optional for the same file and gives no reason; the
    // reason comes from LoadTraceFile's last argument.
    EXPECT_FALSE(ReadTraceHeader(dir.File("locked.tdr")));
}

// Only a missing file is "not found"; a file that is there says what is wrong with it.
TEST(TraceProblemText, NamesTheFileAndWhatIsWrong)
{
    const std::string path = "/data/line 1.tdr";
    // The text for a missing file leaves the path out and asks for another folder; the other
    // problems quote the path. None gives an empty string.
    EXPECT_EQ(TraceProblemText(path, TraceProblem::Missing),
              "Выбранная рефлектограмма не найдена.\nОткройте новую папку с рефлектограммами.");
    EXPECT_EQ(TraceProblemText(path, TraceProblem::WrongSize),
              "Файл «/data/line 1.tdr» не является рефлектограммой или поврежден: его размер не 8706 байт.");
    EXPECT_EQ(TraceProblemText(path, TraceProblem::BadTextLines),
              "Файл «/data/line 1.tdr» не является рефлектограммой или поврежден: текстовые строки заголовка "
              "повреждены.");
    EXPECT_EQ(TraceProblemText(path, TraceProblem::NoReadPermission),
              "Файл «/data/line 1.tdr» не удается прочитать: нет прав на чтение.");
    EXPECT_EQ(TraceProblemText(path, TraceProblem::None), "");
}

// Values no recording has: the list shows "—" for such a file.
TEST(IsRecordingHeader, RangeStepAndKuMustBeUsable)
{
    EXPECT_TRUE(IsRecordingHeader(SampleHeader()));
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    // Each pair spoils one field of a valid header, so a refusal can be traced to that field. NaN
    // is listed for all three fields because every ordered comparison with it is false, and a test
    // such as "value <= 0" would let it through.
    const std::pair<double TraceHeader::*, double> bad[] = {
        {&TraceHeader::range, 0},       {&TraceHeader::range, -1000},     {&TraceHeader::range, inf},
        {&TraceHeader::range, nan},     {&TraceHeader::sampleStep, 0},    {&TraceHeader::sampleStep, -0.5},
        {&TraceHeader::sampleStep, nan}, {&TraceHeader::ku, 0},           {&TraceHeader::ku, -1.5},
        {&TraceHeader::ku, 10.001},     {&TraceHeader::ku, nan},          {&TraceHeader::ku, inf},
    };
    for (const auto& [field, value] : bad) {
        TraceHeader h = SampleHeader();
        h.*field = value;
        EXPECT_FALSE(IsRecordingHeader(h)) << value;
    }
    TraceHeader edge = SampleHeader();
    // The upper limit of ku is inclusive: 10 passes here, 10.001 is refused above.
    edge.ku = 10;
    EXPECT_TRUE(IsRecordingHeader(edge));
}

TEST(ReadTraceHeader, ReadsOnlyTheFirst72Bytes)
{
    TempDir dir;
    TraceHeader h = SampleHeader();
    h.previewStart = 37.5;
    h.marker2 = 777;
    // Text lines that the loader refuses do not matter to the list.
    WriteBytes(dir.File("odd.tdr"), TdrBytes(h, RampSamples(), platform::Utf8ToUtf16Le("\n\n\n")));
    const std::optional<TraceHeader> read = ReadTraceHeader(dir.File("odd.tdr"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pulse, h.pulse);
    EXPECT_EQ(read->range, h.range);
    EXPECT_EQ(read->averaging, h.averaging);
    EXPECT_EQ(read->gain, h.gain);
    EXPECT_EQ(read->matching, h.matching);
    EXPECT_EQ(read->ku, h.ku);
    EXPECT_EQ(read->sampleStep, h.sampleStep);
    EXPECT_EQ(read->previewStart, 37.5);
    EXPECT_EQ(read->marker1, h.marker1);
    EXPECT_EQ(read->marker2, 777);

    // One byte less than the header needs. A stub, a name that does not exist and a folder all
    // give an empty optional.
    WriteBytes(dir.File("stub.tdr"), std::string(71, '\1'));
    EXPECT_FALSE(ReadTraceHeader(dir.File("stub.tdr")));
    EXPECT_FALSE(ReadTraceHeader(dir.File("gone.tdr")));
    EXPECT_FALSE(ReadTraceHeader(dir.Path()));
}

// A FIFO or device named like a reflectogram would block a reader that waits for data.
TEST(ReadTraceHeader, FifosAndDevicesAreRefusedWithoutWaiting)
{
#ifdef _WIN32
    GTEST_SKIP() << "no FIFOs on Windows; its devices are refused in platform_tests";
#else
    TempDir dir;
    // Opening a FIFO for reading waits until a writer appears, and this one has none, so a reader
    // that opened it in the plain way would hang the test. /dev/zero would supply bytes without
    // end, and /dev/null ends at once.
    ASSERT_EQ(mkfifo(dir.File("pipe.tdr").c_str(), 0600), 0);
    for (const std::string& path : {dir.File("pipe.tdr"), std::string("/dev/zero"), std::string("/dev/null")}) {
        EXPECT_FALSE(ReadTraceHeader(path)) << path;
        EXPECT_FALSE(ReadTraceFile(path)) << path;
    }
    TraceSlot slot;
    EXPECT_FALSE(LoadTraceFile(slot, dir.Path(), "pipe"));
#endif
}

TEST(ParseTraceFile, InMemoryReadersMatchTheFileReaders)
{
    TempDir dir;
    const std::string bytes = TdrBytes(SampleHeader(), RampSamples());
    WriteBytes(dir.File("a.tdr"), bytes);
    const std::optional<TraceFile> fromFile = ReadTraceFile(dir.File("a.tdr"));
    const std::optional<TraceFile> fromMemory = ParseTraceFile(bytes);
    ASSERT_TRUE(fromFile && fromMemory);
    EXPECT_EQ(fromMemory->samples, fromFile->samples);
    EXPECT_EQ(fromMemory->header.range, fromFile->header.range);
    EXPECT_EQ(fromMemory->header.marker2, fromFile->header.marker2);
    EXPECT_GT(fromFile->lastWrite, 0);

    // A whole trace needs the exact size, so one byte less or more is refused. The header parser
    // is content with the first 72 bytes.
    EXPECT_FALSE(ParseTraceFile(bytes.substr(0, 8705)));
    EXPECT_FALSE(ParseTraceFile(bytes + '\0'));
    ASSERT_TRUE(ParseTraceHeader(bytes.substr(0, 72)));
    EXPECT_EQ(ParseTraceHeader(bytes.substr(0, 72))->ku, SampleHeader().ku);
    EXPECT_FALSE(ParseTraceHeader(bytes.substr(0, 71)));
}

namespace {

// Sets the fields that resampling depends on and leaves the rest at their defaults. The range
// matters for the preview.
TraceSlot SlotWith(double sampleStep, double range = 1000)
{
    TraceSlot slot;
    slot.samples = RampSamples();
    slot.sampleStep = sampleStep;
    slot.range = range;
    return slot;
}

std::int8_t Sample(int k)
{
    // Built once and kept, since the loops below ask for thousands of samples.
    static const TraceSamples ramp = RampSamples();
    return ramp[static_cast<std::size_t>(k)];
}

} // namespace

TEST(ResamplePoints, TakesEverySampleAtItsOwnPositionAndStopsAtTheEnd)
{
    struct Case {
        double sampleStep, left, p;
        int firstSample;   // sample of point 0
        double perPoint;   // samples per display point
        int validPoints;   // points before the samples run out
    };
    // A point's sample index is (left + s * p) / sampleStep. With step 0.125, left 500 and p 2,
    // point 0 takes 500 / 0.125 = 4000 and each point advances 2 / 0.125 = 16, so point 250 would
    // need index 8000, one past the last sample. With left 999 the start is 7992, and point 1
    // already lies outside.
    const Case cases[] = {
        {0.125, 0, 2, 0, 16, 500},        // whole 1000 range
        {0.125, 100, 0.25, 800, 2, 500},  // a magnified window
        {0.25, 0, 2, 0, 8, 500},          // a trace recorded at 2000 shown at 1000
        {0.125, 999, 2, 7992, 16, 1},     // window beyond the recording
        {0.125, 500, 2, 4000, 16, 250},   // second half of the points past the end
    };
    for (const Case& c : cases) {
        DisplayPoints points;
        // The fill shows that points beyond the samples are written as 0 and not merely left
        // alone.
        points.fill(99);
        CVelmarDoc::ResamplePoints(SlotWith(c.sampleStep), c.left, c.p, points);
        for (int s = 0; s < kDisplayPoints; ++s) {
            const int want = s < c.validPoints ? Sample(c.firstSample + static_cast<int>(s * c.perPoint)) : 0;
            ASSERT_EQ(points[static_cast<std::size_t>(s)], want) << "left " << c.left << " point " << s;
        }
    }
}

TEST(ResamplePoints, OddHeaderValuesAndWindowsNeverReadOutside)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Every one of these gives all zeros.
    const double badSteps[] = {0, -0.125, nan, inf, -inf};
    for (double step : badSteps) {
        DisplayPoints points;
        points.fill(99);
        CVelmarDoc::ResamplePoints(SlotWith(step), 0, 2, points);
        EXPECT_EQ(points, DisplayPoints{}) << step;
        points.fill(99);
        ResamplePreviewPoints(SlotWith(step), 0, points);
        EXPECT_EQ(points, DisplayPoints{}) << step;
    }
    const struct {
        double sampleStep, left, p;
    } odd[] = {{1e-300, 5, 2}, {0.125, nan, 2}, {0.125, 0, nan}, {0.125, inf, 2}, {0.125, 0, 1e300},
               {0.125, -1e300, 2}, {1e300, 0, 2}, {0.125, 0, -2}};
    // No values are compared here: the calls have to return without reading outside the samples,
    // even where the index overflows an integer or is NaN. For the preview, the left column serves
    // as the slot's range and p as the preview start, which sends the same odd numbers through its
    // own arithmetic.
    for (const auto& c : odd) {
        DisplayPoints points;
        CVelmarDoc::ResamplePoints(SlotWith(c.sampleStep), c.left, c.p, points);
        ResamplePreviewPoints(SlotWith(c.sampleStep, c.left), c.p, points);
    }
    // Before position 0 there is no sample: those points stay 0 and the trace follows.
    DisplayPoints points;
    // With step 1 and p 1, point s lies at position s - 10, so point 10 is the first to reach
    // sample 0.
    CVelmarDoc::ResamplePoints(SlotWith(1), -10, 1, points);
    EXPECT_EQ(points[9], 0);
    EXPECT_EQ(points[10], Sample(0));
    EXPECT_EQ(points[15], Sample(5));
}

TEST(ResamplePreviewPoints, StepsByTheFileRangeFromThePreviewStart)
{
    DisplayPoints points;
    // The preview spreads the slot's range over the 500 points: 1000 / 500 = 2 per point, and 2 /
    // 0.25 = 8 samples. The loop step of 37 spot-checks points across the whole width.
    ResamplePreviewPoints(SlotWith(0.25, 1000), 0, points);
    for (int i = 0; i < kDisplayPoints; i += 37)
        EXPECT_EQ(points[static_cast<std::size_t>(i)], Sample(8 * i)) << i;

    // Range 2000 at 0.125 needs 16000 samples: the second half stays 0.
    ResamplePreviewPoints(SlotWith(0.125, 2000), 2.5, points);
    // Start 2.5 / 0.125 = 20, and each point advances 2000 / 500 / 0.125 = 32 samples. Point 249
    // takes 7988; point 250 would need 8020, past the 8000 recorded.
    EXPECT_EQ(points[0], Sample(20));
    EXPECT_EQ(points[249], Sample(32 * 249 + 20));
    EXPECT_EQ(points[250], 0);
    EXPECT_EQ(points[499], 0);
}
