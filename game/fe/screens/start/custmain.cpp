// The customise menu: a league picker and its team picker that lead to
// the team, player and transfer editors, remembering the pair chosen.
#include "game/fe/screens/start/menu.h"

#include "game/data/db/msetup.h"
#include "game/fe/core/fe.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/picker.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/teamsel.h"
#include "game/match/settings.h"
#include "game/app/install.h"

namespace {

// Two linked pickers choose a league and a team, and the buttons open an editor for that pair.
// Leaving for an editor stores the pair in g_custom, so the next entry selects it again and
// MENU_customiseChoice can hand it to other code. Until a pair is stored, both use side 0 of the
// match setup. Going back to "matchsel" does not store the selection.
constexpr uint32_t GROUP_CUSTOMISE = 3;
constexpr int32_t TAG_EXIT = 0;
constexpr int32_t JAPANESE = 11;
// The pre-made cups' league has no transfers.
constexpr int32_t NO_TRANSFERS = 75;

struct Customise {
    // Zero means that no pair is stored; the team is not looked at in that case.
    int32_t league = 0;
    int32_t team = 0;
    // Carries the way the screen was left from SMSG_BACK to SMSG_CLOSED, which arrives later.
    int32_t leftByBack = 0;
};
Customise g_custom;

void remember()
{
    g_custom.league = (int32_t)PICKER_getSelected(0);
    g_custom.team = (int32_t)PICKER_getSelected(1);
}

// Used for the editors only. The pair is read from the pickers first, before the screen change is
// requested.
void leave(const char *next)
{
    remember();
    SCREEN_forgetTeamFocus();
    FE_gotoScreen(next, 0);
}

// The pickers are set up before a pair is selected in them: league in slot 0, team in slot 1,
// which is tied to slot 0.
void enter(Screen *screen)
{
    g_custom.leftByBack = 0;
    TEAMSEL_defaultTeams();
    TEAMSEL_leaguePicker(0, TEAMSEL_CLUBSA, FEID("LEAG"));
    TEAMSEL_teamPicker(1, 0, FEID("TEAM"));
    // The layout has two alternative buttons, and the language decides which of them is hidden.
    SCREENKIT_show(screen, INSTALL_language() == JAPANESE ? FEID("BTN1") : FEID("BTN2"), false);
    if (g_custom.league == 0)
        TEAMSEL_selectPair(0, 1, MSETUP_getLeague(0), MSETUP_getTeam(0));
    else
        TEAMSEL_selectPair(0, 1, g_custom.league, g_custom.team);
    FE_setGotoFlags(1);
}

void arrow(Screen *screen, uint32_t id)
{
    if (id == FEID("TB00")) {
        leave("editteam");
    } else if (id == FEID("AR01") || id == FEID("AR02")) {
        // A new league makes the team picker's contents stale, so it is refreshed before the lists
        // and the transfer button are brought into line with the league now selected.
        PICKER_refresh(1);
        SCREENKIT_send(screen, FEID("LEAG"), LIST_CLAMPSELECTION);
        SCREENKIT_send(screen, FEID("TRAN"),
                       (int32_t)PICKER_getSelected(0) == NO_TRANSFERS ? OMSG_DISABLE : OMSG_ENABLE);
    } else if (id == FEID("PLAY")) {
        leave("editplyr");
    } else if (id == FEID("TRAN")) {
        leave("transfrs");
    }
}

int32_t custmain(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        enter(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED: arrow(screen, SCREENKIT_objectId(object)); return 1;
    case SMSG_LISTSELECTION:
        // A key that moves the league list itself stands for its arrow.
        if (SCREENKIT_objectId(object) == FEID("LEAG") && !TEAMSEL_teamsFollow(0, 1))
            arrow(screen, FEID("AR01"));
        return 1;
    case SMSG_NAVBUTTON: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == FEID("EXIT"))
            MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
        else if (id == FEID("FRWD") || id == FEID("IBAC"))
            FE_gotoScreen("matchsel", 0);
        return 1;
    }
    // Only this way out sets the flag that clears the busy state on closing; the FRWD and IBAC
    // buttons lead to the same screen without it.
    case SMSG_BACK:
        g_custom.leftByBack = 1;
        FE_gotoScreen("matchsel", 0);
        return 1;
    case SMSG_ANSWER:
        // The tag given to the exit prompt comes back in object, so an answer to another box does
        // not quit.
        if (object == TAG_EXIT && value == 1)
            FE_setExitCode(FE_EXIT_QUIT);
        return 1;
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    case SMSG_CREATED: FERES_setBusy(); return 1;
    case SMSG_CLOSED: {
        // The default handler finishes the closing before the busy state may be cleared, and its
        // result is kept for the return.
        int32_t result = SCREEN_defaultHandler(screen, message, object, value);
        if (g_custom.leftByBack)
            FERES_clearBusy();
        return result;
    }
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

} // namespace

// Both values hang on the stored league, so a stored team is never paired with the match setup's
// league.
void MENU_customiseChoice(int32_t *league, int32_t *team)
{
    // Until the menu is left once it shows the home side's pair.
    *league = g_custom.league ? g_custom.league : MSETUP_getLeague(0);
    *team = g_custom.league ? g_custom.team : MSETUP_getTeam(0);
}

// Zeroing the league is what brings back the fallback to the match setup's pair.
void MENU_forgetCustomiseChoice()
{
    g_custom.league = 0;
    g_custom.team = 0;
}

void MENU_registerCustmain()
{
    SCREEN_register("custmain", custmain, GROUP_CUSTOMISE);
}
