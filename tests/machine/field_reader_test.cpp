// The field reader on bytes: how the game's record lines split into fields,
// and how odd bytes of a damaged file are read without going astray.
#include "machine/field_reader.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    using namespace std::string_literals;

    std::vector<std::string> AllFields(const std::string& bytes)
    {
        FieldReader reader(bytes);
        std::vector<std::string> fields;
        // A right reader takes at least one byte for each field, so it gives at most bytes.size()
        // of them. The size check lets a reader that stands still stop one entry beyond that, and
        // the comparison then fails instead of the test hanging.
        while (!reader.AtEnd() && fields.size() <= bytes.size())
            fields.push_back(reader.ReadField().value_or("<nothing>"));
        return fields;
    }

    std::vector<int> AllNumbers(const std::string& bytes)
    {
        FieldReader reader(bytes);
        std::vector<int> numbers;
        while (!reader.AtEnd() && numbers.size() <= bytes.size())
            numbers.push_back(reader.ReadNumberField().value_or(-99999));
        return numbers;
    }

    std::string Shown(const std::string& bytes)
    {
        std::string shown;
        for (const char ch : bytes) {
            // Plain char may be signed, so a byte such as 0x80 would turn negative without the
            // cast. A carriage return shows as <13>.
            const auto code = static_cast<unsigned char>(ch);
            shown += code >= 32 && code < 127 ? std::string(1, ch) : "<" + std::to_string(code) + ">";
        }
        return shown;
    }

    TEST(FieldReader, SplitsLinesIntoTheirFields)
    {
        struct Case {
            std::string bytes;
            std::vector<std::string> fields;
        };
        // A closing quotation mark ends its field, and blanks and one comma after it go with it:
        // "A, B" ,C gives two fields, while "A"B,C gives three. A lone line feed and a NUL are
        // dropped, a carriage return ends a field, and 0x1A ends the reading. That literal is
        // split so that the E after it is not taken as another hex digit.
        const std::vector<Case> cases {
            { "XXX, 00/00/00, XXX, 0, 0\r\n", { "XXX", "00/00/00", "XXX", "0", "0" } },
            { "AB ,03-05-1990\r\n", { "AB", "03-05-1990" } },
            { "AB,03-15-1990,GRID 2,57,41\r\n", { "AB", "03-15-1990", "GRID 2", "57", "41" } },
            { "  A B  ,C", { "A B", "C" } },
            { "\"A, B\" ,C\r\n", { "A, B", "C" } },
            { "\"A\"B,C", { "A", "B", "C" } },
            { "\"unclosed, quote", { "unclosed, quote" } },
            { "A\nB\r\nC", { "AB", "C" } },
            { "A\rB", { "A", "B" } },
            { "\r\nA\r\n", { "", "A" } },
            { ",,X", { "", "", "X" } },
            { "   ", { "" } },
            { "A\0B\r\n"s, { "AB" } },
            { "AB,CD\r\n\x1a"
              "EF,GH\r\n",
                { "AB", "CD" } },
            { "", {} },
        };
        for (const Case& c : cases)
            EXPECT_EQ(AllFields(c.bytes), c.fields) << "bytes " << Shown(c.bytes);
    }

    TEST(FieldReader, TellsWhichFieldsStoodInQuotationMarks)
    {
        struct Case {
            std::string bytes;
            std::vector<bool> quoted;
        };
        // A mark counts only where the field begins, after blanks if there are any: X"Y is
        // unquoted, while an empty "" is quoted. Between marks a line end is ordinary text, so the
        // last case is one quoted field and then an empty plain one.
        const std::vector<Case> cases {
            { "\"A, B\" ,C\r\n", { true, false } },
            { "\"A\"B,C", { true, false, false } },
            { "AB,\"\",X\"Y\r\n", { false, true, false } },
            { "  \"open, to the end\r\n", { true } },
            { "\"\r\n\",\r\n", { true, false } },
        };
        for (const Case& c : cases) {
            FieldReader reader(c.bytes);
            std::vector<bool> quoted;
            while (!reader.AtEnd() && quoted.size() <= c.bytes.size()) {
                (void)reader.ReadField();
                quoted.push_back(reader.LastFieldQuoted());
            }
            EXPECT_EQ(quoted, c.quoted) << "bytes " << Shown(c.bytes);
            EXPECT_EQ(reader.ReadField(), std::nullopt);
            EXPECT_FALSE(reader.LastFieldQuoted()) << "nothing read at the end, nothing quoted";
        }
        // The first read leaves the quoted state true, so the number read after it has to clear
        // it.
        FieldReader number("\"7\",8");
        (void)number.ReadField();
        (void)number.ReadNumberField();
        EXPECT_FALSE(number.LastFieldQuoted()) << "a number field has no quoted form";
    }

    TEST(FieldReader, ReadsNumberFieldsAsTextToNumberDoes)
    {
        struct Case {
            std::string bytes;
            std::vector<int> numbers;
        };
        // A blank ends a number as a comma does, so 1 2,3 gives three, but blanks before a comma
        // or line end add no empty field. Values are held to 16 bits: -40000 becomes -32768. Text
        // without leading digits gives 0.
        const std::vector<Case> cases {
            { " 3 \r\n", { 3 } },
            { "-5 \r\n 322 \r\n", { -5, 322 } },
            { "1 2,3\r\n", { 1, 2, 3 } },
            { " -40000 , 99999,+7,x\r\n", { -32768, 32767, 7, 0 } },
            { "12ab 5", { 12, 5 } },
            { "\"7\"", { 0 } },
            { "\n4\0"s
              "2\r\n",
                { 42 } },
        };
        for (const Case& c : cases)
            EXPECT_EQ(AllNumbers(c.bytes), c.numbers) << "bytes " << Shown(c.bytes);
    }

    TEST(FieldReader, ALetterLineLeavesThePositionAtTheNextLine)
    {
        // Fourteen letters and the line end make 16 bytes, so a second reader started at offset 16
        // meets the next line.
        const std::string bytes = "BBBBBWRWBBBBBB\r\nLLLLLBBBBLLLLL\r\n";
        FieldReader reader(bytes);
        EXPECT_EQ(reader.ReadField(), "BBBBBWRWBBBBBB");
        EXPECT_EQ(reader.Position(), 16u);
        EXPECT_EQ(FieldReader(bytes, reader.Position()).ReadField(), "LLLLLBBBBLLLLL");
    }

    TEST(FieldReader, ReadingPastTheEndGivesNothing)
    {
        const std::string bytes = " 3 \r\n";
        FieldReader reader(bytes);
        EXPECT_EQ(reader.ReadNumberField(), 3);
        // The blank and the line end after the 3 went with the number; left unread, they would
        // look like one more field.
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_EQ(reader.ReadNumberField(), std::nullopt);
        EXPECT_EQ(reader.ReadField(), std::nullopt);
        EXPECT_EQ(reader.Position(), bytes.size());

        // A position beyond the bytes reads as the end, not past it.
        FieldReader beyond(bytes, 100);
        EXPECT_TRUE(beyond.AtEnd());
        EXPECT_EQ(beyond.ReadField(), std::nullopt);
        EXPECT_EQ(beyond.Position(), bytes.size());
    }

} // namespace
} // namespace zorvano
