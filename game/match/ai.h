// The AI module: the match-state block (clock, tick counters, periods,
// phase, flag words), the set-up and resets of every match record, and the
// fixed-step tick with its timed queue. Simulation time is counted in
// frames of 1/60 second; amounts handed in are 16.16 (0x10000 one frame).
#pragma once

#include "game/match/team.h"

#include <cstddef>
#include <cstdint>

constexpr int32_t AI_QUEUE_ENTRIES = 20;
constexpr int32_t AI_PERIODS = 7;
constexpr int32_t AI_ONE = 0x10000;

// Period flag bits.
enum : uint32_t {
    PERIOD_STOPPED = 0x01,
    PERIOD_CLOCK_HELD = 0x02,
    PERIOD_ADDED_ANNOUNCED = 0x04,
    PERIOD_DECIDED = 0x08,
    PERIOD_FINAL = 0x10,
    PERIOD_OVER = 0x20,
};

// The match flag word (the AI flag word of the state block). The
// competitions clear it as they prepare a match, before the match's own
// set-up clears it again.
using MatchFlagWord = uint32_t;

// AI flag word bits.
enum : uint32_t {
    AIFLAG_RESTART_PENDING = 0x2, // from a restart's set-up until play resumes
    AIFLAG_RECOMPUTE_LINES = 0x8,
    AIFLAG_SKILL_SUCCEEDED = 0x8000, // the last special move came off
    AIFLAG_RESTART_SETUP = 0x20, // while the referee sets a restart up
    AIFLAG_FAST_FORWARD = 0x40,
    AIFLAG_FAST_FORWARD_EVENTS = 0x80,
    AIFLAG_ADD_FRAME = 0x100,
    AIFLAG_FROZEN = 0x800,
    AIFLAG_PLAYERS_HELD = 0x80000,
    AIFLAG_PLAY_START = 0x100000, // cleared when play starts: a wall stands for the free kick
    AIFLAG_WALL_FORMED = 0x100000,
    AIFLAG_BALL_POSITIVE_X = 0x200000, // the free kick's ball lay at x > 0
};

// Period kinds.
enum : uint32_t {
    PERIODKIND_FIRST_HALF = 0,
    PERIODKIND_SECOND_HALF = 1,
    PERIODKIND_EXTRA_TIME = 2,
    PERIODKIND_SHOOTOUT = 3,
    PERIODKIND_GOAL_TARGET = 4,
};

constexpr uint32_t PHASE_IN_PLAY = 9;

struct AiTimerEntry {
    int32_t delay; // 16.16 ticks after the previous entry
    int32_t prev;  // index or -1
    int32_t next;
};

struct AiTimerQueue {
    AiTimerEntry entries[AI_QUEUE_ENTRIES];
    int32_t count;
    int32_t freeHead;
    int32_t activeHead;
    int32_t carry; // 16.16 ticks already advanced past an expired entry
};

struct PeriodEntry {
    uint32_t kind;
    uint32_t duration; // seconds
    uint32_t flagA;    // the end team 0 plays toward
    uint32_t flagB;    // the kick-off team
};

// Where the scene and cameras take the ball to be.
enum : int32_t {
    ATTACH_BALL = -1,  // the ball's position
    ATTACH_FIXED = -2, // the fixed pitch point of match type 3
    // 0..21: that player's rounded position
};

// The penalty shoot-out: per team and pair number modulo 5 the marker (0
// empty, 1 missed, 2 scored, 3 next to kick) and the kicker's label; goals,
// kicks left and the slot of the next kicker per team; the pair number, the
// team that kicked first and the flags (SHOOTOUT_*).
struct ShootoutRecord {
    uint32_t markers[2][5];
    uint32_t labels[2][5];
    uint32_t goals[2];
    uint32_t kicksLeft[2];
    uint32_t kickerSlot[2];
    uint32_t pair;
    uint32_t firstTeam;
    uint32_t flags;
};

enum : uint32_t {
    SHOOTOUT_KICKING_TEAM = 0x1,
    SHOOTOUT_NEXT_WINS = 0x2,
    SHOOTOUT_MUST_SCORE = 0x4,
    SHOOTOUT_DECIDED = 0x20,
};

struct MatchStateBlock {
    AiTimerQueue queue;
    uint32_t periodDuration;
    uint32_t matchSeconds;
    uint32_t periodSeconds;
    uint32_t addedTime;
    uint32_t periodFrames;
    uint32_t tickCount;
    uint32_t frameTicks;
    uint32_t tickFraction;
    uint32_t stoppage[2]; // counted stoppage frames, frames of the current stoppage
    uint32_t clockFrames;
    uint32_t clockFraction;
    uint32_t tickCountdown;
    uint32_t refereeWords[2];
    uint32_t thirtyTicks;
    uint32_t fatigueInterval;
    uint32_t fatigueCounter;
    uint32_t randomCountdown;
    uint32_t periodKind;
    uint32_t periodIndex;
    uint32_t periodFlags;
    PeriodEntry periods[AI_PERIODS];
    // The tail, cleared at load from here on.
    uint32_t phase;
    uint32_t savedPhase;
    uint32_t nextPhase;
    uint32_t previousPhase;
    uint32_t phaseTick;
    uint32_t teamOrder;
    uint32_t alternatingTeam;
    uint32_t attackingTeam;
    uint32_t attackingTeamWord;
    uint32_t possessionTeam;
    uint32_t possessionTicks;
    uint32_t slowPossessionTicks;
    MatchFlagWord aiFlags;
    uint32_t fastForwardSteps;
    MatchPlayer *lastOwner;
    uint32_t ballNote;
    uint32_t ballSerial;
    int32_t attach; // ATTACH_BALL, ATTACH_FIXED or a player number
    int32_t setPieceCursor[3];
    uint32_t cursorWords[6];
    uint32_t kickoffTeam;
    uint32_t netPauseValue;
    int32_t chaseTick;
    uint32_t resultKind; // 0 none, 1 another period follows, 2 a final result
    uint32_t resultTeam; // 0, 1, 2 none
    MatchPlayer *currentPlayer;
    MatchPlayer *passMarker; // the pass-marker player: a kick by anyone else clears it
    uint32_t noContactBefore; // no body contact is tested before this AI tick
    uint32_t perTickWord;
    uint32_t fatigueWord;
    uint32_t challengeWords[2];
    uint32_t possessionWords[5];
    uint32_t teamWords[2];
    uint32_t kickoffWord; // set to 120 at every kick-off reset
    // The set pieces' words: the player taking the restart (who also holds
    // the ball for it, while he aims), and the taker of record, barred from a
    // second touch and left out of the searches until another player plays
    // the ball.
    MatchPlayer *restartTaker;
    MatchPlayer *takerOfRecord;
    // The referee's words: the scorer and the own-goal player of the last
    // goal (none when it was not one), each team's reaction to it, the
    // player of the card or offside being signalled, the player being
    // substituted.
    MatchPlayer *scorer;
    MatchPlayer *ownGoalPlayer;
    uint32_t goalReaction[2];
    MatchPlayer *incidentPlayer;
    MatchPlayer *substitutionPlayer;
    // Team AI's: a note of the restart, and the free kick's wall (its middle
    // and both ends).
    uint32_t restartNote;
    GamePoint wall[3];
    // Special moves tried in the present possession.
    uint32_t skillAttempts;
    // The goalkeeper's command while he holds the ball (0 none, 11 drop and
    // dribble, 1 and 12-15 throw, 4 and 16 kick).
    uint32_t keeperCommand;
    // User control: the first player a run was called for, the user's
    // player whose aim picks the selected receiver, and that receiver.
    MatchPlayer *firstRunner;
    MatchPlayer *aimer;
    MatchPlayer *selectedReceiver;
    // The penalty shoot-out, cleared when it starts, and who kicks next.
    ShootoutRecord shootout;
    MatchPlayer *currentKicker;
    // Which of a user team's controllers (counted in number order, as
    // CTRL_assignNth counts) takes the penalty taker and the goalkeeper
    // facing him: in a shoot-out, and in a practice match. Nothing moves
    // them from the zero of the block's set-up, so the team's first user
    // takes both; a match outside these goes by the team's turn instead.
    uint32_t shootoutController;
    uint32_t practiceController;
};

// The data AI_init was given.
struct AiSetup {
    const void *motionArchive;
    size_t motionSize;
    uint8_t *sequenceTable;
    size_t sequenceSize;
    const void *setPlayData;
    size_t setPlaySize;
    const void *formationData;
    size_t formationSize;
};

// The match state block, owned by the AI module; the getters are inline
// because every player decision reads it.
extern MatchStateBlock *const AI_stateRecord;
inline MatchStateBlock *AI_getState()
{
    return AI_stateRecord;
}
const AiSetup *AI_getSetup();

// 0 when the motion archive or the sequence table is missing, or the
// formation data is not one block per formation unit member (reported; the
// match cannot be played), else 1.
int32_t AI_init(const void *motionArchive, size_t motionSize, uint8_t *sequenceTable, size_t sequenceSize,
                const void *setPlayData, size_t setPlaySize, const void *formationData, size_t formationSize,
                int32_t heapflags);
void AI_shutdown();
void AI_resetForKickoff(uint32_t seed);
void AI_buildPeriodTable(uint32_t index, uint32_t code);
void AI_setupPeriod(uint32_t n);
void AI_resetPeriodState();
void AI_clearDelayFlags(uint32_t mask);

void AI_frame(int32_t amount, int32_t clockAmount);
void AI_advance(int32_t amount, int32_t clockAmount, int32_t limit);
void AI_tick(int32_t amount, int32_t clockAmount);

void AI_setPhase(uint32_t phase, uint32_t team);
void AI_assignController(uint32_t controller, uint32_t team, uint32_t unused1, uint32_t unused2, uint32_t scheme);
// 1, or 0 when the queue is full or n is below 1 or does not fit 16.16.
int32_t AI_scheduleTicks(int32_t n);
// The queue back to its start: every entry free in index order.
void AI_clearQueue();
void AI_holdPlayers();
void AI_releasePlayers();
// Displayed seconds (on the 90-minute scale); the seconds past the
// period's end into over (may be null).
uint32_t MATCH_getDisplayClock(uint32_t *over);
void AI_setBallNote(uint32_t value);
uint32_t AI_getBallNote();
void AI_forceCard(uint32_t team, uint32_t slot);
inline uint32_t AI_getTickFraction()
{
    return AI_stateRecord->tickFraction;
}
inline uint32_t AI_getFrameTicks()
{
    return AI_stateRecord->frameTicks;
}
inline uint32_t AI_getTickCount()
{
    return AI_stateRecord->tickCount;
}
void AI_refreshTeamLines(int32_t full);
void AI_stopScenes();
const void *AI_getFormationData();
// The point the scene and cameras treat as the ball, whole units.
GamePoint AI_getAttachPoint();
