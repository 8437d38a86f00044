// The window host's keyboard: each key of the host keyboard reaches the game
// with the PC scan code of the key at its place, and so as the keystroke the
// PC's BIOS would have put in its buffer.
#include "machine/host/host.hpp"
#include "machine/host/sdl_keys.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace zorvano {
namespace {

    // One row of the table below, pairing a host usage with the key press it must become.
    struct Case {
        std::string name;
        int usage = 0;
        int scanCode = 0;
        // Two keys can share a scan code and differ in this flag alone: keypad 8 and grey Up are
        // both 0x48, Enter and keypad Enter both 0x1C. Rows that leave it out expect false.
        bool grey = false;
    };

    // USB HID usages (the numbers SDL's scancodes carry).
    TEST(SdlKeys, KeysHaveThePcScanCodeOfTheirPlace)
    {
        // Usages are decimal, scan codes hexadecimal. Letter usages run with the alphabet from A =
        // 4, so H is 4 + 7 = 11, while scan codes run along the keyboard's rows: Q is 0x10, A
        // 0x1E, Z 0x2C. No single offset turns one into the other.
        const Case cases[] = {
            { "H", 11, 0x23 },
            { "T", 23, 0x14 },
            { "Q", 20, 0x10 },
            { "Y", 28, 0x15 },
            { "N", 17, 0x31 },
            { "O", 18, 0x18 },
            { "B", 5, 0x30 },
            { "V", 25, 0x2F },
            { "L", 15, 0x26 },
            { "S", 22, 0x1F },
            { "P", 19, 0x19 },
            { "A", 4, 0x1E },
            { "Z", 29, 0x2C },
            { "1", 30, 0x02 },
            { "0", 39, 0x0B },
            { "Enter", 40, 0x1C },
            { "Escape", 41, 0x01 },
            { "Backspace", 42, 0x0E },
            { "Tab", 43, 0x0F },
            { "Space", 44, 0x39 },
            { "F1", 58, 0x3B },
            { "F10", 67, 0x44 },
            { "F12", 69, 0x58 },
            { "grey Right", 79, 0x4D, true },
            { "grey Left", 80, 0x4B, true },
            { "grey Down", 81, 0x50, true },
            { "grey Up", 82, 0x48, true },
            { "grey Home", 74, 0x47, true },
            { "grey Delete", 76, 0x53, true },
            { "keypad 8", 96, 0x48 },
            { "keypad 5", 93, 0x4C },
            { "keypad 6", 94, 0x4D },
            { "keypad 0", 98, 0x52 },
            { "keypad Enter", 88, 0x1C, true },
            { "keypad /", 84, 0x35, true },
            { "left Shift", 225, 0x2A },
            { "right Alt", 230, 0x38, true },
        };
        for (const Case& c : cases) {
            const std::optional<KeyPress> press = KeyPressForUsage(c.usage, {});
            // Asserted rather than expected, since the next two lines read through the optional.
            ASSERT_TRUE(press.has_value()) << c.name;
            EXPECT_EQ(press->scanCode, c.scanCode) << c.name;
            EXPECT_EQ(press->grey, c.grey) << c.name;
        }
    }

    TEST(SdlKeys, KeysThePcLacksGiveNothing)
    {
        // -1 and 500 lie outside the usages mapped above, while 227 falls in a gap between left
        // Shift (225) and right Alt (230). Both kinds must come back empty, not as a key press
        // with scan code 0.
        for (int usage : { -1, 0, 1, 104, 200, 227, 232, 500 })
            EXPECT_FALSE(KeyPressForUsage(usage, {}).has_value()) << "usage " << usage;
    }

    TEST(SdlKeys, ModifiersTravelWithTheKey)
    {
        // The flags stand in the order shift, ctrl, alt, capsLock, numLock.
        const std::optional<KeyPress> press = KeyPressForUsage(11, { true, false, true, true, false });
        ASSERT_TRUE(press.has_value());
        EXPECT_TRUE(press->shift);
        EXPECT_FALSE(press->ctrl);
        EXPECT_TRUE(press->alt);
        EXPECT_TRUE(press->capsLock);
        EXPECT_FALSE(press->numLock);
    }

    // The keystrokes the game's commands and the cursor need, end to end.
    TEST(SdlKeys, GameKeysBecomeThePcKeystrokes)
    {
        struct Stroke {
            std::string name;
            int usage = 0;
            KeyModifiers modifiers {};
            int scanCode = 0;
            // 224 marks a grey cursor key and 0 a key without a character, so grey Up and keypad 8
            // differ here though both have scan code 0x48.
            int character = 0;
        };
        const Stroke strokes[] = {
            { "h", 11, {}, 0x23, 'h' },
            { "Shift+H", 11, { true, false, false, false, false }, 0x23, 'H' },
            { "Caps Lock y", 28, { false, false, false, true, false }, 0x15, 'Y' },
            { "space", 44, {}, 0x39, ' ' },
            { "grey Right", 79, {}, 0x4D, 224 },
            { "grey Up", 82, {}, 0x48, 224 },
            { "keypad 8 without Num Lock", 96, {}, 0x48, 0 },
            { "keypad 8 with Num Lock", 96, { false, false, false, false, true }, 0x48, '8' },
            { "Alt+T", 23, { false, false, true, false, false }, 0x14, 0 },
        };
        for (const Stroke& s : strokes) {
            // For Caps Lock y, usage 28 gives scan code 0x15 with capsLock set, and TranslateKey
            // makes 'Y' of that. Either step can come back empty, so both results are asserted
            // before use.
            const std::optional<KeyPress> press = KeyPressForUsage(s.usage, s.modifiers);
            ASSERT_TRUE(press.has_value()) << s.name;
            const std::optional<Keystroke> keystroke = TranslateKey(*press);
            ASSERT_TRUE(keystroke.has_value()) << s.name;
            EXPECT_EQ(keystroke->scanCode, s.scanCode) << s.name;
            EXPECT_EQ(keystroke->character, s.character) << s.name;
        }
    }

} // namespace
} // namespace zorvano
