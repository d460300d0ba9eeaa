/*
 * Runs the events job in-process: arguments go through ParseCommandLine into RunEvents, whose
 * table and messages land in two temporary streams that the tests read back. The fixture keeps the
 * settings in a temporary folder and writes recordings with known echoes, so the types and
 * distances found can be checked. Metres follow position × 1.5 / KU, and the tests vary KU through
 * --ku, --v2 and the recording's own header. The last test stops at the parser.
 */
#include "app/CommandLine.h"
#include "app/EventsJob.h"
#include "platform/Paths.h"
#include "support/JobStreams.h"
#include "support/SyntheticTraces.h"
#include "support/TempDir.h"
#include "support/TraceFixtures.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

using testsupport::Contents;
using testsupport::Table;

class EventsJobTest : public ::testing::Test {
protected:
    // dir is a member, so it is already built when this body runs.
    EventsJobTest() { platform::SetExecutableDirForTests(dir.Path()); }
    ~EventsJobTest() override
    {
        // Closing a std::tmpfile stream also deletes its file.
        std::fclose(out);
        std::fclose(err);
        platform::SetExecutableDirForTests("");
    }

    // A 1000-unit recording: a wet joint at 310, the open end at 720.
    std::string Generated(const std::string& name)
    {
        testsupport::SyntheticTrace t;
        t.sampleStep = 0.125;
        // Events are placed by sample number: 310 / 0.125 is sample 2480 and 720 / 0.125 is sample
        // 5760.
        t.events = {{310 / 0.125, -0.2}, {720 / 0.125, 0.9}};
        const std::string path = dir.File(name);
        testsupport::WriteTdr(path, testsupport::SyntheticHeader(t), testsupport::MakeSyntheticSamples(t));
        return path;
    }

    int Run(const Args& args)
    {
        const CommandLine line = ParseCommandLine(args);
        // ASSERT_EQ cannot be used in a function that returns a value, so after a mismatch
        // RunEvents is still called.
        EXPECT_EQ(line.job, Job::Events) << line.error;
        return RunEvents(line, out, err);
    }

    testsupport::TempDir dir;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
};

TEST_F(EventsJobTest, PrintsTheEventsOfEachFileAsTsv)
{
    const std::string a = Generated("a.tdr");
    const std::string b = Generated("b.tdr");
    ASSERT_EQ(Run({"--events", a, b, "--ku", "2"}), 0);
    EXPECT_EQ(Contents(err), "");
    const auto rows = Table(Contents(out));
    // The heading and three events for each of the two files.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Файл", "№", "Позиция", "Расстояние, м", "Тип", "Полярность",
                                                 "Амплитуда, %", "Примечание"}));
    // Per file: the launch's end, the wet joint, the open end, numbered from 1.
    EXPECT_EQ(rows[1][0], a);
    EXPECT_EQ(rows[1][1], "1");
    EXPECT_EQ(rows[1][4], "Зондирующий импульс");
    // rfind at position 0 tests for a prefix. The ending checked next is three bytes in UTF-8: a
    // space and a two-byte letter.
    EXPECT_EQ(rows[1][7].rfind("конец мертвой зоны ", 0), 0u);
    EXPECT_EQ(rows[1][7].substr(rows[1][7].size() - 3), " м");
    EXPECT_EQ(rows[2][4], "Неоднородность Z↓");
    EXPECT_EQ(rows[2][5], "-");
    EXPECT_EQ(rows[3][4], "Обрыв / конец линии");
    EXPECT_EQ(rows[3][5], "+");
    EXPECT_NEAR(std::stod(rows[3][2]), 720, 0.2);
    // KU 2: 720 units are 540 m.
    EXPECT_NEAR(std::stod(rows[3][3]), 540, 0.2);
    EXPECT_GT(std::stod(rows[3][6]), 30);
    EXPECT_EQ(rows[4][0], b);
    EXPECT_EQ(rows[4][1], "1");
    // Both recordings hold the same samples, so their open ends must print the same distance.
    EXPECT_EQ(rows[6][3], rows[3][3]);
}

TEST_F(EventsJobTest, V2AndAFileThatCannotBeRead)
{
    const std::string a = Generated("a.tdr");
    // The unreadable file comes first in the list, so the rows of a.tdr show that the job goes on
    // after a failure, though it still ends with 1.
    testsupport::WriteBytes(dir.File("short.tdr"), std::string(100, '\0'));
    EXPECT_EQ(Run({"--events", dir.File("short.tdr"), a, "--v2", "75"}), 1);
    EXPECT_NE(Contents(err).find("short.tdr"), std::string::npos);
    const auto rows = Table(Contents(out));
    ASSERT_EQ(rows.size(), 4u);
    // V/2 75: KU 2.
    EXPECT_NEAR(std::stod(rows[3][3]), 540, 0.2);
}

// Without --ku or --v2 each file's distances follow the KU recorded with it, whatever the window's
// settings say (KU 2, offsets, V/2 unit).
TEST_F(EventsJobTest, WithoutASpeedEachFileKeepsItsOwnKu)
{
    // With KU 2 taken from here the open end of a.tdr would come to 540 m, not 720.
    testsupport::WriteBytes(platform::SettingsFile(), "[Zaltor]\r\nVFACTOR=2000\r\nSPEED=1\r\nY_P1=50\r\n");
    const std::string a = Generated("a.tdr"); // KU 1.5
    testsupport::SyntheticTrace t;
    t.sampleStep = 0.125;
    t.events = {{310 / 0.125, -0.2}, {720 / 0.125, 0.9}};
    TraceHeader header = testsupport::SyntheticHeader(t);
    // Same echoes as a.tdr; the recorded KU alone makes the distance differ: 720 × 1.5 / 1.8 = 600
    // m.
    header.ku = 1.8;
    testsupport::WriteTdr(dir.File("b.tdr"), header, testsupport::MakeSyntheticSamples(t));
    ASSERT_EQ(Run({"--events", a, dir.File("b.tdr")}), 0);
    const auto rows = Table(Contents(out));
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_NEAR(std::stod(rows[3][3]), 720, 0.2);       // KU 1.5: metres are positions
    EXPECT_NEAR(std::stod(rows[6][3]), 720 / 1.2, 0.2); // KU 1.8
}

TEST(EventsCommandLine, Arguments)
{
    const CommandLine many = ParseCommandLine({"--events", "a.tdr", "b.tdr", "c.tdr", "d.tdr"});
    EXPECT_EQ(many.job, Job::Events);
    EXPECT_EQ(many.paths.size(), 4u);
    // In turn: no file, an option but no file, an unknown option, a file before the job's name,
    // and a KU of zero.
    for (const Args& bad : {Args{"--events"}, Args{"--events", "--ku", "1.5"}, Args{"--events", "a.tdr", "--x"},
                            Args{"a.tdr", "--events"}, Args{"--events", "a.tdr", "--ku", "0"}}) {
        const CommandLine line = ParseCommandLine(bad);
        EXPECT_EQ(line.job, Job::Error) << bad.back();
    }
}

} // namespace
