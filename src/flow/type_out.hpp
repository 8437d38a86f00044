// Text that appears one character at a time, as the title's credit line and
// the coin toss's verdict do: the player sees it being typed.
#pragma once

#include "machine/machine.hpp"

#include <string_view>

namespace zorvano {

// Prints text at the text cursor one character at a time with a one-tick
// pause after each character; the cursor ends after the last one.
inline void TypeOut(Machine& machine, std::string_view text)
{
    for (char character : text) {
        machine.PrintText(std::string_view(&character, 1));
        machine.DelayTicks(1);
    }
}

} // namespace zorvano
