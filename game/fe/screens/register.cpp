// Every screen of the front end, registered by its family at each entry.
#include "game/fe/core/fe.h"

#include "game/fe/screens/comp.h"
#include "game/fe/screens/controller.h"
#include "game/fe/screens/cup.h"
#include "game/fe/screens/debugger.h"
#include "game/fe/screens/edit.h"
#include "game/fe/screens/fevideo.h"
#include "game/fe/screens/multi.h"
#include "game/fe/screens/options.h"
#include "game/fe/screens/saves.h"
#include "game/fe/screens/start/menu.h"
#include "game/fe/screens/teamsel.h"
#include "game/fe/screens/tmgmt.h"
#include "game/fe/kinds/msgbox.h"

// Makes one plain registration call after another, with no condition and no result checked, so a
// single run covers all the families named here. The save family shows what such a call does: it
// hands SCREEN_register a screen name, a message handler and a group number. The rest of the front
// end then opens a screen by that name through FE_gotoScreen, so a screen has to be registered
// here before anything can go to it.
void FE_registerScreens()
{
    FEVIDEO_register();
    MENU_registerLegal();
    MENU_registerTitle();
    MENU_registerSell();
    MENU_registerTopmenu();
    MENU_registerInside();
    matchsel();
    MENU_registerMstourn();
    MENU_registerCustmain();
    TEAMSEL_registerFriendly();
    TEAMSEL_registerGolden();
    TEAMSEL_registerTraining();
    TEAMSEL_registerTournament();
    COMP_registerCampaignTeam();
    CREDITS_register();
    LOADSCR_register();
    CONTROLLER_register();
    OPTIONS_register();
    MULTI_register();
    MENU_registerDebugger();
    // Load, highlights and save register one by one, as "load", "highlite" and "save" in groups
    // 18, 16 and 19.
    SAVESCR_registerLoad();
    SAVESCR_registerHighlights();
    XEDIT_registerPlayer();
    SAVESCR_registerSave();
    COMP_registerFixtures();
    COMP_registerGroups();
    COMP_registerKnockout();
    COMP_registerStandings();
    COMP_registerPerformance();
    COMP_registerSeasonDebug();
    EDITTEAM_register();
    tmmain();
    TMGMT_registerFormation();
    TMGMT_registerPositions();
    TMGMT_registerStrategy();
    tmstart();
    TMGMT_registerKickers();
    COMP_registerCupCreate();
    COMP_registerLeagueCreate();
    COMP_registerCupTeam();
    TRANSFER_register();
    MSGBOX_register();
}
