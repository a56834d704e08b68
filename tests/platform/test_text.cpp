#include "platform/Text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CodePoint {
    unsigned char ansi;
    char16_t unicode;
};

// The 0x80-0x9F block differs from Latin-1; the rest is Latin-1.
constexpr CodePoint Mapped[] = {
    {0x80, 0x20AC},                  // €
    {0x82, 0x201A},                  // ‚
    {0x85, 0x2026},                  // …
    {0x8A, 0x0160},                  // Š
    {0x8C, 0x0152},                  // Œ
    {0x92, 0x2019},                  // ’
    {0x96, 0x2013},                  // –
    {0x99, 0x2122},                  // ™
    {0x9C, 0x0153},                  // œ
    {0x9F, 0x0178},                  // Ÿ
    {0xA0, 0x00A0}, {0xC7, 0x00C7},  // Ç
    {0xE9, 0x00E9},                  // é
    {0xFF, 0x00FF},                  // ÿ
};

TEST(Windows1252, MapsBothWays)
{
    for (const CodePoint& c : Mapped) {
        SCOPED_TRACE(int(c.ansi));
        const AnsiString ansi(1, char(c.ansi));
        EXPECT_EQ(FromAnsi(ansi), QString(QChar(c.unicode)));
        EXPECT_EQ(ToAnsi(QString(QChar(c.unicode))), ansi);
    }
}

TEST(Windows1252, EveryByteSurvivesARoundTrip)
{
    AnsiString all;
    for (int b = 0; b < 256; ++b)
        all.push_back(char(b));
    const QString wide = FromAnsi(all);
    ASSERT_EQ(wide.size(), 256);
    EXPECT_EQ(ToAnsi(wide), all);
    for (const int hole : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(wide.at(hole).unicode(), hole) << hole;
    EXPECT_EQ(AnsiToUtf8(all), wide.toStdString());
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(Windows1252, UnmappableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(ToAnsi(QString::fromUtf8("a\u0100b")), "a?b");  // Ā
    EXPECT_EQ(ToAnsi(QString::fromUtf8("\u4E2D\u6587")), "??");
    EXPECT_EQ(ToAnsi(QString::fromUtf8("x\U0001F600y")), "x?y");  // one '?' for a pair
    EXPECT_EQ(ToAnsi(QString(QChar(0xD800))), "?");               // lone surrogate
    EXPECT_EQ(Utf8ToAnsi("\xC3\xA9t\xC3\xA9"), "\xE9t\xE9");
}

TEST(NamesOnDisk, ReadAsUtf8OrWindows1252)
{
    const struct {
        const char* disk;
        const char* ansi;  // Utf8ToAnsi
        bool reachable;    // NameFromDisk gives the same, else nothing
    } cases[] = {
        {"caf\xC3\xA9", "caf\xE9", true},           // UTF-8
        {"caf\xE9", "caf\xE9", true},               // Latin-1
        {"\xE9t\xC3\xA9", "\xE9t\xE9", true},       // both in one name
        {"\xE2\x82\xAC \x80", "\x80 \x80", true},   // the euro sign, both ways
        {"\xE2\x82", "\xE2\x82", true},             // a cut sequence is two bytes
        {"\xC0\xAF", "\xC0\xAF", true},             // an overlong '/' is not a delimiter
        {"\xED\xA0\x80", "\xED\xA0\x80", true},     // nor is a surrogate UTF-8
        {"\xC2\x81", "\x81", true},                 // a hole of the code page
        {"\xE4\xB8\xAD\xE6\x96\x87", "??", false},  // outside the code page
        {"a\xF0\x9F\x98\x80", "a?", false},
        {"?", "?", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disk);
        EXPECT_EQ(Utf8ToAnsi(c.disk), c.ansi);
        EXPECT_EQ(NameFromDisk(c.disk), c.reachable ? std::optional<AnsiString>(c.ansi) : std::nullopt);
    }
}

TEST(ShortStringTest, KeepsAtMost255Characters)
{
    for (const std::size_t length : {0, 254, 255, 256, 1000}) {
        AnsiString text;
        for (std::size_t i = 0; i < length; ++i)
            text.push_back(char('a' + i % 26));
        const AnsiString cut = ShortString(text);
        EXPECT_EQ(cut, text.substr(0, 255)) << length;
    }
}

TEST(LetterCase, AccentedLettersHaveTheirCapitals)
{
    const AnsiString lower = "abz\xE0\xE7\xE9\xEF\xF4\xF9\xFE\x9A\x9C\x9E\xFF";  // àçéïôùþšœžÿ
    const AnsiString upper = "ABZ\xC0\xC7\xC9\xCF\xD4\xD9\xDE\x8A\x8C\x8E\x9F";
    EXPECT_EQ(AnsiUpperCase(lower), upper);
    EXPECT_EQ(AnsiLowerCase(upper), lower);
    // No capital in the code page, or not a letter.
    const AnsiString fixed = "\xDF\xB5\xF7\xD7"
                             "1-";  // ß µ ÷ ×
    EXPECT_EQ(AnsiUpperCase(fixed), fixed);
    EXPECT_EQ(AnsiLowerCase(fixed), fixed);
}

TEST(LetterCase, SameTextIgnoresCaseNotAccents)
{
    EXPECT_TRUE(SameText("\xC9t\xE9 2004", "\xE9T\xC9 2004"));  // Été, éTÉ
    EXPECT_TRUE(SameText("A.JPG", "a.jpg"));
    EXPECT_TRUE(SameText("\x9C", "\x8C"));  // œ, Œ
    EXPECT_FALSE(SameText("e", "\xE9"));
    EXPECT_FALSE(SameText("a", "a "));
}

}  // namespace
