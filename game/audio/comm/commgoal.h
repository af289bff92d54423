// The goal commentary's values shared by its two halves: what one goal is as
// the lines about how it was scored, the scorer and the score read it.
#pragma once

#include "game/match/ball/ball.h"

#include <cstdint>

struct MatchPlayer;

struct CommGoal {
    MatchPlayer *keeper, *scorer;
    uint32_t k, s;        // the keeper's and the scorer's team
    uint32_t scoring;     // the side the goal counts for
    uint32_t previousScorerSide;
    int32_t G, C, d;      // the scoring and conceding sides' goals after it
    bool tense, sayTense, quickGoal, ownGoal;
    GamePoint shotPos;
    int32_t shotDist, keeperDist;
    int32_t cx, cy, cz;   // where the ball crossed the goal line
    int32_t speed;        // the launch speed, 16.16
};

// The scorer, score-line and deferred phrases that end every goal call
// which reaches them: the queues are flushed there.
void COMM_goalScorerLines(CommGoal &g);
// What the goal means for the tie, the group or the table: the phrase kept
// for the delayed score update, COMM_NOPHRASE when there is nothing to say.
uint16_t COMM_goalSituation(const CommGoal &g);
// The goal in extra time ends the match.
void COMM_onGoldenGoalEnd();
