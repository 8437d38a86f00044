// The window host's watch over its X11 window, where SDL draws through X11.
//
// Another program may destroy the window outright (xdotool windowclose, a
// window manager's kill). X11 then reports an error for the next request
// on the window, and Xlib's default handler, which SDL passes errors on
// to, ends the process with exit code 1. The watch notes the window's end
// instead, so that the host ends the game as for any other close, with 0.
#pragma once

#include <SDL.h>

namespace zorvano {

// Puts the watch's error handler in place for the rest of the process.
// Call before SDL starts its video: SDL hands errors on to the handler it
// found and puts that one back before it closes its displays, when the
// errors of requests made on the destroyed window may still arrive.
void CatchX11WindowErrors();

class X11WindowWatch {
public:
    // Starts watching window; does nothing when SDL does not draw it
    // through X11. Call once, after the window is made.
    void Start(SDL_Window* window);
    // Takes note of an SDL_SYSWMEVENT that says the window was destroyed.
    void Note(const SDL_Event& event);
    // True once the window is gone.
    [[nodiscard]] bool WindowGone() const;
};

} // namespace zorvano
