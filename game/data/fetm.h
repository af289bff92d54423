// The tournament state and its cup block.
#pragma once

#include <cstdint>

struct CupSetup;

// Clears the tournament state and creates the cup block (0 new, 1 loaded).
void FETM_initCup(int loaded);
// Frees the cup block.
void FETM_purgeCup();
// 1 while a cup block exists.
int FETM_hasCup();
// Creates the cup of a start record (a copy is kept in the cup block).
void FETM_startCup(const CupSetup *record);
// Fills the match side records of a competition cup's next match.
void FETM_prepareSides();
// Fills the settings and the match set-up for the cup's next match.
void FETM_prepareMatch();
// The start record the cup was made from; null without a cup.
const CupSetup *FETM_getStartRecord();
// Starts the pre-made competition of the league (a tournament, a campaign,
// a pre-made cup) with the user's team.
void FETM_initPreFabSeason(int32_t league, int32_t team);
// 1 once the running competition's first stage was played.
int32_t FETM_firstStagePlayed();
// 1 while the cup's current competition is its first one.
int32_t FETM_isFirstCompetition();
