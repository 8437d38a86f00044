// The window's screenshot (see screenshot.hpp): the picture composed as
// the window composes it, enlarged by nearest neighbour, encoded by libpng.
#include "hosts/common/screenshot.hpp"

#include "hosts/common/picture.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <png.h>
#include <string_view>

namespace zorvano {

namespace {

    constexpr std::string_view NamePrefix = "zorvano-";
    constexpr std::string_view NameSuffix = ".png";

    // The picture pixel under the centre of output pixel `at` of `shown`.
    int SourceOf(int at, int shown, int native)
    {
        return static_cast<int>((2LL * at + 1) * native / (2LL * shown));
    }

} // namespace

std::vector<std::uint8_t> ScreenshotRgb(const Frame& frame, bool blinkOn)
{
    std::vector<std::uint32_t> picture;
    if (frame.mode == ScreenMode::Graphics && frame.pixels != nullptr)
        ComposeGraphics(*frame.pixels, frame.palette, picture);
    else if (frame.mode == ScreenMode::Text && frame.cells != nullptr)
        ComposeText(*frame.cells, blinkOn, picture);
    else
        return {};
    const PictureSize size = PictureSizeOf(frame.mode);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(ScreenshotWidth) * ScreenshotHeight * 3);
    std::uint8_t* out = rgb.data();
    for (int y = 0; y < ScreenshotHeight; ++y) {
        const std::uint32_t* row
            = &picture[static_cast<std::size_t>(SourceOf(y, ScreenshotHeight, size.height)) * size.width];
        for (int x = 0; x < ScreenshotWidth; ++x) {
            const std::uint32_t argb = row[SourceOf(x, ScreenshotWidth, size.width)];
            *out++ = static_cast<std::uint8_t>(argb >> 16U);
            *out++ = static_cast<std::uint8_t>(argb >> 8U);
            *out++ = static_cast<std::uint8_t>(argb);
        }
    }
    return rgb;
}

std::optional<std::string> ScreenshotPng(const Frame& frame, bool blinkOn)
{
    const std::vector<std::uint8_t> rgb = ScreenshotRgb(frame, blinkOn);
    if (rgb.empty())
        return std::nullopt;
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = ScreenshotWidth;
    png.height = ScreenshotHeight;
    png.format = PNG_FORMAT_RGB;
    // The game waits while the picture is encoded: quick rather than small
    // (a few milliseconds for the picture's long runs of one colour).
    png.flags = PNG_IMAGE_FLAG_FAST;
    // Room for the largest PNG the image can make, so one pass encodes it.
    std::string encoded(PNG_IMAGE_PNG_SIZE_MAX(png), '\0');
    png_alloc_size_t size = encoded.size();
    const int made = png_image_write_to_memory(&png, encoded.data(), &size, 0, rgb.data(), 0, nullptr);
    png_image_free(&png);
    if (made == 0)
        return std::nullopt;
    encoded.resize(size);
    return encoded;
}

std::string NextScreenshotName(const std::vector<std::string>& names)
{
    long long highest = 0;
    for (const std::string& name : names) {
        std::string_view rest = name;
        if (!rest.starts_with(NamePrefix) || !rest.ends_with(NameSuffix))
            continue;
        rest = rest.substr(NamePrefix.size(), rest.size() - NamePrefix.size() - NameSuffix.size());
        long long number = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        if (error == std::errc {} && end == rest.data() + rest.size() && !rest.empty() && number > 0)
            highest = std::max(highest, number);
    }
    char number[24];
    std::snprintf(number, sizeof number, "%04lld", highest + 1);
    return std::string(NamePrefix) + number + std::string(NameSuffix);
}

} // namespace zorvano
