// What the goalkeeper's catching states share: the progress of a save
// animation through its touch window, the hold after it, the knock-away, the
// alert to his own team's ball holder, the save events and statistics.
#include "game/match/player/keepersaves.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/aituning.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/ball/kick.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/stats.h"
#include "game/match/tackle.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animsteer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr uint32_t kStateRush = 517;
constexpr int32_t kNearHeld = 48, kNearFree = 8;
constexpr int32_t kHeightHands = 24, kHeightBody = 48;
constexpr uint32_t kShootout = 3;
constexpr uint32_t kTagShift = 29;

// The payload has fixed places: player index first, then two slots left at zero, then code, grade
// and side. Both save events share this layout, so a change here reaches both.
void raiseSave(uint32_t id, MatchPlayer *k, int32_t code, int32_t grade, int32_t side)
{
    int32_t payload[6] = {MATCH_playerIndex(k), 0, 0, code, grade, side};
    EVENT_raise(id, payload);
}

// Builds the root bit pair by bit pair from the top and rounds down. For 10, bit 4 leaves v = 6
// and r = 4, then bit 1 leaves v = 1 and r = 3. Zero and negative input give 0.
int64_t isqrt(int64_t v)
{
    int64_t r = 0;
    for (int64_t bit = (int64_t)1 << 62; bit; bit >>= 2) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
    }
    return r;
}

} // namespace

// Before the touch window and inside it without contact, every flag stays zero and the caller
// waits. A touch also sets past, so the dive and gather handlers leave their watching step in the
// same tick and settle the ball once.
void KEEPER_animProgress(MatchPlayer *k, int32_t animation, KeeperProgress *out)
{
    *out = KeeperProgress{};
    AnimActor *a = k->actor;
    if (!a || !ANIM_isActing(a)) {
        out->done = 1;
        return;
    }
    // Another animation counts as past, not done: he is still acting, so the caller goes on to the
    // hold instead of dropping the state.
    if (ANIM_getAnimId(a) != animation) {
        out->past = 1;
        return;
    }
    int32_t index = Animate_getIndex(animation);
    int32_t first = Animate_getFirstFrame(index), last = Animate_getLastFrame(index);
    int32_t length = Animate_getLength(animation), f = ANIM_getFrame(a);
    if (first >= 0 && f < first)
        return;
    // A last frame that is negative or beyond the animation's length does not close the window; it
    // then stays open until the animation ends.
    if (last >= 0 && last <= length && last < f) {
        out->past = 1;
        return;
    }
    const MatchBall *ball = MATCH_getBall();
    int32_t r = k->state == kStateRush || ball->owner || ball->handHolder ? kNearHeld : kNearFree;
    int32_t h = KEEPER_mayHandle(k) ? kHeightHands : kHeightBody;
    if (PLAYER_isRootNear(k, &ball->pos, r, h))
        out->touch = out->past = 1;
}

// Sets at most one of held, onGround and lost, and none while an animation is still acting. The
// pull back from the line comes before that test, so it also works during the animation.
void KEEPER_holdProgress(MatchPlayer *k, KeeperHold *out)
{
    *out = KeeperHold{};
    MatchBall *ball = MATCH_getBall();
    const PitchGeometry *g = PITCH_get();
    if (k->actor && ball->owner == k && (ball->flags & BALL_AT_FEET) && ball->handHolder == k) {
        int32_t root[3];
        ANIM_getRootPoint(k->actor, root);
        // The ball in his hands never goes over his own line.
        int32_t limit = g->halfLength - 2 * ball->radius;
        if (std::abs(root[0]) <= g->penaltyAreaHalfWidth && std::abs(root[2]) > limit) {
            // The overshoot is measured at the animated root but taken off his position, which
            // keeps the distance between the two. With a limit of 1000, a root at 1010 and a
            // position of 995, he is moved to 985; at the other end the signs turn round.
            const GamePoint &p = *MATCH_getPlayerIntPosition(k);
            int32_t back = std::abs(root[2]) - limit;
            int32_t moved[3] = {p.x, p.y, root[2] > 0 ? p.z - back : p.z + back};
            ANIM_teleport(k->actor, moved);
        }
    }
    if (k->actor && ANIM_isActing(k->actor))
        return;
    if (ball->owner == k) {
        // An owned ball that is neither flagged nor below 16 sets nothing, so the caller asks
        // again next tick.
        if (ball->flags & BALL_AT_FEET)
            out->held = 1;
        else if (ball->pos.y < 16)
            out->onGround = 1;
    } else {
        out->lost = 1;
    }
}

void KEEPER_releaseWithVelocity(MatchPlayer *k, int32_t lo, int32_t hi)
{
    int32_t step[3] = {0, 0, 0};
    // Only an animation he acts moves his root; locomotion's clips step on
    // the spot while he stands.
    if (!k->actor || !ANIM_isActing(k->actor) || !ANIM_getRootStep(k->actor, step) ||
        (step[0] == 0 && step[1] == 0 && step[2] == 0)) {
        KICK_stopBall();
        return;
    }
    MatchBall *ball = MATCH_getBall();
    const GamePoint &v = ball->velocity;
    // Products of two 16.16 values are summed in 64 bits and shifted back to 16.16. The cap in the
    // next step keeps a very fast ball from overflowing the 32-bit root.
    int64_t squared = ((int64_t)v.x * v.x + (int64_t)v.y * v.y + (int64_t)v.z * v.z) >> 16;
    int32_t speed = FX_mul(FIX_sqrt((int32_t)std::min<int64_t>(squared, INT32_MAX)), 0x6666); // 0.4
    speed = std::clamp(speed, lo, hi);
    int64_t length = isqrt((int64_t)step[0] * step[0] + (int64_t)step[1] * step[1] + (int64_t)step[2] * step[2]);
    GamePoint out = {0, 0, 0};
    if (length > 0) {
        // The root step gives the direction and the ball gives the speed. Multiplying before
        // dividing keeps the fraction: step (300, 0, 400) has length 500, so a speed of 1000
        // becomes (600, 0, 800).
        out.x = (int32_t)((int64_t)step[0] * speed / length);
        out.y = (int32_t)((int64_t)step[1] * speed / length);
        out.z = (int32_t)((int64_t)step[2] * speed / length);
    }
    KICK_launchVector(k, &out, 0, 1, 0);
}

void KEEPER_postContactAlert(MatchPlayer *k)
{
    // The bits from 29 up rank the contest. A rank above 3 is left alone; a rank of 3 or less is
    // overwritten with rank 3 and a low part of 1.
    MatchPlayer *h = k->team->ballHolder;
    if (!h || (h->contestTag >> kTagShift) > 3)
        return;
    h->contestKind = 1;
    h->contestPending = 1;
    h->contestTag = (3u << kTagShift) | 1;
}

void KEEPER_raiseSaveBegins(MatchPlayer *k, int32_t code)
{
    raiseSave(74, k, code, 0, 0);
}

void KEEPER_raiseSaveContact(MatchPlayer *k, int32_t code, int32_t grade, int32_t side)
{
    raiseSave(73, k, code, grade, side < 0 ? 0 : side);
}

void KEEPER_countSave(MatchPlayer *k, int32_t blockedOnly)
{
    if (AI_getState()->periodKind == kShootout || (MATCH_getBall()->flags & BALL_WALL))
        return;
    STATS_countSave(k->team->index, blockedOnly);
    if (!blockedOnly)
        EVENT_raise(18, nullptr);
}

void KEEPER_takeInHands(MatchPlayer *k)
{
    MatchBall *ball = MATCH_getBall();
    BALL_take(k, 1);
    // Taking the ball may not make him the owner, so the hand holder is set only once ownership is
    // confirmed.
    if (ball->owner == k)
        ball->handHolder = k;
}

int32_t KEEPER_smoothFrames(int32_t frames)
{
    return frames * AI_getTuning()->smoothBlipMultiplier;
}

int32_t KEEPER_ballSettles()
{
    const MatchBall *b = MATCH_getBall();
    GamePoint p;
    int32_t n = 0;
    uint32_t f = 0;
    bool still = b->pos.y == 0 && b->velocity.x == 0 && b->velocity.y == 0 && b->velocity.z == 0;
    return still || (b->path.tickRest >= 0 && BALL_pathPointAt(b->path.tickRest, &p, &n, &f) && n > 0);
}

void KEEPER_playSave(MatchPlayer *k, int32_t anim, int32_t heading, const GamePoint *to, int32_t frames)
{
    if (k->actor) {
        const GamePoint &p = *MATCH_getPlayerIntPosition(k);
        ANIM_play(k->actor, anim, FX_wrapHeading(heading), nullptr, 0, 1);
        // The drift spreads the way from his position to the target over the given frames, so he
        // arrives as they run out.
        ANIM_setDrift(k->actor, to->x - p.x, to->z - p.z, frames);
    }
    AI_scheduleTicks(frames);
}
