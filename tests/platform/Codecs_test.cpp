/*
 * Checks the conversions between UTF-8 and UTF-16LE or Windows-1251, along with the UTF-8
 * validity, ASCII and case-folding helpers. Most tests walk a table of inputs and exact outputs,
 * and round trips cover the way back. Byte strings holding zeros carry the s suffix, since a plain
 * literal would end at its first zero. Malformed input has a defined result too: U+FFFD, a
 * question mark or the byte unchanged, depending on the function.
 */
#include "platform/Codecs.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

TEST(Codecs, Utf16LeToUtf8)
{
    struct Case {
        std::string utf16, utf8;
    };
    const Case cases[] = {
        {"A\0"s, "A"},
        {"\x10\x04\x4F\x04"s, "Ая"},
        {"\x3D\xD8\x00\xDE"s, "😀"},                // surrogate pair
        {"A\0B"s, "A\uFFFD"},                       // odd trailing byte
        {"\x3D\xD8"s, "\uFFFD"},                    // high surrogate at the end
        {"\x3D\xD8" "A\0"s, "\uFFFDA"},             // high surrogate without its low half
        {"\x00\xDE\x3D\xD8\x3D\xD8\x00\xDE"s, "\uFFFD\uFFFD😀"},
        {"\0\0"s, "\0"s},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::Utf16LeToUtf8(c.utf16), c.utf8) << c.utf8;
}

TEST(Codecs, Utf8ToUtf16LeRoundTripAndBadInput)
{
    const std::string text = "Ввод 1.500 😀 \0 end"s;
    EXPECT_EQ(platform::Utf16LeToUtf8(platform::Utf8ToUtf16Le(text)), text);
    // The literals are split because A is a hex digit and would be read as part of the escape
    // before it. U+FFFD is stored low byte first, as FD FF.
    EXPECT_EQ(platform::Utf8ToUtf16Le("\xFF" "A"), "\xFD\xFF" "A\0"s);
    // A sequence cut short gives one U+FFFD per byte, so two bytes become two.
    EXPECT_EQ(platform::Utf8ToUtf16Le("\xE2\x82"), "\xFD\xFF\xFD\xFF"s);
}

TEST(Codecs, Cp1251)
{
    struct Case {
        unsigned char byte;
        const char* utf8;
    };
    const Case cases[] = {
        {0x41, "A"}, {0xC0, "А"}, {0xFF, "я"}, {0xA8, "Ё"}, {0xB8, "ё"}, {0x88, "€"},
        {0xB9, "№"}, {0x80, "Ђ"}, {0xA5, "Ґ"}, {0xA0, "\u00A0"}, {0x98, "\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Cp1251ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
    }

    // Every byte survives the round trip except the unassigned 0x98.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    std::string expected = all;
    // 0x98 decodes to U+FFFD, which Windows-1251 cannot hold, so it returns as a question mark.
    expected[0x98] = '?';
    EXPECT_EQ(platform::Utf8ToCp1251(platform::Cp1251ToUtf8(all)), expected);

    EXPECT_EQ(platform::Utf8ToCp1251("é→😀"), "???");
    EXPECT_EQ(platform::Utf8ToCp1251("\xC3" "A"), "?A");
}

TEST(Codecs, Utf8Validity)
{
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true}, {"plain", true}, {"Привет 😀", true}, {"\0"s, true},
        {"\xC0\xAF", false},         // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\xE2\x82", false},         // cut short
        {"\x80", false},
        {"\xC2\xE2\xEE\xE4", false}, // Windows-1251 text
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::IsValidUtf8(c.bytes), c.valid) << c.bytes;
    EXPECT_TRUE(platform::IsAscii("abc\x7F"));
    EXPECT_FALSE(platform::IsAscii("ab\x80"));
}

TEST(Codecs, FoldCase)
{
    EXPECT_EQ(platform::FoldCase("AbZ ЁЖЯЃҐ ёжя"), "abz ёжяѓґ ёжя");
    // The invalid byte passes through unchanged and folding goes on after it.
    EXPECT_EQ(platform::FoldCase("A\xFF" "B"), "a\xFF" "b");
}
