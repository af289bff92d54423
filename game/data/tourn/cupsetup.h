// The set-up a cup is built from (also the match start record the front end
// hands over): 1336 bytes whose positions are part of the saved-game format,
// so it crosses the save block field by field through TOURN_readSetup and
// TOURN_writeSetup, never as a cast.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t TOURN_SETUP_SIZE = 1336;
constexpr int32_t TOURN_SETUP_TEAMS = 32;
constexpr int32_t TOURN_SEEDS = 6;
constexpr int32_t TOURN_SEASON_LIST = 80;

// The season fields a saved cup carries (positions 92..1083).
struct CupSetupSeason {
    uint16_t seasonNumber;
    uint16_t spare94; // carried unchanged
    uint16_t leagueIndex;
    uint16_t qualificationKind;
    uint16_t qualificationCode;
    uint16_t relegationCount;
    uint16_t promotionCount;
    uint16_t lowerDivisionCount;
    uint16_t lowerDivision[8];
    uint16_t seasonTeams[TOURN_SEASON_LIST];
    uint16_t honourFlags[TOURN_SEASON_LIST];
    uint16_t listA[TOURN_SEASON_LIST];
    uint16_t listB[TOURN_SEASON_LIST];
    uint16_t listC[TOURN_SEASON_LIST];
    uint16_t nextLeague[TOURN_SEASON_LIST];
};

// The front end's tournament state block (positions 1084..1223).
struct CupSetupFrontEnd {
    uint16_t comps[3]; // match, played and viewed competition
    uint16_t news[20];
    uint16_t newsSpare[12]; // carried unchanged
    uint16_t compAnnounced[3];
    uint16_t userAnnounced[32];
};

struct CupSetup {
    uint8_t rebuild;       // 0: a new cup (clears the save block); else a saved cup being rebuilt
    uint8_t cupType;
    uint8_t userTeamCount;
    uint8_t reserved3;
    uint16_t userTeams[TOURN_SETUP_TEAMS]; // the first is the user's club in a season
    uint32_t seeds[TOURN_SEEDS];
    CupSetupSeason season;
    CupSetupFrontEnd frontEnd;
    uint16_t cupTeams[TOURN_SETUP_TEAMS]; // a user cup's whole team list, the users' last
    uint8_t userFormat;     // 0 league, 1 groups then play-off, 2 play-off
    uint8_t userTeamTotal;  // teams in cupTeams
    uint8_t userGroups;
    uint8_t userQualifiers; // per group
    uint8_t userTieLegs;
    uint8_t userFinalLegs;
    uint8_t userStartMonth; // 0..11
    uint8_t userMeetings;   // per pairing in a league or group
    uint16_t name[20];      // UTF-16, terminated
};

// The front end's name for the same record.
using MatchStartRecord = CupSetup;

static_assert(offsetof(CupSetup, userTeams) == 4);
static_assert(offsetof(CupSetup, seeds) == 68);
static_assert(offsetof(CupSetup, season) == 92);
static_assert(offsetof(CupSetup, season) + offsetof(CupSetupSeason, lowerDivision) == 108);
static_assert(offsetof(CupSetup, season) + offsetof(CupSetupSeason, nextLeague) == 924);
static_assert(offsetof(CupSetup, frontEnd) == 1084);
static_assert(offsetof(CupSetup, frontEnd) + offsetof(CupSetupFrontEnd, compAnnounced) == 1154);
static_assert(offsetof(CupSetup, frontEnd) + offsetof(CupSetupFrontEnd, userAnnounced) == 1160);
static_assert(offsetof(CupSetup, cupTeams) == 1224);
static_assert(offsetof(CupSetup, userFormat) == 1288);
static_assert(offsetof(CupSetup, userMeetings) == 1295);
static_assert(offsetof(CupSetup, name) == 1296);
static_assert(sizeof(CupSetup) == TOURN_SETUP_SIZE);

// The record from its 1336 stored bytes, and back.
void TOURN_readSetup(CupSetup *setup, const uint8_t *bytes);
void TOURN_writeSetup(const CupSetup *setup, uint8_t *bytes);
