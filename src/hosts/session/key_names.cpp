// The key names of scripts and recordings. A name is found for a key by
// trying the names in a fixed order until one gives the same keystroke, so
// that every name written reads back to what the key typed, whatever state
// the locks were in.
#include "hosts/session/key_names.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

namespace zorvano {

namespace {

    struct NamedKey {
        std::string_view name;
        KeyPress key;
    };

    // Set-1 scan codes by the key's position; the cursor and editing names
    // are the grey keys, the kp names the keypad.
    constexpr std::array<NamedKey, 54> NamedKeys { {
        { "space", { .scanCode = 57 } },
        { "enter", { .scanCode = 28 } },
        { "esc", { .scanCode = 1 } },
        { "backspace", { .scanCode = 14 } },
        { "tab", { .scanCode = 15 } },
        { "left", { .scanCode = 75, .grey = true } },
        { "right", { .scanCode = 77, .grey = true } },
        { "up", { .scanCode = 72, .grey = true } },
        { "down", { .scanCode = 80, .grey = true } },
        { "home", { .scanCode = 71, .grey = true } },
        { "end", { .scanCode = 79, .grey = true } },
        { "pgup", { .scanCode = 73, .grey = true } },
        { "pgdn", { .scanCode = 81, .grey = true } },
        { "ins", { .scanCode = 82, .grey = true } },
        { "del", { .scanCode = 83, .grey = true } },
        { "f1", { .scanCode = 59 } },
        { "f2", { .scanCode = 60 } },
        { "f3", { .scanCode = 61 } },
        { "f4", { .scanCode = 62 } },
        { "f5", { .scanCode = 63 } },
        { "f6", { .scanCode = 64 } },
        { "f7", { .scanCode = 65 } },
        { "f8", { .scanCode = 66 } },
        { "f9", { .scanCode = 67 } },
        { "f10", { .scanCode = 68 } },
        { "f11", { .scanCode = 87 } },
        { "f12", { .scanCode = 88 } },
        { "kp0", { .scanCode = 82, .numLock = true } },
        { "kp1", { .scanCode = 79, .numLock = true } },
        { "kp2", { .scanCode = 80, .numLock = true } },
        { "kp3", { .scanCode = 81, .numLock = true } },
        { "kp4", { .scanCode = 75, .numLock = true } },
        { "kp5", { .scanCode = 76, .numLock = true } },
        { "kp6", { .scanCode = 77, .numLock = true } },
        { "kp7", { .scanCode = 71, .numLock = true } },
        { "kp8", { .scanCode = 72, .numLock = true } },
        { "kp9", { .scanCode = 73, .numLock = true } },
        { "kp.", { .scanCode = 83, .numLock = true } },
        { "kphome", { .scanCode = 71 } },
        { "kpup", { .scanCode = 72 } },
        { "kppgup", { .scanCode = 73 } },
        { "kpleft", { .scanCode = 75 } },
        { "kpbegin", { .scanCode = 76 } },
        { "kpright", { .scanCode = 77 } },
        { "kpend", { .scanCode = 79 } },
        { "kpdown", { .scanCode = 80 } },
        { "kppgdn", { .scanCode = 81 } },
        { "kpins", { .scanCode = 82 } },
        { "kpdel", { .scanCode = 83 } },
        { "kp/", { .scanCode = 53, .grey = true } },
        { "kp*", { .scanCode = 55 } },
        { "kp-", { .scanCode = 74 } },
        { "kp+", { .scanCode = 78 } },
        { "kpenter", { .scanCode = 28, .grey = true } },
    } };

    // The ISO key left of Z, which the US keyboard lacks: a place for a
    // layout's character only, as alone it types nothing.
    constexpr std::string_view IsoKeyName = "iso";
    constexpr std::uint8_t IsoKeyScan = 86;
    constexpr char LayoutSeparator = ':';

    // The order names are tried in: lower-case letters before upper-case
    // ones, so that Ctrl and Alt go with the plain letter.
    constexpr std::string_view FirstCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::array<std::string_view, 4> Prefixes { "", "shift+", "ctrl+", "alt+" };

    std::string Lower(std::string_view text)
    {
        std::string lower(text);
        std::transform(lower.begin(), lower.end(), lower.begin(),
            [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        return lower;
    }

    bool SameKeystroke(const std::optional<Keystroke>& a, const std::optional<Keystroke>& b)
    {
        return a.has_value() == b.has_value() && (!a || (a->scanCode == b->scanCode && a->character == b->character));
    }

    // Every base name in the order tried: characters, then the named keys.
    // Space is named, as a blank at the end of a line would be lost.
    std::vector<std::string> BaseNames()
    {
        std::vector<std::string> names;
        for (const char ch : FirstCharacters)
            names.emplace_back(1, ch);
        for (char ch = '!'; ch <= '~'; ++ch) {
            if (FirstCharacters.find(ch) == std::string_view::npos)
                names.emplace_back(1, ch);
        }
        for (const NamedKey& named : NamedKeys)
            names.emplace_back(named.name);
        return names;
    }

    // A name of the US keyboard, with its prefixes.
    std::optional<KeyPress> NamedWithoutLayout(std::string_view name)
    {
        KeyPress modifiers;
        // A prefix is only a prefix when a name follows, so "key +" types '+'.
        for (bool found = true; found;) {
            found = false;
            const std::string lower = Lower(name);
            for (const std::string_view prefix : { "shift+", "ctrl+", "alt+" }) {
                if (lower.starts_with(prefix) && name.size() > prefix.size()) {
                    modifiers.shift = modifiers.shift || prefix == "shift+";
                    modifiers.ctrl = modifiers.ctrl || prefix == "ctrl+";
                    modifiers.alt = modifiers.alt || prefix == "alt+";
                    name.remove_prefix(prefix.size());
                    found = true;
                    break;
                }
            }
        }
        std::optional<KeyPress> key;
        if (name.size() == 1) {
            key = KeyForCharacter(name.front());
        } else {
            const std::string lower = Lower(name);
            const auto named = std::find_if(
                NamedKeys.begin(), NamedKeys.end(), [&](const NamedKey& entry) { return entry.name == lower; });
            if (named != NamedKeys.end())
                key = named->key;
        }
        if (!key)
            return std::nullopt;
        key->shift = key->shift || modifiers.shift;
        key->ctrl = modifiers.ctrl;
        key->alt = modifiers.alt;
        return key;
    }

    // The key of the typing block a place's name names: the US key's
    // character without Shift, the one name a place has, so that a
    // keystroke has one name; or the ISO key. The other keys type the same
    // in every layout.
    std::optional<KeyPress> PlaceNamed(std::string_view name)
    {
        if (name == IsoKeyName)
            return KeyPress { .scanCode = IsoKeyScan };
        if (name.size() != 1)
            return std::nullopt;
        const std::optional<KeyPress> key = KeyForCharacter(name.front());
        if (!key || key->shift)
            return std::nullopt;
        return key;
    }

    // "PLACE:CODE", a layout's character at a place; nothing for a name of
    // another form.
    std::optional<KeyPress> LayoutKeyNamed(std::string_view name)
    {
        const std::size_t colon = name.rfind(LayoutSeparator);
        if (colon == std::string_view::npos || colon == 0 || colon + 1 == name.size())
            return std::nullopt;
        const std::string_view codeText = name.substr(colon + 1);
        if (codeText.size() > 3
            || !std::all_of(codeText.begin(), codeText.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            return std::nullopt;
        unsigned code = 0;
        std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
        if (code < 1 || code > 255)
            return std::nullopt;
        std::optional<KeyPress> key = PlaceNamed(name.substr(0, colon));
        if (key)
            key->layoutCharacter = static_cast<std::uint8_t>(code);
        return key;
    }

    // The name of the place of key, for a layout's character typed there.
    std::optional<std::string> PlaceName(const KeyPress& key)
    {
        std::vector<std::string> places;
        for (char ch = '!'; ch <= '~'; ++ch)
            places.emplace_back(1, ch);
        places.emplace_back(IsoKeyName);
        for (const std::string& place : places) {
            const std::optional<KeyPress> named = PlaceNamed(place);
            if (named && named->scanCode == key.scanCode && named->grey == key.grey)
                return place;
        }
        return std::nullopt;
    }

} // namespace

std::optional<KeyPress> KeyNamed(std::string_view name)
{
    if (std::optional<KeyPress> key = LayoutKeyNamed(name))
        return key;
    return NamedWithoutLayout(name);
}

std::optional<std::string> KeyName(const KeyPress& key)
{
    const std::optional<Keystroke> wanted = TranslateKey(key);
    if (!wanted)
        return std::nullopt;
    const std::vector<std::string> bases = BaseNames();
    for (const std::string_view prefix : Prefixes) {
        for (const std::string& base : bases) {
            std::string name = std::string(prefix) + base;
            const std::optional<KeyPress> named = KeyNamed(name);
            if (named && SameKeystroke(TranslateKey(*named), wanted))
                return name;
        }
    }
    // A layout's keystroke that no US key gives: its place and character.
    if (key.layoutCharacter && !key.ctrl && !key.alt) {
        if (const std::optional<std::string> place = PlaceName(key))
            return *place + LayoutSeparator + std::to_string(*key.layoutCharacter);
    }
    return std::nullopt;
}

} // namespace zorvano
