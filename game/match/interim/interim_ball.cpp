// Interim ball: its record, placing and possession bookkeeping, but no
// flight: the ball rests where it is placed and every step leaves it there.
// The ball module replaces this file with the whole ball.
#include "game/match/ball.h"

#include "engine/mem/byteorder.h"
#include "game/match/ai.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/team.h"

#include <cstring>

namespace {

constexpr int32_t kPayload = 24;

MatchBall g_ball;

// The player's number fills the first four bytes, low byte first, and the rest stay zero; a null
// player is sent as -1.
void raisePlayer(uint32_t id, const MatchPlayer *player)
{
    uint8_t payload[kPayload] = {};
    MEM_putle(payload, (uint32_t)MATCH_playerIndex(player), 4);
    EVENT_raise(id, payload);
}

} // namespace

MatchBall *MATCH_getBall()
{
    return &g_ball;
}

void BALL_clear()
{
    std::memset(&g_ball, 0, sizeof g_ball);
}

void BALL_reset()
{
    g_ball.launchCount = 0;
    g_ball.flags &= ~BALLFLAG_AT_FEET;
    g_ball.owner = g_ball.prevOwner = g_ball.prevOwner2 = nullptr;
}

// The ball restarts where it lies, except in a shootout, which moves it to the centre spot.
void BALL_placeForKickoff()
{
    g_ball.owner = g_ball.prevOwner = g_ball.prevOwner2 = nullptr;
    GamePoint target = g_ball.pos;
    if (AI_getState()->periodKind == PERIODKIND_SHOOTOUT)
        target = PITCH_get()->centreSpot;
    BALL_setPosition(&target, 0, 0);
    g_ball.prevPos = g_ball.pos;
    g_ball.flags &= ~BALLFLAG_ENTERED_GOAL;
}

// Owner and prevPos are left alone; a nonzero keepHolder also keeps the ball in hands.
void BALL_setPosition(const GamePoint *point, int32_t keepHolder, int32_t is16)
{
    g_ball.flags &= ~(BALLFLAG_GOAL | 0x08u | 0x80u);
    g_ball.flags |= BALLFLAG_PLACED;
    g_ball.velocity = {0, 0, 0};
    g_ball.speed = 0;
    g_ball.lastKicker = nullptr;
    // Both forms stay in step: 16.16 input -98304 (-1.5) floors to -2, whole input 3 becomes
    // 196608.
    if (is16) {
        g_ball.pos16 = *point;
        g_ball.pos = {point->x >> 16, point->y >> 16, point->z >> 16};
    } else {
        g_ball.pos = *point;
        g_ball.pos16 = {point->x * 65536, point->y * 65536, point->z * 65536};
    }
    g_ball.placedPos = g_ball.pos;
    if (!keepHolder) {
        g_ball.handHolder = nullptr;
        g_ball.flags &= ~BALLFLAG_IN_HANDS;
    }
}

void BALL_take(MatchPlayer *player, int32_t atFeet)
{
    // Raised before the owner changes, so listeners still see the old one, even when the same
    // player takes it again.
    raisePlayer(51, player);
    g_ball.flags &= ~(0x08u | BALLFLAG_AT_FEET);
    if (atFeet)
        g_ball.flags |= BALLFLAG_AT_FEET;
    if (g_ball.owner == player)
        return;
    // BALL_release has already shifted the history of a loose ball: after A releases and B takes,
    // prevOwner stays A.
    if (g_ball.owner) {
        g_ball.prevOwner2 = g_ball.prevOwner;
        g_ball.prevOwner = g_ball.owner;
    }
    g_ball.owner = player;
}

void BALL_release(MatchPlayer *player)
{
    // A late call from a player who has lost the ball must not clear the new owner.
    if (!player || g_ball.owner != player)
        return;
    raisePlayer(52, player);
    g_ball.prevOwner2 = g_ball.prevOwner;
    g_ball.prevOwner = g_ball.owner;
    g_ball.owner = nullptr;
    AI_getState()->lastOwner = player;
    g_ball.flags &= ~BALLFLAG_AT_FEET;
    if (g_ball.handHolder == player)
        g_ball.handHolder = nullptr;
}

void BALL_step()
{
    g_ball.prevPos = g_ball.pos;
}
