// Helpers shared by the flow tests: scripting keys, filming the text rows a
// player sees while the game pauses, and reading colours and cells.
#pragma once

#include "board/cells.hpp"
#include "hosts/headless/headless_host.hpp"
#include "machine/host.hpp"
#include "support/scene.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zorvano::test {

// Options for a scene whose clock starts at 12:00:<second> on the 15th of
// March 1990; the second steers every random draw of the run.
inline HeadlessHost::Options StartingAt(int second, int mouseButtons = 0, std::filesystem::path folder = ".")
{
    HeadlessHost::Options options;
    options.folder = std::move(folder);
    options.start = CalendarTime { 1990, 3, 15, 12, 0, second };
    options.mouseButtons = mouseButtons;
    return options;
}

inline KeyPress KeyOf(char character)
{
    std::optional<KeyPress> key = KeyForCharacter(character);
    return key.value_or(KeyPress {});
}

inline constexpr KeyPress EnterKey { 28 };
inline constexpr KeyPress EscapeKey { 1 };
inline constexpr KeyPress RightArrowKey { 77, true };

inline HostEvent KeyEvent(const KeyPress& key)
{
    HostEvent event;
    event.kind = HostEvent::Kind::Key;
    event.key = key;
    return event;
}

// Each character a key of its own, delivered at the program's next waits.
inline void Type(HeadlessHost& host, std::string_view keys)
{
    for (char character : keys)
        host.AddKey(KeyOf(character));
}

// Runs action when the virtual clock reaches tick, in the middle of whatever
// the game is doing then.
inline void AtTick(HeadlessHost& host, std::uint64_t tick, std::function<void()> action)
{
    HeadlessHost::ScriptedInput still;
    still.atTick = tick;
    still.action = std::move(action);
    host.Add(std::move(still));
}

// The text of rows, read at every tick of [fromTick, toTick] while the game
// runs; what a player would have seen at some moment of that stretch.
class Film {
public:
    Film(Scene& scene, std::uint64_t fromTick, std::uint64_t toTick, std::vector<int> rows)
    {
        for (std::uint64_t tick = fromTick; tick <= toTick; ++tick) {
            AtTick(scene.host, tick, [this, &scene, rows] {
                std::map<int, std::string> frame;
                for (int row : rows)
                    frame[row] = scene.TextRow(row);
                frames.push_back(std::move(frame));
            });
        }
    }
    Film(const Film&) = delete;
    Film& operator=(const Film&) = delete;

    // True when some frame showed every one of these texts at once, each
    // given as {row, column, text}.
    struct Text {
        int row = 0;
        int column = 0;
        std::string text;
    };
    [[nodiscard]] bool Showed(const std::vector<Text>& texts) const
    {
        for (const auto& frame : frames) {
            bool all = true;
            for (const Text& wanted : texts) {
                auto row = frame.find(wanted.row);
                all = all && row != frame.end()
                    && row->second.compare(static_cast<std::size_t>(wanted.column - 1), wanted.text.size(), wanted.text)
                        == 0;
            }
            if (all)
                return true;
        }
        return false;
    }
    [[nodiscard]] const std::vector<std::map<int, std::string>>& Frames() const { return frames; }

private:
    std::vector<std::map<int, std::string>> frames;
};

// The colours other than 0 in text cell (row, column): the colour its glyph
// is drawn in.
inline std::set<int> InkOf(const Machine& machine, int row, int column)
{
    std::set<int> colours;
    for (int y = 8 * (row - 1); y < 8 * row; ++y) {
        for (int x = 8 * (column - 1); x < 8 * column; ++x) {
            if (int colour = machine.ReadPixel(x, y); colour != 0)
                colours.insert(colour);
        }
    }
    return colours;
}

inline int CountLetter(const std::array<std::string, 14>& rows, char letter)
{
    int count = 0;
    for (const std::string& row : rows)
        count += static_cast<int>(std::count(row.begin(), row.end(), letter));
    return count;
}

// A board holding red and white pieces in reading order, the rest blank.
inline std::array<std::string, 14> PiecesBoard(int red, int white)
{
    std::array<std::string, 14> rows = BlankRows();
    int placed = 0;
    for (std::string& row : rows) {
        for (char& letter : row) {
            if (placed < red)
                letter = 'R';
            else if (placed < red + white)
                letter = 'W';
            ++placed;
        }
    }
    return rows;
}

} // namespace zorvano::test
