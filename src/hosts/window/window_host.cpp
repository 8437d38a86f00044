// The window host (see window_host.hpp): the SDL window and its picture, the
// event loop behind the machine's waits, the quit signals, the clock.
#include "hosts/window/window_host.hpp"

#include "hosts/common/key_table.hpp"
#include "hosts/common/picture.hpp"
#include "hosts/common/screenshot.hpp"
#include "hosts/common/time_of_day.hpp"
#include "hosts/window/audio_device.hpp"
#include "hosts/window/window_settings.hpp"
#include "hosts/window/x11_watch.hpp"

#include <SDL.h>
#include <algorithm>
#include <csignal>
#include <deque>
#include <pthread.h>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zorvano {

namespace {

    // The program's one global: a signal handler may do nothing but set a
    // flag of this type, and a handler is process-wide, so the flag is too.
    // SIGINT and SIGTERM set it; the waits see it and yield Quit.
    volatile std::sig_atomic_t quitSignalled = 0;

    void OnQuitSignal(int)
    {
        quitSignalled = 1;
    }

    // Where the display's usable area cannot be had.
    constexpr ViewRect FallbackUsable { 0, 0, 1280, 960 };
    // More than any settings file the window writes.
    constexpr std::size_t LargestSettingsFile = 4096;
    // The longest single sleep: a signal that lands on another thread than
    // the waiting one is still seen within this time.
    constexpr std::uint64_t LongestSleepMs = 500;
    // A two-button driver, as the game's mouse commands need.
    constexpr int MouseButtonsOffered = 2;
    constexpr const char* WindowTitle = "Zorvano";
    // How long the title tells where a screenshot went.
    constexpr std::uint64_t TitleNotePit = PitHz;
    // How long a new window waits for the window manager's frame.
    constexpr std::uint64_t FramingWaitPit = PitHz;
    constexpr std::uint64_t FramingPollPit = PitHz / 50;

    template <auto Destroy> struct SdlDeleter {
        template <typename T> void operator()(T* object) const { Destroy(object); }
    };
    using WindowHandle = std::unique_ptr<SDL_Window, SdlDeleter<SDL_DestroyWindow>>;
    using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDeleter<SDL_DestroyRenderer>>;
    using TextureHandle = std::unique_ptr<SDL_Texture, SdlDeleter<SDL_DestroyTexture>>;

    // Keeps SIGINT and SIGTERM blocked while SDL starts its threads: they
    // inherit the mask, so the signals always reach the thread that waits
    // for events, where they may cut its sleep short; LongestSleepMs bounds
    // the delay either way.
    class SignalsHeld {
    public:
        SignalsHeld()
        {
            sigset_t quitSignals;
            sigemptyset(&quitSignals);
            sigaddset(&quitSignals, SIGINT);
            sigaddset(&quitSignals, SIGTERM);
            pthread_sigmask(SIG_BLOCK, &quitSignals, &previous);
        }
        ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
        SignalsHeld(const SignalsHeld&) = delete;
        SignalsHeld& operator=(const SignalsHeld&) = delete;

    private:
        sigset_t previous {};
    };

    // The handlers for SIGINT and SIGTERM, from the first window on for the
    // rest of the process: a second Ctrl+C while the window is closing must
    // not end the program with any other code than 0.
    void CatchQuitSignals()
    {
        static const bool caught = [] {
            struct sigaction action { };
            action.sa_handler = OnQuitSignal;
            sigemptyset(&action.sa_mask);
            sigaction(SIGINT, &action, nullptr);
            sigaction(SIGTERM, &action, nullptr);
            return true;
        }();
        (void)caught;
    }

    // The video drivers that show nothing: for tests, and only by name.
    bool IsStandInDriver(std::string_view driver)
    {
        return driver == "offscreen" || driver == "dummy";
    }

    // Whether SDL_VIDEODRIVER (a name, or names separated by commas) names
    // driver.
    bool DriverAskedFor(std::string_view driver)
    {
        const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        std::string_view asked = hint != nullptr ? hint : "";
        while (!asked.empty()) {
            const std::size_t comma = std::min(asked.find(','), asked.size());
            if (SDL_strcasecmp(std::string(asked.substr(0, comma)).c_str(), std::string(driver).c_str()) == 0)
                return true;
            asked.remove_prefix(std::min(comma + 1, asked.size()));
        }
        return false;
    }

    // A display's usable area: its bounds less panels and docks.
    ViewRect UsableArea(int display)
    {
        SDL_Rect usable {};
        if (SDL_GetDisplayUsableBounds(display, &usable) != 0 && SDL_GetDisplayBounds(display, &usable) != 0)
            return FallbackUsable;
        if (usable.w <= 0 || usable.h <= 0)
            return FallbackUsable;
        return { usable.x, usable.y, usable.w, usable.h };
    }

    // Every display's usable area, the primary one first.
    std::vector<ViewRect> UsableAreas()
    {
        std::vector<ViewRect> areas;
        for (int display = 0; display < std::max(SDL_GetNumVideoDisplays(), 1); ++display)
            areas.push_back(UsableArea(display));
        return areas;
    }

    std::optional<WindowSettings> ReadSettings(const std::optional<std::filesystem::path>& file)
    {
        if (!file)
            return std::nullopt;
        const FileRead read = ReadFileAt(*file, LargestSettingsFile);
        return read.failure ? std::nullopt : ReadWindowSettings(read.contents);
    }

    // SDL's video, started and stopped with the window.
    class VideoLibrary {
    public:
        VideoLibrary()
        {
            // The host handles the signals itself (CatchQuitSignals).
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            // A fullscreen game stays up when another window takes the focus.
            SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
            // The host scales the picture itself and the renderer only copies
            // it, which the plain window surface does best: a GL context adds
            // nothing, and where GL runs in software it costs five times the
            // processor time. The environment may still choose otherwise.
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            CatchX11WindowErrors();
            if (SDL_Init(SDL_INIT_VIDEO) != 0) {
                const std::string reason = SDL_GetError();
                SDL_Quit();
                throw HostStartError("cannot open a window: " + reason);
            }
            // With no display SDL falls back to a driver that draws nowhere,
            // and the game would run on unseen: those only when asked for.
            const char* driver = SDL_GetCurrentVideoDriver();
            if (driver != nullptr && IsStandInDriver(driver) && !DriverAskedFor(driver)) {
                SDL_Quit();
                throw HostStartError("cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY name none that "
                                     "answers)");
            }
        }
        ~VideoLibrary() { SDL_Quit(); }
        VideoLibrary(const VideoLibrary&) = delete;
        VideoLibrary& operator=(const VideoLibrary&) = delete;
    };

    int SleepMilliseconds(std::uint64_t nowPit, std::uint64_t wakePit)
    {
        // Rounded up, so that the wait never wakes just short of its time and
        // spins through a run of zero-length sleeps.
        const std::uint64_t pit = wakePit - nowPit;
        const std::uint64_t ms = pit / PitHz * 1000 + ((pit % PitHz) * 1000 + PitHz - 1) / PitHz;
        return static_cast<int>(std::clamp<std::uint64_t>(ms, 1, LongestSleepMs));
    }

    HostEvent QuitEvent()
    {
        HostEvent event;
        event.kind = HostEvent::Kind::Quit;
        return event;
    }

} // namespace

struct SdlHost::Window {
    Window(const Options& options, const PitClock& clock, std::filesystem::path folder);

    void Pump();
    void Handle(const SDL_Event& event);
    void Show(const Frame& frame, std::uint64_t nowPit);
    void RefreshBlink(std::uint64_t nowPit);
    [[nodiscard]] bool Blinking() const { return kept.Blinking(); }
    void Warp(int x, int y);
    // True while the window waits for its frame to be placed in it.
    [[nodiscard]] bool AwaitingFrame() const { return framing.has_value(); }
    // Writes the window's settings to the settings file, if there is one.
    void SaveSettings();
    // When the window's title goes back to the game's name; nothing while
    // it shows that.
    [[nodiscard]] std::optional<std::uint64_t> TitleRestorePit() const { return titleRestorePit; }

    const PitClock& clock;
    FolderFiles files;
    VideoLibrary library;
    WindowHandle sdlWindow;
    X11WindowWatch x11;
    RendererHandle renderer;
    // The picture scaled to the view, copied to the window as it is.
    TextureHandle shown;
    int shownWidth = 0;
    int shownHeight = 0;
    TextureHandle arrow;
    bool mouse = true;

    // The frame shown last, copied so that it can be drawn again at any time.
    ShownPicture kept;
    bool pointerVisible = false;
    MousePosition pointer {};
    bool pictureStale = true;
    bool scaledStale = true;
    std::vector<std::uint32_t> picture;
    std::vector<std::uint32_t> scaled;
    bool redrawWanted = false;
    // The aids the player switched on (F2, F3), and the marks of the frame
    // shown last.
    MarkFilter aids {};
    std::vector<Mark> marks;

    // Input waiting for the machine.
    std::deque<HostEvent> events;
    bool quitQueued = false;
    std::optional<MousePosition> lastPointer;
    std::optional<std::uint64_t> titleRestorePit;
    std::optional<std::filesystem::path> settingsFile;
    // The client area in windowed mode, as it was last seen.
    ViewRect windowed {};

private:
    void NoteWindowed();
    // Places the window again for its frame, once the frame is known.
    void PlaceInFrame();
    struct Framing {
        std::optional<WindowSettings> remembered;
        std::vector<ViewRect> usable;
        std::uint64_t untilPit = 0;
    };
    std::optional<Framing> framing;
    void HandleKey(const SDL_KeyboardEvent& key);
    void HandleText(std::string_view text);
    // The last key of the typing block, waiting for the character its
    // layout types with it; nothing after any other key.
    std::optional<KeyPress> textKey;
    void HandleWindowEvent(const SDL_WindowEvent& change);
    void HandleMotion(int x, int y);
    void HandleButton(const SDL_MouseButtonEvent& press, bool pressed);
    void QueueQuit();
    void ToggleFullscreen();
    void SaveScreenshot();
    // F2 and F3: an aid on or off, said in the title for a second.
    void ToggleAid(bool MarkFilter::*aid, std::string_view name);
    void NoteInTitle(const std::string& note);
    void RestoreTitle();
    // The title for the screen shown: the game's name over the graphics
    // screen, nothing of the game over the text screen.
    [[nodiscard]] std::string ScreenTitle() const;
    [[nodiscard]] ViewRect WindowView() const;
    [[nodiscard]] ViewRect OutputView() const;
    void CreateArrow();
    // The shown texture, up to date for the frame and the view; null when
    // it cannot be made.
    [[nodiscard]] SDL_Texture* ShownTexture(const ViewRect& view);
    void DrawPointer(const ViewRect& view);
    void Redraw();
};

SdlHost::Window::Window(const Options& options, const PitClock& clock_, std::filesystem::path folder)
    : clock(clock_)
    , files(std::move(folder))
    , mouse(options.mouse)
    , settingsFile(options.settingsFile)
{
    const std::optional<WindowSettings> remembered = ReadSettings(settingsFile);
    if (remembered)
        aids = remembered->aids;
    const bool fullscreen = options.fullscreen || (remembered && remembered->fullscreen);
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const std::vector<ViewRect> usable = UsableAreas();
    const ViewRect place = StartWindowPlace(remembered, usable, {});
    windowed = place;
    sdlWindow.reset(SDL_CreateWindow(WindowTitle, place.x, place.y, place.width, place.height, flags));
    if (!sdlWindow)
        throw HostStartError(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(sdlWindow.get(), MinimumWindowWidth, MinimumWindowHeight);
    x11.Start(sdlWindow.get());
    // The frame is known only once the window manager has framed the
    // window, which may come after the window shows; until then, and for a
    // second at most, the window is placed again when it is.
    if (!fullscreen) {
        framing = Framing { remembered, usable, clock.Now() + FramingWaitPit };
        PlaceInFrame();
    }
    renderer.reset(SDL_CreateRenderer(sdlWindow.get(), -1, 0));
    if (!renderer)
        throw HostStartError(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_ShowCursor(SDL_DISABLE);
    // The characters of the player's layout come as text events.
    SDL_StartTextInput();
    CreateArrow();
    Redraw();
}

void SdlHost::Window::CreateArrow()
{
    arrow.reset(
        SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, ArrowWidth, ArrowHeight));
    if (!arrow)
        return;
    const std::vector<std::uint32_t> shape = ArrowPicture();
    SDL_UpdateTexture(arrow.get(), nullptr, shape.data(), ArrowWidth * static_cast<int>(sizeof(std::uint32_t)));
    SDL_SetTextureBlendMode(arrow.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(arrow.get(), SDL_ScaleModeNearest);
}

void SdlHost::Window::Pump()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1)
        Handle(event);
    if (x11.WindowGone()) {
        QueueQuit();
        return;
    }
    if (titleRestorePit && clock.Now() >= *titleRestorePit)
        RestoreTitle();
    PlaceInFrame();
    if (redrawWanted)
        Redraw();
}

void SdlHost::Window::Handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        QueueQuit();
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
        HandleKey(event.key);
        break;
    case SDL_TEXTINPUT:
        HandleText(event.text.text);
        break;
    case SDL_MOUSEMOTION:
        HandleMotion(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_RENDER_DEVICE_RESET:
        // Every texture is gone with the device; they are made again.
        shown.reset();
        shownWidth = shownHeight = 0;
        CreateArrow();
        redrawWanted = true;
        break;
    case SDL_RENDER_TARGETS_RESET:
        redrawWanted = true;
        break;
    case SDL_SYSWMEVENT:
        // Destroyed by another program: ends the game as a close does.
        x11.Note(event);
        if (x11.WindowGone())
            QueueQuit();
        break;
    default:
        break;
    }
}

void SdlHost::Window::HandleWindowEvent(const SDL_WindowEvent& change)
{
    switch (change.event) {
    case SDL_WINDOWEVENT_CLOSE:
        QueueQuit();
        break;
    case SDL_WINDOWEVENT_MOVED:
        NoteWindowed();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        NoteWindowed();
        redrawWanted = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        redrawWanted = true;
        break;
    default:
        break;
    }
}

void SdlHost::Window::HandleKey(const SDL_KeyboardEvent& key)
{
    const SDL_Scancode code = key.keysym.scancode;
    const Uint16 mod = key.keysym.mod;
    const bool alt = (mod & KMOD_ALT) != 0;
    // The host's own keys: the game never sees them.
    if (code == SDL_SCANCODE_F11 || (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER))) {
        if (key.repeat == 0)
            ToggleFullscreen();
        return;
    }
    if (code == SDL_SCANCODE_F12) {
        if (key.repeat == 0)
            SaveScreenshot();
        return;
    }
    if (code == SDL_SCANCODE_F2 || code == SDL_SCANCODE_F3) {
        if (key.repeat == 0) {
            if (code == SDL_SCANCODE_F2)
                ToggleAid(&MarkFilter::lastMove, "last move");
            else
                ToggleAid(&MarkFilter::legalCells, "legal cells");
        }
        return;
    }
    KeyModifiers modifiers;
    modifiers.shift = (mod & KMOD_SHIFT) != 0;
    modifiers.ctrl = (mod & KMOD_CTRL) != 0;
    modifiers.alt = alt;
    modifiers.capsLock = (mod & KMOD_CAPS) != 0;
    modifiers.numLock = (mod & KMOD_NUM) != 0;
    textKey.reset();
    if (std::optional<KeyPress> press = KeyPressForUsage(code, modifiers)) {
        // The key event tells the key's place, the text event after it what
        // the layout typed there (with Shift, Caps Lock, AltGr, and a dead
        // key before it composed in); a dead key itself is followed by none
        // and types nothing, as on the PC.
        if (LayoutTypesKey(code, modifiers)) {
            textKey = *press;
            return;
        }
        HostEvent event;
        event.kind = HostEvent::Kind::Key;
        event.key = *press;
        events.push_back(event);
    }
}

void SdlHost::Window::HandleText(std::string_view text)
{
    // A text after no key of the typing block (an input method's, Alt held)
    // has no key of the PC to type it.
    if (!textKey)
        return;
    for (const char32_t typed : CharactersOfUtf8(text)) {
        HostEvent event;
        event.kind = HostEvent::Kind::Key;
        event.key = WithLayoutCharacter(*textKey, typed);
        // One the code page lacks types nothing.
        if (event.key.layoutCharacter != 0)
            events.push_back(event);
    }
}

void SdlHost::Window::HandleMotion(int x, int y)
{
    if (!mouse)
        return;
    const MousePosition at = WindowToScreen(WindowView(), x + 0.5, y + 0.5);
    if (lastPointer && lastPointer->x == at.x && lastPointer->y == at.y)
        return;
    lastPointer = at;
    HostEvent event;
    event.kind = HostEvent::Kind::PointerMoved;
    event.x = at.x;
    event.y = at.y;
    events.push_back(event);
}

void SdlHost::Window::HandleButton(const SDL_MouseButtonEvent& press, bool pressed)
{
    if (!mouse || (press.button != SDL_BUTTON_LEFT && press.button != SDL_BUTTON_RIGHT))
        return;
    // The press lands where the button went down, even with no motion before.
    HandleMotion(press.x, press.y);
    HostEvent event;
    event.kind = pressed ? HostEvent::Kind::ButtonPressed : HostEvent::Kind::ButtonReleased;
    event.button = press.button == SDL_BUTTON_LEFT ? MouseButton::Left : MouseButton::Right;
    event.x = lastPointer ? lastPointer->x : 0;
    event.y = lastPointer ? lastPointer->y : 0;
    events.push_back(event);
}

void SdlHost::Window::QueueQuit()
{
    if (quitQueued)
        return;
    quitQueued = true;
    events.push_back(QuitEvent());
}

void SdlHost::Window::ToggleFullscreen()
{
    const bool fullscreen = (SDL_GetWindowFlags(sdlWindow.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(sdlWindow.get(), fullscreen ? 0U : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    // Back in a window, the window manager frames it anew, and SDL puts
    // the frame where the window was: once the frame is known the window
    // goes where it was, and the frame round it.
    if (fullscreen)
        framing = Framing { WindowSettings { windowed, false }, UsableAreas(), clock.Now() + FramingWaitPit };
    redrawWanted = true;
}

void SdlHost::Window::PlaceInFrame()
{
    if (!framing)
        return;
    if (clock.Now() >= framing->untilPit || (SDL_GetWindowFlags(sdlWindow.get()) & SDL_WINDOW_FULLSCREEN) != 0) {
        framing.reset(); // no frame came: no window manager
        return;
    }
    FrameEdges frame;
    if (SDL_GetWindowBordersSize(sdlWindow.get(), &frame.top, &frame.left, &frame.bottom, &frame.right) != 0
        || (frame.top <= 0 && frame.left <= 0 && frame.bottom <= 0 && frame.right <= 0))
        return;
    const ViewRect framed = StartWindowPlace(framing->remembered, framing->usable, frame);
    SDL_SetWindowSize(sdlWindow.get(), framed.width, framed.height);
    SDL_SetWindowPosition(sdlWindow.get(), framed.x, framed.y);
    framing.reset();
    windowed = framed;
}

void SdlHost::Window::NoteWindowed()
{
    // A fullscreen or maximized window has left its windowed place. SDL
    // answers these from what it keeps, so a destroyed window's are there.
    if ((SDL_GetWindowFlags(sdlWindow.get()) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        != 0)
        return;
    ViewRect now;
    SDL_GetWindowPosition(sdlWindow.get(), &now.x, &now.y);
    SDL_GetWindowSize(sdlWindow.get(), &now.width, &now.height);
    if (now.width > 0 && now.height > 0)
        windowed = now;
}

void SdlHost::Window::SaveSettings()
{
    if (!settingsFile)
        return;
    NoteWindowed();
    WindowSettings settings;
    settings.windowed = windowed;
    settings.fullscreen = (SDL_GetWindowFlags(sdlWindow.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    settings.aids = aids;
    // Nothing to tell the player when it fails: the next run opens as on a
    // first one.
    (void)ReplaceFileAt(*settingsFile, WriteWindowSettings(settings));
}

void SdlHost::Window::SaveScreenshot()
{
    if (!kept.HaveFrame() || x11.WindowGone())
        return;
    const std::string name = NextScreenshotName(files.Names());
    Frame frame = kept.AsFrame();
    // The picture as the game draws it, with the marks only of the aids on.
    const bool marked = aids.Any() && !marks.empty() && kept.Mode() == ScreenMode::Graphics;
    if (marked)
        frame.marks = &marks;
    const std::optional<std::string> png = ScreenshotPng(frame, kept.BlinkOn(), aids);
    const bool saved = png && files.Replace(name, *png);
    // Over the text screen the title keeps saying nothing of the game.
    if (kept.Mode() == ScreenMode::Text)
        return;
    NoteInTitle(std::string(WindowTitle) + (saved ? " - saved " : " - could not save ") + name
        + (saved && marked ? " with the aids' marks" : ""));
}

void SdlHost::Window::ToggleAid(bool MarkFilter::*aid, std::string_view name)
{
    aids.*aid = !(aids.*aid);
    scaledStale = true;
    redrawWanted = true;
    if (kept.Mode() == ScreenMode::Text)
        return;
    NoteInTitle(std::string(WindowTitle) + " - " + std::string(name) + " marked: " + (aids.*aid ? "on" : "off"));
}

void SdlHost::Window::NoteInTitle(const std::string& note)
{
    SDL_SetWindowTitle(sdlWindow.get(), note.c_str());
    titleRestorePit = clock.Now() + TitleNotePit;
}

void SdlHost::Window::RestoreTitle()
{
    titleRestorePit.reset();
    if (!x11.WindowGone())
        SDL_SetWindowTitle(sdlWindow.get(), ScreenTitle().c_str());
}

std::string SdlHost::Window::ScreenTitle() const
{
    return kept.Mode() == ScreenMode::Text ? std::string(TextScreenTitle) : std::string(WindowTitle);
}

ViewRect SdlHost::Window::WindowView() const
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdlWindow.get(), &width, &height);
    return FitFourByThree(width, height);
}

ViewRect SdlHost::Window::OutputView() const
{
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer.get(), &width, &height) != 0)
        SDL_GetWindowSize(sdlWindow.get(), &width, &height);
    return FitFourByThree(width, height);
}

void SdlHost::Window::Show(const Frame& frame, std::uint64_t nowPit)
{
    const bool modeChanged = !kept.HaveFrame() || frame.mode != kept.Mode();
    const bool same = !kept.Take(frame, nowPit);
    const MousePosition framePointer { frame.pointerX, frame.pointerY };
    const bool pointerSame = pointerVisible == frame.pointerVisible
        && (!pointerVisible || (pointer.x == framePointer.x && pointer.y == framePointer.y));
    if (modeChanged)
        RestoreTitle();
    pictureStale = pictureStale || !same;
    const bool marksSame = frame.marks == nullptr ? marks.empty() : *frame.marks == marks;
    if (!marksSame) {
        marks = frame.marks == nullptr ? std::vector<Mark> {} : *frame.marks;
        // Only marks the player has switched on change what is shown.
        scaledStale = scaledStale || aids.Any();
    }
    pointerVisible = frame.pointerVisible;
    pointer = framePointer;
    // The game marks the screen changed when it draws, even what was there
    // already (the sweep's box drawn and taken off again): only a picture or
    // pointer that differs is worth a present.
    if (same && pointerSame && (marksSame || !aids.Any()) && !redrawWanted)
        return;
    Redraw();
}

void SdlHost::Window::RefreshBlink(std::uint64_t nowPit)
{
    if (kept.TurnBlink(nowPit)) {
        pictureStale = true;
        Redraw();
    }
}

SDL_Texture* SdlHost::Window::ShownTexture(const ViewRect& view)
{
    if (!shown || shownWidth != view.width || shownHeight != view.height) {
        shown.reset(SDL_CreateTexture(
            renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, view.width, view.height));
        if (!shown)
            return nullptr;
        shownWidth = view.width;
        shownHeight = view.height;
        scaledStale = true;
    }
    if (pictureStale) {
        kept.Compose(picture);
        pictureStale = false;
        scaledStale = true;
    }
    if (scaledStale) {
        // Scaled here rather than by the renderer, so that the picture is as
        // sharp on every renderer and a software one stays fast.
        ScalePicture(picture, PictureSizeOf(kept.Mode()), view.width, view.height, scaled);
        // The marks at the window's own resolution, sharp, over the picture.
        if (kept.Mode() == ScreenMode::Graphics)
            DrawMarks(marks, aids, { 0, 0, view.width, view.height }, scaled, view.width, view.height);
        SDL_UpdateTexture(shown.get(), nullptr, scaled.data(), view.width * static_cast<int>(sizeof(std::uint32_t)));
        scaledStale = false;
    }
    return shown.get();
}

void SdlHost::Window::DrawPointer(const ViewRect& view)
{
    if (!arrow)
        return;
    const WindowPoint tip = ScreenCorner(view, pointer.x, pointer.y);
    const auto side = static_cast<float>(ArrowPixelSize(view));
    const SDL_FRect place { static_cast<float>(tip.x), static_cast<float>(tip.y), side * ArrowWidth,
        side * ArrowHeight };
    const SDL_Rect clip { view.x, view.y, view.width, view.height };
    SDL_RenderSetClipRect(renderer.get(), &clip);
    SDL_RenderCopyF(renderer.get(), arrow.get(), nullptr, &place);
    SDL_RenderSetClipRect(renderer.get(), nullptr);
}

void SdlHost::Window::Redraw()
{
    redrawWanted = false;
    // Every request on a destroyed window fails.
    if (x11.WindowGone())
        return;
    SDL_Renderer* target = renderer.get();
    const ViewRect view = OutputView();
    SDL_Texture* texture = kept.HaveFrame() ? ShownTexture(view) : nullptr;
    SDL_SetRenderDrawColor(target, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(target);
    if (texture != nullptr) {
        const SDL_Rect place { view.x, view.y, view.width, view.height };
        SDL_RenderCopy(target, texture, nullptr, &place);
        if (pointerVisible)
            DrawPointer(view);
    }
    SDL_RenderPresent(target);
}

void SdlHost::Window::Warp(int x, int y)
{
    if (!mouse)
        return;
    lastPointer = MousePosition { x, y };
    // Only a cursor over the window is the game's to move.
    if (SDL_GetMouseFocus() != sdlWindow.get())
        return;
    const WindowPoint at = ScreenCentre(WindowView(), x, y);
    SDL_WarpMouseInWindow(sdlWindow.get(), static_cast<int>(at.x), static_cast<int>(at.y));
}

namespace {

    // The folder made absolute at the start, so that a later change of the
    // current folder cannot move the game's files.
    std::filesystem::path StartFolder(const std::filesystem::path& folder)
    {
        std::error_code error;
        std::filesystem::path absolute = std::filesystem::absolute(folder, error);
        return error ? folder : absolute;
    }

} // namespace

SdlHost::SdlHost(Options options)
    : startTime(WallClockNow())
    , files(StartFolder(options.folder))
{
    CatchQuitSignals();
    const SignalsHeld held;
    window = std::make_unique<Window>(options, clock, files.Folder());
    speaker = std::make_unique<SdlSpeaker>(clock);
}

SdlHost::~SdlHost()
{
    // The sound goes first: its thread reads the clock and the schedule.
    speaker.reset();
    window->SaveSettings();
    window.reset();
}

std::uint64_t SdlHost::NowPit()
{
    return clock.Now();
}

CalendarTime SdlHost::LocalTime()
{
    // From the host's own clock, as the headless host does from its virtual
    // one: the two agree tick for tick given the same start.
    return TimeOfDayAt(startTime, clock.Now());
}

void SdlHost::WaitUntil(std::uint64_t deadlinePit, WaitKind)
{
    window->Pump();
    while (window->events.empty() && quitSignalled == 0) {
        const std::uint64_t now = clock.Now();
        if (now >= deadlinePit)
            return;
        window->RefreshBlink(now);
        speaker->Rest(now);
        std::uint64_t wake = deadlinePit;
        if (window->Blinking())
            wake = std::min(wake, NextBlinkChangePit(now));
        if (const std::optional<std::uint64_t> rest = speaker->RestDuePit())
            wake = std::min(wake, std::max(*rest, now + 1));
        if (const std::optional<std::uint64_t> title = window->TitleRestorePit())
            wake = std::min(wake, std::max(*title, now + 1));
        if (window->AwaitingFrame())
            wake = std::min(wake, now + FramingPollPit);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, SleepMilliseconds(now, wake)) == 1)
            window->Handle(event);
        window->Pump();
    }
}

std::optional<HostEvent> SdlHost::NextEvent()
{
    if (quitSignalled != 0)
        return QuitEvent();
    window->Pump();
    if (window->events.empty())
        return std::nullopt;
    HostEvent event = window->events.front();
    window->events.pop_front();
    return event;
}

void SdlHost::Present(const Frame& frame)
{
    window->Show(frame, clock.Now());
}

void SdlHost::PlaySound(const SoundEvent& sound)
{
    speaker->Play(sound);
}

void SdlHost::WarpPointer(int x, int y)
{
    window->Warp(x, y);
}

int SdlHost::MouseButtonCount()
{
    return window->mouse ? MouseButtonsOffered : 0;
}

std::vector<std::string> SdlHost::FileNames()
{
    return files.Names();
}

FileRead SdlHost::ReadWholeFile(std::string_view name, std::size_t maxBytes)
{
    return files.Read(name, maxBytes);
}

bool SdlHost::ReplaceWholeFile(std::string_view name, std::string_view contents)
{
    return files.Replace(name, contents);
}

FileProbe SdlHost::ProbeFile(std::string_view name)
{
    return files.Probe(name);
}

} // namespace zorvano
