// Filling a region up to a border colour. A scanline fill with an explicit
// stack of seeds: whole-screen regions cost no recursion depth, and marking
// every visited pixel lets the fill run through pixels that already have the
// paint colour (they are painted over, not a border) without looping.
#include "machine/machine.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace zorvano {

namespace {

    // Each pixel is pushed at most once from the row above and once from the
    // row below, so the stack never holds more than two seeds a pixel.
    class ScanlineFill {
    public:
        ScanlineFill(PixelArray& screen, int paintColour, int borderColour)
            : pixels(screen)
            , paint(static_cast<std::uint8_t>(paintColour & 15))
            , border(static_cast<std::uint8_t>(borderColour & 15))
        {
        }

        void Run(int x, int y)
        {
            ClearVisitedRow(y);
            seeds.push_back(y * ScreenWidth + x);
            while (!seeds.empty()) {
                int seed = seeds.back();
                seeds.pop_back();
                if (visited[static_cast<std::size_t>(seed)] == 0)
                    FillSpan(seed % ScreenWidth, seed / ScreenWidth);
            }
        }

    private:
        PixelArray& pixels;
        std::uint8_t paint = 0;
        std::uint8_t border = 0;
        // A byte a pixel rather than a bit: it is read at every step of the
        // fill. A row of it is cleared when the fill first comes near it
        // (its own row or the next one up or down), before anything reads
        // it: the game fills boxes a few dozen rows high, not the screen.
        // Left uninitialised by new[] without braces (the page's C++ library
        // has no make_unique_for_overwrite).
        std::unique_ptr<std::uint8_t[]> visited { new std::uint8_t[pixels.size()] };
        std::array<bool, ScreenHeight> visitedRowCleared {};
        std::vector<int> seeds;

        void ClearVisitedRow(int y)
        {
            if (visitedRowCleared[static_cast<std::size_t>(y)])
                return;
            std::memset(&visited[static_cast<std::size_t>(y * ScreenWidth)], 0, ScreenWidth);
            visitedRowCleared[static_cast<std::size_t>(y)] = true;
        }

        // Every span the fill paints is a whole run of non-border pixels of
        // its row: a seed is never visited, so by induction no pixel of its
        // run is, and the span reaches from border to border (or the screen's
        // edges). So the visited marks of a run are all set or all clear, and
        // a run is told by its first pixel: the span is found by looking for
        // the border colour alone, and a neighbouring row's runs are pushed
        // once each. Where the paint is the border colour, painted runs read
        // as border and are skipped, as their marks would have them skipped.
        void FillSpan(int x, int y)
        {
            const auto rowStart = static_cast<std::size_t>(y * ScreenWidth);
            const std::uint8_t* const row = pixels.data() + rowStart;
            int left = x;
            while (left > 0 && row[left - 1] != border)
                --left;
            const int right = EndOfRun(row, x, ScreenWidth - 1);
            const auto count = static_cast<std::size_t>(right - left + 1);
            std::memset(&visited[rowStart + static_cast<std::size_t>(left)], 1, count);
            std::memset(pixels.data() + rowStart + left, paint, count);
            if (y > 0) {
                ClearVisitedRow(y - 1);
                PushRuns(left, right, y - 1);
            }
            if (y < ScreenHeight - 1) {
                ClearVisitedRow(y + 1);
                PushRuns(left, right, y + 1);
            }
        }

        // The last column, at most last, of the non-border run that column
        // from (not a border pixel) begins.
        [[nodiscard]] int EndOfRun(const std::uint8_t* row, int from, int last) const
        {
            const void* found = std::memchr(row + from, border, static_cast<std::size_t>(last - from + 1));
            return found == nullptr ? last : static_cast<int>(static_cast<const std::uint8_t*>(found) - row) - 1;
        }

        // One seed for each run of row y, between left and right, that is
        // neither border nor visited, at its first pixel in that stretch.
        void PushRuns(int left, int right, int y)
        {
            const auto rowStart = static_cast<std::size_t>(y * ScreenWidth);
            const std::uint8_t* const row = pixels.data() + rowStart;
            int column = left;
            while (column <= right) {
                while (column <= right && row[column] == border)
                    ++column;
                if (column > right)
                    break;
                if (visited[rowStart + static_cast<std::size_t>(column)] == 0)
                    seeds.push_back(y * ScreenWidth + column);
                column = EndOfRun(row, column, right) + 2;
            }
        }
    };

} // namespace

void Machine::FloodFill(int x, int y, int paintColour, int borderColour)
{
    if (ReadPixel(x, y) < 0 || ReadPixel(x, y) == (borderColour & 15))
        return;
    ScanlineFill(pixels, paintColour, borderColour).Run(x, y);
    screenChanged = true;
}

} // namespace zorvano
