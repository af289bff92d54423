// The start chain and the main menus: registrations of the notice, title,
// "sell", top menu, maker's screen, match-select and game-mode screens.
#pragma once

#include <cstdint>

void MENU_registerLegal();
void MENU_registerTitle();
void MENU_registerSell();
void MENU_registerTopmenu();
// 1 while the screen was entered through the top menu's friendly button.
int32_t MENU_enteredFromTopMenu();
void MENU_registerInside();
// "matchsel": a layout shown without behaviour.
void matchsel();
void MENU_registerMstourn();
void MENU_registerCustmain();
// The league and team last chosen on the customise menu.
void MENU_customiseChoice(int32_t *league, int32_t *team);
void MENU_forgetCustomiseChoice();
void CREDITS_register();
// The eight loading screens.
void LOADSCR_register();

// The save and load prompt flow's load request of the stored settings.
constexpr int32_t MENU_LOADSETTINGS = 9;
