// The rules the joypad commands share: a kick of a kind, calls for the ball
// and for a meeting in the air, the run call and the team's run note, the
// goalkeeper's switch, special moves and the set-play runner's pass.
#include "game/match/control/joypad.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/aiming.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/controllers.h"
#include "game/match/paircache.h"
#include "game/match/pitch.h"
#include "game/match/player/decide.h"
#include "game/match/player/kicktarget.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/reception.h"
#include "game/match/player/search.h"
#include "game/match/setplay.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A loose ball farther off than this lets CMD_kick send the player to meet it; at 160 or nearer
// the command does nothing.
constexpr int32_t kFarFromBall = 160;
constexpr int32_t kRunTicks = 100;
// Passed to KICK_prepare by CMD_meetCall in place of the ball's present height, because the ball
// is to be met later and elsewhere.
constexpr int32_t kMeetHeight = 76;
// Width of the band inside the touchlines and goal lines where CMD_specialMoveSide stops looking
// at the opponent and chooses by the line.
constexpr int32_t kEdge = 240;

// Stays -1 until an owner kicks through CMD_kick; balls met in the air or first time do not update
// it.
int32_t g_lastKickKind = -1;

// A player without an actor counts as not starting, so his commands are not held back.
bool starting(const MatchPlayer *p)
{
    return p->actor && ANIM_isStarting(p->actor);
}

bool inPlay()
{
    return AI_getState()->phase == PHASE_IN_PLAY;
}

const GamePoint &at(MatchPlayer *p)
{
    return *MATCH_getPlayerIntPosition(p);
}

// May return null, or p himself; callers have to handle both.
MatchPlayer *nearestTo(const GamePoint *point, MatchPlayer *p)
{
    return TEAM_nearestToPoint(point, p->team, p->id, 1);
}

// Control follows the call to the player it names.
void takeControl(MatchPlayer *from, MatchPlayer *to)
{
    if (to != from)
        TEAM_swapControl(from, to);
}

// The run is noted in either case, but a player in PS_BODY_CONTROL keeps that state instead of
// being sent to chase.
void runOrChase(MatchPlayer *q, int32_t kind)
{
    CMD_noteRun(q, kind);
    if (q->state != PS_BODY_CONTROL)
        PLAYER_setState(q, PS_CHASE, 0, 0, 0, 0);
}

} // namespace

// Scales dx and dz by length / distance and leaves the heading alone: (300, 400) at distance 500
// set to 250 becomes (150, 200). The product is taken in 64 bits so that it cannot overflow. A
// zero distance skips the division, and just the stored distance changes.
void CMD_setLength(GameDeltaHeading *v, int32_t length)
{
    if (v->distance > 0) {
        v->dx = (int32_t)((int64_t)v->dx * length / v->distance);
        v->dz = (int32_t)((int64_t)v->dz * length / v->distance);
    }
    v->distance = length;
}

int32_t CMD_lastKickKind()
{
    return g_lastKickKind;
}

// Side 0 attacks towards positive z and the other side towards negative z. The centre line itself,
// z = 0, counts as forward for side 0 alone.
bool CMD_inForwardHalf(MatchPlayer *p)
{
    return (at(p).z >= 0) != (p->team->side != 0);
}

// The boundary lies length / 6 beyond the centre line. With a length of 5040 that is 840: side 0
// qualifies at z = 840, while the other side has to be past -840.
bool CMD_inForwardThird(MatchPlayer *p)
{
    const PitchGeometry *g = PITCH_get();
    return p->team->side == 0 ? at(p).z >= g->length / 6 : at(p).z < -(g->length / 6);
}

// A later call replaces the team's runner and kind and restarts the countdown, whereas firstRunner
// keeps the player who filled it until something else empties it.
void CMD_noteRun(MatchPlayer *runner, int32_t kind)
{
    MatchTeam *t = runner->team;
    t->runner = runner;
    t->runKind = (uint32_t)kind;
    t->runCountdown = kRunTicks;
    MatchStateBlock *b = AI_getState();
    if (!b->firstRunner)
        b->firstRunner = runner;
}

// Needs the ball in play and an interruptible player. An owner takes the ball and enters PS_KICK;
// with a loose ball a distant player goes to meet it; a ball owned by somebody else, teammate
// included, cancels the command.
void CMD_kick(MatchPlayer *p, int32_t kind)
{
    if (!inPlay() || !(p->flags & PFLAG_INTERRUPTIBLE))
        return;
    MatchBall *ball = MATCH_getBall();
    if (ball->owner) {
        if (ball->owner != p)
            return;
        BALL_take(p, 0);
        g_lastKickKind = kind;
        KICK_prepare(p, kind, ball->pos.y);
        PLAYER_setState(p, PS_KICK, 0, 0, 0, 0);
    } else if (PLAYER_distanceToBall(p) > kFarFromBall) {
        // skillMove carries the kick kind into the new state here, as it does in CMD_ballCall and
        // CMD_meetCall.
        p->skillMove = (uint16_t)kind;
        PLAYER_setState(p, PS_MEET_AERIAL, 0, 0, 0, 0);
    }
}

// Picks the teammate nearest the bounce point, who may be p. If he can reach the ball he plays it
// first time with the given kind; otherwise the call becomes a run, provided note is set.
void CMD_ballCall(MatchPlayer *p, int32_t kind, int32_t runKind, bool note)
{
    MatchPlayer *q = nearestTo(&MATCH_getBall()->bouncePoint, p);
    if (!q)
        return;
    // Control moves before the checks below, so the user ends up with this player even when the
    // call itself leads to nothing.
    takeControl(p, q);
    if (starting(q) && q->state != PS_BODY_CONTROL)
        return;
    if (PLAYER_canReachBall(q)) {
        q->skillMove = (uint16_t)kind;
        PLAYER_setState(q, PS_FIRST_TIME, 0, 0, 0, 0);
    } else if (note) {
        runOrChase(q, runKind);
    }
}

// Works like CMD_ballCall but measures from the ball's event point and asks for no reach test. A
// player whose animation is starting is left alone, except that one in PS_BODY_CONTROL has the run
// noted for later.
void CMD_meetCall(MatchPlayer *p, int32_t kind, int32_t runKind)
{
    MatchPlayer *q = nearestTo(BALL_pointOfEvent(1), p);
    if (!q)
        return;
    takeControl(p, q);
    if (!starting(q)) {
        q->skillMove = (uint16_t)kind;
        KICK_prepare(q, kind, kMeetHeight);
        q->kickRequest.kickKind = kind;
        PLAYER_setState(q, PS_MEET_AERIAL, 1, 0, 0, 0);
    } else if (q->state == PS_BODY_CONTROL) {
        CMD_noteRun(q, runKind);
    }
}

// Finds who should run, moves control to him if he is not p, then notes the run and sets him
// chasing unless his state is one that carries on by itself.
void CMD_callRun(MatchPlayer *p, int32_t runKind)
{
    MatchTeam *t = p->team;
    // Order of preference: the runner already noted, then the chaser, then the pass receiver, and
    // last the player nearest the bounce point.
    MatchPlayer *c = t->runner ? t->runner : t->chaser ? t->chaser : t->passReceiver;
    if (!c)
        c = nearestTo(&MATCH_getBall()->bouncePoint, p);
    MatchPlayer *runner = p;
    if (c && c != p) {
        // A teammate who already has a controller is not taken over, so the call is dropped.
        if (c->controller)
            return;
        takeControl(p, c);
        runner = c;
    }
    if (runner->position == 0)
        return;
    // These two states accept a new run even while an animation starts, and they are not replaced
    // by PS_CHASE.
    bool free = runner->state == PS_RACE || runner->state == PS_BODY_CONTROL;
    if (starting(runner) && !free)
        return;
    const ControllerRecord *record = runner->controller ? runner->controller : p->controller;
    // Outside the loose-ball context a repeated call for the same runner is ignored, so it neither
    // restarts the countdown nor changes the run kind.
    if (record && CTRL_getContext(record) != CTX_LOOSE_BALL && t->runner == runner)
        return;
    CMD_noteRun(runner, runKind);
    if (!free)
        PLAYER_setState(runner, PS_CHASE, 0, 0, 0, 0);
}

// True means the command has been dealt with and the caller must stop; false lets cmd10 and cmd15
// go on to their ordinary call. It applies while the restart taker holds the ball in
// PS_KEEPER_HOLD.
bool CMD_keeperSwitch(MatchPlayer *p)
{
    const MatchStateBlock *b = AI_getState();
    MatchPlayer *taker = b->restartTaker;
    if (!taker || taker->state != PS_KEEPER_HOLD || MATCH_getBall()->owner != taker)
        return false;
    // The holder keeps control, yet the command still counts as used up, as it does for the
    // set-piece receiver below.
    if (MATCH_getBall()->owner == p)
        return true;
    if (b->phase != PHASE_IN_PLAY && KICK_getSetPieceReceiver() == p)
        return true;
    PLAYER_switchControl(p, 1);
    return true;
}

// Returns 1 or 0 to choose between a pair of moves. In midfield the sign of the angle from the
// ball to the opposing chaser decides, and with no chaser the angle is 0, giving 1. Near a line,
// movement along that line decides instead.
int32_t CMD_specialMoveSide(MatchPlayer *p)
{
    MatchPlayer *chaser = p->team->opponent->chaser;
    int32_t toChaser = chaser ? PLAYER_headingTo(p, chaser) : PLAYER_headingToBall(p);
    bool s = FX_wrapHeading(toChaser - PLAYER_headingToBall(p)) >= 0;
    int32_t m = p->actor ? FX_wrapHeading(ANIM_getMoveHeading(p->actor)) : 0;
    int32_t a = std::abs(m);
    // Headings have 1024 steps to a turn, so 85 is about 30 degrees. Bits 1 and 2 mean moving
    // roughly along positive or negative z, 4 and 8 along positive or negative x; diagonals give 0
    // and fall back to the opponent test.
    uint32_t d = a < 85 ? 1 : a > 427 ? 2 : (a > 171 && a < 341) ? (m < 1 ? 8 : 4) : 0;
    const PitchGeometry *g = PITCH_get();
    const GamePoint &q = at(p);
    bool insideX = std::abs(q.x) <= g->halfWidth - kEdge;
    bool insideZ = std::abs(q.z) <= g->halfLength - kEdge;
    bool t;
    int32_t c;
    if (insideX && insideZ)
        return s;
    if (insideX) {
        if (!(d & (4 | 8)))
            return s;
        t = (d & 4) != 0;
        c = q.z;
    } else {
        // In a corner, where both bands overlap, this touchline branch applies. Moving towards
        // positive z at positive x gives t = false and returns 1; turning round, or being on the
        // other touchline, gives 0.
        if (!(d & (1 | 2)))
            return s;
        t = !(d & 1);
        c = q.x;
    }
    return c > 0 ? !t : t;
}

// Move a goes with side 1 and b with side 0, so the order of the pair matters to callers.
void CMD_specialMove(MatchPlayer *p, uint16_t a, uint16_t b)
{
    if (starting(p) || PLAYER_isInjured(p))
        return;
    p->skillMove = CMD_specialMoveSide(p) ? a : b;
    PLAYER_setState(p, PS_SKILL, 0, 0, 0, 0);
}

// Works for the team's chaser while aiming is on. It aims at the runner's lead point, then
// requests a kick-off kick in phase 1, or a lofted or ground pass in other phases.
void CMD_passToRunner(MatchPlayer *p, int32_t slot)
{
    MatchTeam *t = p->team;
    if (!AIM_isEnabled() || t->chaser != p)
        return;
    MatchPlayer *runner = SETPLAY_runnerOf(t, slot);
    if (!runner)
        return;
    const MatchBall *ball = MATCH_getBall();
    GamePoint lead{};
    DECIDE_runnerLead(p, runner, &lead);
    GameDelta d{};
    FX_deltaOct(&ball->pos, &lead, &d);
    GameDeltaHeading v{d.distance, d.dx, d.dz, FIX_atan2(d.dx, d.dz)};
    int32_t cap = 2 * (PITCH_get()->length / 3);
    if (v.distance > cap)
        CMD_setLength(&v, cap);
    if (AI_getState()->phase == 1) {
        int32_t length = std::clamp(v.distance + 160, 192, 1600);
        // A distance of 480 becomes 640, and the height passed on is 80 + 10 + 76 = 166.
        CMD_setLength(&v, length);
        PLAYER_requestKick(&p->kickRequest, &v, nullptr, length / 8 + length / 64 + 76, -1, 1, KICKCLASS_KICKOFF,
                           KICKSTYLE_FIXED_161);
    } else {
        int32_t loft = 0;
        int32_t safety = DECIDE_passSafety(p, runner, &lead, &v, &loft);
        // A pass of 321 or more with a safety of 60 or less is lifted even if no loft was
        // proposed: 640 gives 80 + 120 = 200.
        if (loft == 0 && safety <= 60 && v.distance >= 321)
            loft = v.distance / 8 + 120;
        loft = std::clamp(loft, 0, 1600);
        if (loft) {
            CMD_setLength(&v, v.distance + 160);
            PLAYER_requestKick(&p->kickRequest, &v, nullptr, loft, -1, 1, KICKCLASS_LOFTED, KICKSTYLE_LOFTED);
        } else {
            PLAYER_requestKick(&p->kickRequest, &v, nullptr, 0, -1, 1, KICKCLASS_PASS, KICKSTYLE_GROUND);
        }
    }
    t->passReceiver = runner;
    // Turning the aim off makes a second press fail the check at the top, so one aim yields one
    // pass.
    AIM_setEnabled(0);
}

// Runs without a bound player too, in which case there is no flag to clear.
void CMD_skillExit(ControllerRecord *record, int32_t argument, int32_t newContext)
{
    (void)argument;
    (void)newContext;
    if (record->player)
        record->player->flags &= ~PFLAG_SHIELD;
}
