/*
 * Runs the two-end job inside the test process: arguments go through the parser, the parsed line
 * goes to the job, and its table and error text land in two temporary streams that are read back.
 * The traces are synthetic recordings of one line from both ends, so the true fault place and KU
 * are known beforehand. The streams are not emptied between runs, so within a test later output
 * follows earlier output.
 */
#include "app/CommandLine.h"
#include "app/TwoEndJob.h"
#include "platform/Paths.h"
#include "support/JobStreams.h"
#include "support/SyntheticTraces.h"
#include "support/TempDir.h"
#include "support/TraceFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;
using testsupport::Contents;
using testsupport::Table;

class TwoEndJobTest : public ::testing::Test {
protected:
    // The members are constructed before this body runs, so dir already exists here.
    TwoEndJobTest() { platform::SetExecutableDirForTests(dir.Path()); }
    ~TwoEndJobTest() override
    {
        // Closing a tmpfile stream also deletes its file.
        std::fclose(out);
        std::fclose(err);
        platform::SetExecutableDirForTests("");
    }

    // A line of 960 units (900 m at KU 1.6) lowered 340 m from A, recorded from `fromA` or the other end.
    std::string End(const std::string& name, bool fromA, bool fault = true)
    {
        testsupport::SyntheticTrace t;
        t.sampleStep = 0.125;
        t.width = 40;
        t.seed = fromA ? 5 : 6;
        // Metres are position * 1.5 / KU, so 340 m at KU 1.6 is position 362.67. Seen from the
        // other end the fault is at 960 - 362.67 = 597.33, or 560 m. Dividing by the step of 0.125
        // turns a position into samples after the launch.
        const double at = 340 * 1.6 / 1.5;
        if (fault)
            t.events.push_back({t.launchAt + (fromA ? at : 960 - at) / 0.125, -0.2});
        t.events.push_back({t.launchAt + 960 / 0.125, 0.8});
        const std::string path = dir.File(name);
        testsupport::WriteTdr(path, testsupport::SyntheticHeader(t), testsupport::MakeSyntheticSamples(t));
        return path;
    }

    int Run(const Args& args)
    {
        const CommandLine line = ParseCommandLine(args);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(line.job, Job::TwoEnd) << line.error;
        return RunTwoEnd(line, out, err);
    }

    testsupport::TempDir dir;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
};

TEST_F(TwoEndJobTest, PrintsThePairsAsTsv)
{
    const std::string a = End("a.tdr", true), b = End("b.tdr", false);
    // KU 1.68: 5 % off the line's 1.6.
    ASSERT_EQ(Run({"--two-end", a, b, "--length=900", "--ku", "1.68"}), 0);
    EXPECT_EQ(Contents(err), "");
    const auto rows = Table(Contents(out));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"№", "От А (m)", "От Б (m)", "Расхождение (m)", "Место от А (m)",
                                                 "КУ", "Тип"}));
    EXPECT_EQ(rows[1][0], "1");
    // A KU 5 % too high makes each distance 5 % short: 340 reads as 323.8 and 560 as 533.3. Their
    // sum is 857.1 instead of 900, and that ratio of 1.05 brings 1.68 back to 1.6 and the place
    // back to 340.
    EXPECT_NEAR(std::stod(rows[1][1]), 340 / 1.05, 0.5);
    EXPECT_NEAR(std::stod(rows[1][2]), 560 / 1.05, 0.5);
    EXPECT_NEAR(std::stod(rows[1][4]), 340, 0.125 * 1.5 / 1.6); // one sample
    EXPECT_NEAR(std::stod(rows[1][5]), 1.6, 0.002);
    EXPECT_EQ(rows[1][6], "Неоднородность Z↓");
    EXPECT_EQ(rows[2][0], "2");
    EXPECT_EQ(rows[2][4], "900.000");
    EXPECT_EQ(rows[2][6], "Конец линии");
    // Without L: no KU, places by the KU given (V/2 150/1.68).
    ASSERT_EQ(Run({"--two-end", a, b, "--v2", "89.2857"}), 0);
    const auto plain = Table(Contents(out));
    // The first run's three rows are still in the stream, so the second table takes rows 3 to 5
    // and its fault is row 4. With no length to scale by, the place stays at A's own 323.8.
    ASSERT_EQ(plain.size(), 6u);
    EXPECT_EQ(plain[4][5], "—");
    EXPECT_NEAR(std::stod(plain[4][4]), 340 / 1.05, 0.5);
}

TEST_F(TwoEndJobTest, RefusalsSayWhy)
{
    const std::string a = End("a.tdr", true), b = End("b.tdr", false, false), c = End("c.tdr", true, false);
    testsupport::WriteBytes(dir.File("short.tdr"), std::string(100, '\0'));
    EXPECT_EQ(Run({"--two-end", a, dir.File("short.tdr")}), 1);
    EXPECT_NE(Contents(err).find("short.tdr"), std::string::npos);
    // Must be checked before the next run, which adds its table to the same stream.
    EXPECT_EQ(Contents(out), "");
    // Only the ends pair: a fault from A alone is listed, and that is no failure.
    EXPECT_EQ(Run({"--two-end", a, b}), 0);
    EXPECT_NE(Contents(out).find("только от А"), std::string::npos);
    // A flat trace has no launch.
    const std::string flat = dir.File("flat.tdr");
    testsupport::SyntheticTrace t;
    t.launch = false;
    testsupport::WriteTdr(flat, testsupport::SyntheticHeader(t), testsupport::MakeSyntheticSamples(t));
    EXPECT_EQ(Run({"--two-end", c, flat}), 1);
    // The flat trace was the second argument, so the message has to name end Б.
    EXPECT_NE(Contents(err).find("конца Б"), std::string::npos);

    // Only the parser is called here, so the refusal has to come from the arguments themselves and
    // not from opening the named files.
    for (const Args& bad : {Args{"--two-end", "a.tdr"}, Args{"--two-end", "a.tdr", "b.tdr", "c.tdr"},
                            Args{"--two-end", "a.tdr", "b.tdr", "--length", "0"},
                            Args{"--two-end", "a.tdr", "b.tdr", "--length", "x"},
                            Args{"--two-end", "a.tdr", "b.tdr", "--length", "1", "--length", "2"},
                            Args{"--two-end", "a.tdr", "b.tdr", "--ku", "1.5", "--v2", "100"}})
        EXPECT_EQ(ParseCommandLine(bad).job, Job::Error) << bad.back();
}

} // namespace
