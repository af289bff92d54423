// What the challenge's choice, its state and its foul share: the running
// challenge of each player (his victim, the animation he plays and when it
// reaches the ball), the contact point ahead of a victim, and the animation
// a row offers for a case.
#pragma once

#include "game/match/player/tackletable.h"
#include "game/match/team.h"
#include "game/sim/geometry.h"

#include <cstdint>

struct TackleRun {
    MatchPlayer *victim;
    int32_t animation;
    int32_t contactTick;
    uint32_t started;   // the animation has reached its first frame
    uint32_t shielding; // the victim shielded the ball when it was picked
    uint32_t close;
};

// The record of the player's challenge (players 0..21).
TackleRun *TACKLE_run(const MatchPlayer *player);
// The row a player in the challenge state runs; null otherwise.
const TackleRow *TACKLE_runningRow(const MatchPlayer *player);
// The ball owner of the other team for kinds 0 and 1, the nearest opponent
// for a charge.
MatchPlayer *TACKLE_target(MatchPlayer *tackler, uint32_t kind);
// 16.16 velocity of a player's actor.
void TACKLE_velocity(const MatchPlayer *player, int32_t *vx, int32_t *vz);
// The index of a row of the table, -1 for none.
int32_t TACKLE_rowIndex(const TackleRow *row);
// Where the victim (or the ball at his feet, or the loose ball) is n ticks on.
void TACKLE_contactPoint(MatchPlayer *victim, uint32_t kind, int32_t ticks, GamePoint *out);
// The row's animation for the case; raises the animation event.
int32_t TACKLE_pickAnim(const TackleRow *row, uint32_t left, uint32_t shielding, uint32_t close);
// Ticks from the start of an animation to its contact frame, and where the
// tackler's body is then when he plays it toward a point.
int32_t TACKLE_framesToContact(int32_t animation);
void TACKLE_bodyAtContact(MatchPlayer *tackler, int32_t animation, const GamePoint *toward, GamePoint *out);
// The launch toward a contact point: the step toward the spot where the
// animation must start, as far as the kind's time scale of its contact
// frames reaches, and the heading from there to the point.
int32_t TACKLE_launchTicks(uint32_t kind, int32_t frames);
void TACKLE_launchStep(MatchPlayer *tackler, int32_t animation, uint32_t kind, const GamePoint *contact,
                       GamePoint *step, int32_t *heading);
int32_t TACKLE_contactDistance(MatchPlayer *tackler, MatchPlayer *victim, const TackleRow *row);
const TackleRow *TACKLE_chooseRow(MatchPlayer *tackler, MatchPlayer *target, uint32_t kind);
// The possession grace of a standing tackle: the victim has not yet had the
// ball long enough from someone else.
bool TACKLE_inGrace(const MatchPlayer *victim);
// The foul at contact: the referee is told and the victim falls.
void TACKLE_foul(MatchPlayer *tackler, MatchPlayer *victim, uint32_t mode, uint32_t handlerCase);
