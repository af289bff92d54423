// The title and the "sell" screen after each match. Any input on the title
// starts a friendly with the default teams; a title left alone starts the
// unattended demonstration.
#include "game/fe/screens/start/menu.h"

#include "game/fe/core/fe.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/teamsel.h"
#include "game/fe/text/lang.h"

namespace {

// Drives two timed screens that follow each other: "sell" gives way to "title", and "title" starts
// a match. Each takes a time stamp on entry and compares it with the frame time on every tick.
// Input can end either wait early. Both keep their state in g_title, where one flag per screen
// makes sure the change of screen is requested once per entry.
constexpr uint32_t GROUP_TITLE = 13;
constexpr uint32_t GROUP_SELL = 29;
constexpr int HOOK_MUSICON = 0;
constexpr int HOOK_MUSICFADE = 1;
constexpr int32_t TEXT_PRESS = 1112;
// The prompt stays on for 100 units and off for 50, so a full blink takes at least 150.
constexpr uint32_t SHOWN_UNITS = 100;
constexpr uint32_t HIDDEN_UNITS = 50;
constexpr uint32_t DEMO_UNITS = 3000;
constexpr uint32_t SELL_UNITS = 1000;
constexpr int32_t MODE_DEMO = 1;
constexpr int32_t MODE_FRIENDLY = 2;

struct TitleState {
    uint32_t start = 0;
    uint32_t nextBlink = 0;
    int blink = 0;
    int started = 0; // the start is queued: later ticks and input wait for it
    uint32_t sellStart = 0;
    // Set with the first request for the title, so a release and a later tick cannot both ask for
    // it.
    int sellGone = 0;
};
TitleState g_title;

void startMatch(int32_t mode, const char *next)
{
    if (g_title.started)
        return;
    g_title.started = 1;
    FE_setGameMode(mode);
    // The order matters: the default teams are given to both sides only while side 0 has no
    // league, so the reset comes first. The record follows last, once mode and teams are set.
    TEAMSEL_resetSelection();
    TEAMSEL_defaultTeams();
    TEAMSEL_buildStartRecord(0);
    FE_gotoScreen(next, 0);
}

void blinkStep(Screen *screen, uint32_t now)
{
    // The signed difference keeps working when the clock wraps: now 5 against a due time of
    // 0xFFFFFFFF gives 6, which is due. A time exactly equal is not yet due.
    if ((int32_t)(now - g_title.nextBlink) <= 0)
        return;
    g_title.blink ^= 1;
    SCREENKIT_show(screen, FEID("PRES"), g_title.blink);
    // Counted from now and not from the missed due time, so a late tick does not cause a burst of
    // catch-up blinks.
    g_title.nextBlink = now + (g_title.blink ? SHOWN_UNITS : HIDDEN_UNITS);
}

int32_t title(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        FERES_callHook(HOOK_MUSICON);
        // With both stamps equal and blink at 0, the first tick at a later time turns the prompt
        // on.
        g_title.start = g_title.nextBlink = FE_frameTime();
        g_title.blink = 0;
        g_title.started = 0;
        FE_setGotoFlags(2);
        SCREENKIT_setText(screen, FEID("PRES"), LANG_text(TEXT_PRESS));
        return 1;
    case SMSG_TICK: {
        uint32_t now = FE_frameTime();
        blinkStep(screen, now);
        // Entered at 500, the demonstration starts at the first tick past 3500. Later ticks come
        // here again and startMatch returns at once.
        if (now - g_title.start > DEMO_UNITS)
            startMatch(MODE_DEMO, "fload");
        else
            SCREEN_defaultHandler(screen, message, object, value);
        return 1;
    }
    case SMSG_RELEASE:
    case SMSG_SPECIALKEY:
    case SMSG_ANYINPUT: startMatch(MODE_FRIENDLY, "fload"); return 1;
    // The action message also starts a friendly, but goes through "demoload" instead of "fload".
    case SMSG_ACTION: startMatch(MODE_FRIENDLY, "demoload"); return 1;
    case SMSG_LEAVE:
    // A press is swallowed; the release that follows it starts the match.
    case SMSG_PRESS: return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

int32_t sell(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        g_title.sellStart = FE_frameTime();
        g_title.sellGone = 0;
        FERES_callHook(HOOK_MUSICFADE);
        // The pointer stays hidden until SMSG_LEAVE shows it again, so both cases must be kept in
        // step.
        SCREENKIT_showPointer(false);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_TICK:
        SCREEN_defaultHandler(screen, message, object, value);
        if (!g_title.sellGone && FE_frameTime() - g_title.sellStart > SELL_UNITS) {
            g_title.sellGone = 1;
            FE_gotoScreen("title", 0);
        }
        return 1;
    case SMSG_RELEASE:
        // A release skips the rest of the wait, unless the move to the title was already
        // requested.
        if (!g_title.sellGone) {
            g_title.sellGone = 1;
            FE_gotoScreen("title", 0);
        }
        return 1;
    case SMSG_LEAVE:
        SCREENKIT_showPointer(true);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_PRESS:
    case SMSG_SOUND: return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

} // namespace

void MENU_registerTitle()
{
    SCREEN_register("title", title, GROUP_TITLE);
}

void MENU_registerSell()
{
    SCREEN_register("sell", sell, GROUP_SELL);
}
