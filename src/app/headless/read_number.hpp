// Reading a whole argument or script word as a number within bounds.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace zorvano {

// The number the whole of text spells in decimal digits, when it lies in
// least..most; nothing for a sign, a blank or any other character.
template <typename Number>
[[nodiscard]] std::optional<Number> ReadNumber(std::string_view text, Number least, Number most)
{
    // from_chars takes a minus sign for a signed type, and "-0" is then a
    // number in range: the first character must be a digit of its own.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    Number value {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {} || end != text.data() + text.size() || value < least || value > most)
        return std::nullopt;
    return value;
}

} // namespace zorvano
