// The goalkeeper's standing play (512): what he asks the save states each
// tick, and where he stands (an angle and a distance out from his goal, with
// a dead band); his stances at a free kick in his own third (514) and at a
// penalty (515).
#include "game/match/player/keeper.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/controllers.h"
#include "game/match/curves.h"
#include "game/match/pitch.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/referee.h"
#include "game/match/setplay/takers.h"
#include "game/match/tackle.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animcat.h"
#include "game/motion/animsteer.h"
#include "game/sim/rng.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Moves the keeper while he is not playing the ball. On a tick in play with the ball near, the
// standing handler first asks whether a save state should take over, and otherwise walks him to
// the point KEEPER_positionTarget works out from goal and ball. It gives way to the free kick
// stance while that stance's test holds, and the free kick handler uses the same test to know when
// to leave. The penalty handler walks him to his line, then shares chosenZone with
// KEEPER_choosePenaltyZone through the team's read state, so a zone lasts from tick to tick.
constexpr int32_t kNear = 2400;      // within this the ground meeting point counts
constexpr int32_t kHurry = 320;
constexpr int32_t kUnattended = 160;
// At a penalty: the command bits of the three dive buttons, the stick's dead
// band and the step along the line.
constexpr uint32_t kDiveButtons = 0x70;
constexpr int32_t kStickDead = 40;
constexpr int32_t kLineStep = 16;
constexpr uint32_t PS_KEEPER_FREE_KICK = 514;
constexpr uint32_t PS_KEEPER_HIGH_BALL = 520, PS_KEEPER_DIVE = 521, PS_KEEPER_RUSH = 517;
constexpr uint32_t PS_KEEPER_GATHER = 518, PS_KEEPER_LOW_BLOCK = 516;

uint32_t endOf(const MatchPlayer *k)
{
    return k->team->side & 1;
}

int32_t fold(int32_t h)
{
    return std::abs(FX_wrapHeading(h));
}

GamePoint goalCentre(const MatchPlayer *k)
{
    return PITCH_get()->goalCentres[endOf(k)];
}

int32_t targetDistance(MatchPlayer *k)
{
    return k->actor ? ANIM_getTargetDistance(k->actor) : 0;
}

void setState(MatchPlayer *k, uint32_t state, uint32_t arg)
{
    PLAYER_setState(k, state, 1, 0, arg, 0);
}

// The save states' questions in their order; true when he left 512.
bool trySaves(MatchPlayer *k)
{
    GamePoint meeting;
    bool row0 = KEEPER_findHighBall(k, 0, &meeting), row2 = KEEPER_findHighBall(k, 2, &meeting);
    bool row1 = KEEPER_findHighBall(k, 1, &meeting);
    if (row0 || row1 || row2) {
        int32_t d = 0;
        TEAM_nearestWithDistance(&meeting, k->team->opponent, TEAM_NO_ID, &d);
        // An opponent within 560 turns the answer into a punch; otherwise row 0 goes before row 1.
        // A punch found alone with nobody that near is passed over, and the dive is asked next.
        if (d < 561 && row2) {
            setState(k, PS_KEEPER_HIGH_BALL, 2);
            return true;
        }
        if (row0 || row1) {
            setState(k, PS_KEEPER_HIGH_BALL, row0 ? 0 : 1);
            return true;
        }
    }
    int32_t row = 0;
    // From here the first yes sets the state and ends the search, so moving a question changes
    // which save he makes when two would do.
    if (KEEPER_chooseSave(k, &row)) {
        setState(k, PS_KEEPER_DIVE, (uint32_t)row);
        return true;
    }
    if (KEEPER_shouldChallenge(k)) {
        setState(k, PS_KEEPER_RUSH, 0);
        return true;
    }
    if (KEEPER_planGather(k, &row, nullptr, nullptr, nullptr, nullptr, nullptr)) {
        setState(k, PS_KEEPER_GATHER, (uint32_t)row);
        return true;
    }
    if (KEEPER_findLowGather(k, nullptr, nullptr)) {
        setState(k, PS_KEEPER_LOW_BLOCK, 0);
        return true;
    }
    MatchBall *ball = MATCH_getBall();
    GameDelta d;
    // A loose ball within 48 on the ground, slower than 2.0 in 16.16, needs no save: he takes it
    // and dribbles.
    if (FX_deltaOct(MATCH_getPlayerIntPosition(k), &ball->pos, &d) <= 48 && !ball->handHolder && !ball->owner &&
        ball->pos.y == 0 && ball->speed < 0x20000) {
        BALL_take(k, 0);
        setState(k, PS_DRIBBLE, 0);
        return true;
    }
    return false;
}

// A ball with an owner counts as attended whatever the distance, and a player at exactly 160
// counts as near.
bool nobodyNear()
{
    if (MATCH_getBall()->owner)
        return false;
    for (uint32_t t = 0; t < 2; t++) {
        MatchPlayer *p = TEAM_nearestToBall(MATCH_getTeam(t), TEAM_NO_ID);
        if (p && PLAYER_distanceToBall(p) <= kUnattended)
            return false;
    }
    return true;
}

// In phases 2 and 5, a keeper playing 43 or 44 stumbles on keeping his heading.
void stumbleHook(MatchPlayer *k)
{
    uint32_t phase = AI_getState()->phase;
    if ((phase != 2 && phase != 5) || !k->actor)
        return;
    int32_t anim = ANIM_getAnimId(k->actor);
    if (anim == 43 || anim == 44)
        ANIM_play(k->actor, ANIM_pickStumble(anim == 43 ? 256 : 512), ANIM_getTargetHeading(k->actor), nullptr, 0, 0);
}

} // namespace

void KEEPER_positionTarget(MatchPlayer *k, GamePoint *out)
{
    const PitchGeometry *pitch = PITCH_get();
    MatchBall *ball = MATCH_getBall();
    GamePoint g = goalCentre(k);
    GamePoint t;
    // An active request overrides all the positioning below, clamp and dead band included.
    if (KEEPER_requestActive(k)) {
        *out = ball->pos;
        return;
    }
    int32_t toBall = PLAYER_distanceToBall(k);
    // Far from the ball he stands on the line from the goal centre to it, KEEPER_getAdvance out,
    // and where a high ball will come down is not looked at.
    if (toBall >= kNear) {
        int32_t h = FIX_atan2(ball->pos.x - g.x, ball->pos.z - g.z);
        FX_offsetPolar(&g, KEEPER_getAdvance(k, toBall), h, &t);
        t.y = 0;
        PITCH_clampToPitch(&t);
    } else {
        GamePoint p = ball->pos;
        // For a high ball he takes his angle from where it comes down to 120, not from where it is
        // now; without such a point the present position serves.
        if (ball->pos.y > 120) {
            const GamePoint *down = BALL_pointOfEvent(BALL_EVENT_DOWN_120);
            if (down)
                p = *down;
        }
        bool inHalf = endOf(k) ? ball->pos.z > 0 : ball->pos.z < 0;
        if (std::abs(ball->pos.x) >= 1440 && inHalf && std::abs(ball->pos.z) >= pitch->halfLength - 864) {
            // A wide ball close to his goal line fixes his depth and lets him shift across by a
            // 32nd of its x: 1600 gives 50.
            int32_t z = pitch->halfLength - KEEPER_getWideDepth(k);
            t = {ball->pos.x >> 5, 0, endOf(k) ? z : -z};
        } else {
            GameDelta d;
            FX_deltaOct(&g, &p, &d);
            // A point right on the goal centre gives no direction, so he takes the heading
            // straight out: 512 at the positive end, 0 at the other.
            int32_t h = (d.dx == 0 && d.dz == 0) ? (endOf(k) ? 512 : 0) : FIX_atan2(d.dx, d.dz);
            int32_t a = endOf(k) ? fold(h - 512) : fold(h);
            // The wider the angle, the farther out he must stand at least: with a goalHalfWidth of
            // 300 and the ball 100 off straight, 120.
            int32_t least = pitch->goalHalfWidth - 280 + a;
            FX_offsetPolar(&g, std::max(KEEPER_getAdvance(k, d.distance), least), h, &t);
            t.y = 0;
            PITCH_clampToPitch(&t);
        }
    }
    GamePoint active = MATCH_getPlayerActivePoint(k);
    active.y = 0;
    // Inside the dead band he stays where he is, so small moves of the ball don't make him
    // shuffle. A pending request switches the band off.
    if (FX_octDistance(active.x - t.x, active.z - t.z) <= KEEPER_getDeadBand(k, &t) && KEEPER_getRequest(k) == 0)
        t = active;
    *out = t;
}

void PLAYER_handleKeeperPosition(MatchPlayer *k)
{
    MatchStateBlock *b = AI_getState();
    MatchTeam *team = k->team;
    MatchBall *ball = MATCH_getBall();
    if (k->controller && team->passReceiver != k)
        PLAYER_switchControl(k, 1);
    team->keeperReleased = 1;
    if (ball->owner && ball->owner != k)
        KEEPER_setFlag1(k, 0);
    if (targetDistance(k) < 144)
        SETPIECE_release(k);
    if (k->flags & PFLAG_HURT) {
        PLAYER_moveTo(k, MATCH_getPlayerIntPosition(k));
        return;
    }
    if (KEEPER_freeKickStance(k)) {
        setState(k, PS_KEEPER_FREE_KICK, 0);
        return;
    }
    const PitchGeometry *pitch = PITCH_get();
    // While his own side takes a shoot-out kick he waits just outside the side of the area, at the
    // end where the ball is spotted.
    if (b->periodKind == PERIODKIND_SHOOTOUT && b->restartTaker && b->restartTaker->team == team) {
        int32_t z = pitch->halfLength - 720;
        if (ball->restartSpot.z < 0)
            z = -z;
        GamePoint x = {pitch->penaltyAreaHalfWidth + 48, 0, z};
        PLAYER_moveTo(k, &x);
        // Standing nearer the goal line than the waiting place and over 320 from it, he goes first
        // by a point 320 closer to that line. With a halfLength of 3360 the place is at 2640 and
        // the detour at 2960.
        if (std::abs(MATCH_getPlayerIntPosition(k)->z) >= std::abs(z) && targetDistance(k) > 320) {
            GamePoint back = {x.x, 0, z + (z < 0 ? -320 : 320)};
            PLAYER_goTo(k, &back);
        }
        return;
    }
    if (b->phase == PHASE_IN_PLAY && PLAYER_distanceToBall(k) < kNear) {
        if (trySaves(k))
            return;
    } else if (ball->pos.y == 0 && ball->velocity.x == 0 && ball->velocity.y == 0 && ball->velocity.z == 0) {
        PLAYER_dropPassLinks(k);
        PLAYER_giveControlToBest(k);
    }
    GamePoint t;
    KEEPER_positionTarget(k, &t);
    bool face = b->phase != 0 && PITCH_inOwnPenaltyArea(team->side, MATCH_getPlayerIntPosition(k));
    if (b->phase == PHASE_IN_PLAY) {
        GamePoint at = *MATCH_getPlayerIntPosition(k);
        // With more than 320 to go he runs, and if nobody is near the ball he also stops facing
        // it, so no heading is forced on him during the run.
        if (FX_octDistance(t.x - at.x, t.z - at.z) > kHurry) {
            PLAYER_updateChaseSpeed(k);
            PLAYER_setRunSpeed(k, k->chaseSpeed);
            if (nobodyNear())
                face = false;
        }
    }
    if (face && k->actor)
        ANIM_setTargetHeading(k->actor, PLAYER_headingToBall(k));
    PLAYER_moveTo(k, &t);
}

int32_t KEEPER_freeKickStance(MatchPlayer *k)
{
    const MatchStateBlock *b = AI_getState();
    if (b->phase != 5 || b->attackingTeam == (k->team->index & 1))
        return 0;
    const RefereeIncident *incident = REF_getIncident();
    int32_t z = incident ? incident->place.z : MATCH_getBall()->restartSpot.z;
    // A sixth of the length from the centre marks his own third: with a length of 6720, z of 1120
    // or more at the positive end, below -1120 at the other.
    int32_t sixth = PITCH_get()->length / 6;
    return endOf(k) ? z >= sixth : z < -sixth;
}

void PLAYER_handleKeeperFreeKick(MatchPlayer *k)
{
    if (!KEEPER_freeKickStance(k)) {
        PLAYER_setDefaultState(k);
        return;
    }
    const MatchBall *ball = MATCH_getBall();
    if (k->actor) {
        const int32_t at[3] = {ball->pos.x, ball->pos.y, ball->pos.z};
        ANIM_faceToward(k->actor, at);
    }
    if (k->stateStep == 0) {
        k->flags |= PFLAG_HELD;
        GamePoint g = goalCentre(k);
        uint32_t flags = AI_getState()->aiFlags;
        int32_t x = 0;
        // With a wall he covers the side it leaves open.
        if (flags & AIFLAG_WALL_FORMED)
            x = (flags & AIFLAG_BALL_POSITIVE_X) ? -67 : 67;
        GamePoint t = {x, 0, g.z + (endOf(k) ? -48 : 48)};
        PLAYER_moveTo(k, &t);
        if (targetDistance(k) < 16)
            k->stateStep = 1;
    } else {
        if (targetDistance(k) < 16)
            SETPIECE_release(k);
        if (AI_getState()->phase == PHASE_IN_PLAY) {
            PLAYER_setDefaultState(k);
            return;
        }
    }
    stumbleHook(k);
}

namespace {

// A user's team faces the penalty with its keeper: the user whose player
// gave it away takes him, else the team's next user in turn, counted once
// as he takes his place. A shoot-out and practice name their own.
void penaltyKeeperControl(MatchPlayer *k)
{
    if (SETPIECE_bindPenaltyController(k))
        return;
    const ControllerRecord *offender = REF_getIncident()->offenderController;
    if (offender && offender->player && offender->player->team == k->team) {
        TEAM_swapControl(offender->player, k);
        return;
    }
    CTRL_assignNth((int32_t)k->team->controllerTurn, k);
    // The handler calls this again on later ticks while he has no controller, and the turn must
    // not advance then.
    if (k->stateStep == 0)
        k->team->controllerTurn++;
}

} // namespace

void PLAYER_handleKeeperPenalty(MatchPlayer *k)
{
    const PitchGeometry *pitch = PITCH_get();
    KeeperReadState *r = KEEPER_getReadState(k->team->index);
    uint32_t phase = AI_getState()->phase;
    // Any phase but 4 and 6 ends the stance: he dives if a save is found, else gives control away
    // and goes back to his default state.
    if (phase != 4 && phase != 6) {
        int32_t row = 0;
        if (KEEPER_chooseSave(k, &row)) {
            setState(k, PS_KEEPER_DIVE, (uint32_t)row);
            return;
        }
        if (k->controller)
            PLAYER_switchControl(k, 1);
        PLAYER_setDefaultState(k);
        return;
    }
    if (k->team->userControllers && (k->stateStep == 0 || !k->controller))
        penaltyKeeperControl(k);
    int32_t lineZ = pitch->halfLength - 32;
    switch (k->stateStep) {
    case 0: {
        k->flags |= PFLAG_HELD;
        k->team->ballHolder = k;
        // Zone 5 is the middle, the value a user's keeper keeps until a dive button is held.
        r->chosenZone = 5;
        GamePoint t = {0, 0, MATCH_getBall()->restartSpot.z < 0 ? -lineZ : lineZ};
        PLAYER_moveTo(k, &t);
        k->stateStep = 1;
        break;
    }
    case 1:
        if (targetDistance(k) < 8 && k->actor && ANIM_getMoveSpeed(k->actor) == 0) {
            SETPIECE_release(k);
            ANIM_teleport(k->actor, ANIM_getActivePoint(k->actor));
            k->stateStep = 2;
        }
        break;
    default: {
        GamePoint at = *MATCH_getPlayerIntPosition(k);
        if (k->actor) {
            const int32_t out[3] = {at.x, at.y, -at.z};
            ANIM_faceToward(k->actor, out);
        }
        GamePoint t = at;
        const ControllerRecord *c = k->controller;
        if (c) {
            r->chosenZone = KEEPER_choosePenaltyZone(k);
            // He steps along his line only while no dive button is held.
            if (!(c->held & kDiveButtons)) {
                if (c->analog) {
                    t.x += c->stickX < -kStickDead ? -kLineStep : c->stickX > kStickDead ? kLineStep : 0;
                } else {
                    int32_t step = c->stepX * kLineStep;
                    t.x += at.z > 0 ? -step : step;
                }
            }
        } else {
            t.x = 0;
            // Drawn again on each tick, so the last draw before the phase changes is the one that
            // stands.
            r->chosenZone = KEEPER_choosePenaltyZone(k);
        }
        // Limits his steps to a sixth of the goal either side of the middle when goalHalfWidth is
        // half of goalWidth: 300 less 200 leaves 100.
        int32_t side = pitch->goalHalfWidth - pitch->goalWidth / 3;
        t.x = std::min(std::max(t.x, -side), side);
        t.z = at.z < 0 ? -lineZ : lineZ;
        PLAYER_moveTo(k, &t);
        break;
    }
    }
}

int32_t KEEPER_choosePenaltyZone(MatchPlayer *k)
{
    // Indexed by the pad's direction with 0 as the middle; the rest run round the edge of a three
    // by three grid numbered 1 to 9. The computer draws from the same table.
    static const int32_t kZones[9] = {5, 2, 3, 6, 9, 8, 7, 4, 1};
    KeeperReadState *r = KEEPER_getReadState(k->team->index);
    const ControllerRecord *c = k->controller;
    if (!c)
        return kZones[RNG_next() % 9];
    // A user's keeper keeps his zone until he holds a dive button, then
    // points it with the stick (or the pad's direction).
    if (!(c->held & kDiveButtons))
        return r->chosenZone;
    int32_t zone;
    if (c->analog) {
        bool flip = MATCH_getPlayerIntPosition(k)->z < 0;
        int32_t sx = flip ? -c->stickX : c->stickX, sy = flip ? -c->stickZ : c->stickZ;
        int32_t row = sy > kStickDead ? 0 : sy < -kStickDead ? 2 : 1;
        int32_t column = sx > kStickDead ? 2 : sx < -kStickDead ? 0 : 1;
        // Columns and rows count from 0: at the positive end a stick at 60 across and -60 along
        // gives column 2, row 2 and zone 9; at the negative end both signs flip and it gives zone
        // 1.
        zone = 1 + column + 3 * row;
    } else {
        zone = kZones[c->direction < 9 ? c->direction : 0];
    }
    // The middle needs a fresh press: a stick let go back to the centre
    // keeps the corner he chose.
    if (zone == 5 && zone != r->chosenZone && !(c->pressed & kDiveButtons))
        return r->chosenZone;
    return zone;
}
