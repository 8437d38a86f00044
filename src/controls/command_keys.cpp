// The key table of the human's turn, in the order the keys are tested.
#include "controls/command_keys.hpp"

#include <array>
#include <cstddef>

namespace zorvano {

namespace {

    struct CommandKey {
        Command command = Command::None;
        int scanCode = 0;
        std::array<int, 2> characters {};
    };

    constexpr std::array<CommandKey, 14> CommandKeys { {
        { Command::TakeBack, 20, { 84, 116 } },
        { Command::OptionMenu, 24, { 111, 79 } },
        { Command::BossKey, 48, { 98, 66 } },
        { Command::StartOver, 49, { 78, 110 } },
        { Command::SaveGame, 47, { 86, 118 } },
        { Command::LoadGame, 38, { 76, 108 } },
        { Command::Quit, 16, { 113, 81 } },
        { Command::ToggleSound, 31, { 83, 115 } },
        { Command::ShowScores, 25, { 80, 112 } },
        { Command::Place, 57, { 32, 32 } },
        { Command::CursorRight, 77, { 0, 0 } },
        { Command::CursorLeft, 75, { 0, 0 } },
        { Command::CursorDown, 80, { 0, 0 } },
        { Command::CursorUp, 72, { 0, 0 } },
    } };

    // The entry of each scan code in CommandKeys, plus one; 0 for a scan
    // code no entry has. No two entries share a scan code, so the one entry
    // a scan code finds is the first that could match, and a search of the
    // table in its order gives the same command: the key is looked up at
    // every key of the human's turn.
    constexpr int ScanCodes = 256;
    constexpr std::array<unsigned char, ScanCodes> EntryOfScanCode = [] {
        std::array<unsigned char, ScanCodes> entries {};
        for (std::size_t entry = 0; entry < CommandKeys.size(); ++entry) {
            const auto scanCode = static_cast<std::size_t>(CommandKeys[entry].scanCode);
            if (entries.at(scanCode) != 0)
                throw "two keys share a scan code";
            entries.at(scanCode) = static_cast<unsigned char>(entry + 1);
        }
        return entries;
    }();

} // namespace

Command CommandOfKey(int character, int scanCode)
{
    if (static_cast<unsigned>(scanCode) >= unsigned { ScanCodes })
        return Command::None;
    const int entry = EntryOfScanCode[static_cast<std::size_t>(scanCode)];
    if (entry == 0)
        return Command::None;
    const CommandKey& key = CommandKeys[static_cast<std::size_t>(entry - 1)];
    return key.characters[0] == character || key.characters[1] == character ? key.command : Command::None;
}

} // namespace zorvano
