// The kick operations: each re-places the ball where it is (dropping the old
// future), solves for the launch, records its kicker and launches the ball.
#include "game/match/ball/kick.h"

#include "game/match/ball/ballflight.h"
#include "game/match/ai.h"
#include "game/match/controllers.h"
#include "game/match/pitch.h"
#include "game/match/player/kickrequest.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"
#include "game/sim/rng.h"

#include "engine/math/fix.h"

#include <cstdlib>

namespace {

constexpr int32_t kShortKick = 16;       // an offset shorter than this leaves the ball still
constexpr int32_t kGroundPassMax = 480;  // 30 ft: longer passes are lifted
// Speeds here are 16.16 fixed point in units per tick, so this is 9.0. KICK_passTo hands it to
// KICK_rollTicks, and the tick count that comes back sets the pace of a ground pass.
constexpr int32_t kPassArrival = 9 << 16;
constexpr int32_t kPassSpeedLimit = 0x320000; // 50.0
constexpr int32_t kAssistedCap = 0x210000;    // 33.0
constexpr int32_t kPowerCap = 0x2A0000;       // 42.0
constexpr int32_t kPenaltyLimit = 25 << 16;
constexpr uint32_t kPhasePenalty = 4, kPhaseShootout = 6;
constexpr int32_t kShootingAttribute = 5;

MatchBall &ball()
{
    return *MATCH_getBall();
}

// Whole units to 16.16 in all three axes, the form the solvers take. Coordinates must stay within
// 16 signed bits or the shift overflows.
GamePoint fixedOf(const GamePoint &p)
{
    return {p.x << 16, p.y << 16, p.z << 16};
}

// Every kick starts from the ball at rest where it is.
void replace()
{
    // A local copy, so that the argument does not alias the ball's own position field.
    GamePoint at = ball().pos16;
    BALL_setPosition(&at, 0, 1);
}

// Records who kicked and drops the pass plans the kick ends. The other team loses its receiver and
// partner outright; the kicker's team keeps its partner only if he is the kicker or the pending
// receiver. With no player nothing is written, not even mark and intent, so callers that need
// those for a playerless kick store them themselves.
void bookkeeping(MatchPlayer *player, uint32_t mark, uint32_t intent)
{
    if (!player)
        return;
    MatchBall &b = ball();
    MatchTeam *team = player->team;
    MatchTeam *other = MATCH_getTeam(team->index ^ 1);
    MatchStateBlock *state = AI_getState();
    if (state->passMarker != player)
        state->passMarker = nullptr;
    b.lastKickerBySide[team->index & 1] = player;
    b.lastKicker = player;
    other->passReceiver = nullptr;
    other->passPartner = nullptr;
    if (team->passPartner != player && team->passPartner != team->pendingReceiver)
        team->passPartner = nullptr;
    b.kickMark = mark;
    b.kickIntent = intent;
}

// The last step of a kick. The spin is read back from the ball, so setSpin() has to come first;
// the stored speed is horizontal only and leaves out v.y.
void launch(MatchPlayer *player, const GamePoint &v, uint32_t mark, uint32_t intent)
{
    MatchBall &b = ball();
    b.flags &= ~BALL_AT_FEET;
    b.speed = FX_octDistance(v.x, v.z);
    bookkeeping(player, mark, intent);
    BALL_launch(&b.path, v.x, v.y, v.z, b.spin, -1);
}

void setSpin(int32_t spin)
{
    ball().spin = spin;
}

// A first-time kick takes its limits from the incoming ball.
void limitsFor(MatchPlayer *player, uint32_t intent, int32_t *vMax, int32_t *vyMax)
{
    *vMax = ball().maxSpeedXZ;
    *vyMax = ball().maxSpeedY;
    if (player && intent == KICK_INTENT_FIRST_TIME)
        KICK_volleyLimits(player, vMax, vyMax);
}

// The charge of a user's power meter sets the limit: up to 0.85 slowly, then
// steeply to the full 42.0.
void applyPowerMeter(MatchPlayer *player, int32_t *limit, int32_t *vyLimit)
{
    // Without a recent charge both limits stay as they were. Otherwise the horizontal limit is
    // replaced, not merely lowered: a charge of 0.5 becomes about 0.35 and gives 20 * 0.35 + 22,
    // about 29; 0.85 becomes 0.6 and gives 34; a full 1.0 gives 42.
    int32_t p;
    if (!CTRL_recentPower(player, &p))
        return;
    p = p < 0xD999 ? FX_mul(p, 0xB4B4) : FX_mul(p - 0xD999, 0x2AAAA) + 0x9999;
    *limit = FX_mul(p, 20 << 16) + 0x160000;
    if (*limit > kPowerCap)
        *limit = kPowerCap;
    // The rise may be at most half the horizontal limit, so a weak charge also keeps the ball
    // lower.
    if (*vyLimit > *limit / 2)
        *vyLimit = *limit / 2;
    CTRL_clearPowerPlayer(player->team->index);
}

} // namespace

// Rolls the ball to the target in the given number of whole ticks; the target's height is ignored.
void KICK_passGround(MatchPlayer *player, const GamePoint *target, int32_t ticks, uint32_t intent)
{
    replace();
    setSpin(0);
    GamePoint v, to = {target->x << 16, 0, target->z << 16};
    KICK_solveRoll(&ball().pos16, &to, ticks << 16, ball().maxSpeedXZ, &v);
    launch(player, v, 0, intent);
    // Written after launch(), so these values stand whatever the launch itself stores there.
    ball().bouncePoint = {target->x, 0, target->z};
    ball().firstBounceTick = ticks;
}

// The solver applies its own limits of 35.0 along the ground and 25.0 upwards, not the ball's.
// Ticks outside the kick tables solve to zero velocity, and the ball is then launched without
// moving.
void KICK_launchTo(MatchPlayer *player, const GamePoint *target, int32_t ticks, int32_t spin, uint32_t intent)
{
    replace();
    setSpin(spin);
    GamePoint v, to = fixedOf(*target);
    KICK_solveTimed(&ball().pos16, &to, spin, ticks, &v);
    launch(player, v, 0, intent);
}

// The apex h is in whole units. A non-zero early meets the target's height on the way up, zero on
// the way down.
void KICK_lobTo(MatchPlayer *player, const GamePoint *target, int32_t spin, int32_t early, int32_t h,
                uint32_t intent)
{
    replace();
    setSpin(spin);
    GamePoint v, to = fixedOf(*target);
    KICK_solveApex(&ball().pos16, &to, spin, h << 16, early, ball().maxSpeedXZ, ball().maxSpeedY, &v);
    launch(player, v, 0, intent);
}

void KICK_shootAt(MatchPlayer *player, const GamePoint *target, int32_t speed, int32_t spin, uint32_t intent)
{
    int32_t vMax, vyMax;
    // Must come before replace(): a first-time kick derives its limits from the incoming velocity,
    // which is lost once the ball is put to rest.
    limitsFor(player, intent, &vMax, &vyMax);
    if (speed > vMax)
        speed = vMax;
    replace();
    setSpin(spin);
    GamePoint v, to = fixedOf(*target);
    KICK_solveSpeed(&ball().pos16, &to, spin, speed, vyMax, &v);
    launch(player, v, 0, intent);
}

void KICK_kickToward(MatchPlayer *player, const GameDelta *offset, int32_t h, int32_t y, int32_t spin,
                     uint32_t intent)
{
    MatchBall &b = ball();
    GamePoint target = {b.pos.x + offset->dx, y, b.pos.z + offset->dz};
    int32_t limit, vyLimit;
    limitsFor(player, intent, &limit, &vyLimit);
    if (player) {
        const MatchTeam *team = player->team;
        // A side without user controllers, at a non-zero difficulty, gets a random limit from 35.0
        // to 42.0 in whole steps; any other side is held to 33.0.
        if (team->userControllers == 0 && team->difficulty != 0) {
            int32_t drawn = (35 + (int32_t)(RNG_next() & 7)) << 16;
            if (drawn < limit)
                limit = (35 + (int32_t)(RNG_next() & 7)) << 16;
        } else if (limit > kAssistedCap) {
            limit = kAssistedCap;
        }
    }
    uint32_t phase = AI_getState()->phase;
    if (intent == KICK_INTENT_DRIVEN && phase == PHASE_IN_PLAY && player) {
        limit += KICK_powerBonus(player, offset) << 16;
        if (limit > kPowerCap)
            limit = kPowerCap;
    }
    // Overrides everything worked out above, but a recent power meter charge, applied next,
    // replaces this limit in turn.
    if (phase == kPhasePenalty || phase == kPhaseShootout)
        limit = kPenaltyLimit;
    if (player)
        applyPowerMeter(player, &limit, &vyLimit);
    replace();
    setSpin(spin);
    GamePoint v = {0, 0, 0};
    // For a shorter offset v stays zero, yet launch() still runs, so the kicker and intent are
    // recorded.
    if (offset->distance >= kShortKick) {
        if (intent == KICK_INTENT_PASS || intent == KICK_INTENT_PASS_ALT) {
            // The pass works out its own spin and speed, so the limits above do not reach it, and
            // it is recorded as KICK_INTENT_PASS for either pass intent.
            KICK_passTo(player, offset);
            return;
        }
        GamePoint to = fixedOf(target);
        if (h <= 0)
            KICK_solveSpeed(&b.pos16, &to, spin, limit, vyLimit, &v);
        else
            KICK_solveApex(&b.pos16, &to, spin, h << 16, 0, limit, vyLimit, &v);
    }
    launch(player, v, 0, intent);
}

void KICK_passTo(MatchPlayer *player, const GameDelta *offset)
{
    MatchBall &b = ball();
    setSpin(0);
    replace();
    // A pass starts from the ground: a ball in the air is first set down directly below where it
    // is.
    if (b.pos16.y > 0) {
        GamePoint ground = {b.pos16.x, 0, b.pos16.z};
        BALL_setPosition(&ground, 0, 1);
        replace();
    }
    GamePoint target = {b.pos.x + offset->dx, 0, b.pos.z + offset->dz};
    int32_t length = offset->distance;
    int32_t firstBounce;
    GamePoint v;
    if (length <= kGroundPassMax) {
        int32_t n = KICK_rollTicks(length << 16, kPassArrival);
        GamePoint to = fixedOf(target);
        KICK_solveRoll(&b.pos16, &to, n, kPassSpeedLimit, &v);
        // The ticks are 16.16 and rounded to the nearest whole one, so 40.5 becomes 41.
        firstBounce = (n + 0x8000) >> 16;
    } else {
        // Lifted: the calibrated row whose roll starts late enough to arrive gently.
        const LiftedPassRow *rows = KICK_getLiftedPassRows();
        // Lengths beyond the last band use the last row. The first band that is long enough wins,
        // so the rows must be in rising order of band.
        const LiftedPassRow *row = &rows[KICK_LIFTED_ROWS - 1];
        for (int32_t i = 0; i < KICK_LIFTED_ROWS; i++) {
            if (rows[i].band >= length) {
                row = &rows[i];
                break;
            }
        }
        // The row's distance was measured at a horizontal speed of 1.0, and distance grows in
        // proportion to speed: a row of 20.0 needs 30.0 for a pass of 600.
        int32_t s = FIX_div(length << 16, row->distance);
        int32_t sine, cosine;
        FIX_sincos(FIX_atan2(offset->dx, offset->dz), &sine, &cosine);
        v = {FX_mul(s, sine), row->verticalSpeed, FX_mul(s, cosine)};
        firstBounce = row->rollTick;
        b.flags |= BALL_KEEP_BOUNCE;
    }
    launch(player, v, 0, KICK_INTENT_PASS);
    b.firstBounceTick = firstBounce;
    b.bouncePoint = {target.x, 0, target.z};
}

void KICK_launchVector(MatchPlayer *player, const GamePoint *velocity, int32_t spin, uint32_t marker,
                       uint32_t intent)
{
    // Copied before replace(), as the pointer may lead into the ball's own state.
    GamePoint v = *velocity;
    replace();
    setSpin(spin);
    // Stored here as well because bookkeeping() skips it when there is no player.
    ball().kickMark = marker;
    launch(player, v, marker, intent);
}

// Mirrors the incoming velocity about the unit normal n and scales its length by k. With d the
// reversed direction of travel, the result is (2(d.n)n - d) * k * length: a ball at (0, 0, 10)
// meeting n = (0, 0, -1) with k = 0.5 leaves at (0, 0, -5). A ball at rest has d = 0 and stays at
// rest.
void KICK_deflect(MatchPlayer *player, const GamePoint *n, int32_t k, uint32_t marker)
{
    MatchBall &b = ball();
    b.flags &= ~BALL_WALL;
    GamePoint in = b.velocity;
    int32_t length = FIX_sqrt(FX_mul(in.x, in.x) + FX_mul(in.y, in.y) + FX_mul(in.z, in.z));
    GamePoint d = {0, 0, 0};
    if (length != 0)
        d = {FIX_div(-in.x, length), FIX_div(-in.y, length), FIX_div(-in.z, length)};
    int32_t dn = FX_mul(d.x, n->x) + FX_mul(d.y, n->y) + FX_mul(d.z, n->z);
    int32_t scale = FX_mul(k, length);
    GamePoint v = {FX_mul(2 * FX_mul(dn, n->x) - d.x, scale), FX_mul(2 * FX_mul(dn, n->y) - d.y, scale),
                   FX_mul(2 * FX_mul(dn, n->z) - d.z, scale)};
    replace();
    setSpin(0);
    b.kickIntent = 0;
    b.kickMark = marker;
    launch(player, v, marker, 0);
}

// Bypasses bookkeeping(), so the last kicker, the mark and the intent survive.
void KICK_stopBall()
{
    replace();
    setSpin(0);
    MatchBall &b = ball();
    b.flags &= ~BALL_AT_FEET;
    b.speed = 0;
    BALL_launch(&b.path, 0, 0, 0, 0, -1);
}

void KICK_volleyLimits(MatchPlayer *player, int32_t *vMax, int32_t *vyMax)
{
    const MatchBall &b = ball();
    // The ball's speed field is horizontal only, so the vertical part is added for the full
    // incoming speed.
    int32_t s = FIX_sqrt(FX_mul(b.velocity.y, b.velocity.y) + FX_mul(b.speed, b.speed));
    int32_t anim = player->actor ? ANIM_getAnimId(player->actor) : -1;
    // A faster ball can be struck harder: 0.8 * s + 9, capped at 25 below, and 0.4 * s + 5 for the
    // rise, capped at 10. An incoming 10.0 allows 17.0 and 9.0. Two animations have a fixed 18.0
    // instead.
    int32_t h = anim == 115 || anim == 116 ? 0x120000 : FX_mul(0xCCCC, s) + 0x90000;
    MatchPlayer *receiver;
    if (PLAYER_pendingKickKind(player, &receiver) == 1 && !receiver) {
        // The flipped side asks about the opponents' area: from there the kick may be harder but
        // gets no rise at all.
        if (PITCH_inOwnPenaltyArea(player->team->side ^ 1, &b.pos)) {
            *vMax = FX_mul(0xCCCC, s) + 0xE0000;
            *vyMax = 0;
        } else {
            *vMax = 25 << 16;
            *vyMax = 4 << 16;
        }
        return;
    }
    int32_t v = FX_mul(0x6666, s) + 0x50000;
    *vyMax = v > (10 << 16) ? 10 << 16 : v;
    *vMax = h > (25 << 16) ? 25 << 16 : h;
}

int32_t KICK_powerBonus(MatchPlayer *player, const GameDelta *offset)
{
    int32_t length = offset->distance;
    if (length < 720 || length > 1920 || !player->actor)
        return 0;
    // Headings have 1024 steps to the circle, so 242 is about 85 degrees: the kick must go roughly
    // the way the player is moving.
    int32_t turn = FX_wrapHeading(FIX_atan2(offset->dx, offset->dz) - ANIM_getMoveHeading(player->actor));
    if (std::abs(turn) > 242)
        return 0;
    int32_t speed = ANIM_getMoveSpeed(player->actor) >> 16;
    if (speed < 4)
        return 0;
    // The square is capped by a ramp that climbs from 0 at length 720 to 150 at 1320 and falls
    // back to 0 at 1920. Speed 5 and attribute 6 give 12 * 12 = 144; at 1320 the draw is then
    // 0..144, and the shift by 4 makes it a bonus of 0..9. Caps below 16 always give 0.
    int32_t m = speed + 1 + player->attributes[kShootingAttribute];
    m *= m;
    if (m > (length - 720) / 4)
        m = (length - 720) / 4;
    if (m > (1920 - length) / 4)
        m = (1920 - length) / 4;
    return (int32_t)((RNG_next() % (uint32_t)(m + 1)) >> 4);
}
