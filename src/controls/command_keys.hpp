// The keys of the human's turn: which keystroke gives which command. Pure, so
// that a table of keystrokes can check it.
#pragma once

namespace zorvano {

enum class Command {
    None,
    TakeBack,
    OptionMenu,
    BossKey,
    StartOver,
    SaveGame,
    LoadGame,
    Quit,
    ToggleSound,
    ShowScores,
    Place,
    CursorRight,
    CursorLeft,
    CursorDown,
    CursorUp,
};

// The command of a keystroke, from the first row of the key table whose scan
// code and one of whose characters both match: a letter must come from its own
// key, in either case, so Alt and Ctrl combinations give none; the space bar
// is character 32 on scan 57; an arrow is character 0 on scan 77, 75, 80 or
// 72, so a keypad digit typed with Num Lock is no arrow. Whether the command
// applies (the mode, the edge of the board, a move to take back) is for the
// turn to decide.
[[nodiscard]] Command CommandOfKey(int character, int scanCode);

} // namespace zorvano
