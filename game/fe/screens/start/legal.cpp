// The notice screen: shown for five seconds of timer ticks, then the title.
#include "game/fe/screens/start/menu.h"

#include "engine/timer/timer.h"
#include "game/fe/core/fe.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/screenkit.h"

namespace {

// Entry hides the pointer, fades the music and sets a deadline in g_legal; ticks compare the timer
// with it and request the title once it has passed. Leaving shows the pointer again.
constexpr uint32_t GROUP_LEGAL = 14;
constexpr int32_t SHOWN_TICKS = 500;
constexpr int HOOK_MUSICFADE = 1;

struct LegalState {
    // Timer value after which the title is requested: entered at tick 1200, the screen ends at the
    // first tick message that sees 1701 or more.
    int32_t end = 0;
    int gone = 0;
};
LegalState g_legal;

int32_t legalscr(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        SCREENKIT_showPointer(false);
        FERES_callHook(HOOK_MUSICFADE);
        FE_setGotoFlags(0);
        g_legal.end = TIMER_ticks() + SHOWN_TICKS;
        // Cleared on entry, so that the notice can run out again on a later visit.
        g_legal.gone = 0;
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_TICK:
        SCREEN_defaultHandler(screen, message, object, value);
        // The tick keeps seeing the time passed until the change is made.
        if (!g_legal.gone && TIMER_ticks() - g_legal.end > 0) {
            g_legal.gone = 1;
            FE_gotoScreen("title", 0);
        }
        return 1;
    case SMSG_LEAVE:
        SCREENKIT_showPointer(true);
        return SCREEN_defaultHandler(screen, message, object, value);
    // A press is consumed here and does not shorten the notice.
    case SMSG_PRESS: return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

} // namespace

void MENU_registerLegal()
{
    SCREEN_register("legalscr", legalscr, GROUP_LEGAL);
}
