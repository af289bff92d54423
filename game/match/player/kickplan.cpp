// Planning a kick request: the animation for the kick's style, turn bucket,
// run and side, its contact frame and the ball's place at that frame, and
// the small operations on the request.
#include "game/match/player/kickrequest.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/kicktarget.h"
#include "game/match/player/search.h"
#include "game/match/settings.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animcat.h"
#include "game/motion/animsteer.h"
#include "game/sim/draws.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Fills a player's kick request and chooses the clip that carries it out. PLAYER_planKick gathers
// turn, run, side, phase and length into a Planning record, and chooseAnimation passes it to the
// routine for the style, which sets the clip and may change the bucket, the play heading and the
// kick class. The result goes back into the request with the contact measured from the clip.
// PLAYER_startKickAnim then plays it and marks the request as executing; the remaining functions
// adjust, read or clear the request.
constexpr uint32_t kPhaseKickoff = 0;
constexpr uint32_t kPhaseCorner = 2;
constexpr uint32_t kPhaseGoalKick = 3;
constexpr uint32_t kPhasePenalty = 4;
constexpr uint32_t kPhaseShootout = 6;
constexpr int32_t kMoving = 4 * 65536;
constexpr uint16_t kNone = KICK_NO_ANIMATION;

// [turn bucket][moving][side bit] -> (first, second); a second of 525 means
// the first is always taken.
struct Pair {
    uint16_t first, second;
};
using PairTable = Pair[4][2][2];

// Bucket 1, standing, side bit clear reads {167, 435}. The last row is the same standing or
// moving.
constexpr PairTable kShotTable = {
    {{{431, 145}, {432, 146}}, {{439, 135}, {440, 136}}},
    {{{167, 435}, {166, 436}}, {{461, 132}, {462, 131}}},
    {{{441, 169}, {442, 168}}, {{433, 134}, {434, 133}}},
    {{{125, 156}, {126, 155}}, {{125, 156}, {126, 155}}},
};
// The first clip of a pair serves the long kicks: styleLofted always takes it from 768 up, and
// passTableShort from 576.
constexpr PairTable kPassTable = {
    {{{412, 139}, {411, 140}}, {{427, 123}, {428, 124}}},
    {{{430, 152}, {429, 151}}, {{123, 459}, {124, 460}}},
    {{{122, 154}, {121, 153}}, {{426, 122}, {425, 121}}},
    {{{125, 156}, {126, 155}}, {{156, 125}, {155, 126}}},
};
constexpr PairTable kGroundTable = {
    {{{141, kNone}, {142, kNone}}, {{414, 143}, {413, 144}}},
    {{{157, 410}, {158, 409}}, {{127, 418}, {128, 417}}},
    {{{159, 408}, {160, 407}}, {{130, 416}, {129, 415}}},
    {{{125, 156}, {126, 155}}, {{125, 156}, {126, 155}}},
};

// The working record of one planning call. heading stays the direction of the kick, while play is
// the direction of the clip; they part where a clip is played toward the ball, along his facing or
// half a turn round.
struct Planning {
    MatchPlayer *p;
    KickRequest *r;
    // Kick heading minus his facing, or minus the heading to the ball for a volley.
    int32_t turn;     // wrapped
    // 0 to 3 by the size of the turn, and 4 for two of the fixed clips; it ends up as the
    // request's turn.
    int32_t bucket;
    bool moving, side;
    uint32_t phase;
    int32_t length;
    int32_t heading;  // the kick heading
    int32_t play;     // the heading the animation is played toward
    int32_t animation;
    uint32_t kickClass;
};

// The clip for a clear side bit comes first, the one for a set bit second.
int32_t bySide(const Planning &k, int32_t clear, int32_t set)
{
    return k.side ? set : clear;
}

// Takes a number from the random generator, so adding, dropping or reordering calls shifts the
// draws that follow.
bool coin()
{
    return RNG_coinFlip() != 0;
}

const Pair &pairOf(const PairTable &t, const Planning &k, bool moving)
{
    return t[k.bucket > 3 ? 3 : k.bucket][moving ? 1 : 0][k.side ? 1 : 0];
}


bool inOwnHalf(const MatchPlayer *p)
{
    return decide::inOwnHalf(p->team, decide::at(p).z);
}

void styleGround(Planning &k)
{
    if (k.phase == kPhaseKickoff) {
        k.animation = bySide(k, 470, 469);
    } else if (k.phase == kPhaseCorner) {
        k.animation = 413;
        k.play = decide::facing(k.p);
    } else if (k.phase == PHASE_IN_PLAY) {
        // Short balls played on the run with a turn of 179 to 312 choose between two sided pairs
        // of their own.
        if (k.moving && k.bucket == 2 && k.length < 432) {
            k.animation = coin() ? bySide(k, 423, 424) : bySide(k, 416, 415);
        } else if (k.bucket == 3 && k.length < 432) {
            // A short ball behind him changes class as well as clip. Turns of 342 to 426 have a
            // clip for each side; the rest of the bucket draws 110 or 421 whatever the side.
            k.kickClass = KICKCLASS_PASS_ALT;
            int32_t a = std::abs(k.turn);
            if (a >= 342 && a < 427)
                k.animation = bySide(k, 117, 118);
            else
                k.animation = coin() ? 110 : 421;
        } else {
            const Pair &pr = pairOf(kGroundTable, k, k.moving);
            // The second clip needs a kick under 384 and then comes half the time. A moving player
            // in bucket 0 with the side bit clear and a length of 300 gets 414 or 143; at 400 he
            // always gets 414.
            k.animation = pr.second == kNone || coin() || k.length >= 384 ? pr.first : pr.second;
        }
    } else {
        k.animation = 144;
        // In the remaining phases the clip points straight up the pitch, wherever the kick goes.
        k.play = decide::forwardHeading(k.p->team);
    }
}

void styleLofted(Planning &k)
{
    const MatchBall *ball = MATCH_getBall();
    if (k.phase == PHASE_IN_PLAY) {
        const Pair &pr = pairOf(kPassTable, k, k.moving);
        k.animation = coin() || k.length >= 768 ? pr.first : pr.second;
        return;
    }
    // The keeper's goal kick changes clip at length 961; a goal kick by anyone else falls through
    // to the general set-piece choice below.
    if (k.phase == kPhaseGoalKick && k.p->position == 0) {
        k.animation = k.length < 961 ? 144 : 136;
        k.play = decide::forwardHeading(k.p->team);
    } else if (k.phase == kPhaseCorner) {
        // The corner flags pair up diagonally: x and z both negative or both not gives 427, mixed
        // signs give 428.
        k.animation = (ball->pos.x < 0) == (ball->pos.z < 0) ? 427 : 428;
    } else {
        bool middle = k.bucket == 1 || k.bucket == 2;
        if (k.length >= 960)
            k.animation = middle ? bySide(k, 139, 140) : bySide(k, 439, 440);
        else
            k.animation = middle ? bySide(k, 127, 128) : bySide(k, 143, 144);
        k.play = decide::facing(k.p);
    }
    // Open play has returned by now, so only set pieces ask for their clip to start at time 0.
    if (k.p->actor)
        ANIM_setNextStartTime(k.p->actor, 0);
}

void styleShot(Planning &k)
{
    int32_t payload[6] = {MATCH_playerIndex(BALL_lastToucher())};
    EVENT_raise(62, payload);
    MatchPlayer *p = k.p;
    MatchTeam *t = p->team;
    // Penalties draw one of three sided pairs, so turn and run play no part.
    if (k.phase == kPhasePenalty || k.phase == kPhaseShootout) {
        switch (RNG_randomOf(3)) {
        case 0:
            k.animation = bySide(k, 449, 450);
            break;
        case 1:
            k.animation = bySide(k, 447, 448);
            break;
        default:
            k.animation = bySide(k, 446, 445);
            break;
        }
        return;
    }
    const GamePoint &ball = MATCH_getBall()->pos;
    // The area tested is the opponents'. A shot taker more than 128 from the ball with their
    // chaser close gets special clips: at 200 from the ball, a chaser at 359 brings them on and
    // one at 360 does not.
    if (t->shotTaker == p && k.bucket <= 2 && PITCH_inOwnPenaltyArea(1 - (t->side & 1), &ball)) {
        int32_t mine = PLAYER_distanceToBall(p);
        MatchPlayer *chaser = t->opponent->chaser;
        if (mine > 128 && chaser && PLAYER_distanceToBall(chaser) < mine + 160) {
            k.animation = coin() ? bySide(k, 148, 149) : bySide(k, 437, 438);
            return;
        }
    }
    bool inPlay = k.phase == PHASE_IN_PLAY;
    if (inPlay && k.bucket == 3 && k.length < 480)
        k.kickClass = KICKCLASS_PASS_ALT;
    // Outside open play the moving column is used even for a standing player.
    const Pair &pr = pairOf(kShotTable, k, inPlay ? k.moving : true);
    k.animation = coin() ? pr.second : pr.first;
}

void styleCross(Planning &k)
{
    MatchPlayer *p = k.p;
    const MatchBall *ball = MATCH_getBall();
    if (k.length < 721) {
        k.animation = bySide(k, 120, 119);
        return;
    }
    if (k.bucket == 0) {
        // Above 912 a further draw turns down one kick in three. In the opponents' half clips 163
        // and 162 therefore come half the time at length 800 and a third of the time at 1000; in
        // his own half they never do.
        bool plain = !(k.length > 912 && RNG_randomOf(3) == 1);
        k.animation = plain && coin() && !inOwnHalf(p) ? bySide(k, 163, 162) : bySide(k, 464, 463);
        return;
    }
    const GamePoint *meet = BALL_pointOfEvent(1);
    GamePoint m = meet ? *meet : ball->pos;
    // Side 1 attacks negative z, so this is true only in the area he attacks.
    bool inBox = PITCH_inPenaltyArea(&m) && (m.z >= 0) != (p->team->side == 1);
    // A difference over 398 out of 512 sends the ball almost back where it came from. Outside the
    // attacked area that becomes a flick, played toward the ball rather than the target.
    if (std::abs(FX_wrapHeading(k.heading - ball->travelHeading)) > 398 && !inBox) {
        GameDeltaHeading d;
        k.play = FX_deltaHeading(&m, &ball->pos, &d);
        k.animation = bySide(k, 484, 485);
        k.bucket = 2;
        k.kickClass = KICKCLASS_FLICK;
        return;
    }
    k.animation = coin() ? bySide(k, 443, 444) : bySide(k, 165, 164);
    const GameDeltaHeading &v = k.r->vector;
    // Backward means toward his own goal. From the other half, a cross whose z part exceeds half
    // its length replaces the clip just chosen and is turned by about an eighth of a circle.
    bool backward = p->team->side == 1 ? v.dz > 0 : v.dz < 0;
    if (!inOwnHalf(p) && backward && std::abs(v.dz) > k.length / 2) {
        k.animation = coin() ? bySide(k, 457, 456) : bySide(k, 455, 458);
        k.play = k.heading + bySide(k, -127, 128);
        k.bucket = 2;
    }
}

// The turn was measured from the heading to the ball, and the bucket is set afresh with limits of
// its own, 114 and 370, so bucket 1 never comes out. The clip is aimed from the meeting point to
// the ball, and each case raises a different event.
void styleVolley(Planning &k)
{
    const MatchBall *ball = MATCH_getBall();
    const GamePoint *meet = BALL_pointOfEvent(0);
    GamePoint m = meet ? *meet : ball->pos;
    GameDeltaHeading d;
    k.play = FX_deltaHeading(&m, &ball->pos, &d);
    int32_t a = std::abs(k.turn);
    if (a < 114) {
        k.bucket = 0;
        EVENT_raise(66, nullptr);
        k.animation = bySide(k, 73, 72);
    } else if (a >= 370) {
        k.bucket = 3;
        EVENT_raise(65, nullptr);
        k.animation = bySide(k, 70, 71);
        // About 80 degrees to one side or the other, on top of the heading to the ball.
        k.play += bySide(k, 228, -227);
    } else {
        k.bucket = 2;
        EVENT_raise(67, nullptr);
        k.animation = bySide(k, 138, 137);
    }
}

int32_t passTableShort(const Planning &k)
{
    const Pair &pr = pairOf(kPassTable, k, k.moving);
    return k.length < 576 ? pr.second : pr.first;
}

int32_t randomVariant(const Planning &k)
{
    switch (RNG_randomOf(3)) {
    case 0:
        return bySide(k, 465, 466);
    case 1:
        return bySide(k, 467, 468);
    default:
        return bySide(k, 419, 420);
    }
}

// Picks a clip by bucket, then for buckets 2 and 3 may replace it with the miskick pair 113 and
// 114. The first choice still uses its random draws when it is replaced.
void styleVariants(Planning &k)
{
    MatchPlayer *p = k.p;
    const MatchTeam *t = p->team;
    if (t->shotTaker == p && k.bucket <= 2 && RNG_chance(1, 4)) {
        k.animation = bySide(k, 148, 149);
    } else if (k.bucket == 0) {
        k.animation = t->shotTaker ? passTableShort(k) : randomVariant(k);
    } else if (k.bucket == 1) {
        k.animation = bySide(k, 435, 436);
    } else if (k.bucket == 2) {
        k.animation = (RNG_next() & 4) == 0 ? passTableShort(k) : randomVariant(k);
    } else {
        k.animation = passTableShort(k);
    }
    if (k.bucket < 2)
        return;
    bool miskick = false;
    if (k.moving) {
        // The mask sets the odds: 7 gives one in eight, 3 one in four when the weather value is
        // not zero. Below a speed of 6.0 the shift doubles them, to one in four and one in two.
        uint32_t mask = SETTINGS_getMatchWeather(SETTINGS_get()) != 0 ? 3 : 7;
        if (p->actor && ANIM_getMoveSpeed(p->actor) < 6 * 65536)
            mask >>= 1;
        miskick = (RNG_next() & mask) == 0;
    }
    // A second chance of one in eight for everyone in these buckets. On the run at full speed with
    // weather 0 the two add up to 15 in 64.
    if (!miskick)
        miskick = RNG_chance(1, 8);
    if (miskick)
        k.animation = bySide(k, 113, 114);
}

// A keeper more than 160 inside a penalty area.
bool deepInArea(MatchPlayer *p)
{
    const GamePoint &q = *MATCH_getPlayerIntPosition(p);
    const PitchGeometry *g = PITCH_get();
    // Absolute values make this hold at both ends. The margin of 160 applies to the sides and the
    // front line, while the goal line is the bare limit.
    return std::abs(q.x) < g->penaltyAreaHalfWidth - 160 && std::abs(q.z) > g->penaltyLine + 160 &&
           std::abs(q.z) <= g->halfLength;
}

void styleKeeper(Planning &k, uint32_t style)
{
    MatchPlayer *p = k.p;
    k.bucket = 0;
    bool inside = PITCH_inPenaltyArea(MATCH_getPlayerIntPosition(p));
    if (style == KICKSTYLE_KEEPER_GESTURE) {
        // Mode 4 outside the area, mode 1 from deep inside it for a kick over a third of the pitch
        // length, and mode 2 for the rest.
        uint32_t mode = !inside ? 4 : deepInArea(p) && k.length > PITCH_get()->length / 3 ? 1 : 2;
        k.animation = ANIM_pickGesture(mode);
    } else if (style == KICKSTYLE_KEEPER_SHORT) {
        // Power is capped at 88 here. The shortening below happens only outside the area, because
        // a kick from inside arrives with less than 480: one of 700 is cut to 480 on the same
        // heading, and vector, target and length are rewritten together so that they agree. The
        // target's height is kept.
        if (k.length < 480 || !inside) {
            KickRequest *r = k.r;
            r->power = std::min(r->power, 88);
            if (k.length > 480) {
                GamePoint d;
                FX_polarDelta(480, k.heading, &d);
                r->vector = {480, d.x, d.z, k.heading};
                if (r->hasTarget) {
                    const GamePoint &q = *MATCH_getPlayerIntPosition(p);
                    r->target.x = q.x + d.x;
                    r->target.z = q.z + d.z;
                } else {
                    r->target.x = d.x;
                    r->target.z = d.z;
                }
                k.length = 480;
            }
            k.animation = 104;
        } else {
            k.animation = 101;
        }
    } else {
        k.animation = 103;
    }
}

void chooseAnimation(Planning &k, uint32_t style)
{
    switch (style) {
    case KICKSTYLE_GROUND:
        styleGround(k);
        break;
    case KICKSTYLE_LOFTED:
        styleLofted(k);
        break;
    case KICKSTYLE_SHOT:
        styleShot(k);
        break;
    case KICKSTYLE_FIXED_147:
        k.animation = 147;
        k.bucket = 4;
        break;
    case KICKSTYLE_CROSS:
        styleCross(k);
        break;
    case KICKSTYLE_FLICK:
        k.kickClass = KICKCLASS_FLICK;
        k.bucket = 0;
        // 452 comes three times in four, 57 and 454 one time in eight each.
        k.animation = RNG_chance(3, 4) ? 452 : coin() ? 57 : 454;
        // Half a turn round, so the clip is played facing away from the kick.
        k.play = k.heading - 512;
        break;
    case KICKSTYLE_VOLLEY:
        styleVolley(k);
        break;
    case KICKSTYLE_VARIANTS:
        styleVariants(k);
        break;
    case KICKSTYLE_KEEPER_GESTURE:
    case KICKSTYLE_KEEPER_SHORT:
    case KICKSTYLE_KEEPER_103:
        styleKeeper(k, style);
        break;
    case KICKSTYLE_FIXED_161:
        k.animation = 161;
        break;
    case KICKSTYLE_FLICK_OVER:
        k.animation = 84;
        k.bucket = 4;
        break;
    default:
        k.animation = 147;
        break;
    }
}

} // namespace

// Sets the request back to empty. A kind of -1 means no deferred kick, and a contact frame of -1
// lets the reach test pass. With a player given, his leftovers from an earlier kick go too, and
// crossFactor returns to 1.0 in 16.16.
void PLAYER_initKickRequest(KickRequest *r, MatchPlayer *player)
{
    *r = KickRequest{};
    r->player = player;
    r->kickKind = -1;
    r->contactFrame = -1;
    r->flags &= ~(KICKREQ_EXECUTING | KICKREQ_FILLED | KICKREQ_PERFORMED);
    r->startTick = 0;
    r->contactTick = 0;
    if (player) {
        player->missedFlight = -1;
        player->aimHeading = KICK_NO_AIM;
        player->crossFactor = 65536;
    }
}

// Only the executing and filled bits go; target, clip and the performed bit stay readable. If the
// kicker held the ball in his hands, he stops being its holder.
void PLAYER_clearKickRequest(KickRequest *r)
{
    MatchBall *ball = MATCH_getBall();
    if (r->player && ball->handHolder == r->player)
        ball->handHolder = nullptr;
    r->startTick = 0;
    r->contactTick = 0;
    r->flags &= ~(KICKREQ_EXECUTING | KICKREQ_FILLED);
}

// Only dx and dz of the vector are used; distance and heading are worked out again. Without a
// target the offset itself is stored at height 0. The receiver is copied from the team now, so
// passReceiver must be set before the call.
int32_t PLAYER_planKick(MatchPlayer *player, const GameDeltaHeading *vector, uint32_t operation, uint32_t hasTarget,
                        const GamePoint *target, int32_t power, int32_t early, int32_t spin, uint32_t kickClass,
                        uint32_t style)
{
    KickRequest *r = &player->kickRequest;
    r->player = player;
    int32_t dx = vector->dx, dz = vector->dz;
    r->vector = {FIX_hypot(dx, dz), dx, dz, FIX_atan2(dx, dz)};
    r->kickKind = -1;
    r->flags |= KICKREQ_FILLED;
    r->target = target ? *target : GamePoint{dx, 0, dz};
    r->operation = operation;
    r->hasTarget = hasTarget;
    r->power = power;
    r->early = early;
    r->spin = spin;
    r->receiver = player->team->passReceiver;

    Planning k = {};
    k.p = player;
    k.r = r;
    k.phase = AI_getState()->phase;
    k.length = r->vector.distance;
    k.heading = r->vector.heading;
    k.play = k.heading;
    k.kickClass = kickClass;
    // A shot from his own half gets the clips of a lofted kick, but its class stays a shot, and
    // the class is what the spin and the kick operation go by.
    if (kickClass == KICKCLASS_SHOT && style == KICKSTYLE_SHOT && inOwnHalf(player) && k.phase != kPhasePenalty &&
        k.phase != kPhaseShootout)
        style = KICKSTYLE_LOFTED;
    r->style = (uint8_t)style;
    // No clip is planned: the request is executing at once and has no contact frame, so it can be
    // performed without PLAYER_startKickAnim and passes the reach test.
    if (style == KICKSTYLE_KEEP) {
        r->contactFrame = -1;
        r->contactDistance = 0;
        r->contactHeading = 0;
        r->flags &= ~KICKREQ_BEFORE_END;
        r->flags |= KICKREQ_EXECUTING;
        r->kickClass = (uint8_t)kickClass;
        r->kickHeading = (uint16_t)FX_wrapHeading(k.heading);
        return 1;
    }
    int32_t from = style == KICKSTYLE_VOLLEY ? PLAYER_headingToBall(player) : decide::facing(player);
    k.turn = FX_wrapHeading(k.heading - from);
    // A turn of exactly 0 counts as side set.
    k.side = k.turn <= 0;
    int32_t a = std::abs(k.turn);
    // The limits are about 35, 63 and 110 degrees. A turn of -150 gives bucket 1 with the side bit
    // set.
    k.bucket = a < 100 ? 0 : a < 179 ? 1 : a < 313 ? 2 : 3;
    k.moving = player->actor && ANIM_getMoveSpeed(player->actor) >= kMoving;
    // Needs the target stored above. For a cross its answer replaces the side taken from the turn.
    if (style == KICKSTYLE_CROSS) {
        PLAYER_crossSide(player, r, style);
        k.side = (r->flags & KICKREQ_SIDE) != 0;
    }
    r->flags = k.side ? r->flags | KICKREQ_SIDE : r->flags & ~KICKREQ_SIDE;
    chooseAnimation(k, style);

    int32_t play = FX_wrapHeading(k.play);
    int32_t index = Animate_getIndex(k.animation);
    int32_t distance = 0, heading = 0;
    int32_t frames = Animate_getRange(k.animation, 0, ANIM_FRAME_CONTACT, 0, 1, &distance, &heading);
    r->contactFrame = (int16_t)frames;
    // A negative count means the clip has no contact frame, so distance and heading are zeroed.
    if (frames < 0) {
        r->contactDistance = 0;
        r->contactHeading = 0;
        r->flags &= ~KICKREQ_BEFORE_END;
    } else {
        r->contactDistance = distance;
        // The clip's movement heading is relative to the way it is played, so play is added to get
        // a heading on the pitch.
        r->contactHeading = FX_wrapHeading(heading + play);
        if (frames < Animate_getLastFrame(index))
            r->flags |= KICKREQ_BEFORE_END;
        else
            r->flags &= ~KICKREQ_BEFORE_END;
    }
    r->kickHeading = (uint16_t)play;
    // kickHeading is what the clip is started with; this one adds the clip's own heading at frame
    // 0.
    r->animHeading = (uint16_t)FX_wrapHeading(play + Animate_getHeadingAt(k.animation, 0));
    r->kickClass = (uint8_t)k.kickClass;
    r->turn = (uint8_t)k.bucket;
    r->animation = (uint16_t)k.animation;
    return 1;
}

void PLAYER_requestKick(KickRequest *r, const GameDeltaHeading *vector, const GamePoint *target, int32_t power,
                        int32_t targetHeight, int32_t spin, uint32_t kickClass, uint32_t style)
{
    // The height always comes from targetHeight, even when the target has its own; the kick
    // operation used here reads it from the target.
    GamePoint t = target ? *target : GamePoint{vector->dx, 0, vector->dz};
    t.y = targetHeight;
    PLAYER_planKick(r->player, vector, KICKOP_TOWARD, target ? 1 : 0, &t, power, 0, spin, kickClass, style);
}

// Changes how the ball will be struck and keeps the planned clip. A null target keeps the old
// point, so hasTarget must fit whichever point is left: PLAYER_performKick adds the ball's
// position when it is 0.
void PLAYER_setKickOperation(MatchPlayer *player, uint32_t operation, uint32_t hasTarget, const GamePoint *target,
                             int32_t power, int32_t early, int32_t spin)
{
    KickRequest *r = &player->kickRequest;
    r->operation = operation;
    r->hasTarget = hasTarget;
    if (target)
        r->target = *target;
    r->power = power;
    r->early = early;
    r->spin = spin;
    r->receiver = player->team->passReceiver;
}

int32_t PLAYER_setKickAnim(KickRequest *r, int32_t animation, int32_t contactFrame, int32_t contactDistance,
                           int32_t kickHeading, int32_t animHeading)
{
    // Refused with 0 once the kick is executing, because its clip has been started from the old
    // values.
    if (r->flags & KICKREQ_EXECUTING)
        return 0;
    r->animation = (uint16_t)animation;
    r->contactFrame = (int16_t)contactFrame;
    r->contactDistance = contactDistance;
    r->kickHeading = (uint16_t)FX_wrapHeading(kickHeading);
    r->animHeading = (uint16_t)FX_wrapHeading(animHeading);
    return 1;
}

void PLAYER_startKickAnim(KickRequest *r)
{
    // A repeated call does not restart the clip.
    if (r->flags & KICKREQ_EXECUTING)
        return;
    r->flags |= KICKREQ_EXECUTING;
    r->flags &= ~KICKREQ_PERFORMED;
    if (r->player && r->player->actor)
        ANIM_play(r->player->actor, r->animation, (int16_t)r->kickHeading, nullptr, 0, 0);
}

int32_t PLAYER_isWideTurn(int32_t a, int32_t b)
{
    // 384 is 135 degrees; the wrap makes 1000 and 10 only 34 apart.
    return std::abs(FX_wrapHeading(a - b)) > 384;
}

int32_t PLAYER_hasKickRequest(const MatchPlayer *player)
{
    return (player->kickRequest.flags & KICKREQ_FILLED) != 0;
}

// The style is written even when nothing is executing; the return value tells whether it counts.
int32_t PLAYER_kickExecuting(const MatchPlayer *player, uint32_t *style)
{
    *style = player->kickRequest.style;
    return (player->kickRequest.flags & KICKREQ_EXECUTING) != 0;
}

void PLAYER_kickTarget(const MatchPlayer *player, GamePoint *out)
{
    const KickRequest &r = player->kickRequest;
    *out = r.target;
    // An offset is added to where the ball is now, so the answer moves with the ball until the
    // kick is performed. The height is passed on unchanged.
    if (!r.hasTarget) {
        const GamePoint &b = MATCH_getBall()->pos;
        *out = {b.x + r.target.x, r.target.y, b.z + r.target.z};
    }
}

// The receiver is written even without a filled request, in which case -1 is returned; -1 also
// comes back from a filled request with no deferred kind.
int32_t PLAYER_pendingKickKind(const MatchPlayer *player, MatchPlayer **receiver)
{
    const KickRequest &r = player->kickRequest;
    *receiver = r.receiver;
    return (r.flags & KICKREQ_FILLED) ? r.kickKind : -1;
}
