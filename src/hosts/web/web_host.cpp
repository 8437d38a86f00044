// The browser host (see web_host.hpp): the C++ half of the page's host. The
// JS half is Module.zorvanoHost in web/web_host.js; these are the calls into
// it.
#include "hosts/web/web_host.hpp"

#include "hosts/common/key_table.hpp"
#include "hosts/common/picture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <emscripten.h>

namespace zorvano {

namespace {

    EM_JS(double, WebNowMs, (), { return performance.now(); });

    // Fills year, month, day, hour, minute, second from the page's Date.
    EM_JS(void, WebLocalTime, (int* parts), { Module.zorvanoHost.localTime(parts); });

    // Sleeps in the page's event loop for up to ms milliseconds; an input
    // event ends the sleep early. Asyncify unwinds the game's stack here and
    // rewinds it when the promise settles.
    EM_ASYNC_JS(void, WebSleep, (double ms), { await Module.zorvanoHost.sleep(ms); });

    EM_JS(int, WebPendingEvents, (), { return Module.zorvanoHost.pendingEvents(); });

    // The next input event as kind and four numbers; 0 when none waits.
    EM_JS(int, WebNextEvent, (int* fields), { return Module.zorvanoHost.nextEvent(fields); });

    // Tells the page what the game waits for: 0 nothing (it runs), 1 time
    // to pass, 2 the player.
    EM_JS(void, WebSetWaiting, (int what), { Module.zorvanoHost.setWaiting(what); });

    // Tells the page what the game waits for from the player, so that it can
    // offer the keys that answer; a page without inputWanted is left alone.
    EM_JS(void, WebInputWanted, (const char* kind, const char* keys), {
        if (Module.zorvanoHost && Module.zorvanoHost.inputWanted)
            Module.zorvanoHost.inputWanted(UTF8ToString(kind), UTF8ToString(keys));
    });

    // The page's names of the kinds of wanted input.
    const char* PageKindOf(WantedInput::Kind kind)
    {
        switch (kind) {
        case WantedInput::Kind::Keys:
            return "keys";
        case WantedInput::Kind::AnyKey:
            return "any";
        case WantedInput::Kind::KeyOrMouse:
            return "turn";
        case WantedInput::Kind::None:
            break;
        }
        return "none";
    }

    EM_JS(void, WebPutPicture, (const std::uint32_t* picture, int width, int height),
        { Module.zorvanoHost.putPicture(picture, width, height); });

    EM_JS(void, WebShowPointer, (int visible, int x, int y), { Module.zorvanoHost.showPointer(visible, x, y); });

    // Five numbers a mark: its kind (0 placed, 1 turned, 2 legal) and its
    // rectangle in screen pixels.
    EM_JS(void, WebShowMarks, (const int* fields, int count), { Module.zorvanoHost.showMarks(fields, count); });

    EM_JS(void, WebWarpPointer, (int x, int y), { Module.zorvanoHost.warpPointer(x, y); });

    EM_JS(void, WebSetArrow, (const std::uint32_t* picture, int width, int height),
        { Module.zorvanoHost.setArrow(picture, width, height); });

    // Puts the title on the page's tab; null gives back the page's own.
    EM_JS(void, WebSetTitle, (const char* title), { Module.zorvanoHost.setTitle(title ? UTF8ToString(title) : null); });

    EM_JS(void, WebFolder, (char* name, int size), { stringToUTF8(Module.zorvanoHost.folder, name, size); });

    // Writes the folder back to the page's IndexedDB, after the game has
    // replaced a file in it.
    EM_JS(void, WebKeepFiles, (), { Module.zorvanoHost.keepFiles(); });

    std::filesystem::path PageFolder()
    {
        std::array<char, 256> name {};
        WebFolder(name.data(), static_cast<int>(name.size()));
        return name.data();
    }

    // The kinds of event the page queues, as web_host.js numbers them.
    enum class PageEvent { Key = 0, PointerMoved = 1, ButtonPressed = 2, ButtonReleased = 3 };

    // Modifier bits of a queued key, as web_host.js sets them.
    constexpr int ShiftBit = 1;
    constexpr int CtrlBit = 2;
    constexpr int AltBit = 4;
    constexpr int CapsLockBit = 8;
    constexpr int NumLockBit = 16;

    // The longest single sleep: a tab in the background has its timers
    // slowed by the browser, and a sleep this short notices the deadline
    // soon after it comes back.
    constexpr double LongestSleepMs = 1000.0;

    // Rounded up, so that the wait never wakes just short of its time.
    double SleepMilliseconds(std::uint64_t nowPit, std::uint64_t wakePit)
    {
        const double ms = std::ceil(static_cast<double>(wakePit - nowPit) * 1000.0 / static_cast<double>(PitHz));
        return std::clamp(ms, 1.0, LongestSleepMs);
    }

    std::optional<HostEvent> DecodeEvent(const std::array<int, 5>& fields)
    {
        HostEvent event;
        switch (static_cast<PageEvent>(fields[0])) {
        case PageEvent::Key: {
            KeyModifiers modifiers;
            modifiers.shift = (fields[2] & ShiftBit) != 0;
            modifiers.ctrl = (fields[2] & CtrlBit) != 0;
            modifiers.alt = (fields[2] & AltBit) != 0;
            modifiers.capsLock = (fields[2] & CapsLockBit) != 0;
            modifiers.numLock = (fields[2] & NumLockBit) != 0;
            const std::optional<KeyPress> press = KeyPressForUsage(fields[1], modifiers);
            if (!press)
                return std::nullopt;
            event.kind = HostEvent::Kind::Key;
            // The third number is the character KeyboardEvent.key gave, by
            // the player's layout (0 for a dead key and for none).
            event.key = LayoutTypesKey(fields[1], modifiers)
                ? WithLayoutCharacter(*press, static_cast<char32_t>(std::max(fields[3], 0)))
                : *press;
            return event;
        }
        case PageEvent::PointerMoved:
            event.kind = HostEvent::Kind::PointerMoved;
            break;
        case PageEvent::ButtonPressed:
        case PageEvent::ButtonReleased:
            event.kind = static_cast<PageEvent>(fields[0]) == PageEvent::ButtonPressed
                ? HostEvent::Kind::ButtonPressed
                : HostEvent::Kind::ButtonReleased;
            event.button = fields[1] == 0 ? MouseButton::Left : MouseButton::Right;
            break;
        default:
            return std::nullopt;
        }
        event.x = std::clamp(fields[3], 0, ScreenWidth - 1);
        event.y = std::clamp(fields[4], 0, ScreenHeight - 1);
        return event;
    }

} // namespace

void ToCanvasOrder(std::vector<std::uint32_t>& picture)
{
    // Little-endian memory holds 0xAABBGGRR as the bytes R, G, B, A.
    for (std::uint32_t& colour : picture)
        colour = (colour & 0xFF00FF00U) | ((colour >> 16U) & 0xFFU) | ((colour & 0xFFU) << 16U);
}

WebHost::WebHost()
    : startMs(WebNowMs())
    , files(PageFolder())
{
    std::vector<std::uint32_t> arrow = ArrowPicture();
    ToCanvasOrder(arrow);
    WebSetArrow(arrow.data(), ArrowWidth, ArrowHeight);
}

std::uint64_t WebHost::NowPit()
{
    const double elapsedMs = std::max(0.0, WebNowMs() - startMs);
    const auto pit = static_cast<std::uint64_t>(std::floor(elapsedMs * static_cast<double>(PitHz) / 1000.0));
    // The page's clock never runs back, and neither does the PIT.
    lastPit = std::max(lastPit, pit);
    return lastPit;
}

CalendarTime WebHost::LocalTime()
{
    std::array<int, 6> parts {};
    WebLocalTime(parts.data());
    return { parts[0], parts[1], parts[2], parts[3], parts[4], parts[5] };
}

void WebHost::WaitUntil(std::uint64_t deadlinePit, WaitKind kind)
{
    WebSetWaiting(kind == WaitKind::Input ? 2 : 1);
    while (WebPendingEvents() == 0) {
        const std::uint64_t now = NowPit();
        if (now >= deadlinePit)
            break;
        RefreshBlink(now);
        std::uint64_t wake = deadlinePit;
        if (Blinking())
            wake = std::min(wake, NextBlinkChangePit(now));
        WebSleep(SleepMilliseconds(now, wake));
    }
    WebSetWaiting(0);
}

void WebHost::InputWanted(const WantedInput& wanted)
{
    WebInputWanted(PageKindOf(wanted.kind), wanted.keys.c_str());
}

std::optional<HostEvent> WebHost::NextEvent()
{
    std::array<int, 5> fields {};
    while (WebNextEvent(fields.data()) != 0) {
        if (std::optional<HostEvent> event = DecodeEvent(fields))
            return event;
    }
    return std::nullopt;
}

void WebHost::Present(const Frame& frame)
{
    if (!kept.HaveFrame() || frame.mode != kept.Mode()) {
        const std::string title(TextScreenTitle);
        WebSetTitle(frame.mode == ScreenMode::Graphics ? nullptr : title.c_str());
    }
    const bool same = !kept.Take(frame, NowPit());
    // The game marks the screen changed when it draws, even what was there
    // already: only a picture that differs is put on the canvas.
    if (!same)
        PutPicture();
    const bool pointerSame = pointerVisible == frame.pointerVisible
        && (!pointerVisible || (pointer.x == frame.pointerX && pointer.y == frame.pointerY));
    pointerVisible = frame.pointerVisible;
    pointer = { frame.pointerX, frame.pointerY };
    if (!pointerSame)
        WebShowPointer(pointerVisible ? 1 : 0, pointer.x, pointer.y);
    const std::vector<Mark> none;
    const std::vector<Mark>& shown = frame.marks != nullptr ? *frame.marks : none;
    if (shown != marks) {
        marks = shown;
        std::vector<int> fields;
        for (const Mark& mark : marks)
            fields.insert(fields.end(), { static_cast<int>(mark.kind), mark.x, mark.y, mark.width, mark.height });
        WebShowMarks(fields.data(), static_cast<int>(marks.size()));
    }
}

void WebHost::PutPicture()
{
    kept.Compose(picture);
    ToCanvasOrder(picture);
    const PictureSize size = PictureSizeOf(kept.Mode());
    WebPutPicture(picture.data(), size.width, size.height);
}

void WebHost::RefreshBlink(std::uint64_t nowPit)
{
    if (kept.TurnBlink(nowPit))
        PutPicture();
}

void WebHost::PlaySound(const SoundEvent& sound)
{
    speaker.Play(sound, NowPit());
}

void WebHost::WarpPointer(int x, int y)
{
    WebWarpPointer(x, y);
}

int WebHost::MouseButtonCount()
{
    // The page always has a pointer (a mouse, a pen or a finger) and offers
    // the game's two buttons; a file NOMOUSE in the game's folder keeps the
    // game on the keyboard.
    return 2;
}

std::vector<std::string> WebHost::FileNames()
{
    return files.Names();
}

FileRead WebHost::ReadWholeFile(std::string_view name, std::size_t maxBytes)
{
    return files.Read(name, maxBytes);
}

bool WebHost::ReplaceWholeFile(std::string_view name, std::string_view contents)
{
    // The file is replaced as in a folder on disk (a temporary file renamed
    // over it); only a whole new file is written back.
    const bool replaced = files.Replace(name, contents);
    if (replaced)
        WebKeepFiles();
    return replaced;
}

FileProbe WebHost::ProbeFile(std::string_view name)
{
    return files.Probe(name);
}

} // namespace zorvano
