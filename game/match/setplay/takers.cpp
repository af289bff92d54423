// The takers of corners, free kicks and goal kicks: they take the ball to
// the dead-ball spot, stand off it, aim, try a set play now and then, and a
// computer taker chooses his kick: a pass, a shot or a cross.
#include "game/match/setplay/takers.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/aiming.h"
#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/curves.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/referee.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/kicktarget.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/setplay.h"
#include "game/match/settings.h"
#include "game/match/tackle.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"
#include "game/sim/rng.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Runs the restart takers as step machines: each call of a handler does the work of the player's
// current stateStep and moves on when its condition is met. A taker is placed at the ball,
// released from the hold, set aiming, and then kicks by hand, by charge or by the computer's
// choice, with a set play possible before that for corners and free kicks. The kick is written
// into the ball owner's request before he enters PS_KICK. The handlers share one taker record and
// the aim words, so they serve one restart at a time.
constexpr uint32_t kRestartHoldTicks = 300;

constexpr int32_t kStand = 160;
// Indexed by corner: 0 is positive z and positive x, 1 positive z and negative x, 2 both negative,
// 3 negative z and positive x. The sign therefore follows the x side alone.
constexpr int32_t kCornerStand[4] = {256, -256, -256, 256};
// HOLD_ALL makes the takers leave their state, AIM_STICK restarts the aim on each tick it is set,
// and WAIT keeps a taker from starting to aim.
constexpr uint32_t AIFLAG_HOLD_ALL = 0x4, AIFLAG_AIM_STICK = 0x8, AIFLAG_WAIT = 0x20;

TakerRecord g_taker;

uint32_t flags()
{
    return AI_getState()->aiFlags;
}

// Multiplying a z by this gives a value that grows toward the goal the team attacks, so one
// comparison serves both ends.
int32_t attack(const MatchTeam *t)
{
    return (t->side & 1) ? -1 : 1;
}

void raisePlayer(uint32_t id, const MatchPlayer *p)
{
    int32_t payload[6] = {MATCH_playerIndex(p)};
    EVENT_raise(id, payload);
}

// The ticks restart so that each step times itself from zero.
void next(MatchPlayer *p)
{
    p->stateStep++;
    p->stateTicks = 0;
}

void face(MatchPlayer *p, int32_t heading)
{
    if (p->actor)
        ANIM_setTargetHeading(p->actor, FX_wrapHeading(heading));
}

void faceBall(MatchPlayer *p)
{
    const GamePoint &b = MATCH_getBall()->pos;
    const int32_t at[3] = {b.x, b.y, b.z};
    if (p->actor)
        ANIM_faceToward(p->actor, at);
}

// The state's restart phase.
uint32_t restartPhase(const MatchPlayer *p)
{
    switch (p->state) {
    case PS_CORNER:
        return 2;
    case PS_GOAL_KICK:
        return 3;
    default:
        return 5;
    }
}

// Open play counts as well as the taker's own restart phase, so he is not thrown out of his state
// when the phase changes to play.
bool served(const MatchPlayer *p)
{
    uint32_t phase = AI_getState()->phase;
    return (phase == PHASE_IN_PLAY || phase == restartPhase(p)) && !(flags() & AIFLAG_HOLD_ALL);
}

// The hold has to come off here too, because a taker can be turned out before the step that
// normally releases him, and a held player keeps the restart waiting.
void leave(MatchPlayer *p)
{
    SETPLAY_endAim();
    SETPIECE_release(p);
    PLAYER_setDefaultState(p);
}

GameDeltaHeading vectorTo(const GamePoint &from, const GamePoint &to)
{
    GameDeltaHeading v;
    FX_deltaOctHeading(&from, &to, &v);
    return v;
}


// Only fills in the owner's kick request; the kick itself follows when kickAway puts him into
// PS_KICK.
void lofted(MatchPlayer *owner, const GamePoint &target, int32_t spin, int32_t peak, uint32_t kickClass,
            uint32_t style)
{
    GameDeltaHeading v = vectorTo(MATCH_getBall()->pos, target);
    PLAYER_requestKick(&owner->kickRequest, &v, &target, peak, -1, spin, kickClass, style);
}

// The computer kick of a code: planned for the ball owner.
void planKick(MatchPlayer *p, uint32_t code, MatchPlayer *receiver)
{
    const PitchGeometry *pitch = PITCH_get();
    MatchBall *ball = MATCH_getBall();
    // The request goes to the ball's owner, who need not be p; p stands in when nobody owns the
    // ball.
    MatchPlayer *owner = ball->owner ? ball->owner : p;
    AI_getState()->restartTaker = p;
    SETPLAY_getAimWords()->kickCode = code;
    // A pass code without a receiver fails this test and ends up in the shot branch.
    if (code == KICKCODE_PASS && receiver) {
        GamePoint target = *MATCH_getPlayerIntPosition(receiver);
        GameDeltaHeading v = vectorTo(ball->pos, target);
        // About half the passes within a third of the pitch length go plainly to the receiver; the
        // rest, and all longer ones, are lofted.
        if ((RNG_next() & 1) == 0 && v.distance <= pitch->length / 3) {
            PLAYER_planKick(owner, &v, KICKOP_PASS_TO, 1, &target, 0, 0, 0, 1, 1);
        } else {
            // The spin is 3000, 4000, 5000 or 6000. The cap on distance limits only the peak,
            // which is a sixth to a thirteenth of it; the target stays on the receiver.
            int32_t spin = (int32_t)((RNG_next() & 3) + 3) * 1000;
            int32_t distance = std::min(v.distance, pitch->length * 2 / 3);
            int32_t peak = distance / (int32_t)((RNG_next() & 7) + 6);
            lofted(owner, target, spin, peak, 1, 1);
        }
        SETPIECE_receiverNear(p, target);
    } else if (code == KICKCODE_CROSS) {
        // The cross lands 480 to 959 in front of the goal line, and at least 160 inside the edge
        // of the penalty area's width. The modulo needs that half width to be greater than 160.
        int32_t e = 480 + (int32_t)(RNG_next() % 480);
        int32_t x = (int32_t)(RNG_next() % (uint32_t)(pitch->penaltyAreaHalfWidth - 160));
        if (RNG_next() & 1)
            x = -x;
        GamePoint target = {x, 0, attack(p->team) * (pitch->halfLength - e)};
        // The sum runs from 0 to 7, with the middle values likelier. The farther the target is
        // from the goal line, the stronger the curl: with 7 turns, e of 480 gives 7 * 160000 / 800
        // = 1400, and e of 959 gives 5591.
        int32_t turns = (int32_t)((RNG_next() & 3) + (RNG_next() & 3) + (RNG_next() & 1));
        int32_t spin = turns * (e * 1000 - 320000) / 800;
        GameDeltaHeading v = vectorTo(ball->pos, target);
        int32_t peak = v.distance / (int32_t)((RNG_next() & 7) + 6);
        lofted(owner, target, spin, peak, 1, 1);
        SETPIECE_receiverNear(p, target);
    } else {
        // A shot, curled between the taker's spread limits either way.
        int32_t low = 0, high = 0;
        PLAYER_getShotSpread(p, &low, &high);
        int32_t spin = RNG_range(low, high);
        if (RNG_next() & 1)
            spin = -spin;
        GameDelta vec;
        int32_t peak = 0, height = 0;
        KICK_aimShot(p, &vec, &peak, &height, 6);
        // The aimed shot comes back as an offset from the ball, so it is turned into a point at
        // the ball's height before the heading is measured.
        GamePoint target = {ball->pos.x + vec.dx, ball->pos.y, ball->pos.z + vec.dz};
        GameDeltaHeading v = vectorTo(ball->pos, target);
        PLAYER_requestKick(&owner->kickRequest, &v, &target, peak, height, spin, 3, 2);
    }
}

// The release of a kicked restart: aiming ends, the kick goes.
void release(MatchPlayer *p)
{
    // Comes after the kick is planned and before kickAway. It ends the aiming and records who
    // really kicks, which is the ball's owner if there is one.
    MatchStateBlock *b = AI_getState();
    SETPLAY_endAim();
    EVENT_raise(25, nullptr);
    MatchPlayer *owner = MATCH_getBall()->owner ? MATCH_getBall()->owner : p;
    b->takerOfRecord = owner;
}

// The kick request must already be filled in, since the owner goes straight into PS_KICK.
void kickAway(MatchPlayer *p)
{
    MatchPlayer *owner = MATCH_getBall()->owner ? MATCH_getBall()->owner : p;
    raisePlayer(p->state == PS_CORNER ? 82 : 81, owner);
    // No offside from a corner while the hold runs.
    if (p->state == PS_CORNER)
        AI_getState()->tickCountdown = kRestartHoldTicks;
    if (owner->position == 0)
        PLAYER_giveControlToBest(owner);
    PLAYER_setState(owner, PS_KICK, 1, 0, 1, 0);
}

// The z counts from the middle of the pitch, so the last third starts at a sixth of the length. On
// a pitch 3000 long that is 500, leaving 1000 to the goal line at 1500.
bool inAttackingThird(const MatchTeam *t, int32_t z)
{
    return attack(t) * z > PITCH_get()->length / 6;
}

bool practice()
{
    return SETTINGS_getMatchType(SETTINGS_get()) == 1;
}

// How a kicked restart's aim step goes this tick. The aim stick turns the aim
// again; a user's taker, or any taker not aiming at a receiver, aims by hand
// until his kick command (it clears the enabled flag) or the deadline. A
// charge held to the aim's minimum kicks at once, before the deadline too
// (a practice match has no deadline).
enum class AimTurn { WAIT, BY_HAND, CHARGED, COMPUTER };

AimTurn aimTurn(MatchPlayer *p, uint32_t deadline)
{
    // While this flag is set the aim starts afresh from its present heading, and neither the
    // charge nor the deadline is looked at.
    if (flags() & AIFLAG_AIM_STICK) {
        SETPLAY_beginAim(p, SETPLAY_getAim()->heading, 0);
        return AimTurn::WAIT;
    }
    const SetPieceAimWords *w = SETPLAY_getAimWords();
    if (!p->controller && w->mode == AIM_RECEIVER)
        return AimTurn::COMPUTER;
    // Must run before the enabled flag is read, because the kick command that clears the flag is
    // handled here.
    SETPLAY_userAim(p);
    bool early = AI_getTickCount() < deadline || practice();
    if (p->team->userControllers && w->enabled && AIM_meterCharged())
        return AimTurn::CHARGED;
    // BY_HAND covers two cases the callers tell apart by the enabled flag: cleared means the kick
    // command has already set up the kick, still set means the deadline passed and the caller must
    // plan one.
    return w->enabled && early ? AimTurn::WAIT : AimTurn::BY_HAND;
}

// The kick a charged meter gives: the aimed launch at the meter's charge,
// curled at least a little, lofted when it has an apex.
void chargedKick(MatchPlayer *p)
{
    MatchBall *ball = MATCH_getBall();
    GameDeltaHeading landing;
    int32_t apex = 0, curl = 0;
    SETPLAY_aimKick(p, CTRL_getPowerBar(p->team->index), &landing, &apex, &curl, 0);
    GamePoint target;
    FX_offsetPolar(&ball->pos, landing.distance, landing.heading, &target);
    target.y = 0;
    // An apex of 0 keeps the ball low with kick class 2 and style 0; any other apex gives class 3
    // and style 1.
    lofted(ball->owner ? ball->owner : p, target, std::max(curl, 1), apex, apex ? 3 : 2, apex ? 1 : 0);
}


} // namespace

void SETPIECE_release(MatchPlayer *p)
{
    p->flags &= ~PFLAG_HELD;
}

void SETPIECE_reset()
{
    g_taker = {};
    SETPIECE_resetWalls();
}

TakerRecord *SETPIECE_getTaker()
{
    return &g_taker;
}

// Computer teams return at once with their controllers untouched. The free-kick taker passes
// PS_FREE_KICK as the fouled state, so a corner always goes to the next controller in turn.
void SETPIECE_bindTaker(MatchPlayer *p, uint32_t fouledState, bool keepOwn)
{
    if (!p->team->userControllers)
        return;
    const ControllerRecord *victim = REF_getIncident()->victimController;
    // The fouled controller must still have a player, and one of the taker's own team, before
    // control is swapped.
    if (p->state == fouledState && !practice() && victim && victim->player && victim->player->team == p->team)
        TEAM_swapControl(victim->player, p);
    else if (!keepOwn || !p->controller)
        CTRL_assignNext(p);
}

bool SETPIECE_bindPenaltyController(MatchPlayer *p)
{
    const MatchStateBlock *b = AI_getState();
    if (b->phase == 6)
        CTRL_assignNth((int32_t)b->shootoutController, p);
    else if (practice())
        CTRL_assignNth((int32_t)b->practiceController, p);
    else
        return false;
    return true;
}

// When no team-mate is within 384 the team's earlier pass receiver stays as he was.
void SETPIECE_receiverNear(MatchPlayer *p, const GamePoint &target)
{
    int32_t d = 0;
    MatchPlayer *r = TEAM_nearestWithDistance(&target, p->team, p->id, &d);
    if (r && d <= 384)
        p->team->passReceiver = r;
}

void SETPIECE_noteHolderPosition(const MatchPlayer *p)
{
    g_taker.holderPosition = *MATCH_getPlayerIntPosition(const_cast<MatchPlayer *>(p));
}

MatchPlayer *SETPIECE_nearestToGoal(MatchTeam *team, int32_t z, uint32_t excludedLane)
{
    int32_t goalZ = attack(team) * PITCH_get()->halfLength;
    MatchPlayer *best = nullptr;
    int32_t nearest = 0x7FFFFFFF;
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        // Held, excluded and off-pitch players cannot receive, and the restart's own taker must
        // not be given his own pass.
        if ((p->flags & PFLAG_HELD) || (p->playerFlags & (PLAYERFLAG_EXCLUDED | PLAYERFLAG_OFF_PITCH)) ||
            p->lane == excludedLane || p == AI_getState()->restartTaker)
            continue;
        const GamePoint *at = MATCH_getPlayerIntPosition(p);
        // Only players strictly beyond z count. For a team attacking negative z with z at -300, a
        // player at -500 gives 200 and stays in, while one level with the ball gives 0 and is
        // skipped.
        if (attack(team) * (at->z - z) <= 0)
            continue;
        int32_t d = std::abs(at->x) + std::abs(goalZ - at->z);
        // The strict comparison means the earlier player in the team's list wins a tie.
        if (d < nearest) {
            nearest = d;
            best = p;
        }
    }
    return best;
}

uint32_t SETPIECE_chooseKickCode(MatchPlayer *p)
{
    if (p->state == PS_CORNER)
        return KICKCODE_CROSS;
    const PitchGeometry *pitch = PITCH_get();
    const GamePoint &ball = MATCH_getBall()->pos;
    if (!inAttackingThird(p->team, ball.z))
        return KICKCODE_PASS;
    // The distance left to the attacked goal line, whichever way the team plays.
    int32_t d = pitch->halfLength - attack(p->team) * ball.z;
    // Tested before the width, so a ball this close to the line is crossed even from far out wide.
    // Farther back, a wide ball is passed however near the goal is.
    if (d <= 576)
        return KICKCODE_CROSS;
    if (std::abs(ball.x) > pitch->halfWidth * 3 / 4)
        return KICKCODE_PASS;
    if (d < 960)
        return KICKCODE_SHOT;
    return d - 960 < (int32_t)(RNG_next() % 720) ? KICKCODE_PASS : KICKCODE_SHOT;
}

// The steps are 0 placing, 1 settling, 2 starting the aim, 3 choosing, 4 and 5 the set play, and 6
// the kick. Step 7 has no case, so a taker who remains in this state after the kick does nothing
// more.
void PLAYER_handleTaker(MatchPlayer *p)
{
    if (!served(p)) {
        leave(p);
        return;
    }
    MatchStateBlock *b = AI_getState();
    MatchBall *ball = MATCH_getBall();
    TakerRecord &r = g_taker;
    // Taken as a copy, so the placing below works from one fixed point even while the ball is
    // being moved.
    const GamePoint spot = ball->restartSpot;
    bool corner = p->state == PS_CORNER;
    switch (p->stateStep) {
    case 0: {
        // Also keeps him out of SETPIECE_nearestToGoal when a receiver is sought.
        b->restartTaker = p;
        SETPIECE_bindTaker(p, PS_FREE_KICK, false);
        BALL_take(p, 0);
        // Stays on through the settling step and comes off in step 2.
        p->flags |= PFLAG_HELD;
        GamePoint stand;
        int32_t facing;
        if (corner) {
            r.corner = spot.z >= 1 ? (spot.x >= 1 ? 0 : 1) : (spot.x <= 0 ? 2 : 3);
            FX_offsetPolar(&spot, kStand, kCornerStand[r.corner], &stand);
            // Half a turn from the direction he stands in, so he looks back over the ball.
            facing = kCornerStand[r.corner] + 512;
        } else {
            // Behind the ball as seen from the goal he attacks.
            GamePoint goal = {0, 0, attack(p->team) * PITCH_get()->halfLength};
            GameDeltaHeading d;
            int32_t toGoal = FX_deltaHeading(&spot, &goal, &d);
            FX_offsetPolar(&spot, kStand, toGoal + 512, &stand);
            facing = toGoal;
        }
        stand.y = 0;
        r.standX = stand.x, r.standY = 0, r.standZ = stand.z;
        if (p->actor) {
            const int32_t at[3] = {stand.x, 0, stand.z};
            ANIM_teleport(p->actor, at);
        }
        // The move target is the same point he is teleported to, so no older target draws him away
        // from the ball.
        PLAYER_moveTo(p, &stand);
        face(p, facing);
        // Steps 1 and 2 need this heading again: first to keep him turned, then as the starting
        // aim.
        p->stateWork = (uint32_t)FX_wrapHeading(facing);
        // Put back on the spot last, after the ball has been taken and the taker moved.
        BALL_setPosition(&spot, 1, 0);
        SETPIECE_noteHolderPosition(p);
        next(p);
        break;
    }
    case 1:
        face(p, (int32_t)p->stateWork);
        if (p->stateTicks < 60)
            break;
        if (!corner)
            EVENT_raise(80, nullptr);
        next(p);
        break;
    case 2:
        // Dropped before the WAIT test, so the restart is not kept waiting for a taker who is
        // himself waiting.
        SETPIECE_release(p);
        if (flags() & AIFLAG_WAIT)
            break;
        SETPLAY_beginAim(p, (int32_t)p->stateWork, 1);
        // The aim may last 1800 ticks from now; aimTurn compares the deadline with the running
        // tick count.
        r.deadline = AI_getTickCount() + 30 * 60;
        SETPLAY_getAimWords()->enabled = 1;
        SETPLAY_getAimWords()->kickCode = 0;
        next(p);
        break;
    case 3:
        // A user's taker skips the computer's delay and set-play roll and goes straight to aiming.
        if (p->controller) {
            p->stateStep = 6;
            break;
        }
        if (p->stateTicks < 90)
            break;
        // A computer taker considers a set play only with the ball in the attacked half, and only
        // once, since he goes on to step 6 if nothing comes of it.
        if (attack(p->team) * spot.z > 0) {
            GamePoint goal = {0, 0, attack(p->team) * PITCH_get()->halfLength};
            int32_t far = FX_octDistance(goal.x - spot.x, goal.z - spot.z);
            uint32_t roll = RNG_next() & 31;
            // The roll is 0 to 31, so the chance is 10 in 32 within 1200 of the goal and 15 in 32
            // from farther out. SETPLAY_start can still refuse, and then he kicks normally.
            if (roll < (far < 1200 ? 10u : 15u) && SETPLAY_start(p->team, (int32_t)(RNG_next() % 3))) {
                next(p);
                break;
            }
        }
        p->stateStep = 6;
        p->stateTicks = 0;
        break;
    // Waits for the play's director to finish, for at most 600 ticks.
    case 4:
        // A play refused at its launch leaves no selection: nothing to wait for.
        if (!SETPLAY_isReady() && SETPLAY_getSelection()->state != SETPLAY_NONE && p->stateTicks < 600)
            break;
        // Both delays count from the start of step 5: the first is 60 to 119 ticks, and the second
        // comes 30 to 59 ticks after it. Between the two the pass can go as soon as the play is
        // ready and has a receiver.
        r.firstDelay = 60 + RNG_next() % 60;
        r.secondDelay = r.firstDelay + 30 + RNG_next() % 30;
        next(p);
        break;
    case 5:
        // The play asks for the ball once its director has finished: the
        // taker plays it to the set-piece receiver, whose track has brought
        // him into place.
        if (p->stateTicks >= r.firstDelay && SETPLAY_isReady() && SETPLAY_getReceiver()) {
            planKick(p, KICKCODE_PASS, SETPLAY_getReceiver());
            release(p);
            // Set before kickAway, which changes the owner's state. If the owner is someone else,
            // this taker stays here and must not kick again.
            p->stateStep = 7;
            kickAway(p);
            break;
        }
        // A play that ended or took too long is given up, and step 6 makes an ordinary kick.
        if (p->stateTicks >= r.secondDelay || !SETPLAY_isRunning())
            next(p);
        break;
    case 6: {
        AimTurn turn = aimTurn(p, r.deadline);
        if (turn == AimTurn::WAIT)
            break;
        if (turn == AimTurn::CHARGED) {
            chargedKick(p);
        } else if (turn == AimTurn::BY_HAND) {
            // A user's kick command set the kick up; at the deadline he kicks as aimed.
            if (SETPLAY_getAimWords()->enabled) {
                GameDeltaHeading landing;
                int32_t apex = 0, curl = 0;
                // The fixed power 0x8000 stands in for the meter reading that chargedKick uses.
                // The 96 added to the apex below makes sure that even a flat aim leaves the
                // ground.
                SETPLAY_aimKick(p, 0x8000, &landing, &apex, &curl, 0);
                GamePoint target;
                FX_offsetPolar(&ball->pos, landing.distance, landing.heading, &target);
                target.y = 0;
                lofted(ball->owner ? ball->owner : p, target, std::max(curl, 1), apex + 96, 1, 1);
            }
        } else {
            uint32_t code = SETPIECE_chooseKickCode(p);
            MatchPlayer *receiver = nullptr;
            if (code == KICKCODE_PASS) {
                // Looks only beyond the ball toward the attacked goal. With nobody there the pass
                // becomes a shot.
                receiver = SETPIECE_nearestToGoal(p->team, ball->pos.z, 255);
                if (!receiver)
                    code = KICKCODE_SHOT;
            }
            planKick(p, code, receiver);
        }
        // The kick is planned by now on each path. The step moves on before kickAway changes the
        // state, so the taker cannot come through here twice.
        release(p);
        next(p);
        kickAway(p);
        break;
    }
    default:
        break;
    }
}

// Follows the same course as the corner and free-kick taker but without a set play: 0 sends him
// behind the ball, 1 waits until he is there, 2 releases him, 3 starts the aim and 4 kicks.
void PLAYER_handleGoalKick(MatchPlayer *p)
{
    if (!served(p)) {
        leave(p);
        return;
    }
    MatchBall *ball = MATCH_getBall();
    const GamePoint spot = ball->restartSpot;
    TakerRecord &r = g_taker;
    // The heading up the field from the end where the ball lies: 0 from the negative z end, 512
    // from the other. It gives both the run-up side and the starting aim.
    int32_t away = spot.z < 1 ? 0 : 512;
    switch (p->stateStep) {
    case 0: {
        p->flags |= PFLAG_HELD;
        if (p->team->userControllers)
            CTRL_assignNext(p);
        BALL_take(p, 0);
        BALL_setPosition(&spot, 1, 0);
        // He runs up from behind the ball, on his own goal's side.
        GamePoint approach;
        FX_offsetPolar(&spot, 64, away + 512, &approach);
        approach.y = 0;
        PLAYER_moveTo(p, &approach);
        PLAYER_setRunSpeed(p, 0x28000);
        // Step 1 measures his arrival against this stored point.
        r.standX = approach.x, r.standY = 0, r.standZ = approach.z;
        SETPIECE_noteHolderPosition(p);
        next(p);
        break;
    }
    case 1: {
        const GamePoint *at = MATCH_getPlayerIntPosition(p);
        // Within 16 counts as arrived; until then the run speed is set again on each tick.
        if (FX_octDistance(at->x - r.standX, at->z - r.standZ) > 16) {
            PLAYER_setRunSpeed(p, 0x28000);
            break;
        }
        faceBall(p);
        next(p);
        break;
    }
    case 2:
        SETPIECE_release(p);
        p->stateStep = 3;
        p->stateTicks = 0;
        break;
    case 3:
        faceBall(p);
        // A user's taker may aim as soon as WAIT is off, while the computer's also lets 240 ticks
        // pass.
        if ((flags() & AIFLAG_WAIT) || (!p->controller && p->stateTicks < 240))
            break;
        SETPLAY_beginAim(p, away, 1);
        r.deadline = AI_getTickCount() + 30 * 60;
        SETPLAY_getAimWords()->enabled = 1;
        SETPLAY_getAimWords()->kickCode = 0;
        next(p);
        break;
    case 4: {
        AimTurn turn = aimTurn(p, r.deadline);
        if (turn == AimTurn::WAIT)
            break;
        SetPieceAimWords *w = SETPLAY_getAimWords();
        MatchPlayer *owner = ball->owner ? ball->owner : p;
        // A user's kick command that ended the aiming has planned his kick;
        // otherwise (the computer's kick, or the user's deadline) the ball
        // goes long up the field on its side.
        if (turn == AimTurn::CHARGED) {
            chargedKick(p);
        } else if (turn != AimTurn::BY_HAND || w->enabled) {
            const PitchGeometry *pitch = PITCH_get();
            int32_t side = spot.x < 0 ? -1 : 1;
            // With a half width of 1000, a length of 3000 and the ball at x -200, z -1400, the
            // target is x -500 and z -1400 + 1200 = -200.
            GamePoint target = {side * pitch->halfWidth / 2, 0,
                                spot.z + (spot.z < 1 ? 1 : -1) * pitch->length * 2 / 5};
            GameDeltaHeading v = vectorTo(ball->pos, target);
            w->kickCode = KICKCODE_PASS;
            PLAYER_requestKick(&owner->kickRequest, &v, &target, v.distance / 7, -1, 0, 1, 1);
            SETPIECE_receiverNear(p, target);
        }
        raisePlayer(84, owner);
        SETPLAY_endAim();
        EVENT_raise(25, nullptr);
        // Unlike kickAway, control is handed over whatever the kicker's position.
        PLAYER_giveControlToBest(owner);
        PLAYER_setState(owner, PS_KICK, 1, 0, 1, 0);
        break;
    }
    default:
        break;
    }
}
