// The window's remembered settings (see window_settings.hpp).
#include "hosts/window/window_settings.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>

namespace zorvano {

namespace {

    // Beyond any screen: a number this large is damage, not a window.
    constexpr int LargestCoordinate = 1 << 16;

    // The whole text must be one decimal number. from_chars skips no leading blanks and takes no
    // plus sign, an out-of-range number comes back as an error, and the check on end turns away
    // trailing characters, so "12", "-5" pass while " 12", "+5" and "12px" do not.
    std::optional<int> ReadInt(std::string_view text)
    {
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc {} || end != text.data() + text.size() || text.empty())
            return std::nullopt;
        return value;
    }

    // The right and bottom edges are exclusive, so a point on the seam between two adjoining
    // displays counts for just one of them.
    bool Contains(const ViewRect& area, int x, int y)
    {
        return x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
    }

} // namespace

std::string WriteWindowSettings(const WindowSettings& settings)
{
    const ViewRect& place = settings.windowed;
    return "# zorvano's window, written as it closes\n"
           "x="
        + std::to_string(place.x) + "\ny=" + std::to_string(place.y) + "\nwidth=" + std::to_string(place.width)
        + "\nheight=" + std::to_string(place.height) + "\nfullscreen=" + (settings.fullscreen ? "1" : "0")
        + "\nlastMoveMarks=" + (settings.aids.lastMove ? "1" : "0")
        + "\nlegalCellsMarks=" + (settings.aids.legalCells ? "1" : "0") + "\n";
}

std::optional<WindowSettings> ReadWindowSettings(std::string_view text)
{
    std::map<std::string, int, std::less<>> values;
    while (!text.empty()) {
        // A last line without a newline makes find return npos; the two min calls then end the
        // line at the text's end and keep remove_prefix within bounds.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        const std::optional<int> value = ReadInt(line.substr(equals + 1));
        if (!value)
            return std::nullopt;
        // A repeated key overwrites the earlier value. Unknown keys are stored too, so even their
        // values must be whole numbers.
        values[std::string(line.substr(0, equals))] = *value;
    }
    for (const char* key : { "x", "y", "width", "height", "fullscreen" })
        if (values.find(key) == values.end())
            return std::nullopt;
    WindowSettings settings;
    settings.windowed = { values["x"], values["y"], values["width"], values["height"] };
    const int fullscreen = values["fullscreen"];
    const ViewRect& place = settings.windowed;
    if (fullscreen < 0 || fullscreen > 1 || place.width < MinimumWindowWidth || place.height < MinimumWindowHeight
        || place.width > LargestCoordinate || place.height > LargestCoordinate || std::abs(place.x) > LargestCoordinate
        || std::abs(place.y) > LargestCoordinate)
        return std::nullopt;
    settings.fullscreen = fullscreen == 1;
    // A missing key is added here with the value 0, which reads as off. A number other than 1 also
    // counts as off rather than as damage.
    settings.aids.lastMove = values["lastMoveMarks"] == 1;
    settings.aids.legalCells = values["legalCellsMarks"] == 1;
    return settings;
}

ViewRect StartWindowPlace(
    const std::optional<WindowSettings>& remembered, const std::vector<ViewRect>& usableAreas, const FrameEdges& frame)
{
    const std::vector<ViewRect> areas
        = usableAreas.empty() ? std::vector<ViewRect> { { 0, 0, 1280, 960 } } : usableAreas;
    if (!remembered)
        return WindowPlace(areas.front(), frame);
    const ViewRect& place = remembered->windowed;
    // The window belongs to the display holding its centre: at x 1800 and 640 wide, the centre is
    // 2120, past a first display 1920 wide.
    const auto on = std::find_if(areas.begin(), areas.end(), [&place](const ViewRect& area) {
        return Contains(area, place.x + place.width / 2, place.y + place.height / 2);
    });
    const ViewRect& area = on != areas.end() ? *on : areas.front();
    const int roomWidth = area.width - frame.left - frame.right;
    const int roomHeight = area.height - frame.top - frame.bottom;
    // This test must come before the clamps below, which need a lower bound no greater than the
    // upper one.
    if (place.width > roomWidth || place.height > roomHeight)
        return WindowPlace(area, frame);
    ViewRect start = place;
    if (on == areas.end()) {
        start.x = area.x + frame.left + (roomWidth - place.width) / 2;
        start.y = area.y + frame.top + (roomHeight - place.height) / 2;
        return start;
    }
    // Positions are those of the client area, so the frame is added to the bounds. On a display
    // 1920 wide with 4 pixel side frames, a 640 wide window at x 1500 moves to 1276, and its frame
    // ends at 1920.
    start.x = std::clamp(place.x, area.x + frame.left, area.x + frame.left + roomWidth - place.width);
    start.y = std::clamp(place.y, area.y + frame.top, area.y + frame.top + roomHeight - place.height);
    return start;
}

} // namespace zorvano
