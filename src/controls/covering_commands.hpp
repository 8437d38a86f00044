// The commands that cover the board for a while and put it back: the key
// option menu, the boss key and the take back. Each returns to the human's
// turn, which flushes the keyboard and waits again.
#pragma once

#include "board/game.hpp"

namespace zorvano {

// The O command: a beep, the list of the one-key commands in the panel over
// the board until any key, which is not carried out; then the screen exactly
// as it was.
void OptionMenu(Game& game);

// The B command: a blank text screen with only "C:\" and a blinking
// underscore until any key; then the game exactly as it was, in its colours,
// with the pointer (in mouse play) on the corner of cell (1, 1).
void BossKey(Game& game);

// The T command: the board from the take-back snapshot, column by column
// with a click each, recounted, with the new score line; the pointer (in
// mouse play) on the top edge of cell (1, 1).
void TakeBack(Game& game);

} // namespace zorvano
