// Match statistics: the score, the goal and discipline lists, each team's
// counters and one row per squad player; and the match facts, which rate
// the players' contributions from the match's events for the commentary and
// the player of the match.
#pragma once

#include "game/match/team.h"

#include <cstdint>

constexpr int32_t STATS_GOALS = 80;
constexpr int32_t STATS_DISCIPLINE = 20;
constexpr int32_t STATS_FACT_ROWS = 2 * MATCH_SQUAD;

// Goal entry flag bits.
enum : uint8_t {
    GOAL_TEAM = 0x01,     // the credited team
    GOAL_OWN = 0x02,
    GOAL_FLAG = 0x04,     // given by the caller
    GOAL_SHOOTOUT = 0x08,
};

// Player row status bits.
enum : uint8_t {
    STATUS_INJURED = 0x01,
    STATUS_BOOKED = 0x02,
    STATUS_FIRST_BOOKING = 0x04, // cleared on a first booking
    STATUS_SENT_OFF = 0x08,
    STATUS_SUBSTITUTED = 0x10,
    STATUS_UNAVAILABLE = 0x20,
};

struct StatsGoalEntry {
    uint8_t flags;
    uint8_t player; // squad slot of the scorer, 255 none
    uint16_t time;
};

struct StatsDisciplineEntry {
    uint8_t flags; // bit 0 team, bit 1 a sending-off
    uint8_t player;
    uint16_t time;
};

struct StatsPlayerRow {
    uint32_t squadIndex;
    uint32_t foulsCommitted;
    uint32_t foulsSuffered;
    uint32_t infringements;
    uint16_t goals;
    uint16_t ownGoals;
    uint16_t stamina; // the condition, 100 at the start
    uint8_t profile;  // the squad record's profile byte
    uint8_t status;
    uint8_t condition; // after the status byte; an injury clears it
};

struct StatsTeamBlock {
    uint32_t cards;
    uint32_t counter2; // the infringements counted by the referee's decision 8
    uint32_t fouls;
    uint32_t infringements;
    uint32_t possession[3]; // the third nearer one goal, the middle third, the third nearer the other
    uint32_t flags;         // bit 0 the team forfeited
    uint32_t frameHits;     // shots of this team that hit the post or the bar
    uint32_t corners;
    uint32_t shotsOnTarget;  // each goal of the team's own players, and each of its shots a goalkeeper stopped
    uint32_t shotsOffTarget; // wide of no more than the penalty area
    StatsPlayerRow rows[MATCH_SQUAD];
};

struct MatchStats {
    uint32_t goals[2];
    uint32_t goalCount;
    uint32_t disciplineCount;
    StatsGoalEntry goalList[STATS_GOALS];
    StatsDisciplineEntry disciplineList[STATS_DISCIPLINE];
    StatsTeamBlock teams[2];
    uint32_t shootoutGoals[2];
    // By team: the shots its own goalkeeper stopped.
    uint32_t blockedShots[2];
};

struct MatchFactsRow {
    // 0 attacking merit, 1 defending merit. Signed: a goal or a let-down
    // costs merit, and a negative merit must never rank first.
    int32_t counters[2];
    uint32_t wallMark;
    // The player's last attempt on goal a keeper dealt with: whether there
    // was one, its save kind and the keeper's handling.
    uint32_t shotRecorded;
    uint32_t shotKind;
    uint32_t shotHandling;
};

struct MatchFacts {
    uint32_t phase;
    uint32_t previousPhase;
    uint32_t event72Words[2];
    MatchPlayer *owner;
    MatchPlayer *previousOwner;
    MatchPlayer *lastOwnerSeen;
    // How the last flight ended: 0 none, 1 the goal frame struck loose (event
    // 56), 2 struck (57), 3 a keeper's body (110), 4 a deflection by a player
    // in his own third (111); cleared by a kick, a new owner and a release.
    uint32_t flightOutcome;
    uint32_t looseBallTicks; // the ball loose below height 8 in play; 0 while owned
    uint32_t ownerTicks;
    MatchPlayer *ownerCounted;
    uint32_t flagA;
    uint32_t wallListValid;
    MatchFactsRow rows[STATS_FACT_ROWS];
};

MatchStats *STATS_get();
MatchFacts *STATS_getFacts();

void STATS_reset();
void STATS_initPlayerRows(uint32_t team, int32_t full);
void STATS_addCard(uint32_t team, uint32_t player, uint8_t sentOff, uint16_t time);
void STATS_recordGoal(uint32_t team, MatchPlayer *player, int32_t ownGoal, int32_t flag, uint16_t time,
                      int32_t givenScorer);
void STATS_recordFoul();
// A shot of the team that hit the post or the bar.
void STATS_countFrameHit(uint32_t team);
// A goalkeeper of team stopped a shot: the block for his side, and unless
// blockedOnly a shot on target for the shooting side.
void STATS_countSave(uint32_t team, int32_t blockedOnly);
// An attempt the keeper code has already counted: the save kind and handling
// are kept for the shooter; nothing is counted again.
void STATS_recordShot(uint32_t kind, const MatchPlayer *keeper, const MatchPlayer *shooter, uint32_t handling);
void STATS_recordInfringement();
void STATS_addPossession(uint32_t ticks, uint32_t team, int32_t ballZ);
void STATS_markCard(uint32_t team, uint32_t slot, int32_t kind);
int32_t STATS_isTeamAbandoned(uint32_t team);
void STATS_forfeit(uint32_t team);
void STATS_markSubstituted(uint32_t team, uint32_t slot);
int32_t STATS_maySubstitute(uint32_t team, uint32_t slot);
// The squad slot (0..21) of a player for the lists: his squad index, 255 for none.
uint8_t STATS_slotOf(const MatchPlayer *player);

// Match facts.
void STATS_resetFacts();
void STATS_registerFactsListeners();
void STATS_addPlayerCounter(int32_t amount, int32_t counter, const MatchPlayer *player);
void STATS_setPhase(uint32_t phase);
void STATS_setFlagA();
int32_t STATS_isInWall(const MatchPlayer *player);
void STATS_clearWall();
void STATS_findTopAttacker(uint32_t *team, uint32_t *slot);
void STATS_findTopDefender(uint32_t *team, uint32_t *slot);
void STATS_findBestPlayer(uint32_t *team, uint32_t *slot);
uint32_t STATS_getWinner();
// 0 or 1 the side ahead, 2 level: the winner's rule at any moment.
int32_t STATS_leadingTeam();
int32_t STATS_isLateSecondHalf();
int32_t STATS_isExtraTime();
int32_t STATS_isAngledShotChance(const MatchPlayer *player, const GamePoint *point, const MatchPlayer *keeper);
void STATS_onPlayerTick();
// The facts handlers, as the bus calls them; payload words name players by
// index (-1 none).
int32_t STATS_onFactsEvent(uint32_t id, void *payload);
int32_t STATS_onFlightEvent(uint32_t id, void *payload);
// The contribution rules the commentary calls.
void STATS_rateGoal(const MatchPlayer *keeper, const MatchPlayer *scorer, uint32_t ticks);
void STATS_rateSave(uint32_t kind, const MatchPlayer *keeper, const MatchPlayer *shooter, uint32_t detail);
