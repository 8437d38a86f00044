// The field reader of the sequential text files.
#include "machine/field_reader.hpp"

#include "machine/machine.hpp"

#include <algorithm>

namespace zorvano {

namespace {

    constexpr char EndOfFileCharacter = 26;

} // namespace

std::string_view BeforeEndOfFileMark(std::string_view bytes)
{
    // Without a mark, find gives npos, and substr takes that as the whole view.
    return bytes.substr(0, bytes.find(EndOfFileCharacter));
}

// Relies on bytes being declared before position: start is clamped to the length already cut at
// the mark.
FieldReader::FieldReader(std::string_view text, std::size_t start)
    : bytes(BeforeEndOfFileMark(text))
    , position(std::min(start, bytes.size()))
{
}

std::optional<std::string> FieldReader::ReadField()
{
    lastFieldQuoted = false;
    if (AtEnd())
        return std::nullopt;
    // The end was tested before this, so a remainder of blanks alone gives an empty field, not
    // nothing.
    SkipBlanks();
    lastFieldQuoted = position < bytes.size() && bytes[position] == '"';
    std::string field = lastFieldQuoted ? ReadQuoted() : ReadUpTo(",\r");
    EndField();
    return field;
}

std::optional<int> FieldReader::ReadNumberField()
{
    lastFieldQuoted = false;
    if (AtEnd())
        return std::nullopt;
    SkipBlanks();
    // A blank ends a number: "12 34," gives 12, EndField then stops at the 3, and the next read
    // gives 34.
    const std::string field = ReadUpTo(", \r");
    EndField();
    return TextToNumber(field);
}

void FieldReader::SkipBlanks()
{
    while (position < bytes.size() && bytes[position] == ' ')
        ++position;
}

std::string FieldReader::ReadQuoted()
{
    // An unclosed quotation runs to the end of the file.
    const std::size_t start = position + 1;
    // A missing quotation mark gives npos, which becomes the end of the data here.
    const std::size_t close = std::min(bytes.find('"', start), bytes.size());
    position = std::min(close + 1, bytes.size());
    return std::string(bytes.substr(start, close - start));
}

std::string FieldReader::ReadUpTo(std::string_view endings)
{
    std::string field;
    // Stops on the ending without passing it; EndField does that. A lone LF is dropped rather than
    // ending the field, so "AB", LF, "CD" reads as "ABCD".
    for (; position < bytes.size() && endings.find(bytes[position]) == std::string_view::npos; ++position) {
        if (bytes[position] != '\n' && bytes[position] != '\0')
            field += bytes[position];
    }
    while (!field.empty() && field.back() == ' ')
        field.pop_back();
    return field;
}

// Passes over one separator at most, so "a,,b" yields an empty field between a and b.
void FieldReader::EndField()
{
    SkipBlanks();
    if (position >= bytes.size())
        return;
    if (bytes[position] == ',') {
        ++position;
    } else if (bytes[position] == '\r') {
        ++position;
        if (position < bytes.size() && bytes[position] == '\n')
            ++position;
    }
}

} // namespace zorvano
