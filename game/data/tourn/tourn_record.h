// The cup: up to three competitions with their stage, groups, ties, standings
// and fixtures, and the conventions all tournament code shares (team 1998 is
// the empty side, the fixture date key, the cup's own generator).
#pragma once

#include "game/data/tourn/cupsetup.h"
#include "game/data/tourn/tourn_season.h"

#include <cstddef>
#include <cstdint>

// The capacities the module is built for (printed at front-end start-up).
constexpr int32_t KVTM_CUP = 227232;
constexpr int32_t KVTM_COMP = 74340;
constexpr int32_t KVTM_STAGE = 37488;
constexpr int32_t KVTM_GROUP = 720;
constexpr int32_t KVTM_RULES = 38;
constexpr int32_t KVTM_TEAMSTAT = 18;
constexpr int32_t KVTM_SCHEDULE = 16;
constexpr int32_t KVTM_TMSL = 16;
constexpr int32_t KVTM_ATEAM = 8;
constexpr int32_t KVTM_SAVESIZE_PLAYERSTATS = 10728;
constexpr int32_t KVTM_SAVE_PLAYERSTATS_NUM = 1280;
constexpr int32_t KVTM_SAVEBUFFER_MAX = 341544;
constexpr int32_t KVTM_SAVE = 371648;

constexpr uint16_t TOURN_BYE = 1998;
constexpr int32_t TOURN_COMPS = 3;
constexpr int32_t TOURN_GROUPS = 49;
constexpr int32_t TOURN_GROUP_TEAMS = 32;
constexpr int32_t TOURN_FIXTURES = 1985;
constexpr int32_t TOURN_QUALIFIERS = 96;

struct GroupRules {
    uint8_t advanceCount;
    uint8_t tieBreakCount;
    uint8_t inGameCount;
    uint8_t qualifyCount;
    uint8_t storageValue;
    uint8_t storageSlot;
    uint8_t advancePlace[8];  // place codes: 14 first place
    uint8_t advanceTarget[8]; // 89 + group of the next stage, 49 anywhere
    uint8_t tieBreak[6];
    uint8_t inGame[5];
    uint8_t qualify[5];
};
static_assert(sizeof(GroupRules) == KVTM_RULES);
static_assert(offsetof(GroupRules, advanceTarget) == 14 && offsetof(GroupRules, qualify) == 33);

struct TeamStanding {
    uint16_t teamId;
    uint8_t headToHeadWins;
    uint8_t played;
    uint8_t won;
    uint8_t awayWins;
    uint8_t lost;
    uint8_t drawn;
    uint16_t points;
    uint16_t goalsFor;
    uint16_t goalsAgainst;
    uint16_t homeGoals;
    uint16_t awayGoals;
};
static_assert(sizeof(TeamStanding) == KVTM_TEAMSTAT);

// Bit fields of a fixture (positions in the record).
struct FixtureRecord {
    uint16_t homeTeam;
    uint16_t awayTeam;
    uint16_t numberMonth; // bits 0-11 generation number, 12-15 month
    uint8_t homeScore;    // bit 7: an extra result (cup types 12 and 20)
    uint8_t awayScore;
    uint8_t flagsMinute;  // bit 0 user match, bit 1 booked, bits 2-7 kick-off minute
    uint8_t yearDay;      // bits 0-1 year, 2-6 day of month
    uint8_t hourWeekday;  // bits 0-4 hour, 5-7 weekday
    uint8_t orderLight;   // bits 0-5 order value, 6-7 light code
    uint32_t pair;        // index + 1 of the fixture whose user bit follows this one's; 0 none
};
static_assert(sizeof(FixtureRecord) == KVTM_SCHEDULE);
static_assert(offsetof(FixtureRecord, pair) == 12);

struct GroupRecord {
    uint8_t teamCount;
    uint8_t matchesPerPairing;
    uint8_t pointsWin;
    uint8_t pointsDraw;
    uint8_t pointsLose;
    uint32_t schedule; // schedule table id (0 none)
    uint8_t teamsPlaced;
    uint8_t advanceInto;
    uint16_t fixtureCount;
    uint16_t fixturesPlayed;
    uint16_t dbRequest;
    uint16_t seedQualifier;
    uint16_t teams[TOURN_GROUP_TEAMS];
    uint16_t firstFixture;
    uint16_t fixtureCursor;
    uint8_t takeFromStorage;
    uint8_t tieSetUp;
    uint8_t roundCode;
    uint16_t groupName;
    uint8_t useGroupPlayType;
    TeamStanding standings[TOURN_GROUP_TEAMS];
    uint32_t fixturePtr; // index of the group's first fixture
    GroupRules rules;
};
static_assert(sizeof(GroupRecord) == KVTM_GROUP);
static_assert(offsetof(GroupRecord, schedule) == 8 && offsetof(GroupRecord, teams) == 22);
static_assert(offsetof(GroupRecord, standings) == 98, "the screens read the standings at 98");
static_assert(offsetof(GroupRecord, rules) == 680);

struct StageBlock {
    uint8_t groupCount;
    uint8_t tieTotal;
    uint8_t stageType;
    uint8_t playType;
    uint8_t treeSizeCode;
    uint8_t stageComplete;
    uint16_t stageName;
    uint16_t scheduleType;
    GroupRecord groups[TOURN_GROUPS];
};
static_assert(sizeof(StageBlock) <= KVTM_STAGE);

struct QualifierEntry {
    uint8_t target; // next stage's group or tie, 125 any
    uint16_t teamId;
    uint8_t place;  // place code - 14
    uint8_t used;
    uint8_t spare[2];
};
static_assert(sizeof(QualifierEntry) == KVTM_ATEAM);

struct CompetitionRecord {
    TournamentRecord *cup;
    uint8_t teamIdSource;
    uint8_t stageCount;
    uint8_t currentStage;
    uint8_t userTeamCount;
    uint8_t leagueId;
    uint8_t returnToFrontEnd;
    uint16_t userTeams[32];
    uint8_t eliminated[32];
    uint16_t fixtureTotal;
    uint16_t fixturesBooked;
    uint16_t currentFixture;
    uint16_t currentGroup;
    uint16_t storedTeam;
    uint16_t roundPhase;
    uint8_t copyInterZoneTeam;
    uint8_t carryForwardStats;
    uint8_t advanceBestRunner;
    uint8_t complete;
    uint8_t returnIfNoUsers;
    uint8_t returnIfUsersEliminated;
    uint16_t qualifierCount;
    uint16_t fixtureCount;
    QualifierEntry qualifiers[TOURN_QUALIFIERS];
    StageBlock stage;
    // The interpreter's cursor: the script and the index of its next word.
    const uint32_t *script;
    uint32_t scriptPos;
    uint32_t currentOpcode;
    uint16_t selectorKind;
    uint16_t selectedStage;
    uint16_t selectedGroup;
    FixtureRecord fixtures[TOURN_FIXTURES];
    uint16_t fixtureOrder[TOURN_FIXTURES + 1];
};
static_assert(sizeof(CompetitionRecord) <= KVTM_COMP);

struct TournCalendar {
    uint8_t month;
    uint8_t day;
    uint8_t weekday;
    uint8_t year;
    uint8_t stepIndex;
    uint8_t savedMonth;
    uint8_t savedDay;
    uint8_t savedWeekday;
    uint8_t savedYear;
    uint16_t daysAdvanced;
    uint16_t roundsToFit;
};

// Called before each computer-played match and during long sorts.
using TournMatchCallback = void (*)();

struct TournamentRecord {
    FixtureRecord *fixtureInHand;
    CompetitionRecord competitions[TOURN_COMPS];
    uint8_t *saveBlock;
    uint8_t teamStorage[48][6];
    SeasonRecord season;
    uint16_t storageCount;
    uint16_t storageCursor;
    uint8_t cupType;
    uint16_t compCount;
    uint16_t currentComp;
    uint16_t matchesBooked;
    uint8_t replaying;
    uint8_t matchVoid;
    uint16_t roundCounter;
    uint32_t randomState[6];
    uint16_t resultCursor;
    uint16_t historyCursor;
    uint8_t gavpRound;
    uint16_t cupTeamCount;
    uint16_t cupTeams[100];
    uint16_t pendingStage;
    uint8_t stop;
    uint32_t statsSeed;
    uint16_t processedCount;
    uint32_t lastKey;
    uint16_t drawCount;
    TournCalendar calendar;
    GroupRecord scorerGroup;
    TournMatchCallback matchCallback;
    CupSetup setup;
    uint8_t finished;
    uint8_t careerOver;
};
static_assert(sizeof(TournamentRecord) <= KVTM_CUP);

// Competition n of the cup (0..2), its back pointer stored; null outside 0..2.
CompetitionRecord *TOURN_getComp(TournamentRecord *cup, int32_t n);

// "$ZANTVER$TOURNAMENTV7-0-11" padded with blanks to 34 characters.
const char *TOURN_getVersion();
int32_t TOURN_getType(const TournamentRecord *cup);
int32_t TOURN_isFinished(const TournamentRecord *cup);
int32_t TOURN_keepsHistory(const TournamentRecord *cup);
int32_t TOURN_getCurrentComp(const TournamentRecord *cup);
int32_t TOURN_getStageIndex(TournamentRecord *cup, int32_t n);
int32_t TOURN_getStageKind(TournamentRecord *cup, int32_t n);
int32_t TOURN_getGroupCount(TournamentRecord *cup, int32_t n);
// The group accessors give -1 or null outside 0..48.
int32_t TOURN_getGroupTeamCount(TournamentRecord *cup, int32_t n, int32_t g);
GroupRecord *TOURN_getGroup(TournamentRecord *cup, int32_t n, int32_t g);
TeamStanding *TOURN_getTeamStanding(TournamentRecord *cup, int32_t n, int32_t g, int32_t t);
FixtureRecord *TOURN_getCurrentFixture(TournamentRecord *cup);
// The fixture at position i of n's order table; null past the listed count.
FixtureRecord *TOURN_getFixture(TournamentRecord *cup, int32_t n, int32_t i);
int32_t TOURN_getFixtureTotal(TournamentRecord *cup);
int32_t TOURN_hasTeam(TournamentRecord *cup, int32_t n, int32_t team);
int32_t TOURN_getGroupPlayType(TournamentRecord *cup);
int32_t TOURN_getTreeSize(TournamentRecord *cup, int32_t n);
int32_t TOURN_getLeagueId(TournamentRecord *cup);
int32_t TOURN_getQualificationKind(TournamentRecord *cup);
int32_t TOURN_getUserGroup(TournamentRecord *cup);
int32_t TOURN_isType12Playoff(TournamentRecord *cup);
int32_t TOURN_isType20Playoff(TournamentRecord *cup);
void TOURN_setMatchCallback(TournamentRecord *cup, TournMatchCallback routine);

// Play-off display slots: the bracket's left half first, the final in the
// middle, the right half mirrored. -1 or null for a tie or slot the tree lacks.
int32_t TOURN_getTieSlot(TournamentRecord *cup, int32_t n, int32_t tie);
int32_t TOURN_slotTie(int32_t treeSizeCode, int32_t slot);
int32_t TOURN_isSlotTieSet(TournamentRecord *cup, int32_t n, int32_t slot);
int32_t TOURN_getSlotFixtureCount(TournamentRecord *cup, int32_t n, int32_t slot);
FixtureRecord *TOURN_getSlotFixture(TournamentRecord *cup, int32_t n, int32_t slot, int32_t k);

// The team's standing in the group (every group of the stage in the group
// stage of cup types 12 and 38), or null: a result is never booked for it.
TeamStanding *TOURN_findStanding(CompetitionRecord *comp, int32_t group, int32_t team);

void TOURN_markUserFixtures(TournamentRecord *cup);
void TOURN_markUserFixturesIn(CompetitionRecord *comp);

// The player statistics table with room for 1000 records.
int32_t TOURN_allocStats();
void TOURN_freeStats();
