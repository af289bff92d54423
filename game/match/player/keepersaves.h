// The goalkeeper's save table: 51 dives, reaches and blocks, each measured
// from its animation at match set-up (frames to contact, reach, headings,
// height, the goal-mouth zone it covers), and the choice among them.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;

constexpr int32_t KEEPER_SAVE_ROWS = 51;

enum : uint32_t { KEEPER_PARRY = 0, KEEPER_CATCH = 1, KEEPER_SMOTHER = 2 };

struct KeeperSaveRow {
    uint32_t animA, animB; // ids as listed; the indices played once measured
    uint32_t noHands;      // only for a crossing outside his catch area
    uint32_t standing;     // made from where he stands
    uint32_t kind;         // KEEPER_PARRY, KEEPER_CATCH, KEEPER_SMOTHER
    uint8_t code, grade;   // reported in the save events
    int16_t contactFrames, contactDistance, headingA, headingB, contactHeight;
    uint8_t zone, mirrorZone; // 1..9
    uint32_t uses;
};

// Row i of the table (0..50), null outside it.
KeeperSaveRow *KEEPER_saveRow(int32_t row);
// The zone (1..9) a dive reaching distance d at height h (ball radius added)
// covers, and the zone of its mirror image; symmetric dives cover the centre
// third. Reaches beyond the side third count as the side third.
void KEEPER_saveZones(int32_t height, int32_t distance, int32_t symmetric, uint8_t *zone, uint8_t *mirrorZone);
// Measures the table from the installed animations (run at match set-up).
void KEEPER_measureSaves();

// What every catching state shares.
struct KeeperProgress {
    int32_t past;  // beyond the touch window, or playing something else
    int32_t touch; // the ball met his hands this tick
    int32_t done;  // his actor is free again
};
void KEEPER_animProgress(MatchPlayer *keeper, int32_t animation, KeeperProgress *out);
struct KeeperHold {
    int32_t held, onGround, lost;
};
void KEEPER_holdProgress(MatchPlayer *keeper, KeeperHold *out);
// Knocks the ball away along his animation's root movement at 0.4 of its
// speed, clamped to lo..hi (16.16); stops it dead without root movement.
void KEEPER_releaseWithVelocity(MatchPlayer *keeper, int32_t lo, int32_t hi);
// The alert posted on his own team's ball holder while he goes for the ball.
void KEEPER_postContactAlert(MatchPlayer *keeper);
// Events 74 (a save begins) and 73 (contact); side -1 leaves word 5 unset.
void KEEPER_raiseSaveBegins(MatchPlayer *keeper, int32_t code);
void KEEPER_raiseSaveContact(MatchPlayer *keeper, int32_t code, int32_t grade, int32_t side);
// The statistics pair and event 18, unless a shoot-out or a rebound from
// the walls; blockedOnly counts the block alone, without the event.
void KEEPER_countSave(MatchPlayer *keeper, int32_t blockedOnly);
// The ball taken in his hands (he becomes its hand holder when he owns it),
// or at his body without the hands.
void KEEPER_takeInHands(MatchPlayer *keeper);
// The contact frames of an animation times the tuning's smoothing value:
// what the dive and the rush pass to the step toward a stand point (the high
// ball, the block and the scoop pass their contact frames as they are).
int32_t KEEPER_smoothFrames(int32_t frames);
// The clip played at the heading (wrapped), his position drifting to the
// point over the frames, and the AI woken when they have run.
void KEEPER_playSave(MatchPlayer *keeper, int32_t anim, int32_t heading, const GamePoint *to, int32_t frames);
// The ball is still, or comes to rest within the predicted path.
int32_t KEEPER_ballSettles();

// State 521 and what follows a dive in its chain.
void PLAYER_handleKeeperDive(MatchPlayer *keeper);
int32_t KEEPER_remapSaveAnim(int32_t current, int32_t proposed, int32_t *out);
// After a save animation: lost (default state, the crossing read again when
// asked; -1), held (the referee's decision 4 and state 513) or at his feet
// (773; both 1); 0 while his save animation still plays.
int32_t KEEPER_finishHold(MatchPlayer *keeper, uint32_t dirtyOnLoss);

// The rush (state 517): its row measured at set-up, the handler and the
// chain callback of its dive.
void KEEPER_initRush();
void PLAYER_handleKeeperRush(MatchPlayer *keeper);
int32_t KEEPER_remapChallengeAnim(int32_t current, int32_t proposed, int32_t *out);

// High balls (state 520): the three rows measured and every plan dropped at
// set-up, and the handler.
void KEEPER_initHighBall();
void PLAYER_handleKeeperHighBall(MatchPlayer *keeper);

// Gathers (state 518) and low blocks (516): their plans dropped (and the
// block's row measured) at set-up, and the handlers; the scoop (519).
void KEEPER_initGather();
void KEEPER_initLowBlock();
void PLAYER_handleKeeperGather(MatchPlayer *keeper);
void PLAYER_handleKeeperLowBlock(MatchPlayer *keeper);
void PLAYER_handleKeeperScoop(MatchPlayer *keeper);
