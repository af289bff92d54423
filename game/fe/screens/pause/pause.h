// The in-match pause menus: their registration, the common entry set-up of
// every pause screen, the rule that only the pausing controller acts, the
// questions, and closing a menu.
#pragma once

#include <cstdint>

struct Screen;

// Registrations, called once per match in this order by the shell's
// pause-menu set-up after the front end started in its in-match mode.
void PAUSE_registerPause();
void PAUSE_registerMain();
void PAUSE_registerOverlays();
void PAUSE_registerReplay();
void PAUSE_registerEndGame();
void PAUSE_registerGolden();
// Every registration this program has, in their order.
void PAUSE_registerAll();

void PAUSE_setupScreen(Screen *screen);
// Back to the pause screen when the menu was reached from it (argument 0),
// else play resumes.
void PAUSE_close();
// Questions 0, 1, 3, 4 and 5 as message boxes over the pause menus; any
// other number shows nothing.
void PAUSE_ask(Screen *screen, int32_t n);
uint32_t PAUSE_isPauseOpen();
// The special button came from the port that owns the menu.
int32_t PAUSE_fromOwner();

// The pause menus' screens on the in-match front end's stack: whether any
// is open or asked for, and closing them all when play resumes.
int32_t PAUSE_screensOpen();
void PAUSE_closeScreens();

// The pause screen's handler ("pmpausg", "pmpostg", "pmpaust", "pmexit",
// "pmquit"), which the confirmation screen passes its messages on to.
int32_t PAUSE_pauseScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);
int32_t PAUSE_controllersScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);
