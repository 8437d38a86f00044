// The PC scan code of a key of the host keyboard, by the key's position.
//
// SDL names the keys by position with the USB HID usage numbers of the
// keyboard page; the game wants the set-1 codes the PC keyboard sends for
// the key at the same place. Free of SDL so that it can be tested alone.
#pragma once

#include "machine/host/host.hpp"

#include <optional>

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

} // namespace zorvano
