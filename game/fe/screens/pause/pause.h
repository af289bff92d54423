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
void PAUSE_registerCamera();
void PAUSE_registerCustom();
void PAUSE_registerOverlays();
void PAUSE_registerReplay();
void PAUSE_registerStats();
void PAUSE_registerScore();
void PAUSE_registerEndGame();
void PAUSE_registerScene();
void PAUSE_registerObject();
void PAUSE_registerSpSelect();
void PAUSE_registerNumber();
void PAUSE_registerCommentary();
void PAUSE_registerGolden();
void PAUSE_registerSave();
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
// This machine owns the open menu: always outside a network game, where the
// ports are the players' own; in one, when the owner is this machine.
bool PAUSE_ownsMenu();

// The pause menus' screens on the in-match front end's stack: whether any
// is open or asked for, and closing them all when play resumes.
int32_t PAUSE_screensOpen();
void PAUSE_closeScreens();

// The pause screen's handler ("pmpausg", "pmpostg", "pmpaust", "pmexit",
// "pmquit"), which the confirmation screen passes its messages on to.
int32_t PAUSE_pauseScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);
// The team screens: "pmform", "pmkick", "pmstrat" hand every message to
// the front end's handlers; "pmmain" and "pmsubs" lead to them.
int32_t PAUSE_formationScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);
int32_t PAUSE_kickersScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);
int32_t PAUSE_strategyScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);
void PAUSE_teamButton(uint32_t id);
int32_t PAUSE_controllersScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);

// The camera menus ("pmcamera", "pmcustom") and the options inside a match.
int32_t PAUSE_cameraScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);
int32_t PAUSE_customCameraScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);
int32_t PAUSE_optionsScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);

// The statistics ("pmhalfst", "pmfullst", "pmmatch"), the goals ("pmscore")
// and the bookings ("pmboksum").
void PAUSE_showStats(Screen *screen);
int32_t PAUSE_statsScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);
int32_t PAUSE_scoreScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);

// A network match: leaving it (0 abandon the match, 1 leave the game, 2
// leave the network game) so that the peers learn of it, and a machine's
// controllers handed back to the match.
void PAUSE_leaveNetworkMatch(int32_t mode);
void PAUSE_applyControllers(int32_t machine);
int32_t PAUSE_commScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);
// The replay menu ("pmreplay") and the playback speed (16.16) a button of
// it sets, PAUSE_NOSPEED for any other button.
constexpr int32_t PAUSE_NOSPEED = 0x7FFFFFFF;
int32_t PAUSE_replaySpeed(uint32_t button);
int32_t PAUSE_replayScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);
int32_t PAUSE_chatScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);
