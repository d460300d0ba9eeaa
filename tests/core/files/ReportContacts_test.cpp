#include "core/files/ReportContacts.h"

#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;


// Until the user sets them the maker's lines are printed; what the user writes reads back as typed,
// an empty line included, and the other keys of the file are kept.
TEST(ReportContacts, RoundTripThroughTheSettingsFile)
{
    TempDir dir;
    const std::string ini = dir.File("param.ini");
    EXPECT_EQ(ReadContactLines(ini), DefaultContactLines());
    EXPECT_EQ(DefaultContactLines()[0], "Телефон: +7 (000) 000-00-00");

    WriteBytes(ini, "[Zaltor]\r\nSCALE=3\r\nREPORT_LINE2=only the second\r\n");
    EXPECT_EQ(ReadContactLines(ini),
              (ContactLines{DefaultContactLines()[0], "only the second", DefaultContactLines()[2]}));

    const ContactLines cases[] = {
        {"ООО \"Кабельные сети\", г. Тверь", "тел. 8 (4822) 00-00-00", ""},
        {"\"В кавычках целиком\"", "  с пробелами по краям  ", "'одинарные'"},
        {"перенос\nстроки", "x", "y"},
    };
    const ContactLines expected[] = {
        cases[0],
        cases[1],
        {"перенос строки", "x", "y"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(WriteContactLines(ini, cases[i]));
        EXPECT_EQ(ReadContactLines(ini), expected[i]);
    }
    EXPECT_NE(ReadBytes(ini).find("SCALE=3"), std::string::npos);
}

// A settings file that cannot be written says so and leaves nothing half done.
TEST(ReportContacts, AWriteThatFailsReportsIt)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("param.ini"));
    for (const std::string& path : {dir.File("missing/param.ini"), dir.File("param.ini")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(WriteContactLines(path, {"new", "", ""}));
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("param.ini")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}
