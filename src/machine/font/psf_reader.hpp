// A reader for the Linux console's PSF fonts (versions 1 and 2, plain or
// gzip-compressed), with their Unicode tables. Only the build tool that embeds
// the screen's fonts uses it; the program itself never reads a font file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zorvano::font {

// A font as read: every glyph as height rows of bytesPerRow bytes, the most
// significant bit of a row's first byte its leftmost pixel.
struct PsfFont {
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    std::vector<std::vector<std::uint8_t>> glyphs;
    // True when the file carries a Unicode table; unicodeToGlyph is then the
    // glyph index of every single code point the table lists.
    bool hasUnicodeTable = false;
    std::map<char32_t, int> unicodeToGlyph;

    // The glyph index for a code point, if the Unicode table lists it.
    [[nodiscard]] std::optional<int> GlyphOf(char32_t codePoint) const;
};

// Either a font or the reason the bytes are not one.
struct PsfReadResult {
    std::optional<PsfFont> font;
    std::string error;
};

// Parses a PSF1 or PSF2 font from the bytes of a file; bytes that start with
// the gzip magic are inflated first. Truncated, oversized or malformed input
// gives an error, never a partial font.
[[nodiscard]] PsfReadResult ParsePsf(std::span<const std::uint8_t> bytes);

// Reads and parses the file; an unreadable file gives an error.
[[nodiscard]] PsfReadResult ReadPsfFile(const std::filesystem::path& file);

} // namespace zorvano::font
