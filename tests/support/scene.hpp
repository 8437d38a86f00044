// The shared test fixture: a headless machine and a game on it, with the
// helpers a test needs to lay out a position and read what a player sees.
#pragma once

#include "board/game.hpp"
#include "hosts/headless/headless_host.hpp"
#include "machine/machine.hpp"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zorvano::test {

// A folder of its own for a test's files, removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

// The file's whole bytes; empty when it cannot be read.
[[nodiscard]] std::string FileBytes(const std::filesystem::path& file);
// Writes the file with exactly these bytes.
void PutFile(const std::filesystem::path& file, std::string_view bytes);

struct Scene {
    explicit Scene(HeadlessHost::Options options = {});

    HeadlessHost host;
    Machine machine;
    Game game;

    // What start-up leaves, without the title: the graphics screen in colour
    // 13 on blue, the cell images and coordinate tables built, the empty
    // board with its edge lines.
    void BuildBoard();
    // Draws a position (14 strings of 23 letters, row 1 first) over the
    // empty board: W, R, B and L; anything else leaves the cell blank.
    void LayOut(const std::array<std::string, 14>& rows);
    // The board as 14 strings of 23 letters read from the screen.
    [[nodiscard]] std::array<std::string, 14> Letters();
    // Text row 1..25 as 80 characters read back from the screen; a cell that
    // matches no glyph reads as '?'.
    [[nodiscard]] std::string TextRow(int row) const;
    // The tones heard (bells left out), as {frequency, duration} pairs.
    struct Tone {
        int frequencyHz = 0;
        double durationTicks = 0.0;
        friend bool operator==(const Tone&, const Tone&) = default;
    };
    [[nodiscard]] std::vector<Tone> Tones() const;
    [[nodiscard]] int Bells() const;
};

// A board of 14 rows of 23 blanks, to be edited by a test.
[[nodiscard]] std::array<std::string, 14> BlankRows();

} // namespace zorvano::test
