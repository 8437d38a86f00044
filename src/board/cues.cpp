// The cues and the S command.
#include "board/cues.hpp"

#include "board/places.hpp"

namespace zorvano {

namespace {

    constexpr int SwitchMessageColumn = 40;
    constexpr int SwitchMessageWipe = 20;
    constexpr int SwitchMessageSeconds = 2;

} // namespace

void CueHigh(Machine& machine)
{
    machine.Sound(300, 0.3);
}

void CueLow(Machine& machine)
{
    machine.Sound(200, 0.2);
}

void CueBeep(Machine& machine)
{
    machine.SoundBell();
}

void CueClosing(Machine& machine)
{
    machine.Sound(200, 0.5);
}

void ToggleSound(Machine& machine)
{
    // The tone tells the player that the sound works again.
    machine.soundOff = machine.soundOff == 0 ? 1 : 0;
    if (machine.soundOff == 0)
        machine.Sound(200, 0.3);
    ShowMessage(machine, SwitchMessageColumn, machine.soundOff == 0 ? "SOUND IS ON" : "SOUND IS OFF");
    machine.DelaySeconds(SwitchMessageSeconds);
    WipeMessage(machine, SwitchMessageColumn, SwitchMessageWipe);
}

} // namespace zorvano
