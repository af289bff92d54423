// The open-play commentary's own routines and tests: the kick verdict, the
// team reception, the pass predicates, the goal-side search of the run
// commentary and the decision follow-up; the measures they share.
#pragma once

#include "game/audio/comm/commstate.h"
#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;
struct MatchTeam;

// The delayed verdict on the last kick; 1 (done).
int32_t COMM_kickVerdict();
void COMM_onTeamReception(MatchPlayer *kicker, MatchPlayer *receiver);
void COMM_decisionFollowUp();

// The last kick was a cross from wide met by a team mate in front of goal.
int32_t isCrossIntoBox(const MatchPlayer *kicker, const MatchPlayer *receiver);
// A team mate further up in the attacking third lies along the pass.
int32_t passAimedForward(const MatchPlayer *receiver, const MatchPlayer *kicker, int32_t dx, int32_t dz);

// The team's player nearest the ball among those within radiusFeet of it or
// standing in the cone of coneDegrees between their own goal and the ball.
MatchPlayer *COMM_nearestGoalSide(MatchTeam *team, const MatchPlayer *except, int32_t radiusFeet,
                                  int32_t coneDegrees);

// The run commentary's tracking words, kept for the whole process.
struct CommRunTracking {
    MatchPlayer *goalSideMarker;
    int32_t lastRunnerZ;
    uint32_t wideFlag;
    uint32_t keeperOutNoted;
};
CommRunTracking &COMM_runTracking();

// The ball speed as the commentary's thresholds read it (1/256 unit a tick).
int32_t COMM_ballSpeed();
// The octagonal distance between two players, measured afresh: the match's
// pair cache is not touched, so the commentary never steers a match.
int32_t COMM_playerDistance(const MatchPlayer *a, const MatchPlayer *b);
GamePoint COMM_at(const MatchPlayer *p);
int32_t COMM_sameTeam(const MatchPlayer *a, const MatchPlayer *b);
// The match tick, the match facts' phase, the facts record and an offer on
// queue 1, as every routine of these families writes them.
uint32_t COMM_now();
uint32_t COMM_factsPhase();
CommFacts &COMM_facts();
void COMM_queueOne(uint16_t id);
// How many of the team's players on the pitch the test holds for.
uint32_t COMM_countPlayers(const MatchTeam *team, int32_t (*test)(const MatchPlayer *));
