// desktop_images: the pictures a desktop shows for the installed game, drawn
// at build time from the game's own pixels.
//
//   desktop_images icon SIZE OUT.png                 a SIZE x SIZE icon
//   desktop_images scale WIDTH HEIGHT IN.png OUT.png  a picture resized
//
// The icon is four cells of the board, red and white pieces crosswise, built
// by the same start-up steps the game takes and scaled up without blur.
// Scaling serves the screenshot: zorvano-headless writes the 640 x 200
// screen pixel for pixel, and a desktop shows it at 4:3, as the window does.
#include "board/cells.hpp"
#include "board/game.hpp"
#include "hosts/headless/headless_host.hpp"
#include "machine/machine.hpp"

#include <cstdint>
#include <iostream>
#include <optional>
#include <png.h>
#include <string>
#include <vector>

namespace {

using zorvano::Rgb;

// Three bytes a pixel, row by row.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    RgbImage(int columns, int rows)
        : width(columns)
        , height(rows)
        , bytes(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) * 3)
    {
    }
    [[nodiscard]] std::size_t At(int x, int y) const
    {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    }
    [[nodiscard]] Rgb Get(int x, int y) const
    {
        const std::size_t at = At(x, y);
        return { bytes[at], bytes[at + 1], bytes[at + 2] };
    }
    void Set(int x, int y, Rgb colour)
    {
        const std::size_t at = At(x, y);
        bytes[at] = colour.red;
        bytes[at + 1] = colour.green;
        bytes[at + 2] = colour.blue;
    }
};

// Nearest neighbour: output pixel (u, v) shows source pixel (u * w / W,
// v * h / H). The last row and column show the source's last, so the frame
// line that closes the cells on the right and at the bottom is never lost
// when the source is wider than the picture.
RgbImage Scaled(const RgbImage& source, int width, int height)
{
    const auto from = [](int at, int to, int size) { return at == to - 1 ? size - 1 : at * size / to; };
    RgbImage scaled(width, height);
    for (int v = 0; v < height; ++v) {
        for (int u = 0; u < width; ++u)
            scaled.Set(u, v, source.Get(from(u, width, source.width), from(v, height, source.height)));
    }
    return scaled;
}

// The screen from the top-left corner of cell (1, 1) to the bottom-right
// corner of cell (2, 2), frame lines included, after start-up has built the
// cell images and the four cells are laid out red, white / white, red.
RgbImage FourCells()
{
    zorvano::HeadlessHost host;
    zorvano::Machine machine(host);
    zorvano::Game game(machine);
    // Start-up's own order: the graphics screen, colour 13 on blue, then the
    // cell images in two halves.
    machine.SetGraphicsScreen();
    machine.SetColours(13, 1);
    machine.ClearScreen();
    zorvano::BuildBlankAndBlockedImages(game);
    zorvano::BuildBoardAndPieceImages(game);
    using zorvano::Mover;
    zorvano::PutCell(game, 1, 1, zorvano::PieceImage(game, Mover::Red));
    zorvano::PutCell(game, 2, 1, zorvano::PieceImage(game, Mover::White));
    zorvano::PutCell(game, 1, 2, zorvano::PieceImage(game, Mover::White));
    zorvano::PutCell(game, 2, 2, zorvano::PieceImage(game, Mover::Red));

    const int left = zorvano::ColumnEdge(game, 1);
    const int top = zorvano::RowEdge(game, 1);
    const int right = zorvano::ColumnEdge(game, 3);
    const int bottom = zorvano::RowEdge(game, 3);
    RgbImage cells(right - left + 1, bottom - top + 1);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x)
            cells.Set(x - left, y - top, machine.Palette()[static_cast<std::size_t>(machine.ReadPixel(x, y) & 0x0F)]);
    }
    return cells;
}

bool Write(const RgbImage& image, const std::string& file)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    const int written = png_image_write_to_file(&png, file.c_str(), 0, image.bytes.data(), 0, nullptr);
    png_image_free(&png);
    if (written == 0)
        std::cerr << "desktop_images: " << file << ": cannot write\n";
    return written != 0;
}

std::optional<RgbImage> Read(const std::string& file)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, file.c_str()) == 0) {
        std::cerr << "desktop_images: " << file << ": " << png.message << '\n';
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGB;
    RgbImage image(static_cast<int>(png.width), static_cast<int>(png.height));
    const int read = png_image_finish_read(&png, nullptr, image.bytes.data(), 0, nullptr);
    png_image_free(&png);
    if (read == 0) {
        std::cerr << "desktop_images: " << file << ": cannot read\n";
        return std::nullopt;
    }
    return image;
}

// A side of a picture in pixels, 16..4096; nothing (after saying so) else.
std::optional<int> ReadSize(const std::string& text)
{
    try {
        std::size_t used = 0;
        const int size = std::stoi(text, &used);
        if (used == text.size() && size >= 16 && size <= 4096)
            return size;
    } catch (const std::exception&) {
    }
    std::cerr << "desktop_images: size '" << text << "' is not 16..4096\n";
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 3 && arguments[0] == "icon") {
        const std::optional<int> size = ReadSize(arguments[1]);
        if (!size)
            return 2;
        return Write(Scaled(FourCells(), *size, *size), arguments[2]) ? 0 : 1;
    }
    if (arguments.size() == 5 && arguments[0] == "scale") {
        const std::optional<int> width = ReadSize(arguments[1]);
        const std::optional<int> height = ReadSize(arguments[2]);
        if (!width || !height)
            return 2;
        const std::optional<RgbImage> picture = Read(arguments[3]);
        if (!picture)
            return 1;
        return Write(Scaled(*picture, *width, *height), arguments[4]) ? 0 : 1;
    }
    std::cerr << "usage: desktop_images icon SIZE OUT.png\n"
                 "       desktop_images scale WIDTH HEIGHT IN.png OUT.png\n";
    return 2;
}
