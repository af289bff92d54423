// The tournament state and its cup block.
#pragma once

#include <cstdint>

struct CupSetup;
struct TournamentRecord;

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
// Creates a new cup block and resumes the competition from the save: the
// played match is recorded and the competition's screen follows.
void FETM_createCup();
void FETM_resumeCup(int32_t returning);
// The program's cup record; null while no competition runs.
TournamentRecord *FETM_getTournament();
// The viewed competition of the competition screens becomes the cup's
// current one.
void FETM_rememberCurrentComp();
// Zeroes the tournament engine's working block.
void TOURN_clearWork();
