// The PC scan code of a key of the host keyboard, by the key's position, and
// the character the player's layout prints on it.
//
// SDL and the browser name the keys by position with the USB HID usage
// numbers of the keyboard page; the game wants the set-1 codes the PC
// keyboard sends for the key at the same place. The character of a key of
// the typing block comes from the player's layout, as a national keyboard
// driver of the PC gave it. The window and the page share the table.
#pragma once

#include "machine/host.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace zorvano {

// The modifier and lock state at a key press, as the host reports it.
struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool capsLock = false;
    bool numLock = false;
};

// The key press for the key at USB HID usage `usage` (an SDL scancode): its
// set-1 scan code, `grey` for the keys the enhanced keyboard sends with an
// E0 prefix (the separate cursor and editing block, keypad Enter and /, the
// right Ctrl and Alt), and the modifiers. Nothing for a key the PC keyboard
// has no code for.
[[nodiscard]] std::optional<KeyPress> KeyPressForUsage(int usage, const KeyModifiers& modifiers);

// Whether the player's layout decides what the key at `usage` types: the
// keys of the typing block (letters, digits, punctuation, the ISO key left
// of Z), whose labels differ from one country to the next, pressed without
// Ctrl or Alt. The other keys (Space, Enter, the keypad, the cursor keys...)
// type what they type on the US keyboard.
[[nodiscard]] bool LayoutTypesKey(int usage, const KeyModifiers& modifiers);

// The press with the character the layout typed on its key (a Unicode
// character with Shift, Caps Lock, AltGr and dead keys applied; 0 when it
// typed none): its code page 437 code, or no character at all when the code
// page lacks it.
[[nodiscard]] KeyPress WithLayoutCharacter(KeyPress press, char32_t typed);

// The characters of a text the host's input gave in UTF-8; a byte that
// begins no well-formed character is passed over.
[[nodiscard]] std::u32string CharactersOfUtf8(std::string_view text);

} // namespace zorvano
