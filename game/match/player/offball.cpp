// Where a player away from the ball goes: standing and facing the ball at
// a stoppage, holding his formation spot or marking his man, general
// off-ball play with the restart holds and a user's steering, and the
// small moves they share (following a marked man, keeping a run off the
// ball's circle, a stumble at a set piece).
#include "game/match/player/offball.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/pitch.h"
#include "game/match/player/intercept.h"
#include "game/match/player/jostle.h"
#include "game/match/player/movement.h"
#include "game/match/player/offside.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/player/statehandlers.h"
#include "game/match/practice.h"
#include "game/match/settings.h"
#include "game/match/team/formation.h"
#include "game/motion/anim.h"
#include "game/motion/animcat.h"
#include "game/motion/animsteer.h"

#include <cstdlib>

namespace {

constexpr uint32_t kPhaseCard = 10;
constexpr uint32_t kFaceTicks = 60;
constexpr int32_t kFarTarget = 256;
constexpr int32_t kOwnerNearSpot = 320;
constexpr int32_t kSpotLeash = 480;
constexpr uint32_t kHoldTicks = 900;
constexpr int32_t kHeldSpeed = 0x6C000; // 6.75
constexpr int32_t kHalfwayGap = 32;
constexpr int32_t kAnimLying = 75, kAnimGetUp = 76;
constexpr uint32_t kBackLine = 1;
constexpr int32_t kOne = 0x10000;

bool g_markingStartShortcut = true;

MatchStateBlock &B()
{
    return *AI_getState();
}

uint32_t phase()
{
    return B().phase;
}

const GamePoint &at(MatchPlayer *p)
{
    return *MATCH_getPlayerIntPosition(p);
}

int32_t oct(const GamePoint &a, const GamePoint &b)
{
    return FX_octDistance(b.x - a.x, b.z - a.z);
}

void setSpeed(MatchPlayer *p, int32_t speed)
{
    if (p->actor)
        ANIM_setSpeed(p->actor, speed, 0);
}

int32_t sprintOf(MatchPlayer *p)
{
    return p->actor ? ANIM_getSprintSpeed(p->actor) : 0;
}

// A user's stick steers him (flag 19).
void steer(MatchPlayer *p)
{
    GamePoint point;
    PLAYER_getSteerPoint(p, &point);
    PLAYER_moveTo(p, &point);
    p->flags |= PFLAG_STEERED;
}

bool steeringPhase(uint32_t ph)
{
    return ph != 4 && ph != 6 && ph != kPhaseCard;
}

void toSpot(MatchPlayer *p, bool clamp)
{
    GamePoint spot = PLAYER_formationSpot(p);
    if (clamp)
        PITCH_clampToPitch(&spot);
    PLAYER_moveTo(p, &spot);
}

int32_t ownGoalZ(const MatchPlayer *p)
{
    return p->team->side == 1 ? PITCH_get()->halfLength : -PITCH_get()->halfLength;
}

// Toward the own goal along z.
bool behind(const MatchPlayer *p, int32_t z, int32_t than)
{
    return p->team->side == 1 ? z > than : z < than;
}

void chaseSpeed(MatchPlayer *p)
{
    PLAYER_updateChaseSpeed(p);
    PLAYER_setRunSpeed(p, p->chaseSpeed);
}

// Holding the formation spot (the unmarked half of state 3); true when it
// set the off-ball speed.
bool holdSpot(MatchPlayer *p)
{
    GamePoint spot = PLAYER_formationSpot(p);
    const GamePoint pos = at(p);
    GamePoint onside;
    PLAYER_onsidePoint(p, &pos, &onside);
    GamePoint target = spot;
    if (onside.z == pos.z) {
        PLAYER_moveTo(p, &spot);
    } else if (behind(p, spot.z, pos.z)) {
        int32_t x = std::abs(spot.x) > std::abs(onside.z) / 2 ? spot.x : pos.x;
        target = {x, 0, onside.z};
        PLAYER_moveTo(p, &target);
    } else {
        PLAYER_goTo(p, &spot);
    }
    if (oct(pos, target) <= kFarTarget)
        return false;
    setSpeed(p, PLAYER_offBallSpeed(p, sprintOf(p)));
    return true;
}

// The opponents' breakaway runner: a back-line player goes to cut him off.
// False when there is none, and nothing was done.
bool coverBreakaway(MatchPlayer *p)
{
    MatchTeam *o = p->team->opponent;
    MatchPlayer *r = o->breakawayRunner;
    if (!r)
        return false;
    if (p->actor)
        ANIM_setSpeed(p->actor, ANIM_getRunSpeed(p->actor), 0);
    if (r != o->mostAdvanced || p->roleClass != kBackLine)
        return true;
    MatchPlayer *marked = p->markingLink;
    if (marked && PITCH_inOwnPenaltyArea(p->team->side, &at(marked)))
        return true;
    chaseSpeed(p);
    int32_t speed = p->actor ? (ANIM_getRunSpeed(p->actor) + ANIM_getMoveSpeed(p->actor)) / 2 : 0;
    int32_t vx = r->actor ? ANIM_getVelocityX(r->actor) : 0, vz = r->actor ? ANIM_getVelocityZ(r->actor) : 0;
    GamePoint meet;
    const PitchGeometry *pitch = PITCH_get();
    if (PLAYER_interceptTicks(&at(p), speed, &at(r), vx, vz, pitch->halfWidth, pitch->halfLength, &meet) >= 0) {
        PLAYER_goTo(p, &meet);
        return true;
    }
    const GamePoint &ball = MATCH_getBall()->pos;
    GamePoint middle = {ball.x / 2, 0, (ball.z + ownGoalZ(p)) / 2};
    PLAYER_moveTo(p, &middle);
    return true;
}

bool keeperReleasedAtFeet(const MatchPlayer *p)
{
    const MatchBall *b = MATCH_getBall();
    return p->team->keeperReleased && b->owner && (b->flags & BALL_AT_FEET);
}

void markStep(MatchPlayer *p)
{
    uint32_t ph = phase();
    bool speedSet = false;
    if (p->markingLink && ph != 12 && ph != 0 && ph != 3 && !keeperReleasedAtFeet(p)) {
        PLAYER_followMarked(p);
        if (p->team->flags & TEAMFLAG_BALL_TO_OWN_GOAL)
            chaseSpeed(p);
    } else {
        speedSet = holdSpot(p);
    }
    if (coverBreakaway(p))
        speedSet = false;
    // An off-ball speed set while holding the spot, with nothing done
    // since, is the answer the question would get again.
    if (p->sprintBoost == 0 && !speedSet)
        setSpeed(p, PLAYER_offBallSpeed(p, sprintOf(p)));
}

// Play and the restarts in which the players keep to their off-ball work,
// as one mask: asked for every player every tick.
constexpr uint32_t kOffBallPhases = 1u << 1 | 1u << 2 | 1u << 3 | 1u << 5 | 1u << PHASE_IN_PLAY;

bool offBallPhase(uint32_t ph)
{
    return ph < 32 && (kOffBallPhases >> ph & 1);
}

// Whether off-ball play goes on to the marking step.
bool marks(const MatchPlayer *p, uint32_t ph)
{
    return !p->controller && B().periodKind != PERIODKIND_SHOOTOUT && offBallPhase(ph) &&
           !(p->team->flags & TEAMFLAG_ATTACKING);
}

// The speed off-ball play sets first. With no sprint running, the marking
// step sets the speed again before it ends, or a chase speed sets it and
// starts a sprint; until then it is only asked whether it is 0. An outfield
// player's off-ball speed is at least a hundredth of his sprint speed,
// never 0 for a sprint speed of 1 or more, so for a player about to mark
// the sprint speed stands in unworked.
int32_t firstSpeed(MatchPlayer *p, uint32_t ph)
{
    int32_t sprint = sprintOf(p);
    if (g_markingStartShortcut && marks(p, ph) && p->sprintBoost == 0 && p->position != 0 && sprint >= kOne)
        return sprint;
    return PLAYER_offBallSpeed(p, sprint);
}

// Within 480 of the formation spot, along the line to it.
GamePoint leashed(const GamePoint &target, const GamePoint &spot)
{
    int32_t d = oct(spot, target);
    if (d <= kSpotLeash)
        return target;
    GamePoint out;
    FX_offsetPolar(&spot, kSpotLeash, FIX_atan2(target.x - spot.x, target.z - spot.z), &out);
    out.y = 0;
    return out;
}

} // namespace

int32_t PLAYER_stickHeading(const MatchPlayer *p, int32_t *heading)
{
    const ControllerRecord *c = p->controller;
    if (!c || (c->analog ? c->stickMagnitude == 0 : c->direction == 0))
        return 0;
    *heading = c->analog ? c->stickHeading : FIX_atan2(c->stepX, c->stepZ);
    return 1;
}

GamePoint PLAYER_formationSpot(MatchPlayer *p)
{
    GamePoint spot = FORM_slotTarget(p), out;
    PLAYER_onsidePoint(p, &spot, &out);
    out.y = 0;
    return out;
}

void PLAYER_handleStand(MatchPlayer *p)
{
    PLAYER_faceBall(p);
    uint32_t ph = phase();
    if (p->controller && steeringPhase(ph))
        steer(p);
    if (ph == PHASE_IN_PLAY) {
        PLAYER_setState(p, PS_PLAY, 0, 0, 0, 0);
        return;
    }
    if (B().aiFlags & AIFLAG_RESTART_SETUP) {
        PLAYER_setState(p, PS_PLAY, 1, 0, 0, 0);
        return;
    }
    if (!p->controller)
        toSpot(p, true);
}

void PLAYER_handleFaceBall(MatchPlayer *p)
{
    PLAYER_faceBall(p);
    if (p->controller && steeringPhase(phase()))
        steer(p);
    if (p->stateTicks >= kFaceTicks)
        PLAYER_setState(p, PS_STAND, 1, 0, 0, 0);
}

void PLAYER_handleMark(MatchPlayer *p)
{
    markStep(p);
}

void PLAYER_handlePlay(MatchPlayer *p)
{
    if (p->actor && ANIM_getAnimId(p->actor) == kAnimLying) {
        ANIM_playKeepHeading(p->actor, kAnimGetUp, nullptr, 0, 0);
        return;
    }
    PLAYER_faceBall(p);
    uint32_t ph = phase();
    if (ph != PHASE_IN_PLAY && !p->controller)
        PLAYER_updateJostle(p);
    // Plain reads, the practice scenario's the one call: asked first.
    if (ph == PHASE_IN_PLAY && PRACT_getScenarioType() == 3 && SETTINGS_getMatchType(SETTINGS_get()) == 1) {
        GamePoint here = at(p);
        PLAYER_moveTo(p, &here);
        return;
    }
    if (B().aiFlags & AIFLAG_RESTART_SETUP) {
        GamePoint kept;
        if (!PLAYER_keepRestartPlace(p, &kept)) {
            setSpeed(p, PLAYER_offBallSpeed(p, PLAYER_getSpeed(p)));
            return;
        }
    }
    GamePoint target;
    if (AnimActor *a = p->actor) {
        const int32_t *active = ANIM_getActivePoint(a);
        target = {active[0], 0, active[2]};
    } else {
        const GamePoint &here = at(p);
        target = {here.x, 0, here.z};
    }
    setSpeed(p, firstSpeed(p, ph));
    if (p->controller) {
        if (ph == 4 || ph == 6 || ph == kPhaseCard)
            return;
        PLAYER_getSteerPoint(p, &target);
        p->flags |= PFLAG_STEERED;
        if (ph != PHASE_IN_PLAY)
            PLAYER_stoppageTarget(p, &target);
        PITCH_clampToPitch(&target);
        PLAYER_moveTo(p, &target);
        return;
    }
    if (B().periodKind == PERIODKIND_SHOOTOUT) {
        toSpot(p, true);
        return;
    }
    if (!offBallPhase(ph)) {
        toSpot(p, false);
        return;
    }
    if (ph == PHASE_IN_PLAY && PLAYER_getSpeed(p) == 0)
        PLAYER_clearJostle(p);
    if (!(p->team->flags & TEAMFLAG_ATTACKING)) {
        markStep(p);
        return;
    }
    GamePoint spot = PLAYER_formationSpot(p);
    MatchPlayer *owner = MATCH_getBall()->owner;
    if (owner && owner != p && owner->team == p->team && oct(at(owner), spot) <= kOwnerNearSpot)
        spot = leashed(target, spot);
    PLAYER_moveTo(p, &spot);
}

int32_t PLAYER_keepRestartPlace(MatchPlayer *p, GamePoint *out)
{
    const MatchStateBlock &b = B();
    const GamePoint pos = at(p);
    const GamePoint &spot = MATCH_getBall()->restartSpot;
    bool pending = (b.aiFlags & AIFLAG_RESTART_PENDING) != 0;
    bool inside = !PLAYER_outsideRestartCircle(&pos);
    bool restartTeam = p->team->index == (b.attackingTeam & 1);
    bool held = false;
    switch (b.phase) {
    case 0:
        held = (p->team->side == 1 ? pos.z < 0 : pos.z > 0) || (inside && pending);
        break;
    case 1:
    case 2:
    case 5:
        held = !restartTeam && pending && inside;
        break;
    case 3:
    case 4:
    case 6:
        held = ((pos.z >= 0) == (spot.z >= 0)) && PITCH_inPenaltyArea(&pos);
        break;
    default:
        break;
    }
    p->flags |= PFLAG_HELD;
    if (!held || p->stateTicks > kHoldTicks) {
        p->flags &= ~PFLAG_HELD;
        p->stateTicks = 0;
        *out = pos;
        return 1;
    }
    *out = PLAYER_formationSpot(p);
    PLAYER_moveTo(p, out);
    setSpeed(p, b.phase == 0 ? sprintOf(p) : kHeldSpeed);
    return 0;
}

void PLAYER_stoppageTarget(MatchPlayer *p, GamePoint *t)
{
    int32_t heading;
    if (!p->controller || PLAYER_stickHeading(p, &heading))
        return;
    const MatchStateBlock &b = B();
    if (b.phase == 0) {
        if (b.aiFlags & AIFLAG_RESTART_SETUP) {
            *t = PLAYER_formationSpot(p);
            return;
        }
        int32_t edge = p->team->side == 1 ? kHalfwayGap : -kHalfwayGap;
        if (behind(p, edge, t->z))
            t->z = edge;
        PLAYER_faceBall(p);
        return;
    }
    if ((b.phase == 5 || b.phase == 3) && b.restartTaker != p) {
        GamePoint onside;
        PLAYER_onsidePoint(p, t, &onside);
        *t = onside;
    }
}

void PLAYER_followMarked(MatchPlayer *p)
{
    MatchPlayer *marked = p->markingLink;
    if (!marked)
        return;
    uint32_t style = 3;
    if (phase() == PHASE_IN_PLAY) {
        const uint8_t *set = p->team->sheet + SHEET_SETS + p->team->sheet[SHEET_ACTIVE_SET] % 3 * SHEET_SET_BYTES;
        style = set[SET_MARKING] & 3;
    }
    GamePoint point = MARK_point(marked, style, ownGoalZ(p));
    PLAYER_moveTo(p, &point);
}

void PLAYER_roundBall(MatchPlayer *p, const GamePoint *c, int32_t r, GamePoint *t)
{
    const GamePoint pos = at(p);
    int32_t toTarget = FIX_atan2(t->x - pos.x, t->z - pos.z);
    int32_t toCentre = FIX_atan2(c->x - pos.x, c->z - pos.z);
    if (std::abs(FX_wrapHeading(toTarget - toCentre)) > 256)
        return;
    // The run crosses the circle when the nearest point of it to the centre
    // lies inside.
    int64_t dx = t->x - pos.x, dz = t->z - pos.z;
    int64_t cx = c->x - pos.x, cz = c->z - pos.z;
    int64_t len2 = dx * dx + dz * dz;
    if (len2 == 0)
        return;
    int64_t along = cx * dx + cz * dz;
    along = along < 0 ? 0 : along > len2 ? len2 : along;
    int64_t nx = cx - dx * along / len2, nz = cz - dz * along / len2;
    if (nx * nx + nz * nz >= (int64_t)r * r)
        return;
    GamePoint a, b;
    FX_tangentPoints(c, r + 8, &pos, &a, &b);
    *t = oct(pos, a) <= oct(pos, b) ? a : b;
    t->y = 0;
}

int32_t PLAYER_stumbleAtSetPiece(MatchPlayer *p)
{
    uint32_t ph = phase();
    if ((ph != 5 && ph != 2) || !p->actor)
        return 0;
    int32_t id = ANIM_getAnimId(p->actor);
    if (id != 43 && id != 44)
        return 0;
    int32_t anim = ANIM_pickStumble(id == 43 ? 0x100 : 0x200);
    if (anim < 0)
        return 0;
    ANIM_playKeepHeading(p->actor, anim, nullptr, 0, 0);
    return 1;
}

void PLAYER_setMarkingStartShortcut(int32_t on)
{
    g_markingStartShortcut = on != 0;
}

// Never entered: the player goes back to his standing state.
void PLAYER_handleGreet(MatchPlayer *p)
{
    PLAYER_setDefaultState(p);
}
