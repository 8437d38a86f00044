// The hosts' PNG encoder (see png.hpp), made with libpng's simplified writer.
#include "hosts/common/png.hpp"

#include <png.h>

namespace zorvano {

std::optional<std::string> EncodePng(std::span<const std::uint8_t> rgb, int width, int height)
{
    if (width <= 0 || height <= 0
        || rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        return std::nullopt;
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGB;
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

std::optional<std::string> EncodePng(const std::vector<std::uint32_t>& picture, PictureSize size)
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve(picture.size() * 3);
    for (const std::uint32_t argb : picture) {
        rgb.push_back(static_cast<std::uint8_t>(argb >> 16U));
        rgb.push_back(static_cast<std::uint8_t>(argb >> 8U));
        rgb.push_back(static_cast<std::uint8_t>(argb));
    }
    return EncodePng(rgb, size.width, size.height);
}

} // namespace zorvano
