// A frame of the 2D layer: what is current while objects draw, and the end
// that copies the changed zones, or flips the driver's pages, with the model
// preview rendered under a cursor drawn last.
#include "game/fe/draw/fedraw.h"

#include "drivers/blinthapi.h"
#include "engine/blinth/blinth.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/sys/poll.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/draw/fedrawstate.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/res/tex.h"
#include "game/fe/zone/zone.h"
#include "game/present/y3d/y3d.h"

namespace {

// Opens and closes a frame of the 2D layer. FEDRAW_beginFrame picks the target and the text path,
// objects draw, and FEDRAW_endFrame counts the frame and shows it by page flip or by copying
// zones. An attached model is rendered between the zone copy and the flip, unless a popup is open.
constexpr int32_t HIDDEN_PAGE = 2;
constexpr int32_t NO_PAGE = 0;

void flipPages()
{
    BLINTH_flushwindow();
    BLINTH_window(NO_PAGE);
    BLINTH_pageflip();
    WINDOW_setnone();
}

void drawCursor(const FedrawLayer &layer)
{
    if (!layer.cursor || !layer.cursor->shape)
        return;
    WINDOW_hidden();
    WINDOW_resetclip();
    WINDOW_drawshape(layer.cursor->shape, layer.cursorx[layer.cursorring], layer.cursory[layer.cursorring]);
    WINDOW_setnone();
}

void endWithModel(const FedrawLayer &layer)
{
    WINDOW_setnone();
    POLL_system(0);
    BLINTH_window(HIDDEN_PAGE);
    if (layer.modelcallback)
        layer.modelcallback();
    // The model must be finished before the cursor is drawn, or it could cover it.
    BLINTH_flushwindow();
    BLINTH_sync(0);
    drawCursor(layer);
    POLL_system(0);
    BLINTH_flushwindow();
    BLINTH_window(NO_PAGE);
    BLINTH_pageflip();
    // After the flip, the page now hidden is cleared for the next frame's model.
    if (!DISPLAY_issoftware()) {
        POLL_system(0);
        BLINTH_sync(0);
        BLINTH_window(HIDDEN_PAGE);
        Y3D_resetViewport();
        BLINTH_clearwindow();
        BLINTH_flushwindow();
        BLINTH_sync(0);
        BLINTH_window(NO_PAGE);
    }
    WINDOW_setnone();
}

} // namespace

void FEDRAW_beginFrame()
{
    FedrawLayer &layer = FEDRAW_layer();
    if (layer.offscreen) {
        if (layer.surface)
            WINDOW_set(layer.surface);
        FM_setPath(FM_PATHSOFT);
        return;
    }
    WINDOW_hidden();
    // The driver path keeps no zones, so the top screen is marked to redraw in full.
    if (Screen *top = SCREEN_top())
        FEOBJ_markScreenDirty(top);
    FM_setPath(FM_PATHDRIVER);
}

void FEDRAW_endFrame()
{
    FedrawLayer &layer = FEDRAW_layer();
    layer.frames++;
    if (layer.mode3d) {
        flipPages();
        return;
    }
    const bool popup = SCREEN_anyPopupOpen() != 0;
    if (layer.modelcount && !popup && !DISPLAY_issoftware()) {
        ZONE_reset();
        // The negative offset cancels the one FEDRAW_markDirty adds, and the - 1 its extra pixel:
        // on a 640-wide display the mark runs from 0 for 640 pixels.
        FEDRAW_markDirty(-layer.offsetx, -layer.offsety, (float)DISPLAY_width() - 1, (float)DISPLAY_height() - 1);
    }
    ZONE_flip();
    FM_setPath(FM_PATHDRIVER);
    if (!layer.modelcount) {
        WINDOW_setnone();
        return;
    }
    // A popup suppresses the model callback and the cursor; the pages still flip.
    if (popup) {
        flipPages();
        return;
    }
    endWithModel(layer);
}
