// Interim set-piece aiming: no cursor moves, nobody turns an aim heading and
// no manual aim is kept (the stick's heading serves); the aiming words the joypad's set-piece commands read and write are kept,
// receiver aiming can be started for a taker holding the ball, and an aimed
// kick goes along the ground toward the set-piece receiver, the farther the
// fuller the meter. A taker who begins to aim (only in the pending restart's
// phase) becomes the restart taker and takes a mate's user control; a user
// aims nothing. The set pieces work (set-piece aiming) replaces this file.
#include "game/match/aiming.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/event.h"
#include "game/match/player/kicktarget.h"
#include "game/match/team.h"

namespace {

constexpr int32_t kShortest = 160;
constexpr int32_t kReach = 1440;

struct AimState {
    int32_t enabled;
    int32_t mode;
    int32_t kickCode;
    GamePoint cursor;
    const uint32_t *meterReference;
    int32_t powerRate;
};
AimState g_aim;

} // namespace

void AIM_tick() {}

MatchPlayer *AIM_aimingPlayer()
{
    return nullptr;
}

// No manual aim is kept: the stick's heading.
int32_t SETPLAY_getAimHeading(const ControllerRecord *c, int32_t *heading)
{
    if (!c || (c->analog ? c->stickMagnitude == 0 : c->direction == 0))
        return 0;
    *heading = c->analog ? c->stickHeading : FIX_atan2(c->stepX, c->stepZ);
    return 1;
}

int32_t AIM_isEnabled()
{
    return g_aim.enabled;
}

void AIM_setEnabled(int32_t enabled)
{
    g_aim.enabled = enabled;
}

int32_t AIM_mode()
{
    return g_aim.mode;
}

void AIM_setRestartKickCode(int32_t code)
{
    g_aim.kickCode = code;
}

int32_t AIM_restartKickCode()
{
    return g_aim.kickCode;
}

GamePoint AIM_cursor()
{
    return g_aim.cursor;
}

void AIM_setMeterReference(const uint32_t *ticks)
{
    g_aim.meterReference = ticks;
}

void AIM_setPowerRate(int32_t rate)
{
    g_aim.powerRate = rate;
}

int32_t AIM_penaltyAimEnabled()
{
    return 0;
}

void AIM_beginReceiverAim(MatchPlayer *taker)
{
    MatchBall *ball = MATCH_getBall();
    BALL_take(taker, 1);
    AI_getState()->restartTaker = taker;
    KICK_setSetPieceReceiver(TEAM_nearestAvailable(&ball->pos, taker->team, taker->id, 0));
    g_aim = AimState{};
    g_aim.enabled = 1;
    g_aim.mode = AIM_MODE_RECEIVER;
}

void SETPLAY_aimKick(MatchPlayer *taker, int32_t power, GameDeltaHeading *launch, int32_t *peak, int32_t *curl,
                     int32_t flag)
{
    (void)flag;
    const MatchBall *ball = MATCH_getBall();
    const MatchPlayer *receiver = KICK_getSetPieceReceiver();
    GamePoint to = receiver ? *MATCH_getPlayerIntPosition(const_cast<MatchPlayer *>(receiver)) : ball->pos;
    GameDelta d{};
    FX_deltaOct(&ball->pos, &to, &d);
    int32_t length = kShortest + FX_mul(kReach, power < 0 ? 0 : power > 65536 ? 65536 : power);
    if (d.distance > 0) {
        d.dx = (int32_t)((int64_t)d.dx * length / d.distance);
        d.dz = (int32_t)((int64_t)d.dz * length / d.distance);
    } else {
        d.dz = taker->team->side == 0 ? length : -length;
    }
    *launch = {length, d.dx, d.dz, FIX_atan2(d.dx, d.dz)};
    *peak = length / 8 + 76;
    *curl = 0;
}

void SETPLAY_beginAim(MatchPlayer *taker, int32_t heading, int32_t announce)
{
    (void)heading;
    MatchStateBlock &b = *AI_getState();
    if (b.phase != b.savedPhase)
        return;
    taker->stateTicks = 0;
    AIM_beginReceiverAim(taker);
    if (!TEAM_takeControlFromMate(taker, nullptr, 1))
        TEAM_takeControlFromMate(taker, nullptr, 0);
    if (announce)
        EVENT_raise(22, nullptr);
}

void SETPLAY_endAim()
{
    g_aim.mode = AIM_MODE_OFF;
}

void SETPLAY_userAim(MatchPlayer *taker)
{
    (void)taker;
}
