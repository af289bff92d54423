// The front end's team selection: the match set-up's default teams and the
// start record a single match is built from.
#pragma once

#include <cstdint>

struct CupSetup;

// Outside a match: both sides' team and league to none (0xFFFF) and the
// competition flag cleared; the second pair stays. Inside a match nothing.
void TEAMSEL_resetSelection();
// When side 0 has no league yet, both sides get the text language's
// default league and teams; then the language defaults in every case.
void TEAMSEL_defaultTeams();
// The language's default league, team and national team, and the default
// teams of tournament modes 14 and 15.
void TEAMSEL_setLanguageDefaults();
// Fills the start record of the current game mode (seeds drawn first);
// 0 when the mode builds none.
int32_t TEAMSEL_fillStartRecord(CupSetup *record);
// Builds the start record and hands it to the tournament engine; nothing is
// handed over in a mode that builds none. The roster lists the flag frees
// do not exist yet.
void TEAMSEL_buildStartRecord(int32_t freeLists);
// Builds both match sides from the team choice of the match set-up; a side
// without a team the database holds plays the default team of the text
// language (11 at home, 1 away).
void TEAMSEL_buildMatchSides();
