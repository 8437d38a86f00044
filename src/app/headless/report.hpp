// The runner's report: how the run ended, what the screen shows, the board's
// letters, the game's variables, what was heard and the games played, as
// readable text or as one JSON object. A whole run's report is written as the
// run goes (ReportWriter), so its memory stays the same however long it runs.
#pragma once

#include "board/board_rows.hpp"
#include "board/game.hpp"
#include "machine/host.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorvano {

// One finished game, as the result box and the score line showed it.
struct GameRecord {
    // The tick at which the result box was first seen.
    std::uint64_t tick = 0;
    // The two counts of the score line; nothing when it could not be read.
    std::optional<int> humanScore {};
    std::optional<int> computerScore {};
    // The result line of the box without its surrounding blanks, e.g.
    // "YOU WON BY 12" or "IT'S A TIE!".
    std::string result {};
    int GridPattern = 0;
    // The final position: the cells under the result box as they were just
    // before it was drawn.
    BoardLetterRows board {};
    // The process's resident memory when the game ended.
    std::optional<long> residentKb {};
};

// The game's variables under their own names, and the machine's soundOff.
struct GameState : GameVariables {
    int soundOff = 0;
};

struct Report {
    // "program-ended", "script-ended", "running" (a report command) or
    // "failed" (the runner stopped the run).
    std::string end {};
    // The program's exit code; nothing while it runs.
    std::optional<int> exitCode {};
    std::uint64_t ticks = 0;
    ScreenMode screen = ScreenMode::Graphics;
    // The 25 text rows of 80 characters as a player reads them, in UTF-8; a
    // cell that matches no glyph is U+2592.
    std::array<std::string, TextRows> text {};
    BoardLetterRows board {};
    GameState state {};
    // Nothing when the run kept no sound log.
    std::optional<std::vector<SoundEvent>> sounds {};
    std::vector<GameRecord> games {};
    // The cells the aids mark now, in the order they were marked; nothing
    // when the run was not asked for the aids (the report is then as it
    // always was).
    std::optional<std::vector<MarkedCell>> marks {};
};

// Everything the report shows of the game now; end, exitCode, sounds and
// games are left for the caller.
[[nodiscard]] Report ObserveGame(Game& game, std::uint64_t ticks);

// Text row 1..25 as it reads on the screen, in UTF-8.
[[nodiscard]] std::string ScreenTextRow(const Machine& machine, int row);

// A text of the PC character set (code page 437) in UTF-8; code 0 reads as a
// blank, as the screen shows it.
[[nodiscard]] std::string PcTextToUtf8(std::string_view text);

// The report as one JSON object, on one line with a line end.
[[nodiscard]] std::string ReportJson(const Report& report);
// The report as readable text.
[[nodiscard]] std::string ReportText(const Report& report);

// The sounds and games of a run, each written down as it comes, and the whole
// report made from them when asked. The report begins with how the run ended,
// which is known only then, so what comes before that is kept: in memory up
// to a quarter of a megabyte, beyond it in a temporary file that goes when the writer
// does. A run of any length thus keeps the same memory, and the report keeps
// the members and bytes it has always had.
class ReportWriter {
public:
    // As JSON or as text; the sound log is written only when keepSounds.
    ReportWriter(bool json, bool keepSounds);
    ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // A sound as it is played; dropped when the report keeps no sound log.
    void AddSound(const SoundEvent& sound);
    // A game as it ends.
    void AddGame(const GameRecord& record);

    // Writes the whole report: what head shows (its sounds and games are not
    // looked at), then every sound and game added so far. May be called
    // again later, with more added. False when the report cannot be written
    // whole: the temporary file or out failed.
    [[nodiscard]] bool Write(std::ostream& out, const Report& head);

    // Why the last Write failed, in a few words.
    [[nodiscard]] const std::string& Failure() const { return failure; }

private:
    // Items written as text, one after the other: in memory while they are
    // few, then in a temporary file.
    class Items {
    public:
        std::size_t count = 0;
        // The text of the items not yet in the file; Settle moves it there.
        std::string pending {};
        // Moves pending into the file once it is large. Where no temporary
        // file can be made, the items stay in memory, as all of them did
        // before the report was written as it goes.
        void Settle();
        // Every item so far, into out; false when the file failed.
        [[nodiscard]] bool CopyTo(std::ostream& out);

    private:
        struct CloseFile {
            void operator()(std::FILE* stream) const { std::fclose(stream); }
        };
        std::unique_ptr<std::FILE, CloseFile> file {};
        bool noFile = false;
        bool failed = false;
    };

    bool json = false;
    bool keepSounds = true;
    // The JSON texts of the tones met lately (from the pitch on: ",\"hz\":100,
    // \"ticks\":0.2}"), each beside its pitch and length: a game plays a
    // handful of tones over and over, and the JSON library's text of a
    // number takes long to make.
    struct ToneTail {
        int frequencyHz = 0;
        double ticks = 0;
        std::string text {};
    };
    static constexpr std::size_t TonesKept = 8;
    std::array<ToneTail, TonesKept> toneTails {};
    std::size_t tonesMet = 0;
    // Where the tone met last stands.
    std::size_t lastTone = 0;
    // The last sound's tick and its decimal text, the next one's made from it.
    struct TickText {
        std::uint64_t value = 0;
        std::array<char, 20> digits { '0' };
        std::size_t size = 1;
    };
    TickText tickText {};
    Items sounds {};
    Items games {};
    std::string failure {};

    void WriteHead(std::ostream& out, const Report& head) const;
    void AppendJsonSound(std::string& out, const SoundEvent& sound, bool comma);
    [[nodiscard]] const std::string& JsonToneTail(int frequencyHz, double ticks);
    void MoveTickTextTo(std::uint64_t tick);
};

} // namespace zorvano
