// The US keyboard: which keystroke the BIOS puts into its buffer for a key
// press (extended form, set-1 scan codes), and which key types a character.
//
// The rules follow the BIOS keyboard handler: Alt is looked at first, then
// Ctrl, then Shift (with Caps Lock for the letters and Num Lock for the
// keypad). A combination the BIOS has no code for gives no keystroke.
#include "machine/font/code_page_437.hpp"
#include "machine/host.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zorvano {

namespace {

    // The sentinel of the tables below: no keystroke for that combination.
    constexpr Keystroke None { 0, 0 };
    constexpr std::uint8_t Grey = 224;
    constexpr std::uint8_t KeypadFiveScan = 76;

    constexpr bool IsNone(Keystroke keystroke)
    {
        return keystroke.scanCode == 0 && keystroke.character == 0;
    }

    // A key whose keystroke depends only on which modifier is down.
    struct KeyCodes {
        std::uint8_t scanCode = 0;
        bool grey = false;
        Keystroke plain;
        Keystroke shifted;
        Keystroke control;
        Keystroke alt;
    };

    constexpr KeyCodes Printable(std::uint8_t scan, char plain, char shifted, Keystroke control, std::uint8_t altScan)
    {
        return { scan, false, { scan, static_cast<std::uint8_t>(plain) }, { scan, static_cast<std::uint8_t>(shifted) },
            control, altScan == 0 ? None : Keystroke { altScan, 0 } };
    }

    // Digits, punctuation and the keys of the main block without a letter.
    constexpr std::array<KeyCodes, 26> MainKeys { {
        Printable(2, '1', '!', None, 120),
        Printable(3, '2', '@', { 3, 0 }, 121),
        Printable(4, '3', '#', None, 122),
        Printable(5, '4', '$', None, 123),
        Printable(6, '5', '%', None, 124),
        Printable(7, '6', '^', { 7, 30 }, 125),
        Printable(8, '7', '&', None, 126),
        Printable(9, '8', '*', None, 127),
        Printable(10, '9', '(', None, 128),
        Printable(11, '0', ')', None, 129),
        Printable(12, '-', '_', { 12, 31 }, 130),
        Printable(13, '=', '+', None, 131),
        Printable(26, '[', '{', { 26, 27 }, 26),
        Printable(27, ']', '}', { 27, 29 }, 27),
        Printable(39, ';', ':', None, 39),
        Printable(40, '\'', '"', None, 40),
        Printable(41, '`', '~', None, 41),
        Printable(43, '\\', '|', { 43, 28 }, 43),
        Printable(51, ',', '<', None, 51),
        Printable(52, '.', '>', None, 52),
        Printable(53, '/', '?', None, 53),
        { 57, false, { 57, ' ' }, { 57, ' ' }, { 57, ' ' }, { 57, ' ' } },
        { 1, false, { 1, 27 }, { 1, 27 }, { 1, 27 }, { 1, 0 } },
        { 14, false, { 14, 8 }, { 14, 8 }, { 14, 127 }, { 14, 0 } },
        { 15, false, { 15, 9 }, { 15, 0 }, { 148, 0 }, { 165, 0 } },
        { 28, false, { 28, 13 }, { 28, 13 }, { 28, 10 }, { 28, 0 } },
    } };

    // The keys outside the main block that ignore Num Lock, and keypad 5.
    constexpr std::array<KeyCodes, 8> OtherKeys { {
        // The keypad operators, the same whatever Num Lock says.
        { 55, false, { 55, '*' }, { 55, '*' }, { 150, 0 }, { 55, 0 } },
        { 74, false, { 74, '-' }, { 74, '-' }, { 142, 0 }, { 74, 0 } },
        { 78, false, { 78, '+' }, { 78, '+' }, { 144, 0 }, { 78, 0 } },
        { 53, true, { Grey, '/' }, { Grey, '/' }, { 149, 0 }, { 164, 0 } },
        { 28, true, { Grey, 13 }, { Grey, 13 }, { Grey, 10 }, { 166, 0 } },
        // F11 and F12 exist only on the extended keyboard.
        { 87, false, { 133, 0 }, { 135, 0 }, { 137, 0 }, { 139, 0 } },
        { 88, false, { 134, 0 }, { 136, 0 }, { 138, 0 }, { 140, 0 } },
        // Keypad 5 has no grey twin and no Alt code.
        { KeypadFiveScan, false, { KeypadFiveScan, 0 }, { KeypadFiveScan, '5' }, { 143, 0 }, None },
    } };

    // The keypad's cursor and editing keys (scan 71..83 without 74, 76, 78),
    // which the grey block repeats.
    struct KeypadKey {
        std::uint8_t scanCode = 0;
        char digit = 0;
        std::uint8_t controlScan = 0;
        std::uint8_t greyAltScan = 0;
    };

    constexpr std::array<KeypadKey, 10> KeypadKeys { {
        { 71, '7', 119, 151 },
        { 72, '8', 141, 152 },
        { 73, '9', 132, 153 },
        { 75, '4', 115, 155 },
        { 77, '6', 116, 157 },
        { 79, '1', 117, 159 },
        { 80, '2', 145, 160 },
        { 81, '3', 118, 161 },
        { 82, '0', 146, 162 },
        { 83, '.', 147, 163 },
    } };

    constexpr std::uint8_t FirstFunctionScan = 59;
    constexpr std::uint8_t LastFunctionScan = 68;

    // The letters in scan-code order, one row of the keyboard each.
    struct LetterRow {
        std::uint8_t firstScan = 0;
        std::string_view letters;
    };
    constexpr std::array<LetterRow, 3> LetterRows { {
        { 16, "qwertyuiop" },
        { 30, "asdfghjkl" },
        { 44, "zxcvbnm" },
    } };

    std::optional<char> LetterOf(std::uint8_t scanCode)
    {
        for (const LetterRow& row : LetterRows) {
            if (scanCode >= row.firstScan && scanCode < row.firstScan + row.letters.size())
                return row.letters[scanCode - row.firstScan];
        }
        return std::nullopt;
    }

    std::optional<std::uint8_t> ScanOfLetter(char lowerCase)
    {
        for (const LetterRow& row : LetterRows) {
            if (const std::size_t at = row.letters.find(lowerCase); at != std::string_view::npos)
                return static_cast<std::uint8_t>(row.firstScan + at);
        }
        return std::nullopt;
    }

    Keystroke LetterKeystroke(const KeyPress& key, char letter)
    {
        if (key.alt)
            return { key.scanCode, 0 };
        if (key.ctrl)
            return { key.scanCode, static_cast<std::uint8_t>(letter - 'a' + 1) };
        const bool upper = key.shift != key.capsLock;
        return { key.scanCode, static_cast<std::uint8_t>(upper ? letter - 'a' + 'A' : letter) };
    }

    Keystroke FixedKeystroke(const KeyPress& key, const KeyCodes& codes)
    {
        if (key.alt)
            return codes.alt;
        if (key.ctrl)
            return codes.control;
        // Keypad 5 follows Num Lock like the other keypad keys.
        const bool shifted = codes.scanCode == KeypadFiveScan ? key.shift != key.numLock : key.shift;
        return shifted ? codes.shifted : codes.plain;
    }

    Keystroke FunctionKeystroke(const KeyPress& key)
    {
        // F1..F10 with Shift, Ctrl and Alt come in blocks of ten from 84.
        const std::uint8_t offset = key.alt ? 45 : key.ctrl ? 35 : key.shift ? 25 : 0;
        return { static_cast<std::uint8_t>(key.scanCode + offset), 0 };
    }

    Keystroke KeypadKeystroke(const KeyPress& key, const KeypadKey& pad)
    {
        if (key.grey) {
            if (key.alt)
                return { pad.greyAltScan, 0 };
            return { key.ctrl ? pad.controlScan : pad.scanCode, Grey };
        }
        // Alt with a keypad digit composes a character code on the PC, which
        // this keyboard does not model.
        if (key.alt)
            return None;
        if (key.ctrl)
            return { pad.controlScan, 0 };
        if (key.numLock != key.shift)
            return { pad.scanCode, static_cast<std::uint8_t>(pad.digit) };
        return { pad.scanCode, 0 };
    }

    // Keypad Enter and '/' share their scan codes with main keys; the grey
    // flag tells them apart.
    const KeyCodes* FindKey(std::span<const KeyCodes> table, const KeyPress& key)
    {
        const auto found = std::find_if(table.begin(), table.end(),
            [&](const KeyCodes& codes) { return codes.scanCode == key.scanCode && codes.grey == key.grey; });
        return found == table.end() ? nullptr : &*found;
    }

    Keystroke Translate(const KeyPress& key)
    {
        if (!key.grey) {
            if (const std::optional<char> letter = LetterOf(key.scanCode))
                return LetterKeystroke(key, *letter);
            if (key.scanCode >= FirstFunctionScan && key.scanCode <= LastFunctionScan)
                return FunctionKeystroke(key);
        }
        for (const KeypadKey& pad : KeypadKeys) {
            if (pad.scanCode == key.scanCode)
                return KeypadKeystroke(key, pad);
        }
        if (const KeyCodes* codes = FindKey(MainKeys, key))
            return FixedKeystroke(key, *codes);
        if (const KeyCodes* codes = FindKey(OtherKeys, key))
            return FixedKeystroke(key, *codes);
        // Modifiers, locks and keys the US keyboard lacks.
        return None;
    }

} // namespace

std::optional<Keystroke> TranslateKey(const KeyPress& key)
{
    // A national layout's character goes with the key's own scan code, so
    // that a command wanting both a place and a letter sees both as the
    // driver gave them. Ctrl and Alt combinations keep the US codes.
    if (key.layoutCharacter && !key.ctrl && !key.alt) {
        if (*key.layoutCharacter == 0)
            return std::nullopt;
        return Keystroke { key.scanCode, *key.layoutCharacter };
    }
    const Keystroke keystroke = Translate(key);
    if (IsNone(keystroke))
        return std::nullopt;
    return keystroke;
}

std::optional<KeyPress> KeyForCharacter(char ch)
{
    if (ch >= 'a' && ch <= 'z')
        return KeyPress { .scanCode = *ScanOfLetter(ch) };
    if (ch >= 'A' && ch <= 'Z')
        return KeyPress { .scanCode = *ScanOfLetter(static_cast<char>(ch - 'A' + 'a')), .shift = true };
    const auto uch = static_cast<std::uint8_t>(ch);
    if (uch < 32 || uch > 126)
        return std::nullopt;
    // The main block only: the keypad's characters are typed there too.
    for (const KeyCodes& codes : MainKeys) {
        if (codes.plain.character == uch)
            return KeyPress { .scanCode = codes.scanCode };
        if (codes.shifted.character == uch)
            return KeyPress { .scanCode = codes.scanCode, .shift = true };
    }
    return std::nullopt;
}

std::optional<std::uint8_t> CodePage437Code(char32_t character)
{
    if (character == 0)
        return std::nullopt;
    // The printable ASCII characters are themselves; the code page's other
    // codes show the characters of its table (the section sign is 21).
    if (character >= 32 && character < 127)
        return static_cast<std::uint8_t>(character);
    const auto found = std::find(font::CodePage437.begin() + 1, font::CodePage437.end(), character);
    if (found == font::CodePage437.end())
        return std::nullopt;
    return static_cast<std::uint8_t>(found - font::CodePage437.begin());
}

} // namespace zorvano
