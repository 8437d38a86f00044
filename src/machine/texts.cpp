// Texts and numbers: the number format the game prints and files, the
// conversion back, upper-casing, and the clock and date texts.
#include "machine/host.hpp"
#include "machine/machine.hpp"

#include <algorithm>
#include <cstdio>

namespace zorvano {

namespace {

    constexpr int SmallestNumber = -32768;
    constexpr int LargestNumber = 32767;

    bool IsDigit(char character)
    {
        return character >= '0' && character <= '9';
    }

} // namespace

std::string NumberToText(int value)
{
    // The blank stands where a minus sign would, so columns of numbers line up.
    std::string digits = std::to_string(value);
    return value < 0 ? digits : " " + digits;
}

int TextToNumber(std::string_view text)
{
    std::size_t position = 0;
    while (position < text.size() && text[position] == ' ')
        ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
        negative = text[position] == '-';
        ++position;
    }
    // Accumulating stops growing once past the 16-bit range, so a long run of
    // digits can neither overflow nor wrap round to a small number.
    long magnitude = 0;
    for (; position < text.size() && IsDigit(text[position]); ++position)
        magnitude = std::min(magnitude * 10 + (text[position] - '0'), 100000L);
    const long value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long>(value, SmallestNumber, LargestNumber));
}

void UpperCase(std::string& text)
{
    for (char& character : text) {
        if (character >= 'a' && character <= 'z')
            character = static_cast<char>(character - 'a' + 'A');
    }
}

std::string TwoDigits(int value)
{
    const int shown = std::clamp(value, 0, 99);
    return { static_cast<char>('0' + shown / 10), static_cast<char>('0' + shown % 10) };
}

std::string ClockText(const CalendarTime& time)
{
    return TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second);
}

std::string Machine::TimeText() const
{
    return ClockText(host.LocalTime());
}

std::string Machine::DateText() const
{
    const CalendarTime now = host.LocalTime();
    std::array<char, 8> year {};
    std::snprintf(year.data(), year.size(), "%04d", std::clamp(now.year, 0, 9999));
    return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + year.data();
}

} // namespace zorvano
