// The referee's files share one module record: his state, the incident
// record, the step queue and the handler table, the words a pending
// decision keeps, the goals saved before a shoot-out, the shoot-out orders
// and each team's skip word. Private to game/match/referee/.
#pragma once

#include "game/match/ai.h"
#include "game/match/referee.h"

#include <cstdint>
#include <initializer_list>

// What the players around a stoppage read besides the period flags: the
// last decision carried out with its team, and the side of the last goal
// (2 none).
struct RefereeStoppage {
    uint32_t decision, decisionTeam;
    uint32_t scoringTeam;
};

struct RefereeModule {
    RefereeState state;
    RefereeIncident incident;
    RefereeStepQueue queue;
    RefereeHandlerTable table;
    RefereeKeptWords kept;
    uint32_t savedGoals[2];
    uint32_t shootoutOrder[2][REF_SHOOTOUT_ORDER];
    RefereeStoppage stoppage;
    uint32_t skipWords[2]; // not 0: the team may skip what is shown at a stoppage
};

RefereeModule &REF_module();

// The stoppage words: nothing decided or scored yet (match start); a
// decision handed to the dispatcher.
void REF_clearStoppage();
void REF_noteDecision(uint32_t decision, uint32_t team);

// Small shared helpers.
inline MatchStateBlock &REF_block()
{
    return *AI_getState();
}

// The team index of a player; 2 for none.
uint32_t REF_teamOf(const MatchPlayer *player);
// 1 when the team's end is 1 (it defends the goal at positive z).
uint32_t REF_endOf(uint32_t team);
// The match type of the settings in use.
int32_t REF_matchType();
// Stops play: period flag 0.
void REF_stopPlay();
// Each team's goalkeeper who owns the ball at his feet drops it, his acting
// animation stops and his control moves on.
void REF_keepersDropBall();
// The minute of a goal or card: match seconds less the overrun of a period
// that runs over.
uint32_t REF_eventMinute();
// The handler table's fixed slots (slot 20 is set at each period's start).
void REF_fillHandlerTable();
// The steps queued in order.
void REF_pushSteps(std::initializer_list<uint32_t> slots);
// The goal event for the commentary: the conceding side's goalkeeper and the
// player credited with the goal (the own-goal player for an own goal).
void REF_raiseGoal(MatchPlayer *keeper, MatchPlayer *credited);
// The point on the referee's diagonal for a point of play.
GamePoint REF_diagonalPoint(const GamePoint &point);
