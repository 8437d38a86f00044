// The table from USB HID keyboard usages to PC set-1 scan codes, and the
// keys whose character the player's layout gives.
#include "hosts/common/key_table.hpp"

#include <array>
#include <cstdint>

namespace zorvano {

namespace {

    struct PcKey {
        std::uint8_t code = 0;
        bool grey = false;
    };

    constexpr int UsageCount = 232;

    constexpr std::array<PcKey, UsageCount> BuildTable()
    {
        std::array<PcKey, UsageCount> table {};
        // Letters: usages 4..29 are A..Z; the PC numbers them along its rows.
        constexpr std::array<std::uint8_t, 26> letters { 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24,
            0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C };
        for (int i = 0; i < 26; ++i)
            table[4 + i] = { letters[i], false };
        // Digits 1..9, 0 (usages 30..39) are codes 2..11.
        for (int i = 0; i < 10; ++i)
            table[30 + i] = { static_cast<std::uint8_t>(2 + i), false };
        const auto set = [&table](int usage, std::uint8_t code, bool grey = false) { table[usage] = { code, grey }; };
        set(40, 0x1C); // Enter
        set(41, 0x01); // Escape
        set(42, 0x0E); // Backspace
        set(43, 0x0F); // Tab
        set(44, 0x39); // Space
        set(45, 0x0C); // - _
        set(46, 0x0D); // = +
        set(47, 0x1A); // [ {
        set(48, 0x1B); // ] }
        set(49, 0x2B); // \ |
        set(50, 0x2B); // the ISO key beside Enter sits where \ is
        set(51, 0x27); // ; :
        set(52, 0x28); // ' "
        set(53, 0x29); // ` ~
        set(54, 0x33); // , <
        set(55, 0x34); // . >
        set(56, 0x35); // / ?
        set(57, 0x3A); // Caps Lock
        for (int i = 0; i < 10; ++i)
            set(58 + i, static_cast<std::uint8_t>(0x3B + i)); // F1..F10
        set(68, 0x57); // F11
        set(69, 0x58); // F12
        set(70, 0x37, true); // Print Screen
        set(71, 0x46); // Scroll Lock
        set(73, 0x52, true); // Insert
        set(74, 0x47, true); // Home
        set(75, 0x49, true); // Page Up
        set(76, 0x53, true); // Delete
        set(77, 0x4F, true); // End
        set(78, 0x51, true); // Page Down
        set(79, 0x4D, true); // Right
        set(80, 0x4B, true); // Left
        set(81, 0x50, true); // Down
        set(82, 0x48, true); // Up
        set(83, 0x45); // Num Lock
        set(84, 0x35, true); // keypad /
        set(85, 0x37); // keypad *
        set(86, 0x4A); // keypad -
        set(87, 0x4E); // keypad +
        set(88, 0x1C, true); // keypad Enter
        constexpr std::array<std::uint8_t, 10> keypad { 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52 };
        for (int i = 0; i < 10; ++i)
            set(89 + i, keypad[i]); // keypad 1..9, 0
        set(99, 0x53); // keypad .
        set(100, 0x56); // the ISO key left of Z
        set(224, 0x1D); // left Ctrl
        set(225, 0x2A); // left Shift
        set(226, 0x38); // left Alt
        set(228, 0x1D, true); // right Ctrl
        set(229, 0x36); // right Shift
        set(230, 0x38, true); // right Alt
        return table;
    }

    constexpr std::array<PcKey, UsageCount> UsageTable = BuildTable();

} // namespace

std::optional<KeyPress> KeyPressForUsage(int usage, const KeyModifiers& modifiers)
{
    if (usage < 0 || usage >= UsageCount || UsageTable[usage].code == 0)
        return std::nullopt;
    KeyPress press;
    press.scanCode = UsageTable[usage].code;
    press.grey = UsageTable[usage].grey;
    press.shift = modifiers.shift;
    press.ctrl = modifiers.ctrl;
    press.alt = modifiers.alt;
    press.capsLock = modifiers.capsLock;
    press.numLock = modifiers.numLock;
    return press;
}

bool LayoutTypesKey(int usage, const KeyModifiers& modifiers)
{
    if (modifiers.ctrl || modifiers.alt)
        return false;
    constexpr int FirstLetter = 4; // A
    constexpr int LastDigit = 39; // 0
    constexpr int FirstPunctuation = 45; // - _
    constexpr int LastPunctuation = 56; // / ?
    constexpr int IsoKey = 100; // left of Z
    return (usage >= FirstLetter && usage <= LastDigit) || (usage >= FirstPunctuation && usage <= LastPunctuation)
        || usage == IsoKey;
}

KeyPress WithLayoutCharacter(KeyPress press, char32_t typed)
{
    press.layoutCharacter = CodePage437Code(typed).value_or(0);
    return press;
}

std::u32string CharactersOfUtf8(std::string_view text)
{
    std::u32string characters;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1
            : (lead >> 5U) == 0x6              ? 2
            : (lead >> 4U) == 0xE              ? 3
            : (lead >> 3U) == 0x1E             ? 4
                                               : 0;
        if (length == 0 || at + length > text.size()) {
            ++at;
            continue;
        }
        char32_t character = length == 1 ? lead : lead & (0x7FU >> length);
        bool wellFormed = true;
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            wellFormed = wellFormed && (next >> 6U) == 0x2;
            character = (character << 6U) | (next & 0x3FU);
        }
        if (!wellFormed) {
            ++at;
            continue;
        }
        characters.push_back(character);
        at += length;
    }
    return characters;
}

} // namespace zorvano
