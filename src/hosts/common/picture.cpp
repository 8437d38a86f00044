// The window's picture: letterboxing, coordinates, frame composition, arrow.
#include "hosts/common/picture.hpp"

#include "machine/font/font.hpp"

#include <algorithm>
#include <cmath>

namespace zorvano {

namespace {

    // A glyph row is one byte, a bit for each of these columns; ComposeText walks them with 0x80
    // >> x, so a wider cell would run out of bits.
    constexpr int TextCellWidth = 8;
    constexpr int TextCellHeight = 16;
    constexpr std::uint32_t Transparent = 0;

} // namespace

// The place returned is the picture area inside the window frame, not the outer window. With 1920
// x 1040 usable and a 30 pixel top edge, the room is 1920 x 1010, step is min(480, 336) = 336 and
// the area 1344 x 1008 at x 288, y 31, as long as the minimum size is smaller.
ViewRect WindowPlace(const ViewRect& usable, const FrameEdges& frame)
{
    const int roomWidth = usable.width - frame.left - frame.right;
    const int roomHeight = usable.height - frame.top - frame.bottom;
    // Whole steps of 4 x 3, so that the area is 4:3 exactly.
    const int step
        = std::max({ std::min(roomWidth / 4, roomHeight / 3), MinimumWindowWidth / 4, MinimumWindowHeight / 3 });
    ViewRect place { .width = 4 * step, .height = 3 * step };
    // When the minimum size exceeds the room, the difference is negative; max keeps the window at
    // the room's left and top edge and lets it overhang on the right and below.
    place.x = usable.x + frame.left + std::max(0, (roomWidth - place.width) / 2);
    place.y = usable.y + frame.top + std::max(0, (roomHeight - place.height) / 2);
    return place;
}

// Gives the largest centred 4:3 area, with bars on the sides or above and below. A 1920 x 1080
// window gives 1440 x 1080 at x 240; sizes of zero or less count as 1.
ViewRect FitFourByThree(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    ViewRect view;
    // Cross-multiplying compares the two ratios without rounding, and 64 bits keep the products
    // from overflowing.
    if (static_cast<long long>(width) * 3 > static_cast<long long>(height) * 4) {
        view.height = height;
        view.width = std::max(1, height * 4 / 3);
    } else {
        view.width = width;
        view.height = std::max(1, width * 3 / 4);
    }
    view.x = (width - view.width) / 2;
    view.y = (height - view.height) / 2;
    return view;
}

// A point in the bars or outside the window lands on the nearest edge pixel. The clamp comes
// before the cast, because converting a double beyond the range of int is undefined.
MousePosition WindowToScreen(const ViewRect& view, double x, double y)
{
    const double column = std::floor((x - view.x) * ScreenWidth / std::max(view.width, 1));
    const double row = std::floor((y - view.y) * ScreenHeight / std::max(view.height, 1));
    return { static_cast<int>(std::clamp(column, 0.0, static_cast<double>(ScreenWidth - 1))),
        static_cast<int>(std::clamp(row, 0.0, static_cast<double>(ScreenHeight - 1))) };
}

// The corner is the pixel's top left one, so passing x + 1 and y + 1 gives its bottom right.
WindowPoint ScreenCorner(const ViewRect& view, int x, int y)
{
    return { view.x + static_cast<double>(x) * view.width / ScreenWidth,
        view.y + static_cast<double>(y) * view.height / ScreenHeight };
}

// The half pixel keeps the point away from the pixel's borders, so WindowToScreen leads back to
// the same x and y despite rounding in the doubles.
WindowPoint ScreenCentre(const ViewRect& view, int x, int y)
{
    return { view.x + (x + 0.5) * view.width / ScreenWidth, view.y + (y + 0.5) * view.height / ScreenHeight };
}

// Rounds shown / native up: 1440 over 640 gives 3, and any reduction gives 1.
int PrescaleFactor(int shown, int native)
{
    native = std::max(native, 1);
    return std::max(1, (shown + native - 1) / native);
}

// Describes one axis of a two-stage scaling without building the middle picture: each pixel is
// repeated factor times, then the result is shrunk linearly to shown. For native 2 and shown 3 the
// factor is 2 and the enlarged line has 4 pixels; the outputs are source pixel 0, an even mix of 0
// and 1 (at 1.5, weight 128), and pixel 1. Only outputs that straddle a source border are mixed.
std::vector<ScaleTap> ScaleTaps(int native, int shown)
{
    native = std::max(native, 1);
    shown = std::max(shown, 1);
    const int factor = PrescaleFactor(shown, native);
    const int enlarged = native * factor;
    std::vector<ScaleTap> taps(static_cast<std::size_t>(shown));
    for (int u = 0; u < shown; ++u) {
        // The output pixel's centre in the enlarged picture, between the
        // centres of two of its pixels.
        const double at = std::clamp((u + 0.5) * enlarged / shown - 0.5, 0.0, enlarged - 1.0);
        const int left = static_cast<int>(std::floor(at));
        const int right = std::min(left + 1, enlarged - 1);
        ScaleTap& tap = taps[static_cast<std::size_t>(u)];
        tap.first = left / factor;
        tap.second = right / factor;
        // Both neighbours are often copies of one source pixel; weight 0 then tells ScalePicture
        // that a plain copy is enough.
        tap.weight = tap.first == tap.second ? 0 : static_cast<int>(std::lround((at - left) * 256.0));
    }
    return taps;
}

namespace {

    // weight/256 of b over a, both channels pairs of a pixel at once.
    std::uint32_t Blend(std::uint32_t a, std::uint32_t b, int weight)
    {
        if (weight == 0)
            return a;
        const auto w = static_cast<std::uint32_t>(weight);
        // Two channels share one word with eight empty bits above each. The weights add up to 256,
        // so a channel reaches at most 255 * 256, which fits its 16 bits and never carries into
        // its neighbour. Equal inputs come back unchanged.
        const std::uint32_t redBlue = (((a & 0xFF00FFU) * (256 - w) + (b & 0xFF00FFU) * w) >> 8U) & 0xFF00FFU;
        const std::uint32_t alphaGreen
            = ((((a >> 8U) & 0xFF00FFU) * (256 - w) + ((b >> 8U) & 0xFF00FFU) * w) >> 8U) & 0xFF00FFU;
        return redBlue | (alphaGreen << 8U);
    }

} // namespace

// Scales in two passes, across and then down, so the costly widening is done once per source row
// however tall the output is. The picture must hold at least size.width * size.height pixels.
void ScalePicture(
    const std::vector<std::uint32_t>& picture, PictureSize size, int width, int height, std::vector<std::uint32_t>& out)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    const std::vector<ScaleTap> columns = ScaleTaps(size.width, width);
    const std::vector<ScaleTap> rows = ScaleTaps(size.height, height);
    const auto outWidth = static_cast<std::size_t>(width);
    // Every source row widened once; the output rows are copies or blends.
    std::vector<std::uint32_t> wide(static_cast<std::size_t>(size.height) * outWidth);
    for (int y = 0; y < size.height; ++y) {
        const std::uint32_t* source = &picture[static_cast<std::size_t>(y) * size.width];
        std::uint32_t* line = &wide[static_cast<std::size_t>(y) * outWidth];
        for (std::size_t x = 0; x < outWidth; ++x)
            line[x] = Blend(source[columns[x].first], source[columns[x].second], columns[x].weight);
    }
    out.resize(outWidth * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const ScaleTap& tap = rows[static_cast<std::size_t>(y)];
        const std::uint32_t* first = &wide[static_cast<std::size_t>(tap.first) * outWidth];
        const std::uint32_t* second = &wide[static_cast<std::size_t>(tap.second) * outWidth];
        std::uint32_t* line = &out[static_cast<std::size_t>(y) * outWidth];
        if (tap.weight == 0)
            std::copy(first, first + outWidth, line);
        else
            for (std::size_t x = 0; x < outWidth; ++x)
                line[x] = Blend(first[x], second[x], tap.weight);
    }
}

PictureSize PictureSizeOf(ScreenMode mode)
{
    if (mode == ScreenMode::Text)
        return { TextColumns * TextCellWidth, TextRows * TextCellHeight };
    return { ScreenWidth, ScreenHeight };
}

// The value is 0xAARRGGBB as a number, with alpha full, so its byte order in memory follows the
// machine.
std::uint32_t Argb(const Rgb& colour)
{
    return 0xFF000000U | (static_cast<std::uint32_t>(colour.red) << 16U)
        | (static_cast<std::uint32_t>(colour.green) << 8U) | colour.blue;
}

// The palette is converted once and each pixel is then a table lookup; the mask keeps any index
// within the 16 entries.
void ComposeGraphics(const PixelArray& pixels, const std::array<Rgb, 16>& palette, std::vector<std::uint32_t>& out)
{
    std::array<std::uint32_t, 16> colours {};
    std::transform(palette.begin(), palette.end(), colours.begin(), Argb);
    out.resize(pixels.size());
    std::transform(
        pixels.begin(), pixels.end(), out.begin(), [&colours](std::uint8_t index) { return colours[index & 0x0FU]; });
}

// An attribute holds the foreground in bits 0 to 3, the background in bits 4 to 6 and blinking in
// bit 7: 0x9E is colour 14 on colour 1, blinking. In the off phase the glyph is painted in its
// background colour, so the cell itself stays.
void ComposeText(const TextCellArray& cells, bool blinkOn, std::vector<std::uint32_t>& out)
{
    const PictureSize size = PictureSizeOf(ScreenMode::Text);
    out.resize(static_cast<std::size_t>(size.width) * size.height);
    const auto& font = Font8x16();
    for (int row = 0; row < TextRows; ++row) {
        for (int column = 0; column < TextColumns; ++column) {
            const TextCell& cell = cells[static_cast<std::size_t>(row) * TextColumns + column];
            const std::uint32_t background = Argb(StandardPalette[(cell.attribute >> 4U) & 0x07U]);
            const bool hidden = (cell.attribute & 0x80U) != 0 && !blinkOn;
            const std::uint32_t foreground = hidden ? background : Argb(StandardPalette[cell.attribute & 0x0FU]);
            const auto& glyph = font[cell.character];
            for (int y = 0; y < TextCellHeight; ++y) {
                std::uint32_t* line = &out[static_cast<std::size_t>(row * TextCellHeight + y) * size.width
                    + static_cast<std::size_t>(column) * TextCellWidth];
                for (int x = 0; x < TextCellWidth; ++x)
                    line[x] = (glyph[y] & (0x80U >> x)) != 0 ? foreground : background;
            }
        }
    }
}

// Returns false and leaves out as it was when the frame lacks the data its mode needs.
bool ComposeFrame(const Frame& frame, bool blinkOn, std::vector<std::uint32_t>& out)
{
    if (frame.mode == ScreenMode::Graphics && frame.pixels != nullptr)
        ComposeGraphics(*frame.pixels, frame.palette, out);
    else if (frame.mode == ScreenMode::Text && frame.cells != nullptr)
        ComposeText(*frame.cells, blinkOn, out);
    else
        return false;
    return true;
}

bool AnyBlinking(const TextCellArray& cells)
{
    return std::any_of(cells.begin(), cells.end(), [](const TextCell& cell) { return (cell.attribute & 0x80U) != 0; });
}

// The phase follows from the clock alone, so callers asking at the same time agree: on during even
// half periods, off during odd ones.
bool BlinkOnAt(std::uint64_t pit)
{
    return (pit / BlinkHalfPeriodPit) % 2 == 0;
}

// The result is strictly later than pit; on an exact boundary it is the next boundary, so a wait
// for it is never empty.
std::uint64_t NextBlinkChangePit(std::uint64_t pit)
{
    return (pit / BlinkHalfPeriodPit + 1) * BlinkHalfPeriodPit;
}

// Keeps its own copy of what is shown and returns whether the window needs composing again. The
// data is copied only when something differs, and the first frame counts as different.
bool ShownPicture::Take(const Frame& frame, std::uint64_t nowPit)
{
    const bool graphics = frame.mode == ScreenMode::Graphics;
    // This must compare against the old mode and palette before they are overwritten at the end.
    bool same = haveFrame && frame.mode == mode && frame.palette == palette;
    if (graphics && frame.pixels != nullptr) {
        same = same && *frame.pixels == pixels;
        if (!same)
            pixels = *frame.pixels;
    } else if (!graphics && frame.cells != nullptr) {
        same = same && *frame.cells == cells;
        if (!same)
            cells = *frame.cells;
        blinking = AnyBlinking(cells);
        // The stored phase may be out of date after a time without blinking cells, so it is
        // brought in line with the clock here.
        if (blinking && BlinkOnAt(nowPit) != blinkOn) {
            blinkOn = !blinkOn;
            same = false;
        }
    }
    mode = frame.mode;
    palette = frame.palette;
    haveFrame = true;
    return !same;
}

// True means the phase has flipped and the picture must be composed again; a late call still lands
// on the phase of nowPit.
bool ShownPicture::TurnBlink(std::uint64_t nowPit)
{
    if (!Blinking() || BlinkOnAt(nowPit) == blinkOn)
        return false;
    blinkOn = !blinkOn;
    return true;
}

void ShownPicture::Compose(std::vector<std::uint32_t>& out) const
{
    (void)ComposeFrame(AsFrame(), blinkOn, out);
}

// The frame only points into this object: it must not outlive it, and the next Take may change
// what it shows.
Frame ShownPicture::AsFrame() const
{
    Frame frame;
    frame.mode = mode;
    frame.pixels = &pixels;
    frame.palette = palette;
    frame.cells = &cells;
    return frame;
}

namespace {

    // One mark's rectangle in output pixels, and the output pixels it is
    // drawn onto, clipped to the picture.
    class MarkCanvas {
    public:
        MarkCanvas(std::vector<std::uint32_t>& p, int w, int h)
            : picture(p)
            , width(w)
            , height(h)
        {
        }
        // The right and bottom edges are excluded. A rectangle that is empty or inverted, as Inset
        // can make of a tiny cell, paints nothing.
        void Fill(int x1, int y1, int x2, int y2, std::uint32_t colour)
        {
            x1 = std::max(x1, 0);
            y1 = std::max(y1, 0);
            x2 = std::min(x2, width);
            y2 = std::min(y2, height);
            for (int y = y1; y < y2; ++y)
                std::fill_n(&picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x1],
                    std::max(0, x2 - x1), colour);
        }
        void Put(int x, int y, std::uint32_t colour)
        {
            if (x >= 0 && y >= 0 && x < width && y < height)
                picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] = colour;
        }

    private:
        std::vector<std::uint32_t>& picture;
        int width = 0;
        int height = 0;
    };

    struct OutputRect {
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
    };

    // A ring of thickness t just inside the rectangle, whole or (corners
    // only) as four L-shaped ticks of the given length.
    void Ring(MarkCanvas& canvas, OutputRect r, int t, std::uint32_t colour, int tick)
    {
        const int w = r.x2 - r.x1;
        const int h = r.y2 - r.y1;
        // Each side is painted as two pieces, one from each end. A tick of 0 makes both pieces the
        // full side, which closes the ring; 10 on a side of 40 leaves the middle 20 open.
        const int across = tick > 0 ? std::min(tick, w) : w;
        const int down = tick > 0 ? std::min(tick, h) : h;
        canvas.Fill(r.x1, r.y1, r.x1 + across, r.y1 + t, colour);
        canvas.Fill(r.x2 - across, r.y1, r.x2, r.y1 + t, colour);
        canvas.Fill(r.x1, r.y2 - t, r.x1 + across, r.y2, colour);
        canvas.Fill(r.x2 - across, r.y2 - t, r.x2, r.y2, colour);
        canvas.Fill(r.x1, r.y1, r.x1 + t, r.y1 + down, colour);
        canvas.Fill(r.x1, r.y2 - down, r.x1 + t, r.y2, colour);
        canvas.Fill(r.x2 - t, r.y1, r.x2, r.y1 + down, colour);
        canvas.Fill(r.x2 - t, r.y2 - down, r.x2, r.y2, colour);
    }

    OutputRect Inset(OutputRect r, int by)
    {
        return { r.x1 + by, r.y1 + by, r.x2 - by, r.y2 - by };
    }

    void Dot(MarkCanvas& canvas, OutputRect r, int t)
    {
        const double centreX = (r.x1 + r.x2) / 2.0;
        const double centreY = (r.y1 + r.y2) / 2.0;
        // The radius is 14% of the shorter side, but at least 1.5 pixels so that the dot survives
        // in a small window. A 40 x 30 cell gives 4.2.
        const double radius = std::max(1.5, std::min(r.x2 - r.x1, r.y2 - r.y1) * 0.14);
        const double rim = radius + t;
        for (int y = static_cast<int>(std::floor(centreY - rim)); y <= static_cast<int>(std::ceil(centreY + rim));
             ++y) {
            for (int x = static_cast<int>(std::floor(centreX - rim)); x <= static_cast<int>(std::ceil(centreX + rim));
                 ++x) {
                // Distances are taken from pixel centres, hence the 0.5, because the dot's centre
                // is given in edge coordinates.
                const double distance = std::hypot(x + 0.5 - centreX, y + 0.5 - centreY);
                if (distance <= radius)
                    canvas.Put(x, y, MarkColour);
                else if (distance <= rim)
                    canvas.Put(x, y, MarkEdgeColour);
            }
        }
    }

} // namespace

// Marks are given in game screen pixels but drawn in output pixels, so the picture must already be
// scaled to width x height. Nothing is drawn when it is too small for that.
void DrawMarks(const std::vector<Mark>& marks, MarkFilter shown, const ViewRect& view,
    std::vector<std::uint32_t>& picture, int width, int height)
{
    if (!shown.Any() || picture.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    MarkCanvas canvas(picture, width, height);
    const double scaleX = static_cast<double>(view.width) / ScreenWidth;
    const double scaleY = static_cast<double>(view.height) / ScreenHeight;
    // About half a screen pixel thick, but at least one output pixel: a smaller scale of 4 gives
    // 2.
    const int t = std::max(1, static_cast<int>(std::lround(std::min(scaleX, scaleY) / 2.0)));
    for (const Mark& mark : marks) {
        if (!shown.Shows(mark.kind))
            continue;
        // Each edge is rounded by itself, not the width, so touching cells share an edge without
        // gap or overlap. At scale 2.25, x 10 and width 5 run from 23 to 34, and the next cell
        // starts at 34.
        const OutputRect cell { view.x + static_cast<int>(std::lround(mark.x * scaleX)),
            view.y + static_cast<int>(std::lround(mark.y * scaleY)),
            view.x + static_cast<int>(std::lround((mark.x + mark.width) * scaleX)),
            view.y + static_cast<int>(std::lround((mark.y + mark.height) * scaleY)) };
        switch (mark.kind) {
        case MarkKind::Placed:
            Ring(canvas, cell, t, MarkColour, 0);
            Ring(canvas, Inset(cell, t), t, MarkEdgeColour, 0);
            break;
        case MarkKind::Turned: {
            const int tick = std::max(3 * t, (cell.x2 - cell.x1) / 4);
            Ring(canvas, cell, t, MarkColour, tick);
            // The inner ring starts t further in, so its ticks are t shorter and end level with
            // the outer ones. As tick is at least 3 * t, the difference never reaches 0, which
            // would close the ring.
            Ring(canvas, Inset(cell, t), t, MarkEdgeColour, tick - t);
            break;
        }
        case MarkKind::Legal:
            Dot(canvas, cell, t);
            break;
        }
    }
}

// A dot in the shape stays fully transparent, W becomes white and any other character black.
std::vector<std::uint32_t> ArrowPicture()
{
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(ArrowWidth) * ArrowHeight, Transparent);
    for (int y = 0; y < ArrowHeight; ++y) {
        for (int x = 0; x < ArrowWidth; ++x) {
            const char mark = ArrowShape[y][x];
            if (mark != '.')
                picture[static_cast<std::size_t>(y) * ArrowWidth + x] = mark == 'W' ? 0xFFFFFFFFU : 0xFF000000U;
        }
    }
    return picture;
}

// The factor may be fractional, 2.25 for a view 1440 wide, but the arrow never shrinks below its
// own size.
double ArrowPixelSize(const ViewRect& view)
{
    return std::max(1.0, view.width / 640.0);
}

} // namespace zorvano
