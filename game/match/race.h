// The interception race for a loose ball: once per flight, which player of
// each team can reach the ball first and by how much, kept in one record a
// team for the flight (launchCount) it was worked out on.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;
struct MatchTeam;

// A team's margin when nobody of the other team can reach the ball, and when
// nobody of the team can.
constexpr int32_t RACE_CLEAR = 1600;
// The lead RACE_tickLead gives when only one team's tick is known.
constexpr int32_t RACE_LEAD_UNKNOWN = 180;
// Candidates of one analysis: the twelve that end it and the outfield
// players of one more tick.
constexpr int32_t RACE_CANDIDATES = 12 + 20;

struct RaceRecord {
    MatchPlayer *player; // null none
    int32_t tick;        // AI tick he reaches the ball, -1 none
    int32_t margin;      // over the best opponent at that tick
    uint32_t flight;     // the ball's launchCount when written
};

struct RaceCandidate {
    MatchPlayer *player;
    int32_t tick;
    GamePoint point;
    uint32_t slotFlags;
    int32_t heading; // from the player to the point
    int32_t margin;  // reach - distance
    int32_t distance;
    int32_t zero;
    int32_t advantage; // minus the best opponent's margin at that tick
    MatchPlayer *rival; // that opponent
};

// Both records {none, -1, 0}: at every kick-off reset and every launch.
void RACE_clear();
const RaceRecord *RACE_getRecord(uint32_t team);
MatchPlayer *RACE_getPlayer(uint32_t team);
int32_t RACE_getTick(uint32_t team); // -1 without a player
int32_t RACE_getMargin(uint32_t team);
// The player's team record, for the present flight.
void RACE_set(MatchPlayer *player, int32_t tick, int32_t margin);
// The other team's tick minus the team's, or +-RACE_LEAD_UNKNOWN when only
// one of them is known (+ when it is the team's own).
int32_t RACE_tickLead(uint32_t team);

// The analysis of the flight as predicted so far (it never extends the
// prediction), run by the prediction and by the AI tick.
void RACE_analyse();
// A candidate's score, -1 for a ball that goes out where that is a hazard.
int32_t RACE_score(const RaceCandidate *candidate);
int32_t RACE_hazardCode(const RaceCandidate *candidate);
int32_t RACE_isHazard(const RaceCandidate *candidate, int32_t code);
// The first tick t0, t0 + dt, ... up to tmax at which the player reaches the
// ball no higher than hmax: 1 when its heading lies within 57 of his move
// heading, 0 when not, -1 when the path ends first.
int32_t RACE_findMeeting(MatchPlayer *player, int32_t hmax, int32_t tmax, int32_t t0, int32_t dt, GamePoint *point,
                         int32_t *ticks);
// The last analysis's candidates, for tests and tools.
int32_t RACE_candidates(const RaceCandidate **table);

// The kick intents that forbid shadowing the toucher's rival: nonzero for
// shots and clearances, zero for passes and every other kick.
uint32_t RACE_intentForbidsShadow(uint32_t intent);
