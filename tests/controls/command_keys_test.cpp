// The key table of the human's turn: a command needs both its key's scan code
// and one of its characters.
#include "controls/command_keys.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    struct Case {
        std::string name;
        // Zero stands for a key that gives no character, such as an arrow or F1.
        int character = 0;
        int scanCode = 0;
        Command command = Command::None;
    };

    // Neither value is enough alone. The arrows and Alt+T all have character 0 and differ only in
    // scan code, while T and Alt+T share scan code 20 and differ only in character.
    TEST(CommandKeys, ScanCodeAndCharacterBothDecide)
    {
        // The first block holds the keys that give a command, each letter in both cases. The
        // second holds near misses, where one value fits a command and the other does not: keypad
        // 8 with Num Lock has the up arrow's scan code 72 but the character '8'. The last rows
        // leave the range of a byte. 256 + 20 has the low byte 20, so with 'T' it would pass for
        // TakeBack if the scan code were cut to eight bits, and 1024 + 57 would likewise pass for
        // the space bar.
        const std::vector<Case> cases {
            { "T", 'T', 20, Command::TakeBack },
            { "t", 't', 20, Command::TakeBack },
            { "O", 'O', 24, Command::OptionMenu },
            { "o", 'o', 24, Command::OptionMenu },
            { "B", 'B', 48, Command::BossKey },
            { "b", 'b', 48, Command::BossKey },
            { "N", 'N', 49, Command::StartOver },
            { "n", 'n', 49, Command::StartOver },
            { "V", 'V', 47, Command::SaveGame },
            { "v", 'v', 47, Command::SaveGame },
            { "L", 'L', 38, Command::LoadGame },
            { "l", 'l', 38, Command::LoadGame },
            { "Q", 'Q', 16, Command::Quit },
            { "q", 'q', 16, Command::Quit },
            { "S", 'S', 31, Command::ToggleSound },
            { "s", 's', 31, Command::ToggleSound },
            { "P", 'P', 25, Command::ShowScores },
            { "p", 'p', 25, Command::ShowScores },
            { "space bar", ' ', 57, Command::Place },
            { "right arrow", 0, 77, Command::CursorRight },
            { "left arrow", 0, 75, Command::CursorLeft },
            { "down arrow", 0, 80, Command::CursorDown },
            { "up arrow", 0, 72, Command::CursorUp },

            { "Alt+T", 0, 20, Command::None },
            { "Alt+N", 0, 49, Command::None },
            { "Alt+Q", 0, 16, Command::None },
            { "Alt+S", 0, 31, Command::None },
            { "Alt+P", 0, 25, Command::None },
            { "Ctrl+T", 20, 20, Command::None },
            { "Ctrl+N", 14, 49, Command::None },
            { "Ctrl+Q", 17, 16, Command::None },
            { "Ctrl+S", 19, 31, Command::None },
            { "keypad 8 with Num Lock", '8', 72, Command::None },
            { "keypad 6 with Num Lock", '6', 77, Command::None },
            { "keypad 2 with Num Lock", '2', 80, Command::None },
            { "keypad 4 with Num Lock", '4', 75, Command::None },
            { "keypad 5 with Num Lock", 0, 255, Command::None },
            { "the grey right arrow before it is translated", 224, 77, Command::None },
            { "q typed on the key of A", 'q', 30, Command::None },
            { "a typed on the key of Q", 'a', 16, Command::None },
            { "the letter of another command on N's key", 'q', 49, Command::None },
            { "a blank on another key", ' ', 16, Command::None },
            { "Enter", 13, 28, Command::None },
            { "Escape", 27, 1, Command::None },
            { "F1", 0, 59, Command::None },
            { "nothing at all", 0, 0, Command::None },
            { "a scan code below 0", 'T', -1, Command::None },
            { "a scan code past a byte", 'T', 256 + 20, Command::None },
            { "the space bar's scan code past a byte", ' ', 1024 + 57, Command::None },
        };
        // EXPECT lets the loop go on after a mismatch, so one run lists every wrong row by its
        // name. A new command needs a row for each of its characters, and rows for the same key
        // with Alt or Ctrl.
        for (const Case& c : cases)
            EXPECT_EQ(CommandOfKey(c.character, c.scanCode), c.command) << c.name;
    }

} // namespace
} // namespace zorvano
