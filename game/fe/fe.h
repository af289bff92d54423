// The front-end framework's entry points as the shell drives them: start-up,
// one frame, the exit code, screen requests and the start-up hooks.
#pragma once

#include <cstdint>

using FeAudioLevelHook = void (*)(int32_t control, int32_t level);

// 0 from the shell, 1 from the match load (the in-match menus).
void FE_init(int inmatch);
void FE_registerScreens();
void FE_shutdown();

// One front-end frame.
void FE_update();
// Updates run since start-up.
uint32_t FE_updateCount();

// 0 running, 1 quit the program, 2 leave the front end for the match.
int32_t FE_exitCode();
void FE_setExitCode(int32_t code);

void FE_gotoScreen(const char *name, int remember);
// 1 while a screen shows.
int32_t FE_screenOpen();
// The headless in-match menus: every screen asked for is kept in order; a
// screen stays open for the set number of updates (0: until the pause key)
// and then closes the menus; the controllers menu closes at once.
void FE_setMenuFrames(uint32_t frames);
uint32_t FE_screenCount();
// 1 when the menus' screens changed the controller assignments.
int32_t FE_assignmentsChanged();
const char *FE_screenName(uint32_t index);
// 1 while the front end runs as the in-match menus.
int32_t FE_isInMatch();
// 1 while screen change requests are queued.
int32_t FE_requestsPending();
// Message 8 with the argument to the top screen (it draws itself).
void FE_sendTopScreen(intptr_t argument);
// Messages sent that way since start-up.
uint32_t FE_topScreenSends();
// Forgets the previous screen's name.
void FE_clearPreviousScreen();
void FE_setAudioLevelHook(FeAudioLevelHook hook);
// Hands the settings' volumes to the audio layer.
void FE_applyAudioSettings();
void FE_readPreferences();
// Seeds the gameplay random generator with the front end's start-up seed, 1000.
void FE_seedRandom();
