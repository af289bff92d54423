// The referee as the AI tick and the rest of the match call him: his record,
// the per-tick step with the period clock, decisions and the release queue
// through which the choreography lets a waiting step go on; and the
// assistant referees' entries.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct AnimActor;
struct MatchPlayer;
struct MatchTeam;

constexpr int32_t REF_RELEASES = 5;

// Decisions.
enum : uint32_t {
    REFDECISION_KICKOFF = 0,
    REFDECISION_FOUL = 7,
    REFDECISION_INFRINGEMENT = 8, // offside
    REFDECISION_PERIOD_END = 9,
    REFDECISION_CARD = 18,
};

constexpr uint32_t REFINCIDENT_OFFSIDE = 7;

struct RefereeState {
    uint32_t mode; // 0 normal match, 1 practice, 2 penalty shoot-out
    uint32_t pendingDecision;
    uint32_t pendingTeam;
    uint32_t flags;
    uint32_t stepRunning; // a step runs: the referee is not idle
    uint32_t stepSlot;
    uint32_t stepFlags;   // bit 0 the step waits for a release
    uint32_t stepNumber;
    uint32_t releaseCount;
    uint32_t releaseValues[REF_RELEASES];
    uint32_t stepTimer;
    AnimActor *actor; // none while the referee is not on the pitch
};

// The incident the referee deals with: what happened, the card the
// judgement gave, and the offender and the other player.
struct RefereeIncident {
    uint32_t kind;
    uint32_t card; // 0 none, 1 yellow, 2 red
    uint32_t secondYellow;
    uint32_t inOwnBox;
    uint32_t outcome;
    uint32_t force;
    GamePoint place;
    MatchPlayer *offender;
    MatchPlayer *victim;
};

RefereeState *REF_getState();
RefereeIncident *REF_getIncident();
// 1 when the referee (and his actor) exists.
uint32_t REF_create();
void REF_destroy();
void REF_reset();
void REF_resetForKickoff();
void REF_startPeriod(uint32_t kind);
void REF_tick();
void REF_runClock(uint32_t frames);
// A release with its clock frames; 0 when five are queued already.
int32_t REF_queueRequest(uint32_t frames);
void REF_decide(uint32_t decision, uint32_t team);
void REF_stopMatch();
// The incident of a foul, card or offside: its kind (7 offside), the
// offender and the other player, and where (null: where they stand; for an
// offside, the offender's place at the pass).
void REF_recordIncident(uint32_t kind, MatchPlayer *first, MatchPlayer *second, const GamePoint *place,
                        uint32_t outcome, uint32_t force);
MatchPlayer *REF_incidentPlayer(int32_t which);
// The player whose turn it is to kick in the team's shoot-out order.
MatchPlayer *REF_shootoutKicker(MatchTeam *team);

// Assistant referees.
uint32_t LINESMAN_init();
void LINESMAN_shutdown();
void LINESMAN_reset();
void LINESMAN_startPeriod();
void LINESMAN_update();
void LINESMAN_registerListener();
// The spot of the next restart of the kind, into the ball's restart spot.
void REF_setRestartSpot(uint32_t kind);
