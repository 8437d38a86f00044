// The music-string player: the part of the music language the game's tune
// is written in (MB, MF, O, L, X, the notes A to G, blanks).
//
// A string is first read into commands, so that nothing a string holds can
// make the player loop or read outside it; the commands are then played on
// the speaker's schedule. Anything outside that part of the language is
// passed over.
#include "machine/machine.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace zorvano {

namespace {

    struct MusicCommand {
        enum class Kind { Background, Foreground, Octave, Length, Note };
        Kind kind = Kind::Note;
        // The octave, the note length, or the note letter's place from A.
        int value = 0;
    };

    constexpr int HighestOctave = 6;
    constexpr int LongestLength = 1;
    constexpr int ShortestLength = 64;
    // The notes of octave 6, from A to G; each octave below halves them.
    constexpr std::array<int, 7> HighestOctaveHz { 7040, 7902, 4186, 4699, 5274, 5588, 6272 };

    char Upper(char character)
    {
        return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
    }

    class MusicReader {
    public:
        explicit MusicReader(std::span<const std::string_view> texts)
            : references(texts)
        {
        }

        // Each X uses up one reference, so the nesting ends when they run out.
        void Read(std::string_view text)
        {
            std::size_t position = 0;
            while (position < text.size()) {
                const char command = Upper(text[position++]);
                if (command == 'M' && position < text.size())
                    ReadMode(Upper(text[position]), position);
                else if (command == 'O')
                    Keep(MusicCommand::Kind::Octave, ReadNumber(text, position), 0, HighestOctave);
                else if (command == 'L')
                    Keep(MusicCommand::Kind::Length, ReadNumber(text, position), LongestLength, ShortestLength);
                else if (command == 'X' && nextReference < references.size())
                    Read(references[nextReference++]);
                else if (command >= 'A' && command <= 'G')
                    commands.push_back({ MusicCommand::Kind::Note, command - 'A' });
            }
        }

        [[nodiscard]] const std::vector<MusicCommand>& Commands() const { return commands; }

    private:
        std::span<const std::string_view> references;
        std::size_t nextReference = 0;
        std::vector<MusicCommand> commands;

        void ReadMode(char mode, std::size_t& position)
        {
            if (mode == 'B' || mode == 'F') {
                commands.push_back({ mode == 'B' ? MusicCommand::Kind::Background : MusicCommand::Kind::Foreground });
                ++position;
            }
        }

        void Keep(MusicCommand::Kind kind, std::optional<int> value, int lowest, int highest)
        {
            if (value && *value >= lowest && *value <= highest)
                commands.push_back({ kind, *value });
        }

        // The digits that follow; a long run stops growing past any value
        // a command takes, so it cannot overflow.
        static std::optional<int> ReadNumber(std::string_view text, std::size_t& position)
        {
            std::optional<int> value;
            for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position)
                value = std::min(value.value_or(0) * 10 + (text[position] - '0'), 1000);
            return value;
        }
    };

    struct NoteTiming {
        int frequencyHz = 0;
        std::uint64_t soundingPit = 0;
        std::uint64_t wholePit = 0;
        double soundingTicks = 0.0;
    };

    // A note of length L lasts 4 x 60 / (tempo x L) seconds; with the normal
    // articulation it sounds for 7/8 of that and is silent for the rest.
    NoteTiming TimeNote(int letter, int octave, int length, int tempo)
    {
        const int shift = HighestOctave - octave;
        const int topHz = HighestOctaveHz.at(static_cast<std::size_t>(letter));
        const double wholeSeconds = 240.0 / (tempo * length);
        const double soundingSeconds = wholeSeconds * 7.0 / 8.0;
        NoteTiming timing;
        timing.frequencyHz = shift == 0 ? topHz : (topHz + (1 << (shift - 1))) >> shift;
        timing.wholePit = static_cast<std::uint64_t>(std::llround(wholeSeconds * PitHz));
        timing.soundingPit = static_cast<std::uint64_t>(std::llround(soundingSeconds * PitHz));
        timing.soundingTicks = soundingSeconds * PitHz / PitCountsPerTick;
        return timing;
    }

} // namespace

void Machine::PlayTune(std::string_view musicString, std::initializer_list<std::string_view> referencedTexts)
{
    MusicReader reader(std::span<const std::string_view>(referencedTexts.begin(), referencedTexts.size()));
    reader.Read(musicString);
    for (const MusicCommand& command : reader.Commands()) {
        switch (command.kind) {
        case MusicCommand::Kind::Background:
            backgroundMode = true;
            break;
        case MusicCommand::Kind::Foreground:
            backgroundMode = false;
            break;
        case MusicCommand::Kind::Octave:
            musicOctave = command.value;
            break;
        case MusicCommand::Kind::Length:
            musicLength = command.value;
            break;
        case MusicCommand::Kind::Note: {
            const NoteTiming note = TimeNote(command.value, musicOctave, musicLength, musicTempo);
            const std::uint64_t startPit = NextSoundStartPit();
            ScheduleTone(startPit, note.soundingPit, note.frequencyHz, note.soundingTicks);
            // The silent eighth belongs to the note: the next one waits for it.
            soundEndPit = std::max(soundEndPit, startPit + note.wholePit);
            break;
        }
        }
    }
}

} // namespace zorvano
