// The window's screenshot (see screenshot.hpp): the picture composed as
// the window composes it, enlarged by nearest neighbour, encoded as every
// PNG of the hosts is.
#include "hosts/common/screenshot.hpp"

#include "hosts/common/picture.hpp"
#include "hosts/common/png.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace zorvano {

namespace {

    constexpr std::string_view NamePrefix = "zorvano-";
    constexpr std::string_view NameSuffix = ".png";

    // The picture pixel under the centre of output pixel `at` of `shown`.
    int SourceOf(int at, int shown, int native)
    {
        // This is floor((at + 0.5) * native / shown) in whole numbers, kept in 64 bits. With 200
        // rows shown as 960, row 4 gives 1800 / 1920 = 0 and row 5 gives 2200 / 1920 = 1; the
        // last, 959, gives 199, so the result stays below native.
        return static_cast<int>((2LL * at + 1) * native / (2LL * shown));
    }

} // namespace

std::vector<std::uint8_t> ScreenshotRgb(const Frame& frame, bool blinkOn, MarkFilter shown)
{
    std::vector<std::uint32_t> picture;
    if (!ComposeFrame(frame, blinkOn, picture))
        return {};
    const PictureSize size = PictureSizeOf(frame.mode);
    std::vector<std::uint32_t> enlarged(static_cast<std::size_t>(ScreenshotWidth) * ScreenshotHeight);
    std::uint32_t* to = enlarged.data();
    for (int y = 0; y < ScreenshotHeight; ++y) {
        const std::uint32_t* row
            = &picture[static_cast<std::size_t>(SourceOf(y, ScreenshotHeight, size.height)) * size.width];
        for (int x = 0; x < ScreenshotWidth; ++x)
            *to++ = row[SourceOf(x, ScreenshotWidth, size.width)];
    }
    // Marks go on after the enlargement, so that their lines are drawn at the output's resolution.
    // The view is the whole image, and the text screen takes none.
    if (frame.marks != nullptr && frame.mode == ScreenMode::Graphics)
        DrawMarks(*frame.marks, shown, { 0, 0, ScreenshotWidth, ScreenshotHeight }, enlarged, ScreenshotWidth,
            ScreenshotHeight);
    std::vector<std::uint8_t> rgb(enlarged.size() * 3);
    std::uint8_t* out = rgb.data();
    for (const std::uint32_t argb : enlarged) {
        *out++ = static_cast<std::uint8_t>(argb >> 16U);
        *out++ = static_cast<std::uint8_t>(argb >> 8U);
        *out++ = static_cast<std::uint8_t>(argb);
    }
    return rgb;
}

std::optional<std::string> ScreenshotPng(const Frame& frame, bool blinkOn, MarkFilter shown)
{
    const std::vector<std::uint8_t> rgb = ScreenshotRgb(frame, blinkOn, shown);
    // Empty bytes mean that ComposeFrame found no picture for the mode.
    if (rgb.empty())
        return std::nullopt;
    return EncodePng(rgb, ScreenshotWidth, ScreenshotHeight);
}

std::string NextScreenshotName(const std::vector<std::string>& names)
{
    long long highest = 0;
    for (const std::string& name : names) {
        std::string_view rest = name;
        if (!rest.starts_with(NamePrefix) || !rest.ends_with(NameSuffix))
            continue;
        // The prefix holds no '.', with which the suffix begins, so the two cannot overlap in a
        // short name and this length cannot wrap below zero.
        rest = rest.substr(NamePrefix.size(), rest.size() - NamePrefix.size() - NameSuffix.size());
        long long number = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        // The whole middle must be one positive number: "12b", an empty middle and a value too
        // large for long long are all passed over.
        if (error == std::errc {} && end == rest.data() + rest.size() && !rest.empty() && number > 0)
            highest = std::max(highest, number);
    }
    char number[24];
    // Gaps are not filled: after 0001 and 0007 comes 0008. Past 9999 the number simply grows to
    // five digits.
    std::snprintf(number, sizeof number, "%04lld", highest + 1);
    return std::string(NamePrefix) + number + std::string(NameSuffix);
}

} // namespace zorvano
