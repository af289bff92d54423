// The menus behind the title: the top menu, the maker's information screen,
// the match-select layout and the game-mode menu. Each button names the
// screen it leads to; screens that no one registered yet open as the
// registry serves unknown names.
#include "game/fe/screens/start/menu.h"

#include "game/comm/fenet.h"
#include "game/fe/core/fe.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/screens/edit.h"
#include "game/fe/screens/fevideo.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/msgflow.h"
#include "game/fe/screens/screenkit.h"

namespace {

// Turns the buttons of the start menus into screen changes. Each handler maps a message's object
// to its id, sets a game mode where the next screen depends on one, and then calls FE_gotoScreen.
// The top menu also watches how long it has been idle and starts the demonstration. The state kept
// between messages is g_menu, which remembers that a friendly was opened from the top menu so that
// the friendly's team select can return there.
constexpr uint32_t GROUP_TOPMENU = 27;
constexpr uint32_t GROUP_MATCHSEL = 12;
constexpr int32_t FENET_OPENPAGE = 24;
constexpr char MAKER_PAGE[] = "zanturl.dat";
// Compared strictly with the time since the last request, so at exactly 30000 units the menu still
// waits.
constexpr uint32_t IDLE_UNITS = 30000;
constexpr int32_t TAG_EXIT = 0;

struct MenuState {
    int idleLock = 0; // never set: the top menu may always start the demonstration
    // Set by BTN1 and cleared when the top menu is entered again, so it outlasts detours such as
    // the options screen.
    int fromTopMenu = 0;
};
MenuState g_menu;

void openMakerPage()
{
    // The cast drops const to fit the untyped parameter; the array is constant, so nothing may be
    // written through this pointer.
    FENET_control(FENET_OPENPAGE, (void *)MAKER_PAGE, 0);
}

void idleDemo()
{
    FE_setGameMode(1);
    FEVIDEO_play(0);
}

int32_t topmenuButton(Screen *screen, uint32_t id)
{
    if (id == FEID("BTN1")) {
        FE_setGameMode(2);
        SCREEN_forgetFocus("topmenu");
        g_menu.fromTopMenu = 1;
        FE_gotoScreen("fteam", 0);
    } else if (id == FEID("BTN2")) {
        FE_gotoScreen("matchsel", 0);
    } else if (id == FEID("BTN3")) {
        FE_gotoScreen("options", 0);
    } else if (id == FEID("BTN4")) {
        FE_gotoScreen("insideqo", 0);
    } else if (id == FEID("LOAD")) {
        MSGFLOW_startLoad(screen, MENU_LOADSETTINGS, nullptr);
    } else if (id == FEID("MOVI")) {
        openMakerPage();
    } else if (id == FEID("EXIT")) {
        MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
    }
    return 1;
}

int32_t topmenu(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        // A return to the top menu ends the trip BTN1 began; a friendly opened later through
        // "matchsel" then goes back to "matchsel".
        g_menu.fromTopMenu = 0;
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_TICK:
        // An open popup holds the demonstration off, whatever the idle time. With the last request
        // at 1000, the first tick at 31001 or later starts it, and that tick skips the default
        // handler.
        if (!SCREEN_anyPopupOpen() && !g_menu.idleLock && FE_frameTime() - FE_lastRequestTime() > IDLE_UNITS)
            idleDemo();
        else
            SCREEN_defaultHandler(screen, message, object, value);
        return 1;
    case SMSG_ANSWER:
        // The answer brings the prompt's tag in object and the choice in value; a value other than
        // 1 leaves the menu as it is.
        if (object == TAG_EXIT && value == 1)
            FE_setExitCode(FE_EXIT_QUIT);
        return 1;
    // Answered without the default handler, so a back or action message does nothing on the top
    // menu.
    case SMSG_ACTION:
    case SMSG_BACK:
    case SMSG_ACTIVATED: return 1;
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    case SMSG_NAVBUTTON: return topmenuButton(screen, SCREENKIT_objectId(object));
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

int32_t MENU_insideHandler(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_NAVBUTTON: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == FEID("BTN1"))
            FEVIDEO_play(4);
        else if (id == FEID("BTN2"))
            openMakerPage();
        else if (id == FEID("BTN3"))
            FE_gotoScreen("credits", 0);
        else if (id == FEID("IBAC"))
            FE_gotoScreen("topmenu", 0);
        return 1;
    }
    // The back message and the IBAC button lead to the same screen; change both together.
    case SMSG_BACK: FE_gotoScreen("topmenu", 0); return 1;
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    case SMSG_ACTION: return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

void tournament(int32_t mode)
{
    // The mode has to be set before "touteam" opens, because that screen finds its league, title
    // and following screen by game mode. Modes 13, 14 and 15 each have a row in its table.
    FE_setGameMode(mode);
    SCREEN_forgetAllFocus();
    FE_gotoScreen("touteam", 0);
}

int32_t mstournButton(Screen *screen, uint32_t id)
{
    if (id == FEID("BTN1")) {
        tournament(13);
    } else if (id == FEID("BTN2")) {
        tournament(14);
    } else if (id == FEID("BTN3")) {
        tournament(15);
    } else if (id == FEID("BTN4") || id == FEID("IBAC")) {
        // BTN4 and IBAC both go back to "matchsel", as SMSG_BACK does in the handler below.
        FE_gotoScreen("matchsel", 0);
    } else if (id == FEID("CRED")) {
        FE_gotoScreen("credits", 0);
    } else if (id == FEID("CUST")) {
        SCREEN_forgetTeamFocus();
        XEDIT_clearTeam();
        FE_gotoScreen("custmain", 0);
    } else if (id == FEID("DFLT") || id == FEID("LOAD")) {
        FE_setGameMode(18);
        FE_gotoScreen("load", 0);
    } else if (id == FEID("HILT")) {
        FE_setGameMode(5);
        FE_gotoScreen("highlite", 0);
    } else if (id == FEID("LSET")) {
        MSGFLOW_startLoad(screen, MENU_LOADSETTINGS, nullptr);
    } else if (id == FEID("MULT")) {
        FE_gotoScreen("multmain", 0);
    } else if (id == FEID("OPTN")) {
        FE_gotoScreen("options", 0);
    } else if (id == FEID("TMAN")) {
        SCREEN_forgetTeamFocus();
        FE_gotoScreen("tmmain", 0);
    } else if (id == FEID("EXIT")) {
        MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
    }
    // An id that matches no branch is also reported as handled and never reaches the default
    // handler.
    return 1;
}

int32_t mstourn(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        // Drops the mode a button here set earlier, such as 13 for a tournament or 5 for the
        // highlights, so it does not last after a return to this menu.
        FE_setGameMode(0);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTION: return 1;
    case SMSG_BACK: FE_gotoScreen("matchsel", 0); return 1;
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    case SMSG_NAVBUTTON: return mstournButton(screen, SCREENKIT_objectId(object));
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

} // namespace

int32_t MENU_enteredFromTopMenu()
{
    // Read by the friendly's back step, which would otherwise know only the screen shown just
    // before it.
    return g_menu.fromTopMenu;
}

void MENU_registerTopmenu()
{
    SCREEN_register("topmenu", topmenu, GROUP_TOPMENU);
}

void MENU_registerInside()
{
    // Shares the top menu's group number, while "matchsel" and "mstourn" share the other.
    SCREEN_register("insideqo", MENU_insideHandler, GROUP_TOPMENU);
}

void matchsel()
{
    SCREEN_register("matchsel", SCREEN_nullHandler, GROUP_MATCHSEL);
}

void MENU_registerMstourn()
{
    SCREEN_register("mstourn", mstourn, GROUP_MATCHSEL);
}
