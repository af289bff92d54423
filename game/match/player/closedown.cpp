// Closing down the ball carrier: the presser keeps a line goal-side of the
// carrier, approaches on it and picks the moment to challenge by a score
// against a threshold that falls the longer the carrier keeps the ball;
// following a marked man; and pressing a carrier who shields the ball.
#include "game/match/player/closedown.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/paircache.h"
#include "game/match/curves.h"
#include "game/match/pitch.h"
#include "game/match/player/intercept.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/movement.h"
#include "game/match/player/offball.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/player/statehandlers.h"
#include "game/match/tackle.h"
#include "game/match/team/formation.h"
#include "game/match/teamai.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"
#include "game/sim/draws.h"

#include <cstdlib>

namespace {

constexpr int32_t kOne = 0x10000;
// Rows follow the row argument and columns the depth of the ball point as the defender sees it,
// from zone 0 beyond his own penalty line to zone 4 beyond the far one. A lower number is easier
// to reach, so going upfield does not make a challenge more likely.
constexpr int32_t kThresholds[3][5] = {
    {150, 200, 220, 250, 250},
    {80, 130, 150, 180, 180},
    {30, 80, 100, 130, 130},
};
constexpr int32_t kGaps[3] = {560, 320, 240};
// 0, 0.1, 0.2, 0.6, 0.9, 1.0, 1.0, 0.8, 0.7 by angle octant.
constexpr int32_t kChallengeWeights[9] = {0, 6553, 13107, 39321, 58982, 65536, 65536, 52428, 45875};
constexpr int32_t kLineMargin = 288;
constexpr uint32_t kHeldForChallenge = 60;
constexpr uint32_t kSlowStart = 120;
constexpr int32_t kTackleBall = 48, kTackleReach = 192;
constexpr int32_t kWalkNear = 400;
constexpr int32_t kPushNear = 32, kPush = 8;
constexpr int32_t kIntercepting = 85;
constexpr int32_t kShieldReach = 320;
constexpr uint32_t kShieldWaitUser = 120, kShieldWait = 60;
constexpr int32_t kShieldNear = 480, kShieldLine = 86;
constexpr int32_t kShieldStep = 112, kShieldAhead = 800, kShieldCircle = 64;
constexpr int32_t kStandOff = 96;
constexpr uint32_t kRowPresser = 1;

MatchStateBlock &B()
{
    return *AI_getState();
}

const GamePoint &at(MatchPlayer *p)
{
    return *MATCH_getPlayerIntPosition(p);
}

// Size of a heading difference without its sign. A full turn is 1024 units, so the result runs
// from 0 to 512, and a raw difference of 1000 folds to 24.
int32_t fold(int32_t a)
{
    return std::abs(FX_wrapHeading(a));
}

// p's frame: z toward the goal p attacks.
int32_t dirOf(const MatchPlayer *p)
{
    return p->team->side == 1 ? -1 : 1;
}

int32_t half()
{
    return PITCH_get()->halfLength;
}

// Distance from halfway to the edge of an end third. With a length of 6000 this is 1000, and the
// end third runs from 1000 out to 3000.
int32_t third()
{
    return PITCH_get()->length / 6;
}

// Keeps a line at least kLineMargin short of both goal lines. It works on depths in a player's
// frame or in world z alike, because the range is symmetric about halfway.
int32_t clampLine(int32_t line)
{
    int32_t edge = half() - kLineMargin;
    return line > edge ? edge : line < -edge ? -edge : line;
}

// o in his attacking third: in p's frame, p's defensive third.
bool inAttackingThird(MatchPlayer *o, MatchPlayer *p)
{
    return at(o).z * dirOf(p) < -third();
}

bool ownPenaltyArea(MatchPlayer *p, const GamePoint &point)
{
    return PITCH_inOwnPenaltyArea(p->team->side, &point) != 0;
}

// The heading from p's own goal centre to the ball.
int32_t goalToBall(MatchPlayer *p)
{
    const GamePoint &b = MATCH_getBall()->pos;
    const GamePoint &g = PITCH_get()->goalCentres[p->team->side & 1];
    return FIX_atan2(b.x - g.x, b.z - g.z);
}

// The angle within which a player still counts as standing between ball and goal. It widens with
// distance, from 85 (about 30 degrees) close up to 171 (about 60) from d = 1376 on; d = 560 gives
// 120.
int32_t band(int32_t d)
{
    int32_t b = d / 16 + 85;
    return b < 171 ? b : 171;
}

GamePoint landing()
{
    const GamePoint &b = MATCH_getBall()->bouncePoint;
    return {b.x, 0, b.z};
}

void chaseSpeed(MatchPlayer *p)
{
    PLAYER_updateChaseSpeed(p);
    PLAYER_setRunSpeed(p, p->chaseSpeed);
}

void runSpeed(MatchPlayer *p)
{
    if (p->actor)
        ANIM_setSpeed(p->actor, ANIM_getRunSpeed(p->actor), 0);
}

bool kicking(const MatchPlayer *o)
{
    uint32_t style;
    return PLAYER_kickExecuting(o, &style) != 0;
}

// Where the closing-down player goes without an owner: the chaser to meet
// the ball, the rest wait.
void looseBall(MatchPlayer *p)
{
    // A player who is not the team's chaser is told to move to where he already stands, which
    // holds him in place.
    if (p->team->chaser != p) {
        PLAYER_moveTo(p, &at(p));
        return;
    }
    const MatchBall *b = MATCH_getBall();
    // Plans the meeting at 1.0 below run speed. If no meeting is found, the ball's present
    // position replaces whatever the search left in meet.
    int32_t speed = p->actor ? ANIM_getRunSpeed(p->actor) - kOne : 0;
    GamePoint meet;
    const PitchGeometry *pitch = PITCH_get();
    if (PLAYER_interceptTicks(&at(p), speed, &b->pos, b->velocity.x, b->velocity.z, pitch->halfWidth,
                              pitch->halfLength, &meet) < 0)
        meet = b->pos;
    meet.y = 0;
    PLAYER_goTo(p, &meet);
}

// Picks a pace and issues the move order. With a user on the team, distance alone decides. On a
// computer team a set flag forces the chase speed, and otherwise the player eases to run speed
// when near the target or when a teammate covers.
void approach(MatchPlayer *p, GamePoint target, bool flag)
{
    MatchTeam *t = p->team;
    int32_t d = FX_octDistance(target.x - at(p).x, target.z - at(p).z);
    bool walk;
    if (t->userControllers) {
        walk = d <= kWalkNear;
    } else {
        // The interceptor covers when his heading to the ball is within 85 of the heading from
        // goal to ball, which puts him roughly on the goal side of it.
        bool covered = t->interceptor && t->interceptor != p &&
                       fold(goalToBall(p) - PLAYER_headingToBall(t->interceptor)) < kIntercepting;
        walk = !flag && (d <= kWalkNear || covered);
    }
    if (walk)
        runSpeed(p);
    else
        chaseSpeed(p);
    PITCH_clampToPitch(&target);
    // Close to the target the order is moved 8 units further along the same heading and given with
    // PLAYER_moveTo, so he still has a direction to go in. d was measured before the target was
    // clamped to the pitch.
    if (d <= kPushNear) {
        GamePoint pushed;
        FX_offsetPolar(&target, kPush, FIX_atan2(target.x - at(p).x, target.z - at(p).z), &pushed);
        pushed.y = 0;
        PLAYER_moveTo(p, &pushed);
    } else {
        PLAYER_goTo(p, &target);
    }
}

} // namespace

// Lower means readier to challenge. Past the first level limit the result is 0 at once. Otherwise
// it is the table value plus 16 for each mentality step above 2 and the deductions: row 1, zone 0,
// mentality 3 and possession past the second limit give 80 + 16 - 50 = 46.
int32_t CLOSE_threshold(MatchPlayer *p, const GamePoint *b, uint32_t row)
{
    uint32_t held = B().possessionTicks;
    if (held > (uint32_t)PLAYER_getLevelLimit1(p))
        return 0;
    int32_t adjust = held > (uint32_t)PLAYER_getLevelLimit2(p) ? -50 : 0;
    int32_t dir = dirOf(p);
    // Multiplying by dir turns world z into the player's frame, where his own goal lies at
    // negative depth. As dir is 1 or -1, the same multiplication turns it back.
    int32_t z = b->z * dir;
    // The ball has got behind the held line by more than the level's distance, so waiting gains
    // less and the threshold drops by 80. This reads holdLine, which must be set before the call.
    if (z < p->holdLine * dir - PLAYER_getLevelDistance3(p))
        adjust -= 80;
    int32_t penalty = PITCH_get()->penaltyLine;
    int32_t zone;
    if (z < -third())
        zone = z < -penalty ? 0 : 1;
    else if (z < 0)
        zone = 2;
    else
        zone = z > penalty ? 4 : 3;
    return ((int32_t)p->team->mentality - 2) * 16 + adjust + kThresholds[row > 2 ? 2 : row][zone];
}

// Scores run from quick answers to a weighted sum. Nothing is scored while the owner is in a
// challenge, nor in his first 60 ticks on the ball unless he is kicking.
int32_t CLOSE_challengeScore(MatchPlayer *p, MatchPlayer *o, int32_t d)
{
    if (TACKLE_isChallengeKind0(o) || TACKLE_isChallengeKind1Pending(o) || (B().possessionTicks < kHeldForChallenge && !kicking(o)))
        return 0;
    int32_t pd = PLAYER_distanceToBall(p), od = PLAYER_distanceToBall(o);
    if (pd <= 32)
        return 200;
    // Being nearer than the owner pays 8 per unit beyond a margin of 7. With pd 40 and od 60 that
    // is 13 * 8 + 100 = 204; a lead of 1 unit from further out gives -48.
    if (pd < od)
        return (od - pd - 7) * 8 + (pd <= 48 ? 100 : 0);
    // Compares the sides from which both men see the ball. Under 64 the presser is coming from
    // behind the owner and gets a flat 50; near 512 they face each other across it.
    int32_t a = fold(PLAYER_headingToBall(p) - PLAYER_headingToBall(o));
    if (a < 64)
        return 50;
    int32_t closing;
    // When both move fast, closing measures how far the owner's reversed course is from the
    // presser's heading to the ball, 0 being head-on. Otherwise it is their relative speed, 4 per
    // 1.0.
    int32_t ps = PLAYER_getSpeed(p), os = PLAYER_getSpeed(o);
    if (ps > 0x18000 && os > 0x38000 && o->actor) {
        closing = fold(ANIM_getMoveHeading(o->actor) + 512 - PLAYER_headingToBall(p)) / 8;
    } else {
        int32_t vx = (p->actor ? ANIM_getVelocityX(p->actor) : 0) - (o->actor ? ANIM_getVelocityX(o->actor) : 0);
        int32_t vz = (p->actor ? ANIM_getVelocityZ(p->actor) : 0) - (o->actor ? ANIM_getVelocityZ(o->actor) : 0);
        closing = FX_octDistance(vx, vz) >> 14;
    }
    int32_t c = 50 - closing > 0 ? 50 - closing : 0;
    int32_t e = d - 160 < 0 ? 0 : d - 160 > 288 ? 288 : d - 160;
    // With od 40, a relative speed of 2.0 and d 240, the base is 20 + 42 + 100 - 20 = 142. At a =
    // 400 the weight is 1.0 and 142 stands; at a = 128 it shrinks to 28. The index cannot pass 8,
    // as a is at most 512.
    int64_t base = od / 2 + c + 100 - e / 4;
    return (int32_t)((base * kChallengeWeights[a >> 6]) >> 16);
}

// How far goal-side of the owner the line lies. It never falls below 64 and is exactly 64 in the
// penalty area he attacks.
int32_t CLOSE_goalSideGap(uint32_t row, MatchPlayer *o)
{
    row = row > 2 ? 2 : row;
    const GamePoint &pos = at(o);
    uint32_t attacks = o->team->side ^ 1; // the end of the goal he attacks
    if (PITCH_inOwnPenaltyArea(attacks, &pos))
        return 64;
    bool ownHalf = (pos.z >= 0) == (o->team->side == 1);
    // Past halfway the gap is halved and shrinks with depth, except in row 2. Row 1 gives 320 in
    // the owner's own half, then 160 - 400 / 8 = 110 at 400 past halfway, and reaches the floor of
    // 64 at 768.
    int32_t gap = ownHalf || row == 2 ? kGaps[row] : kGaps[row] / 2 - (std::abs(pos.z) >> (4 - row));
    return gap < 64 ? 64 : gap;
}

// Sets the first holdLine of a close-down. Depths are handled in the player's frame and the
// clamped result is stored in world z.
void CLOSE_initLine(MatchPlayer *p, MatchPlayer *o, uint32_t row, int32_t d)
{
    int32_t dir = dirOf(p);
    int32_t line = at(o).z * dir - CLOSE_goalSideGap(row, o);
    if (p->roleClass == 1 && line > -third())
        line = -third();
    // With the owner in his attacking third, the line may be no further upfield than the player's
    // formation spot or halfway, whichever is deeper.
    if (inAttackingThird(o, p) && row != 2) {
        int32_t spot = PLAYER_formationSpot(p).z * dir;
        int32_t cap = spot < 0 ? spot : 0;
        if (line > cap)
            line = cap;
    }
    // A player already deeper than the line and well placed between ball and goal keeps his own
    // depth instead of being drawn forward.
    int32_t m = at(p).z * dir;
    if (m < line && fold(PLAYER_headingToBall(p) - goalToBall(p)) < band(d))
        line = m;
    p->holdLine = clampLine(line) * dir;
}

// Updates holdLine, then gives either a point on that line (result 0) or a point from which to go
// at the ball. Since holdLine carries over between calls, each call moves the line on from the
// last one.
int32_t CLOSE_approachPoint(MatchPlayer *p, MatchPlayer *o, GamePoint *t, int32_t h, int32_t d, int32_t now)
{
    int32_t dir = dirOf(p);
    const MatchBall *ball = MATCH_getBall();
    int32_t bz = ball->pos.z * dir, m = at(p).z * dir, line = p->holdLine * dir;
    int32_t g = CLOSE_goalSideGap(1, o);
    int32_t a = fold(PLAYER_headingToBall(p) - h);
    // Mirrors the goal-to-ball heading for the side playing the other way, so 0 is straight
    // upfield for both and 256 runs along the goal line. The range 172 to 340 therefore means a
    // ball out wide.
    int32_t hf = std::abs(FX_wrapHeading(dir == 1 ? h : 512 - h));
    bool oDeep = inAttackingThird(o, p);
    bool sideOn = oDeep && hf >= 172 && hf <= 340;
    int32_t reach = 0;
    if (sideOn) {
        reach = g + 64 < d ? g + 64 : d;
        line = m;
    } else {
        // For a well-placed player the line drops back to keep the gap once the ball has come
        // inside it and he is over 560 away. It is then raised to his own depth if it lies behind
        // him.
        if (a < band(d)) {
            if (bz < g + line && d > 560)
                line = bz - g;
            if (line < m)
                line = m;
        }
        bool backOk = p->roleClass != 1 || bz - g < -third();
        // The ball has moved back upfield out of the gap, so the line starts again from the
        // formation spot, provided that still leaves the full gap to the ball.
        if (g + line < bz && B().possessionTicks < 600 && oDeep && backOk) {
            int32_t spot = PLAYER_formationSpot(p).z * dir;
            int32_t l2 = spot < 0 ? spot : 0;
            if (a < band(d) && l2 < m)
                l2 = m;
            if (l2 < bz - g)
                line = l2;
        }
    }
    line = clampLine(line);
    p->holdLine = line * dir;
    if (!now) {
        bool inBox = PITCH_inOwnPenaltyArea(o->team->side ^ 1, &at(o)) != 0;
        // Holds the line while the ball is upfield of it, the owner is outside the box and no
        // challenge is due. One further sign that waiting works is needed: ball near the line,
        // presser close, owner standing, or a good angle.
        if (line <= bz && !inBox && (bz < line + 224 || d <= 160 || PLAYER_getSpeed(o) == 0 || a <= 85)) {
            if (sideOn) {
                FX_offsetPolar(&ball->pos, reach, h - 512, t);
            } else {
                int32_t z = line;
                // A ball within 224 of the line pushes the point back by half the shortfall: line
                // -500 and ball -400 leave 124, so he aims for depth -562.
                if (bz < line + 224)
                    z -= (line + 224 - bz) / 2;
                int32_t goal = -half();
                // Puts x on the straight line from the goal centre, taken as x = 0, to the ball.
                // With half 3000, ball depth -1000, z -1500 and ball x 400 this gives 300. A ball
                // level with the goal line would divide by zero, hence the first case.
                int32_t x = goal == bz ? ball->pos.x : (int32_t)((int64_t)ball->pos.x * (goal - z) / (goal - bz));
                *t = {x, 0, z * dir};
            }
            t->y = 0;
            return 0;
        }
    }
    if (ownPenaltyArea(p, at(p))) {
        FX_offsetPolar(&ball->pos, kStandOff, h - 512, t);
    } else {
        int32_t speed = 0;
        if (p->actor) {
            int32_t run = ANIM_getRunSpeed(p->actor);
            // A moving player is rated slower the more he must turn: a = 128 costs another 1.0 on
            // top of the 0.5. The meeting is then planned on the owner's velocity, not the ball's.
            speed = PLAYER_getSpeed(p) == 0 ? run - kOne : run - kOne / 2 - (a * kOne) / 128;
            if (speed < 0)
                speed = 0;
        }
        int32_t vx = o->actor ? ANIM_getVelocityX(o->actor) : 0, vz = o->actor ? ANIM_getVelocityZ(o->actor) : 0;
        const PitchGeometry *pitch = PITCH_get();
        if (PLAYER_interceptTicks(&at(p), speed, &ball->pos, vx, vz, pitch->halfWidth, pitch->halfLength, t) < 0) {
            uint32_t flags;
            BALL_positionAhead(32, 0, t, &flags);
        }
    }
    t->y = 0;
    return FX_octDistance(t->x - at(p).x, t->z - at(p).z) > 64 ? 1 : 0;
}

// Yields the team's challenger while an opponent is shielding the ball and that challenger is
// within 320 of it, else null.
MatchPlayer *PLAYER_shieldChallenger(MatchTeam *team)
{
    MatchPlayer *owner = MATCH_getBall()->owner;
    MatchPlayer *c = team->challenger;
    if (!owner || owner->team == team || owner->state != PS_SHIELD || !c)
        return nullptr;
    return PLAYER_distanceToBall(c) <= kShieldReach ? c : nullptr;
}

// Runs while the player is the chosen presser and the ball is in play. A steered player just
// follows his steer point. Otherwise the line is set up first, since the threshold reads it, then
// the score is compared and the approach point found; a tackle replaces the move order.
void PLAYER_handleCloseDown(MatchPlayer *p)
{
    MatchStateBlock &b = B();
    if (b.phase != PHASE_IN_PLAY || FORM_getState()->presser != p) {
        PLAYER_setDefaultState(p);
        return;
    }
    PLAYER_faceBall(p);
    if (p->actor && PLAYER_isFacingBall(p))
        ANIM_setFlags(p->actor, 0x10);
    if (p->controller) {
        GamePoint point;
        PLAYER_getSteerPoint(p, &point);
        PLAYER_moveTo(p, &point);
        p->flags |= PFLAG_STEERED;
        return;
    }
    MatchPlayer *o = MATCH_getBall()->owner;
    if (!o) {
        looseBall(p);
        return;
    }
    int32_t d = PLAYER_distanceToBall(p);
    if (p->stateStep == 0) {
        CLOSE_initLine(p, o, kRowPresser, d);
        p->stateStep = 1;
        p->stateTicks = 0;
    }
    GamePoint land = landing();
    int32_t threshold = CLOSE_threshold(p, &land, kRowPresser);
    int32_t score = CLOSE_challengeScore(p, o, d);
    // At the lowest difficulty the first 120 ticks score -1, which stays below the threshold of 0
    // that a long possession brings.
    if (p->team->difficulty == 0 && p->stateTicks < kSlowStart)
        score = -1;
    // If the carrier is his side's most advanced man, a second player is picked and sent to close
    // down too, provided he may be interrupted.
    if (o == o->team->mostAdvanced) {
        MatchPlayer *q = TEAM_pickReceiver(&at(o), p->team, p->id);
        if (q && q != p && (q->flags & PFLAG_INTERRUPTIBLE))
            PLAYER_setState(q, PS_CLOSE_DOWN, 0, 0, 0, 0);
    }
    bool now = !p->team->userControllers && score >= threshold;
    GamePoint target;
    int32_t flag = CLOSE_approachPoint(p, o, &target, goalToBall(p), d, now);
    const MatchBall *ball = MATCH_getBall();
    // Players on a user's team do not tackle by themselves here. For the others a low ball within
    // reach is enough when the score allows it, or when the ball is due to land in their own box
    // and the carrier is kicking or not yet reached.
    if (!p->team->userControllers && ball->pos.y < kTackleBall && d <= kTackleReach) {
        if (now || (ownPenaltyArea(p, land) && (flag || kicking(o)))) {
            TACKLE_try(p, 3);
            return;
        }
    }
    approach(p, target, flag != 0);
}

void PLAYER_handleMarkMan(MatchPlayer *p)
{
    PLAYER_followMarked(p);
}

void PLAYER_handlePressShield(MatchPlayer *p)
{
    MatchTeam *t = p->team;
    const MatchBall *ball = MATCH_getBall();
    MatchPlayer *shielder = ball->owner;
    if (PLAYER_shieldChallenger(t) != p || !shielder || shielder->team == t) {
        PLAYER_setDefaultState(p);
        return;
    }
    uint32_t held = B().possessionTicks;
    // On a user's team, a presser without a controller keeps his earlier orders until the ball has
    // been held for 120 ticks.
    if (!p->controller && t->userControllers && held < kShieldWaitUser)
        return;
    if (p->actor && !ANIM_isActing(p->actor) && !p->controller && held >= kShieldWait &&
        PLAYER_distanceTo(p, shielder) <= kShieldNear) {
        const GamePoint &s = at(shielder);
        const GamePoint &goal = PITCH_get()->goalCentres[(shielder->team->side ^ 1) & 1];
        // Finds the distance from the presser to the segment between the shielder and the goal he
        // attacks. With the shielder at 0,0, the goal at 0,-1000 and the presser at 50,-200, the
        // nearest point is 0,-200 and the distance 50, inside the limit of 86. dx * u grows with
        // the cube of the distances, so 64 bits are needed.
        int64_t dx = goal.x - s.x, dz = goal.z - s.z, px = at(p).x - s.x, pz = at(p).z - s.z;
        int64_t len2 = dx * dx + dz * dz;
        int64_t u = len2 ? px * dx + pz * dz : 0;
        u = u < 0 ? 0 : u > len2 ? len2 : u;
        int64_t nx = px - (len2 ? dx * u / len2 : 0), nz = pz - (len2 ? dz * u / len2 : 0);
        if (nx * nx + nz * nz <= (int64_t)kShieldLine * kShieldLine) {
            TACKLE_try(p, RNG_chance(70, 100) ? 0 : 1);
            return;
        }
    }
    p->flags &= ~PFLAG_CHANGED;
    PLAYER_faceBall(p);
    if (p->actor)
        ANIM_setSpeed(p->actor, ANIM_getSprintSpeed(p->actor), 0);
    GamePoint target = at(p);
    if (p->controller) {
        int32_t heading;
        if (PLAYER_stickHeading(p, &heading))
            FX_offsetPolar(&at(p), kShieldAhead, heading, &target);
    } else {
        // The computer presser aims 112 from the ball toward his own goal; a user goes 800 along
        // the stick, or stays put without it. PLAYER_roundBall then gets the target before the
        // move order, with the ball as centre of a 64 circle.
        const GamePoint &goal = PITCH_get()->goalCentres[t->side & 1];
        FX_offsetPolar(&ball->pos, kShieldStep, FIX_atan2(goal.x - ball->pos.x, goal.z - ball->pos.z), &target);
    }
    target.y = 0;
    PLAYER_roundBall(p, &ball->pos, kShieldCircle, &target);
    PLAYER_moveTo(p, &target);
}
