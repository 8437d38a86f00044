// The names of keys in scripts and recordings, both ways.
//
// A name is a printable character (an upper-case letter with Shift), or
// space, enter, esc, backspace, tab, the grey keys left, right, up, down,
// home, end, pgup, pgdn, ins, del, f1..f12, the keypad with Num Lock on
// kp0..kp9 and kp., the keypad with it off kphome, kpup, kppgup, kpleft,
// kpbegin, kpright, kpend, kpdown, kppgdn, kpins, kpdel, and the keypad's
// kp/, kp*, kp-, kp+ and kpenter; each with any of the prefixes shift+,
// ctrl+, alt+.
//
// A keystroke of another country's layout that no US key gives (the German
// Z at the US Y's place, an umlaut) is named by its place and its character:
// the US key's name there without Shift (a lower-case letter, a digit, the
// punctuation - = [ ] \ ; ' ` , . /, or iso for the ISO key left of Z that
// the US keyboard lacks), a colon and the character's code page 437 code,
// 1..255: y:122 is a z typed at the US Y's place, ;:148 an o with umlaut at
// the US ;'s. It takes no prefix: the character holds Shift already.
#pragma once

#include "machine/host.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace zorvano {

// The key a name names; nothing for a name it does not know.
[[nodiscard]] std::optional<KeyPress> KeyNamed(std::string_view name);

// A name whose key puts the same keystroke into the BIOS buffer as key does
// (locks and modifiers that change nothing are left out); nothing for a key
// that puts none there (a modifier or a lock alone).
[[nodiscard]] std::optional<std::string> KeyName(const KeyPress& key);

} // namespace zorvano
