// Stand-ins for the in-match pause screens, and what the match's tests and
// the headless runner read of them.
#pragma once

#include <cstdint>

// Registers every pause screen name as a stand-in (after FE_init (1)).
void PAUSE_registerStandIns();
// Asks for a pause screen: the controllers screen closes the menus at once,
// any other opens as a go request.
void PAUSE_showScreen(const char *name);

// A stand-in stays open the set number of updates (0: until the pause key,
// special key 1) and then closes the menus.
void FE_setMenuFrames(uint32_t frames);
// Every pause screen asked for since the registration, in order.
uint32_t FE_screenCount();
const char *FE_screenName(uint32_t index);
// 1 while a stand-in shows.
int32_t FE_screenOpen();
// 1 when the menus' screens changed the controller assignments (never yet).
int32_t FE_assignmentsChanged();
