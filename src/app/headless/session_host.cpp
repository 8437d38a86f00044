// Watching the session's waits. The game over is seen at the first wait
// after the result box is drawn (its 4-second pause), when the box, its
// result line and the score line all show. The box hides some cells, so their
// letters are taken at every wait before it, when they are still in view: the
// last wait before the box follows the last change of the board.
#include "app/headless/session_host.hpp"

#include "app/headless/autopilot.hpp"
#include "board/board_rows.hpp"
#include "board/cells.hpp"

#include <fstream>
#include <unistd.h>

namespace zorvano {

namespace {

    // The cells whose sample points lie inside the result box (209, 84) to
    // (426, 120): columns 9..16 of rows 7..9.
    constexpr int BoxFirstColumn = 9;
    constexpr int BoxLastColumn = 16;
    constexpr int BoxFirstRow = 7;
    constexpr int BoxLastRow = 9;

    std::string_view TrimBlanks(std::string_view text)
    {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        return text;
    }

    // The number after label in text, with the blank the number format puts
    // before it.
    std::optional<int> NumberAfter(std::string_view text, std::string_view label)
    {
        const std::size_t at = text.find(label);
        if (at == std::string_view::npos)
            return std::nullopt;
        std::string_view rest = text.substr(at + label.size());
        if (rest.empty() || rest.front() != ' ')
            return std::nullopt;
        rest.remove_prefix(1);
        int value = 0;
        std::size_t digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && digits < 4)
            value = value * 10 + (rest[digits++] - '0');
        if (digits == 0)
            return std::nullopt;
        return value;
    }

} // namespace

std::optional<ScoreCounts> ReadScoreLine(std::string_view text)
{
    const std::optional<int> human = NumberAfter(text, "YOU:");
    const std::optional<int> computer = NumberAfter(text, "COMPUTER:");
    if (!human || !computer)
        return std::nullopt;
    return ScoreCounts { *human, *computer };
}

std::optional<long> ResidentKb()
{
    std::ifstream statm("/proc/self/statm");
    long totalPages = 0;
    long residentPages = 0;
    if (!(statm >> totalPages >> residentPages))
        return std::nullopt;
    const long pageBytes = sysconf(_SC_PAGESIZE);
    if (pageBytes <= 0)
        return std::nullopt;
    return residentPages * (pageBytes / 1024);
}

SessionHost::SessionHost(HeadlessHost& h, ReportWriter& r)
    : ForwardingHost(h)
    , headless(h)
    , report(r)
{
}

void SessionHost::Watch(Game& watched)
{
    game = &watched;
    screen = &watched.machine.Pixels();
    underBoxPlaces.reset();
}

void SessionHost::Present(const Frame& frame)
{
    // The machine presents before a wait whenever the screen has changed,
    // so between two presents the screen is as the first one left it.
    if (game) {
        // A watched game's screenshots and reports are taken from its
        // machine's own frame, never from the headless host's copy, so the
        // copy (some hundred thousand presents in thirty games) is skipped.
        WatchScreen();
        return;
    }
    headless.Present(frame);
}

void SessionHost::PlaySound(const SoundEvent& sound)
{
    // Written down at once rather than logged by the headless host, so a
    // run of many games keeps no sound in memory.
    report.AddSound(sound);
}

void SessionHost::WatchScreen()
{
    if (ResultBoxShown(game->machine)) {
        if (!resultBoxSeen && ScreenText(game->machine, 12, 36, 9) == "GAME OVER") {
            resultBoxSeen = true;
            RecordGame();
        }
        return;
    }
    resultBoxSeen = false;
    static_assert(BoxColumns == BoxLastColumn - BoxFirstColumn + 1 && BoxRows == BoxLastRow - BoxFirstRow + 1);
    if (!underBoxPlaces) {
        // Before the coordinate tables are filled there is no board to read.
        if (game->ColumnX[1] == 0)
            return;
        // The tables are filled at start-up, all at once, and never change
        // afterwards, so the places of the sample points are worked out at
        // the first present that finds them filled.
        BoxPlaces places;
        for (std::size_t i = 0; i < BoxRows; ++i) {
            places.rowStart[i]
                = static_cast<std::uint32_t>((RowEdge(*game, BoxFirstRow + static_cast<int>(i)) + 1) * ScreenWidth);
        }
        for (std::size_t i = 0; i < BoxColumns; ++i)
            places.x[i] = static_cast<std::uint32_t>(ColumnEdge(*game, BoxFirstColumn + static_cast<int>(i)) + 1);
        underBoxPlaces = places;
    }
    // This runs at every change of the screen, so the sample points are
    // read straight from its pixels, each stored as it is read: the places
    // are taken into locals first, since a byte's store may alias them; the
    // letters are made only when a game ends.
    const BoxPlaces places = *underBoxPlaces;
    const std::uint8_t* const pixels = screen->data();
    std::uint8_t* cell = underBox.data();
    for (const std::uint32_t rowStart : places.rowStart) {
        const std::uint8_t* const line = pixels + rowStart;
        for (const std::uint32_t x : places.x)
            *cell++ = line[x];
    }
}

void SessionHost::RecordGame()
{
    const Machine& machine = game->machine;
    GameRecord record;
    record.tick = headless.Ticks();
    if (const std::optional<ScoreCounts> counts = ReadScoreLine(ScreenText(machine, 2, 5, 28))) {
        record.humanScore = counts->humanScore;
        record.computerScore = counts->computerScore;
    }
    // Columns 28..53 lie wholly inside the box's edge.
    record.result = std::string(TrimBlanks(ScreenText(machine, 14, 28, 26)));
    record.GridPattern = game->GridPattern;
    record.board = BoardLetters(*game);
    for (int row = BoxFirstRow; row <= BoxLastRow; ++row) {
        for (int column = BoxFirstColumn; column <= BoxLastColumn; ++column) {
            record.board[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)]
                = LetterOfColour(underBox[static_cast<std::size_t>(row - BoxFirstRow) * BoxColumns
                    + static_cast<std::size_t>(column - BoxFirstColumn)]);
        }
    }
    record.residentKb = ResidentKb();
    report.AddGame(record);
    ++gamesPlayed;
    lastGame = std::move(record);
}

} // namespace zorvano
