// A strict JSON reader for the runner's tests: it accepts exactly the JSON
// grammar (no trailing commas, no raw control characters in strings, valid
// UTF-8, valid escapes) and gives back a tree to look into.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvano::test {

// Turns JSON text into a tree of values by recursive descent, with one cursor, at, moving forward
// over a view of the text. Read starts Value, which picks Object, Array, String or Number by the
// first character, and the two containers call Value again for what they hold. A failure travels
// up as an empty optional and the cursor is not put back, so one bad spot refuses the whole text.
// Utf8Characters and Columns work apart from the reader, on a row of text already taken out of the
// tree.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    // Says which of the fields below holds the value; the others keep their defaults.
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text {};
    std::vector<JsonValue> items {};
    // Sorted by name, so the order in the text is lost here and has to be kept beside it.
    std::map<std::string, JsonValue> members {};
    // The member names in the order they came.
    std::vector<std::string> order {};

    [[nodiscard]] bool Has(const std::string& name) const { return members.count(name) != 0; }
    // A missing name or index throws std::out_of_range instead of adding an empty member, and so
    // does looking into a value of another kind, whose containers are empty.
    [[nodiscard]] const JsonValue& operator[](const std::string& name) const { return members.at(name); }
    [[nodiscard]] const JsonValue& operator[](std::size_t index) const { return items.at(index); }
    // Drops the fraction, so 2.9 gives 2, and does not look at kind: a value that is not a number
    // gives 0.
    [[nodiscard]] int Int() const { return static_cast<int>(number); }
};

class JsonReader {
public:
    // The value the whole of text holds, with nothing but blanks after it.
    [[nodiscard]] static std::optional<JsonValue> Read(std::string_view text)
    {
        JsonReader reader(text);
        std::optional<JsonValue> value = reader.Value(0);
        reader.SkipBlanks();
        // Value stops right after what it read, so "1 " ends at the end of the text, while "1 2"
        // stops at the 2 and is refused.
        if (!value || reader.at != text.size())
            return std::nullopt;
        return value;
    }

private:
    explicit JsonReader(std::string_view t)
        : text(t)
    {
    }

    // A view, not a copy: the text must outlive the reader. The tree copies its strings out and
    // does not depend on it.
    std::string_view text;
    std::size_t at = 0;

    void SkipBlanks()
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
            ++at;
    }

    // Blanks are skipped even when the character is not there, which does no harm because the
    // places that call this allow blanks.
    bool Take(char ch)
    {
        SkipBlanks();
        if (at < text.size() && text[at] == ch) {
            ++at;
            return true;
        }
        return false;
    }

    // Does not look at what follows the word: "nullx" takes null and leaves the x for the caller
    // to refuse. Near the end substr gives a shorter piece, which cannot match.
    bool TakeWord(std::string_view word)
    {
        if (text.substr(at, word.size()) != word)
            return false;
        at += word.size();
        return true;
    }

    std::optional<JsonValue> Value(int depth)
    {
        SkipBlanks();
        // Bounds the recursion. The outermost value has depth 0 and each container adds one, so 65
        // arrays inside each other are read and a 66th is refused.
        if (at >= text.size() || depth > 64)
            return std::nullopt;
        JsonValue value;
        const char first = text[at];
        if (first == '{')
            return Object(depth);
        if (first == '[')
            return Array(depth);
        if (first == '"') {
            std::optional<std::string> string = String();
            if (!string)
                return std::nullopt;
            value.kind = JsonValue::Kind::String;
            value.text = *string;
            return value;
        }
        // A new JsonValue is already Null, so there is nothing to set.
        if (TakeWord("null"))
            return value;
        if (TakeWord("true") || TakeWord("false")) {
            value.kind = JsonValue::Kind::Bool;
            // The cursor is past the word here, and its last two letters tell which it was: "ue"
            // for true, "se" for false.
            value.boolean = text[at - 1] == 'e' && text[at - 2] == 'u';
            return value;
        }
        // Whatever is left must be a number; a stray letter or bracket fails at Number's first
        // digit check.
        return Number();
    }

    std::optional<JsonValue> Number()
    {
        const std::size_t start = at;
        if (at < text.size() && text[at] == '-')
            ++at;
        if (at >= text.size() || !IsDigit(text[at]))
            return std::nullopt;
        // A leading zero stands alone. In "01" the number ends after the 0, and the 1 is then
        // refused by the caller, which expects a comma, a closing bracket or the end.
        if (text[at] == '0')
            ++at;
        else
            SkipDigits();
        if (at < text.size() && text[at] == '.') {
            ++at;
            if (at >= text.size() || !IsDigit(text[at]))
                return std::nullopt;
            SkipDigits();
        }
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            ++at;
            if (at < text.size() && (text[at] == '+' || text[at] == '-'))
                ++at;
            if (at >= text.size() || !IsDigit(text[at]))
                return std::nullopt;
            SkipDigits();
        }
        JsonValue value;
        value.kind = JsonValue::Kind::Number;
        // The span has passed the grammar above, so the other forms stod knows, such as "inf" or
        // hexadecimal, do not reach it.
        value.number = std::stod(std::string(text.substr(start, at - start)));
        return value;
    }

    static bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
    void SkipDigits()
    {
        while (at < text.size() && IsDigit(text[at]))
            ++at;
    }

    std::optional<JsonValue> Array(int depth)
    {
        ++at;
        JsonValue value;
        value.kind = JsonValue::Kind::Array;
        // The empty array needs its own way out, as the loop demands a value each time round. That
        // is also what refuses "[1,]".
        if (Take(']'))
            return value;
        do {
            std::optional<JsonValue> item = Value(depth + 1);
            if (!item)
                return std::nullopt;
            value.items.push_back(std::move(*item));
        } while (Take(','));
        if (!Take(']'))
            return std::nullopt;
        return value;
    }

    std::optional<JsonValue> Object(int depth)
    {
        ++at;
        JsonValue value;
        value.kind = JsonValue::Kind::Object;
        if (Take('}'))
            return value;
        do {
            // Unlike Take and Value, String does not skip blanks before it looks for its quote.
            SkipBlanks();
            std::optional<std::string> name = String();
            // The order matters: the name is read first, then Take moves past the colon. A name
            // that comes twice refuses the text instead of replacing the earlier member.
            if (!name || !Take(':') || value.members.count(*name) != 0)
                return std::nullopt;
            std::optional<JsonValue> member = Value(depth + 1);
            if (!member)
                return std::nullopt;
            value.order.push_back(*name);
            value.members.emplace(*name, std::move(*member));
        } while (Take(','));
        if (!Take('}'))
            return std::nullopt;
        return value;
    }

    // Writes a code as one, two or three bytes; the four hex digits of an escape give at most
    // 0xFFFF. For 0xE9 the upper bits are 3 and the lower six 0x29, which gives C3 A9.
    static void AppendUtf8(std::string& out, std::uint32_t code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // The length of the UTF-8 sequence at the reading point, 0 if invalid.
    std::size_t Utf8Length() const
    {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The top bits of the first byte tell the length. A continuation byte, 10xxxxxx, fits none
        // of the patterns and gives 0.
        const std::size_t length = lead < 0x80 ? 1
            : (lead >> 5) == 0x6               ? 2
            : (lead >> 4) == 0xE               ? 3
            : (lead >> 3) == 0x1E              ? 4
                                               : 0;
        // Checked before the loop, which would otherwise read past the end when the text stops
        // inside a character.
        if (length == 0 || at + length > text.size())
            return 0;
        for (std::size_t i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(text[at + i]) >> 6) != 0x2)
                return 0;
        }
        return length;
    }

    std::optional<std::string> String()
    {
        if (at >= text.size() || text[at] != '"')
            return std::nullopt;
        ++at;
        std::string out;
        while (at < text.size() && text[at] != '"') {
            // Where char is signed, bytes from 0x80 up would be negative and would be taken for
            // control characters without this cast.
            const auto ch = static_cast<unsigned char>(text[at]);
            if (ch < 0x20)
                return std::nullopt;
            if (ch != '\\') {
                const std::size_t length = Utf8Length();
                if (length == 0)
                    return std::nullopt;
                out += text.substr(at, length);
                at += length;
                continue;
            }
            if (++at >= text.size())
                return std::nullopt;
            const char escape = text[at++];
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                out += escape;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                if (at + 4 > text.size())
                    return std::nullopt;
                std::uint32_t code = 0;
                for (int i = 0; i < 4; ++i) {
                    const char hex = text[at++];
                    const int digit = IsDigit(hex)   ? hex - '0'
                        : (hex >= 'a' && hex <= 'f') ? hex - 'a' + 10
                        : (hex >= 'A' && hex <= 'F') ? hex - 'A' + 10
                                                     : -1;
                    if (digit < 0)
                        return std::nullopt;
                    // For "00e9" the code goes 0, 0, 14, and then 14 * 16 + 9 = 233.
                    code = code * 16 + static_cast<std::uint32_t>(digit);
                }
                AppendUtf8(out, code);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        // The loop ends at the closing quote or at the end of the text; the second means the
        // string was not closed.
        if (at >= text.size())
            return std::nullopt;
        ++at;
        return out;
    }
};

// The characters of a UTF-8 text, one string each, so a row of the report
// can be looked at by column.
[[nodiscard]] inline std::vector<std::string> Utf8Characters(std::string_view text)
{
    std::vector<std::string> characters;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // Goes by the first byte without checking the rest, so the text must already be valid
        // UTF-8, as strings from a report that was read are expected to be.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        characters.emplace_back(text.substr(at, length));
        at += length;
    }
    return characters;
}

// Columns first..first + count - 1 (counted from 1) of a UTF-8 row.
[[nodiscard]] inline std::string Columns(std::string_view row, int first, int count)
{
    const std::vector<std::string> characters = Utf8Characters(row);
    std::string out;
    // A row that is too short gives fewer characters, not an error. first must be at least 1,
    // since column - 1 is the index: columns 2 and 3 of "abcd" are "bc".
    for (int column = first; column < first + count && column <= static_cast<int>(characters.size()); ++column)
        out += characters[static_cast<std::size_t>(column - 1)];
    return out;
}

} // namespace zorvano::test
