// The game's short cues and its sound switch. Every cue goes through the
// machine's guard, so with the sound off they are silent and keep no time.
#pragma once

#include "machine/machine.hpp"

namespace zorvano {

// The first cue of a piece turning: 300 Hz for 0.3 clock ticks.
void CueHigh(Machine& machine);
// The second: 200 Hz for 0.2 clock ticks.
void CueLow(Machine& machine);
// The beep of a refused cell, a pass or a missing saved game: the bell.
void CueBeep(Machine& machine);
// The closing cue of the score step, a take back and a restored game, when
// the board stands as it will be played on: 200 Hz for 0.5 clock ticks.
void CueClosing(Machine& machine);

// The S command: flips soundOff and says so at row 2, column 40 for 2
// seconds, then wipes 20 cells. Only the switching on is heard.
void ToggleSound(Machine& machine);

} // namespace zorvano
