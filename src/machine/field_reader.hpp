// FieldReader: the rules by which the fields of a sequential text file are
// read, on a string of bytes and a read position, so that they can be tested
// and fuzzed without a file. The machine's ReadField and ReadNumberField use it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zorvano {

// The part of a file's bytes that reading sees: everything before the first
// character of code 26, which ended a text file on the PC.
[[nodiscard]] std::string_view BeforeEndOfFileMark(std::string_view bytes);

// Reads fields one after another from a file's bytes; every read before the
// end moves the position on, so reading until AtEnd always ends.
class FieldReader {
public:
    // Reads bytes from position on. A character of code 26 ends the data, as
    // it ended a text file on the PC. bytes must outlive the reader.
    explicit FieldReader(std::string_view bytes, std::size_t position = 0);

    // The next field: blanks skipped, then either the characters between two
    // double quotation marks, or everything up to a comma or CR with LF
    // skipped, code 0 dropped and trailing blanks removed. Blanks after it
    // and the comma or CR LF that ends it are passed over. Nothing when the
    // end was already reached.
    [[nodiscard]] std::optional<std::string> ReadField();
    // The next number field: as ReadField without the quoted form, a blank
    // ending it too, converted as TextToNumber does. Nothing at the end.
    [[nodiscard]] std::optional<int> ReadNumberField();
    // True when the last field read stood between quotation marks. Such a
    // field may hold commas, blanks at its ends and line ends; written back
    // between quotation marks it reads back the same, and any other field
    // does so without them.
    [[nodiscard]] bool LastFieldQuoted() const { return lastFieldQuoted; }
    // True when everything up to the end (or a code 26) has been read.
    [[nodiscard]] bool AtEnd() const { return position >= bytes.size(); }
    // Where the next read starts; never past the end of the bytes.
    [[nodiscard]] std::size_t Position() const { return position; }

private:
    std::string_view bytes;
    std::size_t position = 0;
    bool lastFieldQuoted = false;

    void SkipBlanks();
    [[nodiscard]] std::string ReadQuoted();
    [[nodiscard]] std::string ReadUpTo(std::string_view endings);
    void EndField();
};

} // namespace zorvano
