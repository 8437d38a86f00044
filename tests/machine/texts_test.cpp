// Texts and numbers: the number format of the screen and the files, the
// reading of numbers back, Strip, upper-casing, and the clock and date texts.
#include "machine/machine.hpp"
#include "machine/strip.hpp"
#include "support/scene.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    using namespace std::string_literals;

    TEST(Texts, NumberToTextPutsABlankWhereTheSignWouldBe)
    {
        // The first character is a blank or a minus sign, so 7 and -1 both take two characters.
        // The last two cases are the ends of the 16-bit range.
        const std::vector<std::pair<int, std::string>> cases {
            { 0, " 0" },
            { 7, " 7" },
            { 9, " 9" },
            { 322, " 322" },
            { -1, "-1" },
            { -5, "-5" },
            { 32767, " 32767" },
            { -32768, "-32768" },
        };
        for (const auto& [value, text] : cases)
            EXPECT_EQ(NumberToText(value), text) << "value " << value;
    }

    TEST(Texts, TextToNumberReadsTheLeadingNumber)
    {
        // Leading blanks and one sign are accepted, then digits up to the first other character:
        // "1 2" gives 1, and a sign without digits gives 0. Values beyond 16 bits stop at the
        // nearer end of the range, so even 23 digits must not overflow on the way.
        const std::vector<std::pair<std::string, int>> cases {
            { "07", 7 },
            { " 42", 42 },
            { "XXX", 0 },
            { "", 0 },
            { "-5", -5 },
            { "+5", 5 },
            { "  -", 0 },
            { "12ab", 12 },
            { "1 2", 1 },
            { "57", 57 },
            { " 322 ", 322 },
            { "32767", 32767 },
            { "32768", 32767 },
            { "-32768", -32768 },
            { "-99999", -32768 },
            { "99999999999999999999999", 32767 },
        };
        for (const auto& [text, value] : cases)
            EXPECT_EQ(TextToNumber(text), value) << "text \"" << text << "\"";
    }

    TEST(Texts, StripRemovesBlanksAndControlsAtBothEnds)
    {
        // The s suffix keeps the leading zero byte, which would otherwise end the string at once.
        // The literals are split before A because A is a hex digit and would be read as part of
        // the escape. Bytes 0x80 and 0xff must stay, so they may not be compared as negative
        // characters below the blank.
        const std::vector<std::pair<std::string, std::string>> cases {
            { "   ", "" },
            { " AB\t", "AB" },
            { "", "" },
            { " 57", "57" },
            { "AB ", "AB" },
            { "A B", "A B" },
            { "\0\x1f"s
              "A\r\n"s,
                "A" },
            { "\xff"
              "A\xff",
                "\xff"
                "A\xff" },
            { "\x80 ", "\x80" },
        };
        for (const auto& [before, after] : cases) {
            std::string text = before;
            Strip(text);
            EXPECT_EQ(text, after) << "text of " << before.size() << " characters \"" << before << "\"";
        }
    }

    TEST(Texts, UpperCaseChangesOnlyTheLettersAToZ)
    {
        // The punctuation borders on the letter ranges: ` and { surround a to z, @ and [ surround
        // A to Z. A range that is one off would change one of them. Bytes above 127 stay as they
        // are.
        const std::vector<std::pair<std::string, std::string>> cases {
            { "abz", "ABZ" },
            { "yYnN", "YYNN" },
            { "a1!{`@[", "A1!{`@[" },
            { "\xe1\xa4", "\xe1\xa4" },
            { "", "" },
        };
        for (const auto& [before, after] : cases) {
            std::string text = before;
            UpperCase(text);
            EXPECT_EQ(text, after) << "text \"" << before << "\"";
        }
    }

    TEST(Texts, TimeAndDateTextsKeepTheirLeadingZeros)
    {
        // The start is given as year, month, day, hour, minute, second, while the date text puts
        // the month first. Every part but the year has one digit here, so each needs its zero.
        test::Scene scene({ .start = { 1990, 3, 5, 7, 8, 9 } });
        EXPECT_EQ(scene.machine.DateText(), "03-05-1990");
        EXPECT_EQ(scene.machine.TimeText(), "07:08:09");

        // Starting just before midnight on the last day of December lets one short delay carry
        // into the day, the month and the year together.
        test::Scene lateInTheYear({ .start = { 1991, 12, 31, 23, 59, 58 } });
        EXPECT_EQ(lateInTheYear.machine.DateText(), "12-31-1991");
        EXPECT_EQ(lateInTheYear.machine.TimeText(), "23:59:58");
        // The texts follow the clock, over midnight and into the new year.
        lateInTheYear.machine.DelaySeconds(3);
        EXPECT_EQ(lateInTheYear.machine.TimeText(), "00:00:00");
        EXPECT_EQ(lateInTheYear.machine.DateText(), "01-01-1992");
    }

} // namespace
} // namespace zorvano
