// Helpers for scenes of the two turns: positions written as letters, the
// cursor box found on the screen, and a look at the screen at every tick.
#pragma once

#include "board/board_rows.hpp"
#include "opponent/computer_turn.hpp"
#include "support/scene.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zorvano::test {

using Rows = BoardLetterRows;

struct Cell {
    int column = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

inline void PrintTo(const Cell& cell, std::ostream* out)
{
    *out << "(" << cell.column << ", " << cell.row << ")";
}

inline void Put(Rows& rows, int column, int row, char letter)
{
    rows.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1)) = letter;
}

// Letters written rightwards from (column, row).
inline void Write(Rows& rows, int column, int row, std::string_view letters)
{
    for (const char letter : letters)
        Put(rows, column++, row, letter);
}

inline char LetterAt(const Rows& rows, int column, int row)
{
    return rows.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
}

inline int X(const Scene& scene, int column)
{
    return scene.game.ColumnX.at(static_cast<std::size_t>(column));
}
inline int Y(const Scene& scene, int row)
{
    return scene.game.RowY.at(static_cast<std::size_t>(row));
}

// The position drawn on the board as a new game leaves it: grid 5, the
// computer's weights built for it, the human able to move, the sounds so far
// forgotten. The cursor, the turn and the snapshot are the test's to set.
inline void LayOutGame(Scene& scene, const Rows& rows)
{
    scene.BuildBoard();
    scene.LayOut(rows);
    scene.game.GridPattern = 5;
    BuildCellWeights(scene.game);
    scene.game.humanCanMove = 1;
    scene.host.ClearSounds();
}

inline HeadlessHost::Options WithMouse()
{
    return { .mouseButtons = 2 };
}

// Cells with the light-red cursor box on them, found at two opposite corners.
inline std::vector<Cell> CellsWithBox(const Scene& scene)
{
    std::vector<Cell> cells;
    for (int column = 1; column <= 23; ++column) {
        for (int row = 1; row <= 14; ++row) {
            if (scene.machine.ReadPixel(X(scene, column) + 2, Y(scene, row) + 2) == 12
                && scene.machine.ReadPixel(X(scene, column + 1) - 3, Y(scene, row + 1) - 2) == 12)
                cells.push_back({ column, row });
        }
    }
    return cells;
}

// Lets the test look at the screen at every tick of the next `ticks`; the
// looks interrupt the program's pauses and leave its course alone.
inline void LookEveryTick(Scene& scene, std::uint64_t ticks, const std::function<void()>& look)
{
    const std::uint64_t now = scene.host.Ticks();
    for (std::uint64_t tick = now + 1; tick <= now + ticks; ++tick)
        scene.host.Add({ .atTick = tick, .action = look });
}

// What was seen, with consecutive repeats dropped.
template <typename T> std::vector<T> Runs(const std::vector<T>& seen)
{
    std::vector<T> runs;
    for (const T& value : seen) {
        if (runs.empty() || !(runs.back() == value))
            runs.push_back(value);
    }
    return runs;
}

inline int TonesOf(const Scene& scene, int frequencyHz)
{
    const auto tones = scene.Tones();
    return static_cast<int>(std::count_if(
        tones.begin(), tones.end(), [&](const Scene::Tone& tone) { return tone.frequencyHz == frequencyHz; }));
}

} // namespace zorvano::test
