// Screenshots of the headless host: a frame written as a PNG file, the
// graphics screen pixel for pixel through its palette, the text screen in
// the 8 x 16 font a colour monitor showed it in.
//
// The mouse pointer is left out on purpose: a screenshot shows the game's
// own pixels, which is what the tests compare.
//
// The PNG is made in memory and put in place by the same whole-file replace
// as the game's files: libpng writing to a file removes it when the write
// fails, and would take an earlier screenshot, or whatever else was at the
// path, with it.
#include "hosts/common/folder_files.hpp"
#include "hosts/headless/headless_host.hpp"
#include "machine/font/font.hpp"

#include <cstdint>
#include <png.h>
#include <vector>

namespace zorvano {

namespace {

    constexpr int GlyphHeight = 16;
    constexpr int TextScreenHeight = TextRows * GlyphHeight;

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
        void Set(int x, int y, Rgb colour)
        {
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3;
            bytes[at] = colour.red;
            bytes[at + 1] = colour.green;
            bytes[at + 2] = colour.blue;
        }
    };

    RgbImage GraphicsImage(const Frame& frame)
    {
        RgbImage image(ScreenWidth, ScreenHeight);
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                const std::uint8_t index = (*frame.pixels)[static_cast<std::size_t>(y * ScreenWidth + x)];
                image.Set(x, y, frame.palette[index & 0x0F]);
            }
        }
        return image;
    }

    void DrawTextCell(RgbImage& image, int row, int column, TextCell cell)
    {
        // Blinking text is drawn in its visible phase.
        const Rgb foreground = StandardPalette[cell.attribute & 0x0F];
        const Rgb background = StandardPalette[(cell.attribute >> 4) & 0x07];
        const Glyph8x16& glyph = Font8x16()[cell.character];
        for (int line = 0; line < GlyphHeight; ++line) {
            for (int bit = 0; bit < 8; ++bit) {
                const bool on = (glyph[static_cast<std::size_t>(line)] & (0x80 >> bit)) != 0;
                image.Set(column * 8 + bit, row * GlyphHeight + line, on ? foreground : background);
            }
        }
    }

    RgbImage TextImage(const Frame& frame)
    {
        RgbImage image(ScreenWidth, TextScreenHeight);
        for (int row = 0; row < TextRows; ++row) {
            for (int column = 0; column < TextColumns; ++column)
                DrawTextCell(image, row, column, (*frame.cells)[static_cast<std::size_t>(row * TextColumns + column)]);
        }
        return image;
    }

} // namespace

bool HeadlessHost::WritePng(const Frame& frame, const std::filesystem::path& file)
{
    const bool text = frame.mode == ScreenMode::Text;
    if ((text && frame.cells == nullptr) || (!text && frame.pixels == nullptr))
        return false;
    RgbImage rgb = text ? TextImage(frame) : GraphicsImage(frame);

    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(rgb.width);
    png.height = static_cast<png_uint_32>(rgb.height);
    png.format = PNG_FORMAT_RGB;
    // Room for the largest PNG the image can make, so one pass encodes it.
    std::vector<std::uint8_t> encoded(PNG_IMAGE_PNG_SIZE_MAX(png));
    png_alloc_size_t size = encoded.size();
    const int made = png_image_write_to_memory(&png, encoded.data(), &size, 0, rgb.bytes.data(), 0, nullptr);
    png_image_free(&png);
    return made != 0 && ReplaceFileAt(file, std::string_view(reinterpret_cast<const char*>(encoded.data()), size));
}

} // namespace zorvano
