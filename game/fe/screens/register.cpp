// Every screen of the front end, registered by its family at each entry.
#include "game/fe/core/fe.h"

#include "game/fe/screens/controller.h"
#include "game/fe/screens/fevideo.h"
#include "game/fe/screens/start/menu.h"
#include "game/fe/screens/teamsel.h"
#include "game/fe/kinds/msgbox.h"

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
    MSGBOX_register();
}
