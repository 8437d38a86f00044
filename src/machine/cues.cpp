// The sound switch and its cues: the one guarded place every sound of the
// game passes through, so that switching the sound off silences it all
// while every pause and animation keeps its time.
#include "machine/machine.hpp"

namespace zorvano {

namespace {

    constexpr int MessageRow = 2;
    constexpr int MessageColumn = 40;
    constexpr std::size_t MessageWipeLength = 20;
    constexpr int MessageSeconds = 2;

} // namespace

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

void Machine::CueHigh()
{
    Sound(300, 0.3);
}

void Machine::CueLow()
{
    Sound(200, 0.2);
}

void Machine::CueBeep()
{
    if (soundOff == 0)
        Beep();
}

void Machine::ToggleSound()
{
    // Only the switching on is heard: the tone tells the player it works.
    soundOff = soundOff == 0 ? 1 : 0;
    if (soundOff == 0)
        Sound(200, 0.3);
    MoveTextCursor(MessageRow, MessageColumn);
    PrintLine(soundOff == 0 ? "SOUND IS ON" : "SOUND IS OFF");
    DelaySeconds(MessageSeconds);
    MoveTextCursor(MessageRow, MessageColumn);
    PrintLine(std::string(MessageWipeLength, ' '));
}

} // namespace zorvano
