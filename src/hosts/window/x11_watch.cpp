// The X11 window watch (see x11_watch.hpp).
#include "hosts/window/x11_watch.hpp"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace zorvano {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

    // Xlib's error handler is process-wide and takes no context of its
    // own, so what it needs to know lives here: the host opens one window.
    struct Watched {
        ::Window window = 0;
        bool gone = false;
        XErrorHandler previous = nullptr;
    };
    Watched watched;

    int OnXError(Display* display, XErrorEvent* error)
    {
        // Every request on a destroyed window fails; those are expected.
        // SDL sends its wake-ups to the window over a second connection,
        // so the error may come on either.
        if (watched.window != 0 && error->resourceid == watched.window) {
            watched.gone = true;
            return 0;
        }
        return watched.previous != nullptr ? watched.previous(display, error) : 0;
    }

} // namespace

void CatchX11WindowErrors()
{
    static const bool caught = [] {
        watched.previous = XSetErrorHandler(OnXError);
        return true;
    }();
    (void)caught;
}

void X11WindowWatch::Start(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    watched.window = info.info.x11.window;
    watched.gone = false;
    // DestroyNotify reaches the host only as a window manager event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void X11WindowWatch::Note(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x11 = event.syswm.msg->msg.x11.event;
    if (x11.type == DestroyNotify && x11.xdestroywindow.window == watched.window)
        watched.gone = true;
}

bool X11WindowWatch::WindowGone() const
{
    return watched.gone;
}

#else

void CatchX11WindowErrors() { }
void X11WindowWatch::Start(SDL_Window*) { }
void X11WindowWatch::Note(const SDL_Event&) { }
bool X11WindowWatch::WindowGone() const
{
    return false;
}

#endif

} // namespace zorvano
