// The sound switch's guard: the one place every sound of the game passes
// through, so that switching the sound off silences it all while every pause
// and animation keeps its time.
#include "machine/machine.hpp"

namespace zorvano {

void Machine::Sound(int frequencyHz, double durationTicks)
{
    if (soundOff == 0)
        PlayTone(frequencyHz, durationTicks);
}

void Machine::SoundTune(std::string_view musicString, std::initializer_list<std::string_view> referencedTexts)
{
    if (soundOff == 0)
        PlayTune(musicString, referencedTexts);
}

void Machine::SoundBell()
{
    if (soundOff == 0)
        Beep();
}

} // namespace zorvano
