// What the commentary of saves, blocks, hits of the frame and misses shares:
// the words that outlive a match, the crowd's reactions, the competition
// remark (a table of rank tests per routine over one evaluator) and the
// score line (a table of phrases by goal difference per routine).
#pragma once

#include "game/audio/comm/commplay.h" // COMM_now

#include <cstdint>

struct MatchPlayer;
struct GamePoint;

// Words that carry over from one period and one match to the next: 0 when
// the program starts, 2 for no team.
struct CommCarriedWords {
    uint32_t previousSaveCount;
    uint32_t lastSaveWasLoose;
    uint32_t lastMissTeam;
};
CommCarriedWords *COMM_carried();

uint32_t COMM_teamIndex(const MatchPlayer *p);
// The ticks since a tick word: a word still 0 counts from the match's start.
uint32_t COMM_ticksSince(uint32_t tick);
int32_t COMM_goalsOf(uint32_t team);
// The statistics' saves of the team's own goalkeeper.
uint32_t COMM_teamSaves(uint32_t team);
int32_t COMM_inShootout();
// Shoot-out kicks still undecided set neither flag: the decided bit or the
// must-score bit.
int32_t COMM_shootoutFlagged();
// The ball's speed at its last launch (16.16, octagonal over the ground).
int32_t COMM_launchSpeed();
// The octagonal distance from a point to the centre of the goal line of the
// end the point's z lies in, or the end a side attacks.
int32_t COMM_goalDistance(const GamePoint *point, int32_t end);
// A point far out wide near the goal line: the angle every routine remarks
// on (|z| within the goal-area depth of the line, |x| beyond xLimit).
int32_t COMM_tightAngle(const GamePoint *kick, int32_t xLimit);
int32_t COMM_profileFlag(const MatchPlayer *p);

// The chants out over 60 ticks and a crowd cue.
void COMM_crowdReaction(uint16_t cue);
// Mood 70, the chants out and crowd cue 6: a hit of the frame.
void COMM_woodworkReaction();
// The last moments before a chance all forgotten: the words the next chance
// must not see.
void COMM_clearMomentWords();

// The competition remark for one side. Ranks are the side's projections
// taken from 1.
struct CommRanks {
    int32_t wW, wL, wD, bW, bL, bD;
    int32_t Q, N, M;
    int32_t d;     // the side's goals minus the other's
    int32_t level; // equal goals outside the shoot-out
};
using CommRankTest = bool (*)(const CommRanks &r);
// How a holding row goes on: STOP ends the remark, NEXT tries the next row,
// ELSE skips the row after it.
enum : uint8_t { COMM_RANK_STOP, COMM_RANK_NEXT, COMM_RANK_ELSE };
struct CommRankRow {
    CommRankTest holds;
    uint16_t phrase;
    uint8_t then;
};
struct CommRankTable {
    const CommRankRow *rows;
    int32_t count;
};
CommRanks COMM_ranksOf(int32_t side);
void COMM_queueRankRows(const CommRankTable &table, const CommRanks &r, uint16_t queue);
// Which competition block a match takes: none, a knock-out tie (round kinds
// other than 1 and 2), a tie's group round (kinds 1 and 2) or a league.
enum CommCompetition { COMM_COMP_NONE, COMM_COMP_TIE, COMM_COMP_GROUP, COMM_COMP_LEAGUE };
CommCompetition COMM_competition();
// The first leg's goals compared: lower, equal or higher, for the side.
uint16_t COMM_firstLegPhrase(int32_t side, const uint16_t phrases[3]);
// The tie's level-on-away-goals test: the side one goal short of the other
// on aggregate and the away goals then even, with extra added to the side's
// goals first.
int32_t COMM_awayGoalsBalance(int32_t side, int32_t extra);

// A score line by goal difference d: level, one behind, more behind, one
// ahead, more ahead.
struct CommScoreRow {
    uint16_t level, behindOne, behindMore, aheadOne, aheadMore;
};
uint16_t COMM_scorePhrase(const CommScoreRow &row, int32_t d);
// The close of a remark: with queue 4 empty, queue 5 emptied and, with
// queue 2 filled, 1039 on a 33 % draw; 1 when queue 2 was empty.
int32_t COMM_closeWithoutScore();
// Every routine here speaks its queues through this flush; a watcher (a
// test, the phrase log) sees the six queues just before they are spoken.
struct CommCore;
using CommQueueWatch = void (*)(const CommCore &core);
void COMM_setQueueWatch(CommQueueWatch watch);
int32_t COMM_flushChance();
// The draw on the commentary's own random stream: percent in 100.
bool COMM_draw(uint32_t percent);

// The remark on what one more goal would have meant, for a shot that hit
// the frame or went wide: queue 5, for the side.
void COMM_missedChanceCompetition(int32_t side);
