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
        std::unique_ptr<std::uint8_t[]> visited = std::make_unique_for_overwrite<std::uint8_t[]>(pixels.size());
        std::array<bool, ScreenHeight> visitedRowCleared {};
        std::vector<int> seeds;

        void ClearVisitedRow(int y)
        {
            if (visitedRowCleared[static_cast<std::size_t>(y)])
                return;
            std::memset(&visited[static_cast<std::size_t>(y * ScreenWidth)], 0, ScreenWidth);
            visitedRowCleared[static_cast<std::size_t>(y)] = true;
        }

        [[nodiscard]] bool Open(int x, int y) const
        {
            auto at = static_cast<std::size_t>(y * ScreenWidth + x);
            return visited[at] == 0 && pixels[at] != border;
        }

        void FillSpan(int x, int y)
        {
            int left = x;
            while (left > 0 && Open(left - 1, y))
                --left;
            int right = x;
            while (right < ScreenWidth - 1 && Open(right + 1, y))
                ++right;
            for (int column = left; column <= right; ++column) {
                auto at = static_cast<std::size_t>(y * ScreenWidth + column);
                visited[at] = 1;
                pixels[at] = paint;
            }
            if (y > 0) {
                ClearVisitedRow(y - 1);
                PushRuns(left, right, y - 1);
            }
            if (y < ScreenHeight - 1) {
                ClearVisitedRow(y + 1);
                PushRuns(left, right, y + 1);
            }
        }

        // One seed for each run of open pixels of row y between left and right.
        void PushRuns(int left, int right, int y)
        {
            bool inRun = false;
            for (int column = left; column <= right; ++column) {
                bool open = Open(column, y);
                if (open && !inRun)
                    seeds.push_back(y * ScreenWidth + column);
                inRun = open;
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
