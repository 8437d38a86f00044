// Reads PSF console fonts: gzip via zlib, then the PSF1 or PSF2 header, the
// glyph bitmaps and the Unicode table. Every length is checked against the
// data before it is used, so a damaged file is reported rather than read past.
#include "machine/font/psf_reader.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <zlib.h>

namespace zorvano::font {

namespace {

    // Console fonts are a few kilobytes; anything that inflates beyond this
    // is not one, and stopping early keeps a hostile file from filling memory.
    constexpr std::size_t MaxInflatedBytes = 4 * 1024 * 1024;
    // Together with the side limit this bounds the sizes ParsePsf2 works with: a glyph of 64 x 64
    // takes 512 bytes, and 65536 of them 32 MiB, so its narrowing casts to int keep their values.
    constexpr int MaxGlyphs = 65536;
    constexpr int MaxGlyphSide = 64;

    constexpr std::array<std::uint8_t, 2> Psf1Magic { 0x36, 0x04 };
    constexpr std::array<std::uint8_t, 4> Psf2Magic { 0x72, 0xB5, 0x4A, 0x86 };
    constexpr std::size_t Psf2HeaderBytes = 32;

    constexpr std::uint8_t Psf1Has512Glyphs = 0x01;
    constexpr std::uint8_t Psf1HasTable = 0x02;
    constexpr std::uint8_t Psf1HasSequences = 0x04;
    constexpr std::uint16_t Psf1Separator = 0xFFFF;
    constexpr std::uint16_t Psf1SequenceStart = 0xFFFE;
    constexpr std::uint32_t Psf2HasTable = 0x01;
    // Neither 0xFF nor 0xFE occurs in UTF-8, so a single byte tells a marker from the start of a
    // character.
    constexpr std::uint8_t Psf2Separator = 0xFF;
    constexpr std::uint8_t Psf2SequenceStart = 0xFE;

    // The result holds either a font or an error: failures carry no font, and a successful parse
    // leaves the text empty.
    PsfReadResult Failure(std::string error)
    {
        return { std::nullopt, std::move(error) };
    }

    bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic)
    {
        return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
    }

    bool IsGzip(std::span<const std::uint8_t> bytes)
    {
        return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
    }

    // Inflates the whole input in memory, a chunk at a time. On failure it returns nothing and
    // puts the reason in error, which is left alone on success.
    std::optional<std::vector<std::uint8_t>> Inflate(std::span<const std::uint8_t> bytes, std::string& error)
    {
        z_stream stream {};
        // 16 + MAX_WBITS: expect a gzip wrapper, not a raw zlib stream.
        if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
            error = "cannot start zlib";
            return std::nullopt;
        }
        std::vector<std::uint8_t> output;
        std::array<std::uint8_t, 16384> chunk {};
        stream.next_in = const_cast<Bytef*>(bytes.data());
        stream.avail_in = static_cast<uInt>(bytes.size());
        int status = Z_OK;
        // Z_OK means there may be more to come. The stream's end, an error from zlib or the size
        // limit below ends the loop, and the status left over tells which it was.
        while (status == Z_OK) {
            stream.next_out = chunk.data();
            stream.avail_out = static_cast<uInt>(chunk.size());
            status = inflate(&stream, Z_NO_FLUSH);
            // avail_out is the room left over, so the difference is what this round wrote: 16000
            // bytes left of 16384 means 384 to append.
            auto produced = static_cast<std::ptrdiff_t>(chunk.size() - stream.avail_out);
            output.insert(output.end(), chunk.begin(), chunk.begin() + produced);
            // Tested after each chunk, so output passes the limit by less than one chunk. It
            // overrides even a stream that has just ended, so an oversized result is refused
            // whichever round it shows up in.
            if (output.size() > MaxInflatedBytes)
                status = Z_MEM_ERROR;
        }
        // Reached by every way out of the loop, so zlib's state is released on success and failure
        // alike.
        inflateEnd(&stream);
        if (status == Z_STREAM_END)
            return output;
        // Z_BUF_ERROR: no progress was possible, the input ended before the stream did.
        error = status == Z_MEM_ERROR ? "gzip data inflates beyond any console font"
            : status == Z_BUF_ERROR   ? "gzip data is truncated"
                                      : "gzip data is corrupt";
        return std::nullopt;
    }

    // Puts the number together byte by byte, so the result does not depend on the host's byte
    // order: 20 00 00 00 in hexadecimal gives 32. The caller must have checked that four bytes are
    // there from at on. Each byte is widened before its shift, so the top one cannot run into an
    // int's sign bit.
    std::uint32_t Little32(std::span<const std::uint8_t> bytes, std::size_t at)
    {
        return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8
            | static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    }

    // Copies count glyphs of glyphBytes each from the start of data, which
    // the caller has checked is long enough.
    std::vector<std::vector<std::uint8_t>> Glyphs(std::span<const std::uint8_t> data, int count, int glyphBytes)
    {
        std::vector<std::vector<std::uint8_t>> glyphs;
        glyphs.reserve(static_cast<std::size_t>(count));
        for (int index = 0; index < count; ++index) {
            // The index is widened before it is multiplied. With 16 bytes a glyph, glyph 65 starts
            // at byte 1040.
            auto first = data.begin() + static_cast<std::ptrdiff_t>(index) * glyphBytes;
            glyphs.emplace_back(first, first + glyphBytes);
        }
        return glyphs;
    }

    void Map(PsfFont& font, char32_t codePoint, int glyph)
    {
        // The first glyph a code point is listed for wins, as in the kernel.
        font.unicodeToGlyph.emplace(codePoint, glyph);
    }

    // PSF1 table: per glyph, 16-bit code points, then optional sequences
    // after 0xFFFE (combinations, not single characters), ended by 0xFFFF.
    bool ReadPsf1Table(std::span<const std::uint8_t> table, PsfFont& font)
    {
        // One position runs through the table for all glyphs. The entries carry no glyph number;
        // only the count of separators passed says which glyph an entry belongs to.
        std::size_t at = 0;
        for (int glyph = 0; glyph < static_cast<int>(font.glyphs.size()); ++glyph) {
            bool inSequences = false;
            while (true) {
                // Also catches a table that stops before the last glyph's separator, since each
                // glyph needs one.
                if (at + 2 > table.size())
                    return false;
                auto value = static_cast<std::uint16_t>(table[at] | table[at + 1] << 8);
                at += 2;
                if (value == Psf1Separator)
                    break;
                // Once set, this holds until the glyph's separator: later values are still read,
                // to find that separator, but not mapped.
                if (value == Psf1SequenceStart)
                    inSequences = true;
                else if (!inSequences)
                    Map(font, value, glyph);
            }
        }
        return true;
    }

    // Decodes one UTF-8 character at table[at], advancing at; nothing when
    // the bytes are not a well-formed character.
    std::optional<char32_t> DecodeUtf8(std::span<const std::uint8_t> table, std::size_t& at)
    {
        // The caller must have checked that at lies inside the table. The lead byte's top bits
        // give the number of bytes that follow; a continuation byte in this place matches no case
        // and gives -1.
        std::uint8_t lead = table[at];
        int extra = lead < 0x80     ? 0
            : (lead & 0xE0) == 0xC0 ? 1
            : (lead & 0xF0) == 0xE0 ? 2
            : (lead & 0xF8) == 0xF0 ? 3
                                    : -1;
        if (extra < 0 || at + 1 + static_cast<std::size_t>(extra) > table.size())
            return std::nullopt;
        // The mask keeps the lead's payload bits, fewer the longer the character. For C3 A9, extra
        // is 1 and the mask 0x1F, leaving 3; the loop then shifts that by six and adds 0x29, which
        // makes 0xE9.
        char32_t codePoint = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) {
            std::uint8_t next = table[at + static_cast<std::size_t>(i)];
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            codePoint = codePoint << 6 | (next & 0x3F);
        }
        // Moved only after every byte has passed, so a refused character leaves the position where
        // it was.
        at += 1 + static_cast<std::size_t>(extra);
        return codePoint;
    }

    // PSF2 table: per glyph, UTF-8 characters, then optional sequences after
    // 0xFE, ended by 0xFF.
    bool ReadPsf2Table(std::span<const std::uint8_t> table, PsfFont& font, std::string& error)
    {
        std::size_t at = 0;
        for (int glyph = 0; glyph < static_cast<int>(font.glyphs.size()); ++glyph) {
            bool inSequences = false;
            while (true) {
                if (at >= table.size()) {
                    error = "Unicode table is truncated";
                    return false;
                }
                std::uint8_t byte = table[at];
                // Markers must be tested before decoding, as DecodeUtf8 would refuse both as
                // malformed.
                if (byte == Psf2Separator) {
                    ++at;
                    break;
                }
                if (byte == Psf2SequenceStart) {
                    ++at;
                    inSequences = true;
                    continue;
                }
                // Characters inside sequences are decoded too, although they are not mapped: that
                // is how the position gets past them, and malformed ones still fail the font.
                std::optional<char32_t> codePoint = DecodeUtf8(table, at);
                if (!codePoint) {
                    error = "Unicode table holds malformed UTF-8";
                    return false;
                }
                if (!inSequences)
                    Map(font, *codePoint, glyph);
            }
        }
        return true;
    }

    // The header is four bytes: two of magic, the mode and the height. Glyphs are always 8 pixels
    // wide, one byte a row, so the height is also the size of a glyph in bytes.
    PsfReadResult ParsePsf1(std::span<const std::uint8_t> bytes)
    {
        if (bytes.size() < 4)
            return Failure("PSF1 header is truncated");
        std::uint8_t mode = bytes[2];
        int height = bytes[3];
        if (height == 0)
            return Failure("PSF1 header gives glyphs of height 0");
        PsfFont font;
        font.width = 8;
        font.height = height;
        font.bytesPerRow = 1;
        int count = (mode & Psf1Has512Glyphs) != 0 ? 512 : 256;
        std::span<const std::uint8_t> data = bytes.subspan(4);
        // Must come before Glyphs and the subspan for the table, which both rely on it. 256 glyphs
        // of height 16 need 4096 bytes.
        if (data.size() < static_cast<std::size_t>(count) * static_cast<std::size_t>(height))
            return Failure("PSF1 glyphs are truncated");
        font.glyphs = Glyphs(data, count, height);
        // Either bit means that a table follows the glyphs; ReadPsf1Table handles sequences
        // whichever of them is set.
        font.hasUnicodeTable = (mode & (Psf1HasTable | Psf1HasSequences)) != 0;
        if (font.hasUnicodeTable
            && !ReadPsf1Table(data.subspan(static_cast<std::size_t>(count) * static_cast<std::size_t>(height)), font))
            return Failure("Unicode table is truncated");
        return { std::move(font), {} };
    }

    PsfReadResult ParsePsf2(std::span<const std::uint8_t> bytes)
    {
        if (bytes.size() < Psf2HeaderBytes)
            return Failure("PSF2 header is truncated");
        // The fields are four bytes each and the last ends at byte 32, so the one size check above
        // covers all these reads.
        std::uint32_t version = Little32(bytes, 4);
        std::uint32_t headerBytes = Little32(bytes, 8);
        std::uint32_t flags = Little32(bytes, 12);
        std::uint32_t count = Little32(bytes, 16);
        std::uint32_t glyphBytes = Little32(bytes, 20);
        std::uint32_t height = Little32(bytes, 24);
        std::uint32_t width = Little32(bytes, 28);
        if (version != 0)
            return Failure("PSF2 version " + std::to_string(version) + " is unknown");
        // A header may be longer than the fields read here, and the glyphs start where it says it
        // ends. The upper bound keeps the subspan below within the data.
        if (headerBytes < Psf2HeaderBytes || headerBytes > bytes.size())
            return Failure("PSF2 header size is out of range");
        if (count == 0 || count > MaxGlyphs)
            return Failure("PSF2 glyph count is out of range");
        if (width == 0 || height == 0 || width > MaxGlyphSide || height > MaxGlyphSide)
            return Failure("PSF2 glyph size is out of range");
        // Rows are padded to whole bytes: a width of 8 takes 1 byte, a width of 9 takes 2. A glyph
        // of 12 x 24 must therefore be 48 bytes. The sides were limited first, so the product
        // below cannot wrap.
        std::uint32_t bytesPerRow = (width + 7) / 8;
        if (glyphBytes != height * bytesPerRow)
            return Failure("PSF2 glyph size does not match its width and height");
        std::span<const std::uint8_t> data = bytes.subspan(headerBytes);
        // Widened before multiplying. The table, if there is one, starts this far into the data.
        std::size_t glyphArea = static_cast<std::size_t>(count) * glyphBytes;
        if (data.size() < glyphArea)
            return Failure("PSF2 glyphs are truncated");
        PsfFont font;
        font.width = static_cast<int>(width);
        font.height = static_cast<int>(height);
        font.bytesPerRow = static_cast<int>(bytesPerRow);
        font.glyphs = Glyphs(data, static_cast<int>(count), static_cast<int>(glyphBytes));
        font.hasUnicodeTable = (flags & Psf2HasTable) != 0;
        std::string error;
        if (font.hasUnicodeTable && !ReadPsf2Table(data.subspan(glyphArea), font, error))
            return Failure(error);
        return { std::move(font), {} };
    }

} // namespace

// A font parsed without a Unicode table has an empty map, so every lookup gives nothing, even for
// plain letters.
std::optional<int> PsfFont::GlyphOf(char32_t codePoint) const
{
    auto found = unicodeToGlyph.find(codePoint);
    if (found == unicodeToGlyph.end())
        return std::nullopt;
    return found->second;
}

// Tells the format by the first bytes alone. Gzip data is inflated and passed through here again,
// one level deep at most. Empty input matches no format and ends at the last failure.
PsfReadResult ParsePsf(std::span<const std::uint8_t> bytes)
{
    if (IsGzip(bytes)) {
        std::string error;
        std::optional<std::vector<std::uint8_t>> inflated = Inflate(bytes, error);
        if (!inflated)
            return Failure(error);
        // A gzip inside a gzip is no font file; parse the inflated bytes as PSF only.
        if (IsGzip(*inflated))
            return Failure("not a PSF font");
        return ParsePsf(*inflated);
    }
    if (StartsWith(bytes, Psf1Magic))
        return ParsePsf1(bytes);
    if (StartsWith(bytes, Psf2Magic))
        return ParsePsf2(bytes);
    return Failure("not a PSF font");
}

PsfReadResult ReadPsfFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return Failure("cannot open the file");
    // Stream buffer iterators take the bytes as they are, where formatted reading would skip white
    // space.
    std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>() };
    // Reaching the end of the file is the normal outcome, so only bad, which marks a read error,
    // counts as a failure.
    if (stream.bad())
        return Failure("cannot read the file");
    return ParsePsf(bytes);
}

} // namespace zorvano::font
