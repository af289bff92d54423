// The X connection's I/O failure ends the program. Xlib offers one hook for
// it, and SDL loads Xlib itself, so the hook is looked up in the library SDL
// already holds: the game links no X library of its own.
#include "platform/sdl/sdllost.h"

#include "platform/proc/exitnow.h"

#include <SDL.h>

#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// Xlib's handler type: it takes the connection and must not return.
using IoErrorHandler = int (*)(void *display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

constexpr char kLost[] = "zant2001: the connection to the display was lost; the game ends\n";
constexpr int kLostStatus = 1;

// Nothing here may touch the display again, and the exit handlers would:
// they close the window through the dead connection.
int onlost(void *)
{
    ssize_t written = write(STDERR_FILENO, kLost, sizeof kLost - 1);
    (void)written;
    SYS_exitnow(kLostStatus);
}

} // namespace

void SDLVID_watchdisplay()
{
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return;
    void *xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib)
        return;
    auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (set)
        set(onlost);
    dlclose(xlib);
}
