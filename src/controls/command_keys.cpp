// The key table of the human's turn, in the order the keys are tested.
#include "controls/command_keys.hpp"

#include <algorithm>
#include <array>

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

} // namespace

Command CommandOfKey(int character, int scanCode)
{
    const auto key = std::find_if(CommandKeys.begin(), CommandKeys.end(), [&](const CommandKey& candidate) {
        return candidate.scanCode == scanCode
            && (candidate.characters[0] == character || candidate.characters[1] == character);
    });
    return key == CommandKeys.end() ? Command::None : key->command;
}

} // namespace zorvano
