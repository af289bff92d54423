// Tackles and challenges as the AI module resets them and the player states
// ask about them; the goalkeeper's handling rule.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;
struct MatchTeam;

void TACKLE_initMatch();
// Run by the ball whenever a goalkeeper stops owning the ball.
void KEEPER_onRelease(MatchPlayer *keeper);
// The player's challenge: a standing tackle or a charge, or a sliding
// tackle not yet at the ball.
int32_t TACKLE_isChallengeKind0(const MatchPlayer *player);
int32_t TACKLE_isChallengeKind2(const MatchPlayer *player);
int32_t TACKLE_isChallengeKind1Pending(const MatchPlayer *player);
// A sliding tackle from the side has reached the ball: playing a close
// animation, or, off his ordinary ones, within reach of his victim.
int32_t TACKLE_atBall(const MatchPlayer *player);
// The team's released goalkeeper, still allowed to handle the ball.
int32_t KEEPER_isReleasedHandler(const MatchPlayer *player);
// Bit 0 of the team's goalkeeper handling word 1.
void KEEPER_setFlag0(MatchTeam *team, uint32_t value);
// A challenge of a kind (0 standing tackle, 1 slide, 2 charge, 3 a standing
// or sliding tackle as the tackle table chooses) by the player: 1 when it
// started; every refusal is silent.
int32_t TACKLE_try(MatchPlayer *player, uint32_t kind);
// The calls made so far, and the last one's player and kind.
struct TackleTries {
    uint32_t count;
    MatchPlayer *player;
    uint32_t kind;
};
const TackleTries *TACKLE_getTries();
void TACKLE_clearTries();
// A user-controlled player's control moves to the team-mate best placed for
// the next touch.
void PLAYER_giveControlToBest(MatchPlayer *player);
// Whether the goalkeeper may handle the ball now, and at a point.
int32_t KEEPER_mayHandle(const MatchPlayer *keeper);
int32_t KEEPER_mayHandleAt(const MatchPlayer *keeper, const GamePoint *point);
// Bit 1 of the team's goalkeeper handling word 1.
uint32_t KEEPER_getFlag1(const MatchTeam *team);
// The controller a user took the team's goalkeeper with, none while the
// computer has him; binding him to one, and giving him back.
struct ControllerRecord;
ControllerRecord *KEEPER_userController(const MatchTeam *team);
void KEEPER_bindUserController(MatchTeam *team, ControllerRecord *controller);
void KEEPER_giveBackToComputer(MatchTeam *team);
