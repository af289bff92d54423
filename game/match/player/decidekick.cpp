// From a decision to the kick request: the kick class and animation style
// for the kick's strength, the ball's height and the turn; and the kicks the
// computer plays outside the dribble: first time, distribution, through
// balls to runners, the pass re-aimed at its receiver, the flick.
#include "game/match/player/decide.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/keeperhold.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/motion/anim.h"
#include "game/sim/draws.h"

#include <algorithm>
#include <cstdlib>

using namespace decide;

namespace {

// Turns scored options and runners into kick requests on the player. The first-time and
// distribution rules score the passes, pick one through chosen, fall back to a long ball when none
// is good enough, and record the team's passReceiver. Their vectors start at the ball, while
// DECIDE_execute takes the vector its decision carries. DECIDE_execute, DECIDE_flick and a
// distribution outside the kickoff also move the player to the kick state; DECIDE_firstTimeAI and
// DECIDE_throughBall only file the request. DECIDE_passToReceiver changes a request that is
// already there.
constexpr int32_t kLoftCap = 1600;
constexpr uint32_t kRoleOneTwo = 6;
constexpr uint32_t kPhaseKickoff = 0;
constexpr int32_t kThrowReach = 1441; // a shorter ball from his hands is thrown

// [strength][height band][turn]
constexpr KickClassEntry kOutfield[3][3][2] = {
    {{{1, 1}, {1, 1}}, {{6, 4}, {6, 4}}, {{4, 6}, {5, 5}}},
    {{{2, 0}, {2, 0}}, {{6, 4}, {6, 4}}, {{4, 6}, {5, 5}}},
    {{{3, 2}, {3, 2}}, {{6, 4}, {6, 4}}, {{4, 6}, {5, 5}}},
};
// The ball's height makes no difference to the keeper's rows. The turn matters only at full
// strength, where a kick far behind him drops from class 3 to class 2.
constexpr KickClassEntry kKeeper[3][3][2] = {
    {{{1, 1}, {1, 1}}, {{1, 1}, {1, 1}}, {{1, 1}, {1, 1}}},
    {{{2, 0}, {2, 0}}, {{2, 0}, {2, 0}}, {{2, 0}, {2, 0}}},
    {{{3, 1}, {2, 0}}, {{3, 1}, {2, 0}}, {{3, 1}, {2, 0}}},
};
constexpr KickClassEntry kAirborne[2] = {{4, 6}, {5, 5}};

int32_t strengthOf(int32_t kind)
{
    // The values fall into the three strength bands of DECIDE_kickClass, so with a low ball an
    // outfield player's kind 1, 2 or 3 comes out as kick class 1, 2 or 3.
    return kind == 3 ? 64 : kind == 1 ? 16 : 32;
}

int32_t actorHeight(const MatchPlayer *p)
{
    return p->actor ? ANIM_getPosition(p->actor)[1] : 0;
}

void vectorTo(const GamePoint &from, const GamePoint &to, GameDeltaHeading *out)
{
    FX_deltaOctHeading(&from, &to, out);
}

void request(MatchPlayer *p, const GameDeltaHeading *v, const GamePoint *target, int32_t power, int32_t height,
             uint32_t kickClass, uint32_t style)
{
    PLAYER_requestKick(&p->kickRequest, v, target, power, height, 0, kickClass, style);
}

MatchPlayer *nearestMateTo(MatchPlayer *p, const GamePoint &point, int32_t within)
{
    int32_t d = 0;
    MatchPlayer *m = TEAM_nearestWithDistance(&point, p->team, p->id, &d);
    // A null result ends up as the passReceiver, so the ball is then played into space with no
    // receiver named.
    return m && d <= within ? m : nullptr;
}

// The better of the valuable best and the best, as the first-time and
// distribution rules take them.
int32_t chosen(const PassBest &b, const PassOption *o, int32_t threshold)
{
    // The valuable option wins only if it reaches the threshold, even when its total is below the
    // overall best. The fallback can be under the threshold or -1, so callers must test the result
    // again.
    int32_t v = b.overall[1];
    return v >= 0 && o[v].total >= threshold ? v : b.overall[0];
}

} // namespace

KickClassEntry DECIDE_kickClass(int32_t facing, int32_t actorHeight, int32_t ballHeight, int32_t asKeeper,
                                int32_t strength, int32_t dx, int32_t dz)
{
    // A kick more than 135 degrees from his facing uses the turned column. A player off the ground
    // takes the airborne pair, whatever the strength and the ball's height.
    int32_t t = fold(FIX_atan2(dx, dz) - facing) > 384 ? 1 : 0;
    if (actorHeight > 0)
        return kAirborne[t];
    int32_t s = strength >= 64 ? 2 : strength >= 32 ? 1 : 0;
    int32_t h = ballHeight < 48 ? 0 : ballHeight < 96 ? 1 : 2;
    return asKeeper ? kKeeper[s][h][t] : kOutfield[s][h][t];
}

void DECIDE_execute(MatchPlayer *p, const Decision *decision)
{
    Decision d = *decision;
    // A shot keeps its negative loft, which the class 3 branch below treats as a case of its own;
    // passes are held between 0 and the cap.
    if (d.kind != 3)
        d.loft = std::clamp(d.loft, 0, kLoftCap);
    // The ball's height is given as 0, so on the ground only the low-ball rows are used here.
    KickClassEntry e = DECIDE_kickClass(facing(p), actorHeight(p), 0, p->position == 0, strengthOf(d.kind),
                                        d.vector.dx, d.vector.dz);
    uint32_t style = d.style == 7 ? 7u : e.style;
    uint32_t kickClass = e.kickClass;
    if (e.kickClass == 3) {
        if (d.loft > 0) {
            // A lob is given at least 16 units more than the height of its aim point: aim height
            // 120 with loft 100 asks for 136.
            request(p, &d.vector, &d.shotPoint, std::max(d.loft, d.shotPoint.y + 16), d.shotPoint.y, 3, style);
        } else if (d.loft < 0) {
            request(p, &d.vector, &d.shotPoint, -1, d.shotPoint.y, 3, e.style);
        } else {
            // A shot driven low is requested as class 2 at height 0, but the local kickClass stays
            // 3, so it cannot set the called player below.
            request(p, &d.vector, &d.shotPoint, 0, 0, 2, e.style);
        }
    } else {
        request(p, &d.vector, nullptr, d.loft, 0, kickClass, style);
    }
    PLAYER_setState(p, PS_KICK, 0, 0, 0, 0);
    MatchTeam *t = p->team;
    if (t->userControllers == 0 && d.attackingEnd && kickClass == 2 && d.vector.distance < 240 &&
        p->lineRole == kRoleOneTwo)
        t->calledPlayer = p;
}

int32_t DECIDE_firstTimeAI(MatchPlayer *p)
{
    MatchTeam *t = p->team;
    PassOption options[MATCH_TEAM_PLAYERS];
    PassBest b;
    ShotOption shots[DECIDE_SHOT_POINTS];
    // Class 2 is left out, so no backward pass is considered first time.
    DECIDE_evaluatePasses(p, options, &b, 2);
    int32_t shot = DECIDE_evaluateShot(p, shots);
    // Cleared here so that a shot leaves no receiver behind; the pass branches set it again.
    t->passReceiver = nullptr;
    const MatchBall *ball = MATCH_getBall();
    const GamePoint *meetPoint = BALL_pointOfEvent(0);
    GamePoint meet = meetPoint ? *meetPoint : ball->pos;
    int32_t acceptable = acceptableThreshold(t), minimum = minimumThreshold(t);
    const PitchGeometry &g = pitch();
    GameDeltaHeading v;
    GamePoint target;
    int32_t loft = 0;
    bool isShot = false;
    // The chosen shot taker, or anyone meeting the ball in the attacked box, shoots whenever an
    // aim point was found, however good the passes are.
    if (shot >= 0 && (t->shotTaker == p || inAttackedBox(t, meet))) {
        isShot = true;
    } else {
        int32_t j = chosen(b, options, acceptable);
        int32_t tot = j >= 0 ? options[j].total : -1;
        bool central = std::abs(meet.x) < kPenaltyHalfWidth + 144;
        // In front of the box with no acceptable pass, the best valuable square or long pass is
        // tried first, then a shot three times in four.
        if (tot < acceptable && !inOwnHalf(t, meet.z) && std::abs(meet.z) > g.penaltyLine - 96 && central) {
            int32_t c1v = b.byClass[1][1];
            if (c1v >= 0 && options[c1v].total >= acceptable) {
                j = c1v;
                tot = options[j].total;
            } else if (shot >= 0 && RNG_chance(3, 4)) {
                isShot = true;
            }
        }
        if (!isShot) {
            if (tot < acceptable && central && !inOwnHalf(t, meet.z) && std::abs(meet.z) < g.length / 4) {
                // With nothing good on, the ball goes 2880 units, 180 feet, towards the goal, and
                // a team-mate within 240 of that point becomes the receiver.
                FX_offsetPolar(&meet, 2880, headingTo(meet, attackedGoalCentre(t)), &target);
                t->passReceiver = nearestMateTo(p, target, 240);
                loft = 0;
            } else if (tot < minimum || j < 0) {
                FX_offsetPolar(&meet, 2880, headingTo(meet, attackedGoalCentre(t)), &target);
                t->passReceiver = nearestMateTo(p, target, 240);
            } else {
                target = options[j].target;
                loft = options[j].loft;
                // Options are in line-up order, so the option's index is also the receiver's index
                // in the team.
                t->passReceiver = t->players[j];
            }
            target.y = 0;
            vectorTo(ball->pos, target, &v);
            // Even a ground option is lifted when played first time: over 800 units the loft
            // becomes 220.
            if (loft == 0)
                loft = v.distance / 8 + 120;
            loft = std::clamp(loft, 0, kLoftCap);
        }
    }
    if (isShot) {
        target = shots[shot].aim;
        vectorTo(ball->pos, target, &v);
        loft = std::clamp(shots[shot].loft, -1, kLoftCap);
        request(p, &v, &target, loft, target.y, KICKCLASS_FIRST_TIME, KICKSTYLE_VOLLEY);
    } else {
        request(p, &v, &target, loft, 0, KICKCLASS_FIRST_TIME, KICKSTYLE_VOLLEY);
    }
    int32_t meetTick = BALL_timeToEvent(0);
    // The request is filed either way; the answer is 1 only when event 0 is known and still more
    // than 25 ticks ahead.
    return meetTick >= 0 && meetTick - ball->ticksPlayed > 25;
}

void DECIDE_distribute(MatchPlayer *p, int32_t asKeeper)
{
    MatchTeam *t = p->team;
    const MatchBall *ball = MATCH_getBall();
    const GamePoint &pos = at(p);
    bool kickoff = AI_getState()->phase == kPhaseKickoff;
    int32_t threshold = inOwnThird(t, pos.z) ? goodThreshold(t) : acceptableThreshold(t);
    PassOption options[MATCH_TEAM_PLAYERS];
    PassBest b;
    // In his own half backward passes are excluded; 3 matches no pass class, so elsewhere all are
    // scored.
    DECIDE_evaluatePasses(p, options, &b, inOwnHalf(t, pos.z) ? 2 : 3);
    int32_t j = chosen(b, options, threshold);
    GameDeltaHeading v = {};
    GamePoint target = {};
    int32_t loft = 0;
    // A target within 48 units of the ball is refused even with a good total.
    if (j >= 0 && options[j].total >= threshold && octTo(ball->pos, options[j].target) >= 48) {
        t->passReceiver = t->players[j];
        target = options[j].target;
        vectorTo(ball->pos, target, &v);
        loft = kickoff ? v.distance / 32 + v.distance / 64 : options[j].loft;
    } else if (!kickoff) {
        int32_t heading = forwardHeading(t) + RNG_range(-63, 63);
        // Dividing by the cosine lets a slanted ball still reach the goal line: 1000 units
        // straight ahead become about 1080 at an angle of 63.
        int32_t c = FIX_cos(heading);
        int32_t along = std::abs(attackedLine(t) - ball->pos.z);
        int32_t length = c != 0 ? std::abs(FIX_div(along, c)) : along;
        length = std::min(length, along * 2);
        FX_offsetPolar(&ball->pos, length, heading, &target);
        t->passReceiver = nearestMateTo(p, target, 144);
        vectorTo(ball->pos, target, &v);
        loft = std::max(v.distance / 7 + v.distance / 6, 96);
    } else {
        // A kickoff without a good option goes to the nearest team-mate who is not in his own
        // half; on equal distance the earlier in the line-up keeps it.
        MatchPlayer *m = nullptr;
        int32_t best = 0x7FFFFFFF;
        for (uint32_t i = 0; i < t->onPitch; i++) {
            MatchPlayer *q = t->players[i];
            int32_t d = octTo(pos, at(q));
            if (q != p && !inOwnHalf(t, at(q).z) && d < best) {
                best = d;
                m = q;
            }
        }
        if (m) {
            target = at(m);
        } else {
            target = {pos.x + (pos.x <= 0 ? 600 : -600), 0, pos.z + (t->side == 1 ? -1200 : 1200)};
        }
        t->passReceiver = m;
        vectorTo(ball->pos, target, &v);
        // The kickoff is cut to 1200 units along the same heading, and the target is moved back to
        // match the shorter vector.
        if (v.distance > 1200) {
            FX_polarToVector(1200, v.heading, &v);
            target = {ball->pos.x + v.dx, 0, ball->pos.z + v.dz};
        }
        loft = v.distance / 32 + v.distance / 64;
    }
    target.y = 0;
    // The loft worked out above is not used here: a throw gets the target, a kick only the
    // receiver.
    if (p->state == PS_KEEPER_HOLD) {
        // From his hands: the hold faces the kick and enters the kick state.
        if (v.distance < kThrowReach)
            KEEPER_throw(p, &target);
        else
            KEEPER_kickToReceiver(p, t->passReceiver);
        return;
    }
    // Only the style is taken from this entry; the kick class is set by the phase.
    KickClassEntry e = DECIDE_kickClass(facing(p), actorHeight(p), 0, asKeeper, loft ? 16 : 32, v.dx, v.dz);
    uint32_t kickClass = kickoff ? KICKCLASS_KICKOFF : KICKCLASS_LOFTED;
    request(p, &v, &target, std::clamp(loft, 0, kLoftCap), 0, kickClass, e.style);
    if (!kickoff)
        PLAYER_setState(p, PS_KICK, 0, 0, 0, 0);
}

void DECIDE_runnerLead(MatchPlayer *p, MatchPlayer *runner, GamePoint *out)
{
    (void)p;
    const GamePoint &r = at(runner);
    const PitchGeometry &g = pitch();
    // The number of ticks to look ahead grows with the runner's distance from the ball: 640 units
    // away gives 28.
    int32_t n = PLAYER_distanceToBall(runner) / 64 + 18;
    GamePoint lead;
    if (moveSpeed(runner) == 0) {
        // A standing runner is led towards the goal at 3 units a tick, so 28 ticks put the point
        // 84 ahead of him.
        FX_offsetPolar(&r, 3 * n, headingTo(r, attackedGoalCentre(runner->team)), &lead);
    } else {
        int32_t vx = runner->actor ? ANIM_getVelocityX(runner->actor) : 0;
        int32_t vz = runner->actor ? ANIM_getVelocityZ(runner->actor) : 0;
        // Velocities are 16.16 fixed point; the product is taken in 64 bits so it cannot overflow
        // before the shift.
        lead = {r.x + (int32_t)(((int64_t)vx * n) >> 16), 0, r.z + (int32_t)(((int64_t)vz * n) >> 16)};
    }
    int32_t d = octTo(r, lead);
    if (d > 480)
        FX_offsetPolar(&r, 480, headingTo(r, lead), &lead);
    // Clamped after the 480 limit, so the final point always stays 160 inside the touchlines and
    // 320 inside the goal lines.
    lead.x = std::clamp(lead.x, -(g.halfWidth - 160), g.halfWidth - 160);
    lead.z = std::clamp(lead.z, -(g.halfLength - 320), g.halfLength - 320);
    lead.y = 0;
    *out = lead;
}

int32_t DECIDE_throughBall(MatchPlayer *p)
{
    MatchTeam *t = p->team;
    const MatchBall *ball = MATCH_getBall();
    bool kickoff = AI_getState()->phase == kPhaseKickoff;
    int32_t needed = acceptableThreshold(t);
    // The first runner in the list whose pass is safe enough gets the ball, not the safest one. If
    // none is, the request and the receiver stay as they were.
    for (MatchPlayer *runner : t->runners) {
        if (!runner)
            continue;
        GamePoint lead;
        DECIDE_runnerLead(p, runner, &lead);
        GameDeltaHeading v;
        vectorTo(ball->pos, lead, &v);
        // The length is limited before the safety test, so the test judges the ball that will
        // really be played.
        int32_t length = kickoff ? std::clamp(v.distance, 192, 1600) : std::min(v.distance, pitch().length / 3 * 2);
        if (length != v.distance) {
            FX_polarToVector(length, v.heading, &v);
            lead = {ball->pos.x + v.dx, 0, ball->pos.z + v.dz};
        }
        int32_t loft = 0;
        if (DECIDE_passSafety(p, runner, &lead, &v, &loft) < needed)
            continue;
        uint32_t kind = KICKCLASS_PASS, style = KICKSTYLE_GROUND;
        if (kickoff) {
            loft = length / 8 + length / 64 + 76;
            kind = KICKCLASS_KICKOFF;
            style = KICKSTYLE_FIXED_161;
        } else {
            // A ground ball of 321 units or more is lifted after all: 350 gives 200 + 120 = 320.
            if (loft == 0 && length >= 321)
                loft = length * 4 / 7 + 120;
            loft = std::clamp(loft, 0, kLoftCap);
            if (loft) {
                // A lofted ball is aimed 160 units beyond the lead point, and the vector is worked
                // out again so that it agrees with the new target.
                FX_offsetPolar(&lead, 160, v.heading, &lead);
                lead.y = 0;
                vectorTo(ball->pos, lead, &v);
                kind = KICKCLASS_LOFTED;
                style = KICKSTYLE_LOFTED;
            }
        }
        t->passReceiver = runner;
        request(p, &v, &lead, loft, 0, kind, style);
        return 1;
    }
    return 0;
}

void DECIDE_passToReceiver(MatchPlayer *p)
{
    MatchTeam *t = p->team;
    KickRequest &r = p->kickRequest;
    MatchPlayer *receiver = t->passReceiver;
    // Only a request of these two operations is aimed again; any other is left as planned.
    if (!receiver || (r.operation != KICKOP_LOB_TO && r.operation != KICKOP_TOWARD))
        return;
    const MatchBall *ball = MATCH_getBall();
    const GamePoint &rp = at(receiver);
    int32_t distance = octTo(ball->pos, rp);
    // The aim is moved along the pitch by a sixteenth of the distance, in a direction set by the
    // team's side: 800 units away shifts it by 50.
    GamePoint target = {rp.x, 0, rp.z + (t->side == 1 ? -distance / 16 : distance / 16)};
    if (p->lobFlag) {
        GameDeltaHeading v;
        vectorTo(ball->pos, target, &v);
        PLAYER_requestKick(&r, &v, &target, distance / 4, 0, 0, KICKCLASS_FIRST_TIME, KICKSTYLE_VOLLEY);
        return;
    }
    distance = std::clamp(distance, 80, 800);
    int32_t speed = distance < 321 ? std::max(distance >> 8, 15) : std::max(distance >> 7, 15);
    target.y = -192;
    // The speed is passed in 16.16 fixed point, and the spin already in the request is kept.
    PLAYER_setKickOperation(p, KICKOP_SHOOT_AT, 1, &target, speed << 16, 0, r.spin);
}

void DECIDE_flick(MatchPlayer *p)
{
    GameDeltaHeading v;
    // The ball is lifted to a point 320 units, 20 feet, ahead along his facing, measured from the
    // ball; no receiver is named.
    FX_polarToVector(320, FX_wrapHeading(facing(p)), &v);
    const GamePoint &b = MATCH_getBall()->pos;
    GamePoint target = {b.x + v.dx, 0, b.z + v.dz};
    PLAYER_planKick(p, &v, KICKOP_LOB_TO, 1, &target, 88, 0, 0, KICKCLASS_FLICK, KICKSTYLE_FLICK_OVER);
    PLAYER_setState(p, PS_KICK, 0, 0, 0, 0);
}
