// The video screen: plays one movie on its video object and goes on by the
// movie's number when it ends or is skipped (the intro cannot be skipped).
#include "game/fe/screens/fevideo.h"

#include "game/fe/core/fe.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/screenkit.h"

#include <strings.h>

namespace {

// FEVIDEO_play stores a movie number in g_video and requests the screen; entering it hides the
// pointer, backdrop and chat box and starts the movie. Each tick polls the video object, and once
// the movie is over, or input stops it, goOn picks the next screen from the number. Leaving brings
// the hidden parts back.
constexpr uint32_t GROUP_COMMON = 20;
constexpr int32_t VIDEO_START = 1900;
constexpr int32_t VIDEO_STOP = 1901;
constexpr int32_t VIDEO_POLL = 1902;
constexpr int HOOK_MUSICON = 0;
constexpr int HOOK_MUSICFADE = 1;
constexpr int INTRO = 0;

struct VideoState {
    int number = 0;
    int open = 0;
    int skip = 0;
    int ended = 0; // went on already: the screen change is queued
};
VideoState g_video;

// The first call per entry wins: a skip and the end of the movie can both arrive before the queued
// change is made, and a second call would repeat the music hook and the request.
void goOn(int number)
{
    if (g_video.ended)
        return;
    g_video.ended = 1;
    switch (number) {
    case 0: FE_gotoScreen("legalscr", 0); break;
    case 1:
        FERES_callHook(HOOK_MUSICON);
        FE_gotoScreen("title", 0);
        break;
    case 2: {
        char previous[FE_NAMESIZE] = {};
        FE_getPreviousScreen(previous);
        FERES_callHook(HOOK_MUSICON);
        // Movie 2 returns to match select if it was started from there; from any other screen it
        // goes to the title.
        if (strcasecmp(previous, "matchsel") == 0)
            FE_gotoPrevious();
        else
            FE_gotoScreen("title", 0);
        break;
    }
    case 4:
        FERES_callHook(HOOK_MUSICON);
        FE_gotoScreen("insideqo", 0);
        break;
    default: FE_gotoScreen("fload", 0); break;
    }
}

void showFurniture(bool shown)
{
    SCREEN_setBackdropEnabled(shown);
    SCREEN_setDrawBackground(shown);
    SCREENKIT_showPointer(shown);
    FE_updateChatEnable();
    if (FrontEndObject *chat = SCREEN_chatBox())
        FEOBJ_send(chat, shown ? OMSG_SHOW : OMSG_HIDE, 0, 0);
}

int32_t fevideo(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    constexpr uint32_t VIDE = FEID("VIDE");
    switch (message) {
    case SMSG_ENTER:
        showFurniture(false);
        SCREENKIT_send(screen, VIDE, VIDEO_START, 0, g_video.number);
        FE_setGotoFlags(0);
        g_video.open = 1;
        // Re-armed on each entry, otherwise goOn would ignore the end of the next movie.
        g_video.ended = 0;
        return 1;
    case SMSG_LEAVE:
        showFurniture(true);
        g_video.open = 0;
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_TICK: {
        // A screen without its video object has no movie to wait for.
        int32_t answer = FEOBJ_findChild(screen, VIDE) ? SCREENKIT_send(screen, VIDE, VIDEO_POLL, 0, g_video.number) : 1;
        // Answer 1 goes on by the movie's own number, while 2 goes on as movie 2 whatever is
        // playing. With any other answer the movie is still running, and the tick gets its default
        // handling.
        if (answer == 1)
            goOn(g_video.number);
        else if (answer == 2)
            goOn(2);
        else
            SCREEN_defaultHandler(screen, message, object, value);
        return 1;
    }
    case SMSG_PRESS: return 1;
    case SMSG_RELEASE:
    case SMSG_SPECIALKEY:
    case SMSG_INPUTKEY:
        // The intro's input is still consumed by the return below, but neither stops the movie nor
        // moves on.
        if (g_video.number != INTRO) {
            SCREENKIT_send(screen, VIDE, VIDEO_STOP);
            goOn(g_video.number);
        }
        return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

} // namespace

void FEVIDEO_play(int movie)
{
    FERES_callHook(HOOK_MUSICFADE);
    // Set before the screen is requested, because SMSG_ENTER starts the movie from this number.
    g_video.number = movie;
    g_video.skip = 0;
    FE_gotoScreen("fevideo", 0);
}

int FEVIDEO_isOpen()
{
    return g_video.open;
}

void FEVIDEO_register()
{
    SCREEN_register("fevideo", fevideo, GROUP_COMMON);
}
