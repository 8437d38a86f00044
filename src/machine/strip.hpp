// Strip: the text-trimming routine the record files are read with.
#pragma once

#include <string>

namespace zorvano {

// Removes from both ends of text, in place, every character of code 0 to 32
// (blanks and control characters). A text of such characters only becomes
// empty.
void Strip(std::string& text);

} // namespace zorvano
