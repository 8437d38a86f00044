// The key table of the window and the page: each key of the host keyboard
// reaches the game with the PC scan code of the key at its place, and so as
// the keystroke the PC's BIOS would have put in its buffer; on another layout
// than the US one the keys of the typing block type what the layout prints
// on them.
#include "hosts/common/key_table.hpp"
#include "hosts/headless/headless_host.hpp"
#include "machine/host.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace zorvano {
namespace {

    struct Case {
        std::string name;
        int usage = 0;
        int scanCode = 0;
        bool grey = false;
    };

    // USB HID usages (the numbers SDL's scancodes carry).
    TEST(KeyTable, KeysHaveThePcScanCodeOfTheirPlace)
    {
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
            ASSERT_TRUE(press.has_value()) << c.name;
            EXPECT_EQ(press->scanCode, c.scanCode) << c.name;
            EXPECT_EQ(press->grey, c.grey) << c.name;
        }
    }

    TEST(KeyTable, KeysThePcLacksGiveNothing)
    {
        for (int usage : { -1, 0, 1, 104, 200, 227, 232, 500 })
            EXPECT_FALSE(KeyPressForUsage(usage, {}).has_value()) << "usage " << usage;
    }

    TEST(KeyTable, ModifiersTravelWithTheKey)
    {
        const std::optional<KeyPress> press = KeyPressForUsage(11, { true, false, true, true, false });
        ASSERT_TRUE(press.has_value());
        EXPECT_TRUE(press->shift);
        EXPECT_FALSE(press->ctrl);
        EXPECT_TRUE(press->alt);
        EXPECT_TRUE(press->capsLock);
        EXPECT_FALSE(press->numLock);
    }

    // The keystrokes the game's commands and the cursor need, end to end.
    TEST(KeyTable, GameKeysBecomeThePcKeystrokes)
    {
        struct Stroke {
            std::string name;
            int usage = 0;
            KeyModifiers modifiers {};
            int scanCode = 0;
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
            const std::optional<KeyPress> press = KeyPressForUsage(s.usage, s.modifiers);
            ASSERT_TRUE(press.has_value()) << s.name;
            const std::optional<Keystroke> keystroke = TranslateKey(*press);
            ASSERT_TRUE(keystroke.has_value()) << s.name;
            EXPECT_EQ(keystroke->scanCode, s.scanCode) << s.name;
            EXPECT_EQ(keystroke->character, s.character) << s.name;
        }
    }

    constexpr KeyModifiers Plain {};
    constexpr KeyModifiers Shift { .shift = true };
    constexpr KeyModifiers Ctrl { .ctrl = true };
    constexpr KeyModifiers Alt { .alt = true };

    // The keystroke of the key at usage when the layout typed `typed` with
    // it, as the window and the page hand it on; nothing when none.
    std::optional<Keystroke> TypedOnLayout(int usage, KeyModifiers modifiers, char32_t typed)
    {
        std::optional<KeyPress> press = KeyPressForUsage(usage, modifiers);
        if (!press)
            return std::nullopt;
        if (LayoutTypesKey(usage, modifiers))
            press = WithLayoutCharacter(*press, typed);
        return TranslateKey(*press);
    }

    // The scan code is the key's place, the character the layout's label,
    // as a code of code page 437; one the code page lacks types nothing.
    TEST(KeyTable, TheLayoutGivesTheCharacterAndThePlaceTheScanCode)
    {
        struct Typed {
            std::string name;
            int usage = 0;
            KeyModifiers modifiers {};
            char32_t typed = 0;
            std::optional<int> scanCode;
            int character = 0;
        };
        const Typed cases[] = {
            { "German Z, at the US Y", 28, Plain, U'z', 0x15, 'z' },
            { "German Y, at the US Z", 29, Plain, U'y', 0x2C, 'y' },
            { "German Shift+Y", 29, Shift, U'Y', 0x2C, 'Y' },
            { "German T, where the US T is", 23, Plain, U't', 0x14, 't' },
            { "German \u00e4, at the US '", 52, Plain, U'\u00E4', 0x28, 132 },
            { "German \u00d6, at the US ; with Shift", 51, Shift, U'\u00D6', 0x27, 153 },
            { "German \u00fc, at the US [", 47, Plain, U'\u00FC', 0x1A, 129 },
            { "German \u00df, at the US -", 45, Plain, U'\u00DF', 0x0C, 225 },
            { "German Shift+3 gives \u00a7", 32, Shift, U'\u00A7', 0x04, 21 },
            { "German Shift+7 gives /", 36, Shift, U'/', 0x08, '/' },
            { "German AltGr+Q gives @", 20, Plain, U'@', 0x10, '@' },
            { "German < on the ISO key", 100, Plain, U'<', 0x56, '<' },
            { "German AltGr+E gives the euro, not in the code page", 8, Plain, U'\u20AC', std::nullopt, 0 },
            { "a dead key types nothing", 53, Plain, 0, std::nullopt, 0 },
            { "French A, at the US Q", 20, Plain, U'a', 0x10, 'a' },
            { "French Q, at the US A", 4, Plain, U'q', 0x1E, 'q' },
            { "French \u00e9, at the US 2", 31, Plain, U'\u00E9', 0x03, 130 },
            { "French \u00e0, at the US 0", 39, Plain, U'\u00E0', 0x0B, 133 },
            { "French dead ^ and e give \u00ea on the e", 8, Plain, U'\u00EA', 0x12, 136 },
            { "French M, at the US ;", 51, Plain, U'm', 0x27, 'm' },
            // Ctrl and Alt combinations keep the US codes of the key's place.
            { "German Alt+Z gives Alt+Y", 28, Alt, U'z', 0x15, 0 },
            { "German Ctrl+Z gives Ctrl+Y", 28, Ctrl, U'z', 0x15, 25 },
            // The keys whose labels are the same everywhere type as ever.
            { "space", 44, Plain, U' ', 0x39, ' ' },
            { "Enter", 40, Plain, 0, 0x1C, 13 },
            { "grey Right", 79, Plain, 0, 0x4D, 224 },
            { "keypad 8 with Num Lock", 96, { .numLock = true }, U'8', 0x48, '8' },
        };
        for (const Typed& c : cases) {
            const std::optional<Keystroke> keystroke = TypedOnLayout(c.usage, c.modifiers, c.typed);
            ASSERT_EQ(keystroke.has_value(), c.scanCode.has_value()) << c.name;
            if (!keystroke)
                continue;
            EXPECT_EQ(keystroke->scanCode, *c.scanCode) << c.name;
            EXPECT_EQ(keystroke->character, c.character) << c.name;
        }
    }

    // A German player answers a question with the key labelled Y, and the
    // key labelled Z (at the US Y's place) is no answer.
    TEST(KeyTable, QuestionsFollowTheLabels)
    {
        HeadlessHost host;
        Machine machine(host);
        for (const auto& [usage, typed] : { std::pair { 28, U'z' }, std::pair { 29, U'y' } }) {
            host.AddKey(WithLayoutCharacter(*KeyPressForUsage(usage, {}), typed));
        }
        EXPECT_EQ(machine.WaitKeyInSet("YnyN"), 'Y');
        EXPECT_EQ(machine.PendingKeys(), 0U);
    }

    TEST(KeyTable, TextsDecodeToTheirCharacters)
    {
        EXPECT_EQ(CharactersOfUtf8("z"), U"z");
        EXPECT_EQ(CharactersOfUtf8("\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"), U"\u00E4\u20AC\U0001F600");
        // A stray continuation byte and a sequence cut short are passed over.
        EXPECT_EQ(CharactersOfUtf8("\x80y\xC3"), U"y");
        EXPECT_EQ(CharactersOfUtf8(""), U"");
    }

} // namespace
} // namespace zorvano
