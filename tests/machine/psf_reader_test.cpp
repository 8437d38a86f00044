// The PSF reader the font embedding is built on, on small fonts made here
// byte by byte: both versions, their Unicode tables, gzip, and damaged input,
// which must give an error and never a partial font or a read past the end.
#include "machine/font/psf_reader.hpp"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace zorvano::font {
namespace {

    using Bytes = std::vector<std::uint8_t>;

    // Adds literal bytes in the order given, for the table entries that are easier to read as raw
    // UTF-8.
    void Append(Bytes& bytes, std::initializer_list<std::uint8_t> more)
    {
        bytes.insert(bytes.end(), more);
    }

    // Low byte first, as PSF1 stores its table: 0x0391 becomes 0x91, 0x03.
    void Append16(Bytes& bytes, std::uint16_t value)
    {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }

    // Low byte first again, for the PSF2 header fields: 32 becomes 0x20, 0, 0, 0. The shift binds
    // tighter than the mask, so each step takes one whole byte.
    void Append32(Bytes& bytes, std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift & 0xFF));
    }

    // Glyph g, row r holds g + 3 r: every glyph different.
    std::uint8_t RowByte(int glyph, int row)
    {
        // The cast keeps the low eight bits, so the first row of glyph 511 holds 255.
        return static_cast<std::uint8_t>(glyph + 3 * row);
    }

    // A PSF1 font of 256 glyphs, 8 x 8, with a table that lists A and Alpha
    // for glyph 65, a smiley and a sequence for glyph 1, nothing for the rest.
    Bytes Psf1(std::uint8_t mode = 0x02)
    {
        // The four header bytes are the two magic bytes, the mode and the height. At 8 pixels wide
        // a row is one byte, so the height is also the size of a glyph.
        Bytes bytes { 0x36, 0x04, mode, 8 };
        // Bit 0 of the mode doubles the glyph count.
        int count = (mode & 0x01) != 0 ? 512 : 256;
        for (int glyph = 0; glyph < count; ++glyph) {
            for (int row = 0; row < 8; ++row)
                bytes.push_back(RowByte(glyph, row));
        }
        // Either of bits 1 and 2 announces a table; without them the file ends after the glyphs.
        if ((mode & 0x06) == 0)
            return bytes;
        for (int glyph = 0; glyph < count; ++glyph) {
            if (glyph == 65) {
                Append16(bytes, 0x0041);
                Append16(bytes, 0x0391);
            } else if (glyph == 1) {
                Append16(bytes, 0x263A);
                // 0xFFFE opens a sequence, so the two values after it form one combined character
                // and must not be mapped singly.
                Append16(bytes, 0xFFFE);
                Append16(bytes, 0x0045);
                Append16(bytes, 0x0301);
            }
            // Written for every glyph, even one with no characters, because an entry's place in
            // the table is what ties it to its glyph.
            Append16(bytes, 0xFFFF);
        }
        return bytes;
    }

    // A PSF2 font of 3 glyphs, 10 wide (2 bytes a row) and 12 high, whose
    // table lists U+2554 for glyph 0, e-acute and 'e' for glyph 2 (then a
    // sequence), nothing for glyph 1.
    Bytes Psf2(std::uint32_t flags = 1)
    {
        Bytes bytes { 0x72, 0xB5, 0x4A, 0x86 };
        Append32(bytes, 0); // version
        Append32(bytes, 32); // header size
        Append32(bytes, flags);
        Append32(bytes, 3); // glyphs
        // Ten pixels round up to 2 bytes a row, and 12 rows of 2 bytes make 24.
        Append32(bytes, 24); // bytes a glyph
        Append32(bytes, 12); // height
        Append32(bytes, 10); // width
        for (int glyph = 0; glyph < 3; ++glyph) {
            // Counts bytes and not pixel rows, so the last byte of glyph 2 is 2 + 3 * 23 = 71.
            for (int row = 0; row < 24; ++row)
                bytes.push_back(RowByte(glyph, row));
        }
        if ((flags & 1) == 0)
            return bytes;
        // Three UTF-8 bytes for U+2554, then 0xFF to end the entry. Neither 0xFF nor the 0xFE that
        // opens a sequence can occur in valid UTF-8.
        Append(bytes, { 0xE2, 0x95, 0x94, 0xFF });
        Append(bytes, { 0xFF });
        Append(bytes, { 0xC3, 0xA9, 'e', 0xFE, 'x', 0xCC, 0x81, 0xFF });
        return bytes;
    }

    // Compresses in a single call, which works because the output buffer is sized for the worst
    // case beforehand.
    Bytes Gzip(const Bytes& bytes)
    {
        z_stream stream {};
        // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its
        // own.
        EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        Bytes output(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
        // zlib may declare its input pointer without const; deflate only reads through it.
        stream.next_in = const_cast<Bytef*>(bytes.data());
        stream.avail_in = static_cast<uInt>(bytes.size());
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
        // Trims the buffer to what was written, since spare bytes after the gzip trailer would
        // become part of the test input.
        output.resize(stream.total_out);
        deflateEnd(&stream);
        return output;
    }

    // Works on its own copy, so the caller's font stays whole. The number dropped must not exceed
    // the size, or the subtraction wraps.
    Bytes Cut(Bytes bytes, std::size_t dropped)
    {
        bytes.resize(bytes.size() - dropped);
        return bytes;
    }

    // Returns a changed copy, so calls can be nested to damage two fields at once. The position
    // must lie inside the bytes.
    Bytes With(Bytes bytes, std::size_t at, std::uint8_t value)
    {
        bytes[at] = value;
        return bytes;
    }

    TEST(PsfReader, ReadsAPsf1FontWithItsUnicodeTable)
    {
        PsfReadResult result = ParsePsf(Psf1());
        // Stops the test here when there is no font, as the next line dereferences it.
        ASSERT_TRUE(result.font) << result.error;
        const PsfFont& font = *result.font;
        EXPECT_EQ(font.width, 8);
        EXPECT_EQ(font.height, 8);
        EXPECT_EQ(font.bytesPerRow, 1);
        ASSERT_EQ(font.glyphs.size(), 256U);
        EXPECT_EQ(font.glyphs[200], (std::vector<std::uint8_t> { 200, 203, 206, 209, 212, 215, 218, 221 }));
        EXPECT_TRUE(font.hasUnicodeTable);
        EXPECT_EQ(font.GlyphOf(U'A'), 65);
        EXPECT_EQ(font.GlyphOf(0x0391), 65) << "a second character of the same glyph";
        EXPECT_EQ(font.GlyphOf(0x263A), 1);
        EXPECT_EQ(font.GlyphOf(U'E'), std::nullopt) << "characters of a sequence are no single mapping";
        EXPECT_EQ(font.GlyphOf(0x0301), std::nullopt);
        EXPECT_EQ(font.GlyphOf(U'B'), std::nullopt);
    }

    TEST(PsfReader, ReadsPsf1WithFiveHundredTwelveGlyphsOrWithoutATable)
    {
        PsfReadResult large = ParsePsf(Psf1(0x03));
        ASSERT_TRUE(large.font) << large.error;
        EXPECT_EQ(large.font->glyphs.size(), 512U);
        // Glyph 511 exists only if the mode bit was honoured, and its first byte shows the glyphs
        // were read up to the end.
        EXPECT_EQ(large.font->glyphs[511][0], RowByte(511, 0));
        EXPECT_EQ(large.font->GlyphOf(U'A'), 65);

        PsfReadResult plain = ParsePsf(Psf1(0x00));
        ASSERT_TRUE(plain.font) << plain.error;
        EXPECT_FALSE(plain.font->hasUnicodeTable);
        EXPECT_TRUE(plain.font->unicodeToGlyph.empty());
    }

    TEST(PsfReader, ReadsAPsf2FontWithItsUtf8Table)
    {
        PsfReadResult result = ParsePsf(Psf2());
        ASSERT_TRUE(result.font) << result.error;
        const PsfFont& font = *result.font;
        EXPECT_EQ(font.width, 10);
        EXPECT_EQ(font.height, 12);
        EXPECT_EQ(font.bytesPerRow, 2);
        ASSERT_EQ(font.glyphs.size(), 3U);
        ASSERT_EQ(font.glyphs[2].size(), 24U);
        EXPECT_EQ(font.glyphs[2][23], RowByte(2, 23));
        EXPECT_EQ(font.GlyphOf(0x2554), 0);
        EXPECT_EQ(font.GlyphOf(0x00E9), 2);
        EXPECT_EQ(font.GlyphOf(U'e'), 2);
        EXPECT_EQ(font.GlyphOf(U'x'), std::nullopt) << "characters of a sequence are no single mapping";
        // Three single characters in all: U+2554, e-acute and 'e'. The two inside the sequence add
        // no entry.
        EXPECT_EQ(font.unicodeToGlyph.size(), 3U);

        PsfReadResult plain = ParsePsf(Psf2(0));
        ASSERT_TRUE(plain.font) << plain.error;
        EXPECT_FALSE(plain.font->hasUnicodeTable);
    }

    TEST(PsfReader, InflatesGzippedFonts)
    {
        // Both versions go through the same check: the zipped font must parse to the same glyphs
        // and mappings as the plain one.
        for (const Bytes& font : { Psf1(), Psf2() }) {
            PsfReadResult plain = ParsePsf(font);
            PsfReadResult zipped = ParsePsf(Gzip(font));
            ASSERT_TRUE(zipped.font) << zipped.error;
            EXPECT_EQ(zipped.font->glyphs, plain.font->glyphs);
            EXPECT_EQ(zipped.font->unicodeToGlyph, plain.font->unicodeToGlyph);
        }
    }

    TEST(PsfReader, DamagedInputGivesAnErrorAndNoFont)
    {
        struct Case {
            const char* name;
            Bytes bytes;
        };
        const Bytes psf1 = Psf1();
        const Bytes psf2 = Psf2();
        const Bytes zipped = Gzip(psf2);
        // PSF2 fields sit at 4 (version), 8 (header size), 16 (glyphs), 20 (glyph size) and 28
        // (width), and the table starts at 32 + 72 = 104. Setting byte 9 to 0x10 makes the header
        // size 4128, past the 117 bytes of the file. Width 0 also sets the glyph size to 0, so
        // that the two agree and the width itself has to be refused.
        const std::vector<Case> cases {
            { "empty", {} },
            { "text", { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd' } },
            { "PSF1 magic alone", { 0x36, 0x04 } },
            { "PSF1 of height 0", With(psf1, 3, 0) },
            { "PSF1 glyphs cut short", Cut(Psf1(0x00), 1) },
            { "PSF1 table cut short", Cut(psf1, 1) },
            { "PSF1 claiming 512 glyphs", With(Psf1(0x00), 2, 0x01) },
            { "PSF2 header cut short", Cut(Bytes(psf2.begin(), psf2.begin() + 32), 1) },
            { "PSF2 of an unknown version", With(psf2, 4, 1) },
            { "PSF2 header size beyond the file", With(psf2, 9, 0x10) },
            { "PSF2 header size below 32", With(psf2, 8, 16) },
            { "PSF2 without glyphs", With(psf2, 16, 0) },
            { "PSF2 with a glyph size that does not fit", With(psf2, 20, 25) },
            { "PSF2 of width 0", With(With(psf2, 28, 0), 20, 0) },
            { "PSF2 glyphs cut short", Cut(Psf2(0), 1) },
            { "PSF2 table cut short", Cut(psf2, 1) },
            { "PSF2 table with a broken UTF-8 character", With(psf2, 32 + 72 + 1, 'A') },
            { "PSF2 table with a stray continuation byte", With(psf2, 32 + 72, 0x80) },
            { "gzip cut short", Cut(zipped, zipped.size() / 2) },
            { "gzip with a damaged body",
                With(zipped, zipped.size() / 2, static_cast<std::uint8_t>(~zipped[zipped.size() / 2])) },
            { "gzip of text", Gzip({ 'n', 'o', ' ', 'f', 'o', 'n', 't' }) },
            { "gzip of a gzipped font", Gzip(zipped) },
        };
        for (const Case& testCase : cases) {
            PsfReadResult result = ParsePsf(testCase.bytes);
            // Both halves matter: no font may come back, and the reader must say why.
            EXPECT_FALSE(result.font) << testCase.name;
            EXPECT_FALSE(result.error.empty()) << testCase.name;
        }
    }

    TEST(PsfReader, AMissingFileIsAnError)
    {
        // A path that cannot be opened has to be reported through the same result as damaged
        // bytes, not by an exception.
        PsfReadResult result = ReadPsfFile("/nonexistent/zorvano/font.psf.gz");
        EXPECT_FALSE(result.font);
        EXPECT_FALSE(result.error.empty());
    }

} // namespace
} // namespace zorvano::font
