// The season state of a career: the module's record, the cup's copy of it and
// the fields a saved cup carries in its set-up.
#pragma once

#include "game/data/tourn/cupsetup.h"

#include <cstdint>

struct TournamentRecord;

struct SeasonRecord {
    uint16_t seasonNumber;
    uint16_t club;
    uint16_t leagueIndex;      // cup type - 5
    uint16_t finalRank;        // 65535 when the club was not found
    uint16_t qualificationKind;
    uint16_t unused5;
    uint16_t qualificationCode;
    uint16_t careerOutcome;
    uint16_t otherQualifiedCount;
    uint16_t cupWinner;
    uint16_t cupRunnerUp;
    uint16_t continentalWinner;
    uint16_t relegationCount;
    uint16_t promotionCount;
    uint16_t lowerDivisionCount;
    uint16_t seasonTeamCount;
    uint16_t unused16[2];
    uint16_t countA;
    uint16_t countC;
    uint16_t countB;
    uint16_t qualifiersA[6];
    uint16_t qualifiersB[6];
    uint16_t qualifiersC[6];
    uint16_t topSix[6];
    uint16_t otherQualified[6];
    uint16_t otherQualifiedCodes[6];
    uint16_t relegated[3];
    uint16_t unused60[2];
    uint16_t promoted[5];
    uint16_t lowerDivision[8];
    uint16_t promotedSlots[8];
    uint16_t listA[TOURN_SEASON_LIST];
    uint16_t listB[TOURN_SEASON_LIST];
    uint16_t listC[TOURN_SEASON_LIST];
    uint16_t finalOrder[TOURN_SEASON_LIST];
    uint16_t nextLeague[TOURN_SEASON_LIST];
    uint16_t seasonTeams[TOURN_SEASON_LIST];
    uint16_t honourFlags[TOURN_SEASON_LIST];
    uint16_t unusedList[TOURN_SEASON_LIST];
    uint16_t nextEditionTeams[12];
    uint16_t unusedLast;
};
static_assert(sizeof(SeasonRecord) == 1472, "the season record is 1472 bytes");

// The front end keeps its tournament state block itself and names it here
// once; without one (the headless tools) the set-up's copy is left as it is.
void TOURN_setFrontEndState(const CupSetupFrontEnd *block);
// The front end's state block into the cup's set-up copy.
void TOURN_storeFrontEndState(TournamentRecord *cup);

// The module's season state.
SeasonRecord *TOURN_getSeason(TournamentRecord *cup);
void TOURN_clearSeason();
// Module state into the cup's copy, and back.
void TOURN_saveSeason(TournamentRecord *cup);
void TOURN_loadSeasonFromCup(TournamentRecord *cup);
// Module state into the saved fields of the cup's set-up copy, and back from a set-up.
void TOURN_storeSeason(TournamentRecord *cup);
void TOURN_loadSeasonFromSetup(const CupSetup *setup);
// 1 added (or the first), 0 already present, -2 refused after the first
// season or with the list full.
int32_t TOURN_addSeasonTeam(int32_t team);
// The team's honour bits, -1 when it is not in the season team list.
int32_t TOURN_getTeamFlags(int32_t team);
// The season team list into the database's shared team list; its count.
int32_t TOURN_listSeasonTeams();
