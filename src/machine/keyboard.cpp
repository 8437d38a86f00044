// The BIOS keyboard as the game reads it: the buffer of keystrokes and the
// three ways the game waits for a key. Each wait tells the host what it
// waits for when it begins and that it waits no more when it ends.
//
// The machine's buffer holds keystrokes in the extended form (224 for the grey
// keys, F11 and F12 present). WaitKeyInSet sees them as the old keyboard
// functions did; WaitKeyOrMouse applies the two translations the game made on
// an extended keyboard.
#include "machine/host.hpp"
#include "machine/machine.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace zorvano {

namespace {

    constexpr std::uint8_t GreyCharacter = 224;
    constexpr std::uint8_t GreyPrefixScan = 224;
    constexpr std::uint8_t KeypadFiveScan = 76;
    // The highest scan code of a keystroke the old keyboard had; those above
    // (F11, F12, the Ctrl and Alt forms of the new keys) it never delivered.
    constexpr std::uint8_t LastOldScan = 132;

    // The keystroke as the old keyboard functions give it, or nothing for a
    // keystroke they discard.
    std::optional<Keystroke> OldKeyboardView(Keystroke keystroke)
    {
        if (keystroke.scanCode == GreyPrefixScan) {
            // Keypad Enter and '/': the old functions report the main keys.
            keystroke.scanCode = keystroke.character == '/' ? 53 : 28;
            return keystroke;
        }
        if (keystroke.character == GreyCharacter && keystroke.scanCode != 0)
            keystroke.character = 0;
        if (keystroke.character == 0 && keystroke.scanCode > LastOldScan)
            return std::nullopt;
        return keystroke;
    }

    // The two translations of the game's extended-keyboard path.
    Keystroke ExtendedView(Keystroke keystroke)
    {
        if (keystroke.scanCode == KeypadFiveScan && keystroke.character == '5')
            return { 255, 0 };
        if (keystroke.character == GreyCharacter && keystroke.scanCode != 0)
            keystroke.character = 0;
        return keystroke;
    }

    bool IsLowerCase(std::uint8_t character)
    {
        return character >= 'a' && character <= 'z';
    }

    // What a WaitKeyInSet of keySet waits for: the characters that can end
    // it (never a lower-case letter, never the character 0), each once.
    WantedInput WantedByKeySet(std::string_view keySet)
    {
        if (keySet.empty())
            return { WantedInput::Kind::AnyKey };
        std::string keys;
        for (const char key : keySet) {
            const auto character = static_cast<std::uint8_t>(key);
            if (character != 0 && !IsLowerCase(character) && keys.find(key) == std::string::npos)
                keys += key;
        }
        return { WantedInput::Kind::Keys, std::move(keys) };
    }

} // namespace

void Machine::FlushKeyboard()
{
    // Keys the host already holds were typed before the flush, as on the PC
    // where they would already sit in the buffer.
    TakeInEvents();
    keyBuffer.clear();
}

Keystroke Machine::NextKeystroke()
{
    while (keyBuffer.empty())
        Serve(Forever, WaitReason::Input);
    const Keystroke keystroke = keyBuffer.front();
    keyBuffer.pop_front();
    return keystroke;
}

char Machine::WaitKeyInSet(std::string_view keySet)
{
    host.InputWanted(WantedByKeySet(keySet));
    for (;;) {
        const std::optional<Keystroke> keystroke = OldKeyboardView(NextKeystroke());
        if (!keystroke || keystroke->character == 0)
            continue;
        std::uint8_t character = keystroke->character;
        if (IsLowerCase(character))
            character -= 'a' - 'A';
        const char asText = static_cast<char>(character);
        if (keySet.empty() || keySet.find(asText) != std::string_view::npos) {
            host.InputWanted({});
            return asText;
        }
    }
}

InputEvent Machine::WaitKeyOrMouse(int mouseActive)
{
    host.InputWanted({ WantedInput::Kind::KeyOrMouse });
    for (;;) {
        if (!keyBuffer.empty()) {
            const Keystroke keystroke = ExtendedView(NextKeystroke());
            host.InputWanted({});
            return { keystroke.character, keystroke.scanCode, 0, 0 };
        }
        if (mouseActive != 0) {
            // Reading a counter clears it, left first, then right.
            const int left = std::exchange(mousePresses[0], 0);
            const int right = std::exchange(mousePresses[1], 0);
            if (left != 0 || right != 0) {
                host.InputWanted({});
                return { 0, 0, left, right };
            }
        }
        Serve(Forever, WaitReason::Input);
    }
}

std::string Machine::ReadKey(std::string_view keysLookedFor)
{
    host.InputWanted(WantedByKeySet(keysLookedFor));
    const Keystroke keystroke = NextKeystroke();
    host.InputWanted({});
    const std::uint8_t character
        = keystroke.character == GreyCharacter && keystroke.scanCode != 0 ? 0 : keystroke.character;
    return std::string(1, static_cast<char>(character));
}

} // namespace zorvano
