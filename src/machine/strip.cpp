// Strip: trims the blanks and control characters around a field read from
// one of the record files.
#include "machine/strip.hpp"

namespace zorvano {

namespace {

    // Codes above 127 are letters of the PC character set, not controls, so
    // the test is made on the unsigned code.
    bool IsBlankOrControl(char character)
    {
        return static_cast<unsigned char>(character) <= 32;
    }

} // namespace

void Strip(std::string& text)
{
    std::size_t end = text.size();
    while (end > 0 && IsBlankOrControl(text[end - 1]))
        --end;
    std::size_t start = 0;
    while (start < end && IsBlankOrControl(text[start]))
        ++start;
    text = text.substr(start, end - start);
}

} // namespace zorvano
