// Playback: each AI update moves the ball along its predicted path, one slot
// a tick, and acts on each slot's flags (out of play, goal frame and net,
// walls, bounces, rolling), raising the flight's events; a ball in the hands
// is carried toward the hand point instead.
#include "game/match/ball/ballflight.h"

#include "game/match/ai.h"
#include "game/match/ball/contact.h"
#include "game/match/event.h"
#include "game/match/stats.h"
#include "game/match/team.h"

#include "engine/math/fix.h"

#include <bit>

namespace {

constexpr int32_t kTrail = 6;
constexpr int32_t kTwo = 2 << 16;
constexpr uint32_t kContactFree = 0xFFB010; // out, post, bar, wall and part bits
constexpr uint32_t kOutOrOutsideNet = 0x700010;
constexpr uint32_t kPhaseFreeKick = 5;
constexpr uint8_t kActionShot = 3;
constexpr int32_t kOwnerNear = 64; // a bounce nearer its owner is flattened
constexpr int32_t kFlattenTicks = 10;
constexpr int32_t kRollMask = 0x3FFFF; // below 4.0

GamePoint wholeOf(const GamePoint &p)
{
    return {p.x >> 16, p.y >> 16, p.z >> 16};
}

void raise(uint32_t id, const int32_t *words)
{
    EVENT_raise(id, words);
}

void raiseEmpty(uint32_t id)
{
    int32_t payload[7] = {};
    EVENT_raise(id, payload);
}

void dropFirst(int16_t *list, int16_t *count)
{
    for (int32_t i = 1; i < *count; i++)
        list[i - 1] = list[i];
    if (*count > 0)
        (*count)--;
}

void outOfPlay(MatchBall *b, uint32_t slotFlags)
{
    if (!(slotFlags & kOutOrOutsideNet)) {
        b->flags &= ~BALL_OUT;
        return;
    }
    const MatchStateBlock *state = AI_getState();
    if (state->phase != PHASE_IN_PLAY && state->phase != kPhaseFreeKick && state->periodKind != PERIODKIND_SHOOTOUT)
        return;
    MATCH_getTeam(0)->pendingReceiver = nullptr;
    MATCH_getTeam(1)->pendingReceiver = nullptr;
    b->flags = (b->flags & ~BALL_AT_FEET) | BALL_OUT;
    b->outPoint = {b->pos.x, b->pos.y, b->pos.z + (b->pos.z < 0 ? -1 : 1)};
    if (b->path.tickGoal >= 0)
        b->flags |= BALL_GOAL;
}

void frameContact(MatchBall *b, uint32_t slotFlags, const GamePoint &entryVelocity, int32_t speed0)
{
    uint32_t parts = slotFlags & BALL_SLOT_PARTS;
    // A ball carried in the hands this tick goes where the hand goes: the net
    // a keeper on his line brushes with it neither strikes it nor takes it
    // from him (a contact would also end the carrying for the next step).
    if (!parts || (b->flags & BALL_IN_HANDS)) {
        b->frameContact = BALL_FRAME_NONE;
        b->framePart = 0;
        return;
    }
    b->framePart = std::countr_zero(parts) - 15;
    if (b->frameContact == BALL_FRAME_NONE) {
        int32_t hit[7] = {entryVelocity.x, entryVelocity.y, entryVelocity.z, b->pos16.x, b->pos16.y, b->pos16.z,
                          b->framePart};
        raise(60, hit);
        int32_t speed[6] = {speed0};
        raise(61, speed);
        b->handHolder = nullptr;
        BALL_release(b->owner);
    }
    b->frameContact = (slotFlags & BALL_SLOT_IN_NET) ? BALL_FRAME_IN_NET : BALL_FRAME_TOUCHING;
}

bool goalTickAhead(const MatchBall *b)
{
    int32_t t = b->path.tickGoal;
    return t >= 0 && BALL_predictIndex(&b->path, t - b->ticksPlayed) >= 0;
}

// A shot onto the post or the bar counts for the team that attacks that end,
// when it did not go in and nobody had the ball. With nobody's kick to
// credit (a launch without a player leaves no last kicker) nothing counts.
void frameHit(MatchBall *b, uint32_t slotFlags, int32_t speed0)
{
    int32_t speed[6] = {speed0};
    raise((slotFlags & BALL_SLOT_POST) ? 56 : 57, speed);
    MatchPlayer *kicker = b->lastKicker;
    if (!kicker)
        return;
    if (kicker->actionCode == kActionShot)
        raiseEmpty(17);
    if (goalTickAhead(b) || AI_getState()->periodKind == PERIODKIND_SHOOTOUT || b->owner || (slotFlags & BALL_SLOT_WALL))
        return;
    uint32_t s = MATCH_getTeam(0)->side == (uint32_t)(b->pos.z > 0) ? 1 : 0;
    if (kicker->team->index == s)
        STATS_countFrameHit(s);
}

bool ownerNear(MatchBall *b)
{
    if (!b->owner)
        return false;
    const GamePoint *at = MATCH_getPlayerIntPosition(b->owner);
    return FX_octDistance(at->x - b->pos.x, at->z - b->pos.z) < kOwnerNear;
}

void bounce(MatchBall *b)
{
    BallPath *p = &b->path;
    if (!ownerNear(b)) {
        raiseEmpty(59);
        GamePoint at;
        int32_t ahead;
        uint32_t flags;
        dropFirst(p->listApex, &p->countApex);
        if (p->countApex > 0 && BALL_pathPointAt(p->listApex[0], &at, &ahead, &flags))
            b->apexHeight = at.y;
        dropFirst(p->listBounce, &p->countBounce);
        if (p->countBounce > 0 && BALL_pathPointAt(p->listBounce[0], &at, &ahead, &flags) &&
            !(b->flags & BALL_KEEP_BOUNCE))
            b->bouncePoint = {at.x, 0, at.z};
    } else {
        // At the owner's feet the ball does not bounce: it runs on along the ground.
        b->velocity.y = 0;
        BALL_launch(p, b->velocity.x, 0, b->velocity.z, b->spin, kFlattenTicks);
    }
    b->bounceCount++;
}

void follow76(MatchBall *b)
{
    BallPath *p = &b->path;
    while (p->count76 > 0 && b->tick76Down >= 0 && b->tick76Down < b->ticksPlayed) {
        dropFirst(p->list76, &p->count76);
        if (p->count76 == 0)
            break;
        b->tick76Down = p->list76[0];
        int32_t ahead;
        uint32_t flags;
        if (!BALL_pathPointAt(b->tick76Down, &b->point76, &ahead, &flags))
            b->point76 = wholeOf(b->frameStartPos);
    }
}

void advance(BallPath *p)
{
    p->now = p->now + 1 >= BALL_PATH_SLOTS ? 0 : p->now + 1;
    if (p->ahead == 0) {
        p->last = -1;
        p->now = 0;
        p->free = BALL_PATH_SLOTS;
    } else {
        p->free++;
        p->ahead--;
    }
}

void playTick(MatchBall *b, int32_t i, const GamePoint &entryVelocity, int32_t speed0)
{
    BallPath *p = &b->path;
    b->prevPos16 = b->pos16;
    b->prevPos = wholeOf(b->prevPos16);
    const PathSlot &slot = p->slots[p->now];
    b->pos16 = {slot.x, slot.y, slot.z};
    b->pos = wholeOf(b->pos16);
    if (i < kTrail)
        b->trail[i] = b->pos;
    b->velocity = {b->pos16.x - b->prevPos16.x, b->pos16.y - b->prevPos16.y, b->pos16.z - b->prevPos16.z};
    b->speed = FX_octDistance(b->velocity.x, b->velocity.z);
    if (!(slot.flags & kContactFree))
        BALL_contactTest();
    // The contact may have launched the ball again: read the slot afresh.
    uint32_t flags = b->slotFlags = p->slots[p->now].flags;
    outOfPlay(b, flags);
    frameContact(b, flags, entryVelocity, speed0);
    if (flags & (BALL_SLOT_POST | BALL_SLOT_BAR))
        frameHit(b, flags, speed0);
    if (flags & BALL_SLOT_WALL) {
        b->handHolder = nullptr;
        b->flags |= BALL_WALL;
        raiseEmpty(58);
    }
    if (flags & BALL_SLOT_BOUNCE)
        bounce(b);
    if (flags & BALL_SLOT_ROLLING)
        b->apexHeight = 0;
    follow76(b);
    advance(p);
}

void roll(MatchBall *b, int32_t n)
{
    if (b->flags & BALL_AT_FEET)
        return;
    int32_t factor = BALL_getModuleState()->rollFactor;
    int32_t speed = b->speed;
    if (speed > kTwo) {
        b->rollAngle += FX_mul(factor / 4, speed) * n;
        speed = kTwo;
    }
    b->rollAngle = (b->rollAngle + FX_mul(factor, speed) * n) & kRollMask;
    b->rollTurns = b->rollAngle >> 16;
    if (b->velocity.x || b->velocity.z)
        b->travelHeading = FIX_atan2(b->velocity.x, b->velocity.z) & 1023;
}

} // namespace

void BALL_playTicks(MatchBall *ball, int32_t n)
{
    const GamePoint entryVelocity = ball->velocity;
    const int32_t speed0 = ball->speed;
    ball->trailCount = n < kTrail ? n : kTrail;
    for (int32_t i = 0; i < n; i++)
        playTick(ball, i, entryVelocity, speed0);
    ball->ticksPlayed += n;
    if (ball->firstBounceTick >= 0 && ball->ticksPlayed > ball->firstBounceTick)
        ball->bouncePoint = {ball->pos.x, 0, ball->pos.z};
    roll(ball, n);
}

void BALL_step()
{
    MatchBall *b = MATCH_getBall();
    BallModuleState *m = BALL_getModuleState();
    int32_t n = (int32_t)AI_getFrameTicks();
    b->frameStartPos = b->pos16;
    if (!(b->flags & BALL_IN_HANDS) || b->frameContact != BALL_FRAME_NONE) {
        m->carriedFrames = 0;
        BALL_predict(b, &b->path, 8 * n);
        BALL_playTicks(b, n);
    } else {
        BALL_launch(&b->path, 0, 0, 0, 0, 0);
        BALL_predictCarried(b, &b->path, n);
        m->carriedFrames++;
        BALL_playTicks(b, n);
        b->flags &= ~BALL_IN_HANDS;
    }
    b->velocitySnapshot = b->velocity;
    b->posSnapshot = b->pos;
}
