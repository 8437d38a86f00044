// psf_embed: turns two console fonts into the C++ source of the machine's
// character sets, so that the program needs no font file when it runs.
//
//   psf_embed <font8.psf.gz> <font16.psf.gz> <output.cpp>
//
// Each of the 256 PC character codes (code page 437) is looked up by its
// Unicode character in the font's Unicode table; a character the font lacks
// becomes a blank glyph. A font without a table is taken as already in PC
// order. The first font must have 8 x 8 glyphs, the second 8 x 16.
#include "machine/font/psf_reader.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zorvano::font::PsfFont;

// Code page 437 in Unicode: the characters the PC's display adapter shows
// for codes 0..255, control codes included (code 0 shows nothing).
constexpr std::array<char32_t, 256> CodePage437 {
    0x0000,
    0x263A,
    0x263B,
    0x2665,
    0x2666,
    0x2663,
    0x2660,
    0x2022,
    0x25D8,
    0x25CB,
    0x25D9,
    0x2642,
    0x2640,
    0x266A,
    0x266B,
    0x263C,
    0x25BA,
    0x25C4,
    0x2195,
    0x203C,
    0x00B6,
    0x00A7,
    0x25AC,
    0x21A8,
    0x2191,
    0x2193,
    0x2192,
    0x2190,
    0x221F,
    0x2194,
    0x25B2,
    0x25BC,
    0x0020,
    0x0021,
    0x0022,
    0x0023,
    0x0024,
    0x0025,
    0x0026,
    0x0027,
    0x0028,
    0x0029,
    0x002A,
    0x002B,
    0x002C,
    0x002D,
    0x002E,
    0x002F,
    0x0030,
    0x0031,
    0x0032,
    0x0033,
    0x0034,
    0x0035,
    0x0036,
    0x0037,
    0x0038,
    0x0039,
    0x003A,
    0x003B,
    0x003C,
    0x003D,
    0x003E,
    0x003F,
    0x0040,
    0x0041,
    0x0042,
    0x0043,
    0x0044,
    0x0045,
    0x0046,
    0x0047,
    0x0048,
    0x0049,
    0x004A,
    0x004B,
    0x004C,
    0x004D,
    0x004E,
    0x004F,
    0x0050,
    0x0051,
    0x0052,
    0x0053,
    0x0054,
    0x0055,
    0x0056,
    0x0057,
    0x0058,
    0x0059,
    0x005A,
    0x005B,
    0x005C,
    0x005D,
    0x005E,
    0x005F,
    0x0060,
    0x0061,
    0x0062,
    0x0063,
    0x0064,
    0x0065,
    0x0066,
    0x0067,
    0x0068,
    0x0069,
    0x006A,
    0x006B,
    0x006C,
    0x006D,
    0x006E,
    0x006F,
    0x0070,
    0x0071,
    0x0072,
    0x0073,
    0x0074,
    0x0075,
    0x0076,
    0x0077,
    0x0078,
    0x0079,
    0x007A,
    0x007B,
    0x007C,
    0x007D,
    0x007E,
    0x2302,
    0x00C7,
    0x00FC,
    0x00E9,
    0x00E2,
    0x00E4,
    0x00E0,
    0x00E5,
    0x00E7,
    0x00EA,
    0x00EB,
    0x00E8,
    0x00EF,
    0x00EE,
    0x00EC,
    0x00C4,
    0x00C5,
    0x00C9,
    0x00E6,
    0x00C6,
    0x00F4,
    0x00F6,
    0x00F2,
    0x00FB,
    0x00F9,
    0x00FF,
    0x00D6,
    0x00DC,
    0x00A2,
    0x00A3,
    0x00A5,
    0x20A7,
    0x0192,
    0x00E1,
    0x00ED,
    0x00F3,
    0x00FA,
    0x00F1,
    0x00D1,
    0x00AA,
    0x00BA,
    0x00BF,
    0x2310,
    0x00AC,
    0x00BD,
    0x00BC,
    0x00A1,
    0x00AB,
    0x00BB,
    0x2591,
    0x2592,
    0x2593,
    0x2502,
    0x2524,
    0x2561,
    0x2562,
    0x2556,
    0x2555,
    0x2563,
    0x2551,
    0x2557,
    0x255D,
    0x255C,
    0x255B,
    0x2510,
    0x2514,
    0x2534,
    0x252C,
    0x251C,
    0x2500,
    0x253C,
    0x255E,
    0x255F,
    0x255A,
    0x2554,
    0x2569,
    0x2566,
    0x2560,
    0x2550,
    0x256C,
    0x2567,
    0x2568,
    0x2564,
    0x2565,
    0x2559,
    0x2558,
    0x2552,
    0x2553,
    0x256B,
    0x256A,
    0x2518,
    0x250C,
    0x2588,
    0x2584,
    0x258C,
    0x2590,
    0x2580,
    0x03B1,
    0x00DF,
    0x0393,
    0x03C0,
    0x03A3,
    0x03C3,
    0x00B5,
    0x03C4,
    0x03A6,
    0x0398,
    0x03A9,
    0x03B4,
    0x221E,
    0x03C6,
    0x03B5,
    0x2229,
    0x2261,
    0x00B1,
    0x2265,
    0x2264,
    0x2320,
    0x2321,
    0x00F7,
    0x2248,
    0x00B0,
    0x2219,
    0x00B7,
    0x221A,
    0x207F,
    0x00B2,
    0x25A0,
    0x00A0,
};

// Other Unicode characters that fonts use for the same PC glyph, tried in
// order when a font lacks the first choice (the PC's shapes served for both).
struct Alternative {
    int code = 0;
    std::array<char32_t, 2> characters {};
};
constexpr std::array<Alternative, 7> Alternatives { {
    { 16, { 0x25B6, 0x25B8 } }, // black right-pointing triangle
    { 17, { 0x25C0, 0x25C2 } }, // black left-pointing triangle
    { 225, { 0x03B2, 0 } }, // sharp s, also beta
    { 230, { 0x03BC, 0 } }, // micro sign, also mu
    { 234, { 0x2126, 0 } }, // omega, also the ohm sign
    { 237, { 0x03D5, 0x2205 } }, // phi, also the empty set
    { 238, { 0x2208, 0 } }, // epsilon, also element of
} };

struct EmbeddedFont {
    std::vector<std::vector<std::uint8_t>> glyphs;
    std::vector<int> missingCodes;
};

std::optional<int> GlyphFor(const PsfFont& font, int code)
{
    if (!font.hasUnicodeTable)
        return code < static_cast<int>(font.glyphs.size()) ? std::optional<int>(code) : std::nullopt;
    if (std::optional<int> glyph = font.GlyphOf(CodePage437[static_cast<std::size_t>(code)]))
        return glyph;
    for (const Alternative& alternative : Alternatives) {
        if (alternative.code != code)
            continue;
        for (char32_t character : alternative.characters) {
            if (character != 0)
                if (std::optional<int> glyph = font.GlyphOf(character))
                    return glyph;
        }
    }
    return std::nullopt;
}

EmbeddedFont InPcOrder(const PsfFont& font)
{
    EmbeddedFont embedded;
    for (int code = 0; code < 256; ++code) {
        std::optional<int> glyph = code == 0 ? std::nullopt : GlyphFor(font, code);
        if (glyph) {
            embedded.glyphs.push_back(font.glyphs[static_cast<std::size_t>(*glyph)]);
        } else {
            embedded.glyphs.emplace_back(static_cast<std::size_t>(font.height), 0);
            if (code != 0)
                embedded.missingCodes.push_back(code);
        }
    }
    return embedded;
}

std::optional<PsfFont> LoadFont(const std::filesystem::path& file, int height)
{
    zorvano::font::PsfReadResult result = zorvano::font::ReadPsfFile(file);
    if (!result.font) {
        std::cerr << "psf_embed: " << file.string() << ": " << result.error << '\n';
        return std::nullopt;
    }
    if (result.font->width != 8 || result.font->height != height) {
        std::cerr << "psf_embed: " << file.string() << ": glyphs are " << result.font->width << " x "
                  << result.font->height << ", not 8 x " << height << '\n';
        return std::nullopt;
    }
    return result.font;
}

void Report(const std::filesystem::path& file, const EmbeddedFont& font)
{
    std::cout << "psf_embed: " << file.filename().string() << ": " << 256 - 1 - font.missingCodes.size()
              << " of 255 PC characters";
    if (!font.missingCodes.empty()) {
        std::cout << "; blank:";
        for (int code : font.missingCodes)
            std::cout << ' ' << code;
    }
    std::cout << '\n';
}

void WriteArray(std::ostream& out, const std::string& type, const std::string& name, const EmbeddedFont& font)
{
    out << "constexpr std::array<" << type << ", 256> " << name << " { {\n";
    for (std::size_t code = 0; code < font.glyphs.size(); ++code) {
        out << "    { {";
        for (std::uint8_t row : font.glyphs[code]) {
            std::array<char, 8> hex {};
            std::snprintf(hex.data(), hex.size(), " 0x%02X,", row);
            out << hex.data();
        }
        out << " } }, // " << code << '\n';
    }
    out << "} };\n\n";
}

std::string Source(const std::filesystem::path& file8, const EmbeddedFont& font8, const std::filesystem::path& file16,
    const EmbeddedFont& font16)
{
    std::ostringstream out;
    out << "// Generated by psf_embed from " << file8.filename().string() << " and " << file16.filename().string()
        << "; do not edit.\n"
        << "#include \"machine/font/font.hpp\"\n\n"
        << "namespace zorvano {\n\nnamespace {\n\n";
    WriteArray(out, "Glyph8x8", "Glyphs8x8", font8);
    WriteArray(out, "Glyph8x16", "Glyphs8x16", font16);
    out << "} // namespace\n\n"
        << "const std::array<Glyph8x8, 256>& Font8x8() { return Glyphs8x8; }\n\n"
        << "const std::array<Glyph8x16, 256>& Font8x16() { return Glyphs8x16; }\n\n"
        << "} // namespace zorvano\n";
    return out.str();
}

// Writes beside the target and renames, so that a failed run never leaves a
// half-written source that the build would take as up to date.
bool WriteWhole(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    std::error_code error;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::cerr << "psf_embed: " << temporary.string() << ": cannot write\n";
            return false;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::cerr << "psf_embed: " << file.string() << ": " << error.message() << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: psf_embed <font8.psf.gz> <font16.psf.gz> <output.cpp>\n";
        return 2;
    }
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::optional<PsfFont> font8 = LoadFont(arguments[0], 8);
    std::optional<PsfFont> font16 = LoadFont(arguments[1], 16);
    if (!font8 || !font16)
        return 1;
    EmbeddedFont embedded8 = InPcOrder(*font8);
    EmbeddedFont embedded16 = InPcOrder(*font16);
    Report(arguments[0], embedded8);
    Report(arguments[1], embedded16);
    return WriteWhole(arguments[2], Source(arguments[0], embedded8, arguments[1], embedded16)) ? 0 : 1;
}
