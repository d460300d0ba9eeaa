/*
 * Generated recordings are written as .tdr files into temporary folders, listed with
 * ListFolderEntries and passed to JudgeFile, so a verdict is checked together with the reading of
 * the file and the use of a reference folder. A reference trace goes into a second folder under
 * the same file name. The expected far end and first fault are plain sample positions, because the
 * traces are built so that these equal metres. The last test skips the files and hands JudgeTrace
 * an empty search result directly.
 */
#include "core/analysis/FolderSummary.h"
#include "core/analysis/Verdict.h"
#include "support/SyntheticTraces.h"
#include "support/TempDir.h"
#include "support/TraceFixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

using events::EventKind;
using foldersummary::FolderEntry;
using foldersummary::JudgeFile;
using foldersummary::ListFolderEntries;
using foldersummary::SummaryOptions;
using testsupport::EchoShape;
using testsupport::SyntheticEvent;
using testsupport::SyntheticTrace;
using verdict::Verdict;

namespace {

// One sample is one metre: step 1 and KU 1.5.
SyntheticTrace Line(std::vector<SyntheticEvent> echoes, std::uint32_t seed = 1)
{
    // Only the echoes and the seed vary, the other fields keep their defaults. References below
    // take seed 7 against the default 1, so a trace and its reference are not built from the same
    // seed.
    SyntheticTrace t;
    t.events = std::move(echoes);
    t.seed = seed;
    return t;
}

// Header and samples come from the same trace, so the two parts of the file agree with each other.
void Write(const std::string& path, const SyntheticTrace& t)
{
    testsupport::WriteTdr(path, testsupport::SyntheticHeader(t), testsupport::MakeSyntheticSamples(t));
}

// Position first, then the signed reflection: 0.8 at 3000 is expected to be found as the far end,
// while 0.12 at 1500 is reported as HigherZ unless the reference has it too.
const SyntheticEvent kEnd3000{3000, 0.8};
const SyntheticEvent kJoint1500{1500, 0.12};

// An empty farEnd or firstFault is itself an expectation: the verdict must then hold none.
// firstKind has to be set wherever firstFault is, since it is dereferenced with it. An
// expectedLength of 0 stands for no length given.
struct Case {
    const char* name;
    std::optional<SyntheticTrace> trace; // none: a damaged file
    std::optional<SyntheticTrace> reference;
    double expectedLength;
    Verdict verdict;
    std::optional<double> farEnd;
    std::optional<double> firstFault;
    std::optional<EventKind> firstKind;
};

} // namespace

// Each case is one file of a folder, judged as the folder report judges it.
TEST(Verdict, RulesOnGeneratedTraces)
{
    // A wrong length is a fault without a fault event: ends at 2000 and 3400 against 3000 expected
    // give Fault with firstFault empty. Finding no end at all gives only Check.
    const std::vector<Case> cases = {
        {"good", Line({kEnd3000}), std::nullopt, 3000, Verdict::Good, 3000, std::nullopt, std::nullopt},
        {"good_no_length", Line({kEnd3000}), std::nullopt, 0, Verdict::Good, 3000, std::nullopt, std::nullopt},
        {"short", Line({{1500, -0.6}, kEnd3000}), std::nullopt, 3000, Verdict::Fault, 3000, 1500, EventKind::Short},
        {"wet", Line({{1200, -0.15, EchoShape::Step}, kEnd3000}), std::nullopt, 3000, Verdict::Fault, 3000, 1200,
         EventKind::LowerZ},
        {"end_too_short", Line({{2000, 0.8}}), std::nullopt, 3000, Verdict::Fault, 2000, std::nullopt, std::nullopt},
        {"end_too_long", Line({{3400, 0.8}}), std::nullopt, 3000, Verdict::Fault, 3400, std::nullopt, std::nullopt},
        {"ends_in_short", Line({{2500, -0.8}}), std::nullopt, 3000, Verdict::Fault, std::nullopt, 2500,
         EventKind::Short},
        {"no_end", Line({}), std::nullopt, 3000, Verdict::Check, std::nullopt, std::nullopt, std::nullopt},
        {"damaged", std::nullopt, std::nullopt, 3000, Verdict::Check, std::nullopt, std::nullopt, std::nullopt},
        // The good recording has the joint too: it belongs to the line.
        {"joint_in_reference", Line({kJoint1500, kEnd3000}), Line({kJoint1500, kEnd3000}, 7), 3000, Verdict::Good,
         3000, std::nullopt, std::nullopt},
        {"fault_not_in_reference", Line({kJoint1500, kEnd3000}), Line({kEnd3000}, 7), 3000, Verdict::Fault, 3000,
         1500, EventKind::HigherZ},
        // The end moved from where the reference has it: nothing on the trace alone says so.
        {"end_moved_from_reference", Line({{3000, 0.8}}), Line({{3300, 0.8}}, 7), 0, Verdict::Check, 3000,
         std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        testsupport::TempDir reference;
        const std::string file = std::string(c.name) + ".tdr";
        if (c.trace)
            Write(dir.File(file), *c.trace);
        else
            testsupport::WriteBytes(dir.File(file), std::string(1000, 'x'));
        // Without a reference in the case, the second folder stays empty and is not passed in the
        // options either.
        if (c.reference)
            Write(reference.File(file), *c.reference);
        SummaryOptions options;
        options.verdict = {c.expectedLength, 5};
        if (c.reference)
            options.referenceFolder = reference.Path();
        // The assert guards entries[0] below; the reference lies in a folder of its own, so it
        // adds no entry here.
        const std::vector<FolderEntry> entries = ListFolderEntries(dir.Path());
        ASSERT_EQ(entries.size(), 1u);
        const foldersummary::JudgedFile judged = JudgeFile(dir.Path(), entries[0], options);
        const verdict::TraceVerdict& v = judged.verdict;
        EXPECT_EQ(v.verdict, c.verdict) << v.reason;
        // ASSERT rather than EXPECT: a mismatch must end the test before an empty optional is
        // dereferenced.
        ASSERT_EQ(v.farEnd.has_value(), c.farEnd.has_value());
        if (c.farEnd)
            EXPECT_NEAR(*v.farEnd, *c.farEnd, 10);
        ASSERT_EQ(v.firstFault.has_value(), c.firstFault.has_value()) << v.faults;
        // Cases with a first fault hold exactly one, so the count also shows that the far end or a
        // joint was not counted as another.
        if (c.firstFault) {
            EXPECT_NEAR(*v.firstFault, *c.firstFault, 10);
            EXPECT_EQ(v.firstFaultKind, *c.firstKind);
            EXPECT_EQ(v.faults, 1);
        }
        if (c.verdict != Verdict::Good)
            EXPECT_FALSE(v.reason.empty());
        EXPECT_TRUE(judged.referenceNote.empty());
    }
}

// A pair the reference folder lacks is judged on its own and says so.
TEST(Verdict, MissingReferenceIsSaid)
{
    // The reference folder is named in the options but left empty, so p1.tdr has no counterpart
    // there.
    testsupport::TempDir dir;
    testsupport::TempDir reference;
    Write(dir.File("p1.tdr"), Line({kEnd3000}));
    SummaryOptions options;
    options.referenceFolder = reference.Path();
    const std::vector<FolderEntry> entries = ListFolderEntries(dir.Path());
    ASSERT_EQ(entries.size(), 1u);
    const foldersummary::JudgedFile judged = JudgeFile(dir.Path(), entries[0], options);
    EXPECT_EQ(judged.verdict.verdict, Verdict::Good);
    EXPECT_EQ(judged.referenceNote, "нет в эталонной папке");
    // The note must also reach the report row, in its ninth cell.
    EXPECT_EQ(foldersummary::SummaryRowCells(1, entries[0], judged)[8], "нет в эталонной папке");
}

// Foreign files are rows too, in name order among the others; a filter keeps the names asked for.
TEST(Verdict, FolderEntriesKeepEveryTdr)
{
    testsupport::TempDir dir;
    Write(dir.File("b.tdr"), Line({kEnd3000}));
    // Five bytes make no readable recording: the entry is listed, but its row stays empty.
    testsupport::WriteBytes(dir.File("a.tdr"), "short");
    Write(dir.File("c.tdr"), Line({kEnd3000}));
    std::vector<FolderEntry> entries = ListFolderEntries(dir.Path());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].fileName, "a.tdr");
    EXPECT_FALSE(entries[0].row.has_value());
    EXPECT_EQ(entries[1].fileName, "b.tdr");
    EXPECT_TRUE(entries[1].row.has_value());
    // The filter takes names without the extension. Asked for as c, a, the files still come back
    // in name order, so c.tdr is second.
    const std::vector<std::string> only = {"c", "a"};
    entries = ListFolderEntries(dir.Path(), &only);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].fileName, "c.tdr");
}

// A verdict with no events at all, or unusable distances, asks for a look rather than passing.
TEST(Verdict, NoSearchResultIsNoPass)
{
    // The input keeps a pointer to this result, so it has to outlive both calls to JudgeTrace.
    events::EventSearchResult empty;
    verdict::VerdictInput input;
    input.trace = {&empty, 1};
    EXPECT_EQ(verdict::JudgeTrace(input, {}).verdict, Verdict::Check);
    input.trace = {&empty, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(verdict::JudgeTrace(input, {}).verdict, Verdict::Check);
}
