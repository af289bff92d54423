// The tournament front end's one state record, shared by its files.
#pragma once

#include "game/data/tourn/cupsetup.h"

#include <cstdint>

struct TournamentRecord;

struct FetmState {
    TournamentRecord *cup;
    void (*matchCallback)();
    int32_t cupState;
    int32_t saved;
    int8_t projections[12];
    CupSetupFrontEnd screen; // match, played and viewed competition, news, announcements
};

FetmState &FETM_state();
// The screen request of the routing (mode 0: go there, remember this one).
void FETM_goto(const char *screen);
// The game mode of the active settings.
int32_t FETM_gameMode();
