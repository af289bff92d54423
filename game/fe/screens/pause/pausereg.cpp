// The pause menus' registrations and their screens' place on the in-match
// front end's stack: the stack's depth when the menus were registered is
// its floor, and resuming play takes every screen above it off.
#include "game/fe/screens/pause/pause.h"

#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/res/feres.h"

namespace {

struct PauseStack {
    int32_t floor = 0;
};
PauseStack g_stack;

} // namespace

void PAUSE_registerAll()
{
    g_stack.floor = SCREEN_depth();
    PAUSE_registerPause();
    PAUSE_registerMain();
    PAUSE_registerCamera();
    PAUSE_registerCustom();
    PAUSE_registerOverlays();
    PAUSE_registerReplay();
    PAUSE_registerStats();
    PAUSE_registerScore();
    PAUSE_registerEndGame();
    PAUSE_registerScene();
    PAUSE_registerObject();
    PAUSE_registerSpSelect();
    PAUSE_registerNumber();
    PAUSE_registerCommentary();
    PAUSE_registerGolden();
    PAUSE_registerSave();
}

int32_t PAUSE_screensOpen()
{
    return SCREEN_depth() > g_stack.floor || FE_requestsPending();
}

void PAUSE_closeScreens()
{
    while (SCREEN_depth() > g_stack.floor) {
        SCREEN_pop();
        FERES_closePackages();
    }
}
