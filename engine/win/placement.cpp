// Placement of the game window's client area on the desktop.
#include "engine/win/graph.h"

#include "platform/sdl/sdlvideo.h"

// Settles the client area's position and size, passes them to SDLVID_place and records them in the
// shared window state. The other placement calls go through GRAPH_resize, where a stored fixed
// position overrides the coordinates they pass.
void GRAPH_resize(int x, int y, int width, int height)
{
    WindowState *state = GRAPH_state();
    // Zero keeps the current dimension; it must be filled in before the centring below uses it.
    if (width == 0)
        width = state->clientwidth;
    if (height == 0)
        height = state->clientheight;
    if (state->usefixed) {
        x = state->fixedx;
        y = state->fixedy;
    } else if (x == 0 || y == 0) {
        int areax, areay, areawidth, areaheight;
        SDLVID_workarea(&areax, &areay, &areawidth, &areaheight);
        // With a work area from 0 to 1920, an 800-wide window lands at x = 560.
        x = areax + (areawidth - width) / 2;
        y = areay + (areaheight - height) / 2;
    }
    SDLVID_place(state->window, x, y, width, height);
    state->x = x;
    state->y = y;
    state->clientwidth = width;
    state->clientheight = height;
}

void GRAPH_center(int width, int height)
{
    int screenwidth, screenheight;
    SDLVID_screensize(&screenwidth, &screenheight);
    GRAPH_resize((screenwidth - width) / 2, (screenheight - height) / 2, width, height);
}

void GRAPH_fullscreenrect()
{
    int screenwidth, screenheight;
    SDLVID_screensize(&screenwidth, &screenheight);
    GRAPH_resize(0, 0, screenwidth, screenheight);
}

// Only stores the choice; the window moves at the next GRAPH_resize.
void GRAPH_setfixedpos(int use, int x, int y)
{
    WindowState *state = GRAPH_state();
    state->usefixed = use ? 1 : 0;
    state->fixedx = x;
    state->fixedy = y;
}
