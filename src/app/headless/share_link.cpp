// The replay link (see share_link.hpp), compressed with zlib's raw deflate,
// which the browser's DecompressionStream("deflate-raw") reads.
#include "app/headless/share_link.hpp"

#include <array>
#include <cstdint>
#include <new>
#include <zlib.h>

namespace zorvano {

namespace {

    std::string RawDeflate(std::string_view text)
    {
        z_stream stream {};
        // windowBits -15: the deflate data alone, no zlib header or trailer.
        if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
        std::string packed(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
        // The cast is needed because next_in may be declared non-const; deflate only reads the
        // input.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream.avail_in = static_cast<uInt>(text.size());
        stream.next_out = reinterpret_cast<Bytef*>(packed.data());
        stream.avail_out = static_cast<uInt>(packed.size());
        // deflateBound leaves room for all of it: one call finishes.
        const int result = deflate(&stream, Z_FINISH);
        // Cuts off the unused tail of the bound-sized buffer, whose zero bytes would otherwise be
        // encoded into the link.
        packed.resize(stream.total_out);
        // Freed before the result is tested, so the throw below leaves no zlib state allocated.
        deflateEnd(&stream);
        if (result != Z_STREAM_END)
            throw std::bad_alloc();
        return packed;
    }

    std::string Base64Url(std::string_view bytes)
    {
        static constexpr std::string_view Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        std::string text;
        // The length without padding, rounded up: 4 bytes give 18 / 3 = 6 digits.
        text.reserve((bytes.size() * 4 + 2) / 3);
        std::uint32_t bits = 0;
        int count = 0;
        for (const char byte : bytes) {
            // Without the unsigned cast, a byte from 0x80 up would sign-extend over the bits still
            // waiting. Used bits stay above count, and the mask drops them.
            bits = (bits << 8) | static_cast<unsigned char>(byte);
            count += 8;
            while (count >= 6) {
                count -= 6;
                text += Digits[(bits >> count) & 63];
            }
        }
        // The 2 or 4 bits left over are filled with zeros on the right: the single byte 0xFF gives
        // 63, then 48, so "_w".
        if (count > 0)
            text += Digits[(bits << (6 - count)) & 63];
        return text;
    }

} // namespace

std::string ReplayFragment(std::string_view recording)
{
    return "#replay=" + Base64Url(RawDeflate(recording));
}

std::string ReplayLink(std::string_view recording)
{
    return "index.html" + ReplayFragment(recording);
}

} // namespace zorvano
