// Set-piece aiming: the aiming words, the rows a taker aims from, the user's
// turning, lifting and curling of the aim, the cursor of a user throw-in and
// the launch a charge gives.
#include "game/match/aiming.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/kick.h"
#include "game/match/controllers.h"
#include "game/match/curves.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/player/movement.h"
#include "game/match/player/keeperhold.h"
#include "game/match/player/kicktarget.h"
#include "game/match/player/playerstate.h"
#include "game/match/setplay/takers.h"
#include "game/match/team.h"
#include "game/motion/animsteer.h"
#include "game/sim/draws.h"
#include "game/sim/rng.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kRateDefault = 13107;  // 0.2
constexpr int32_t kRateGoalKick = 32768; // 0.5
constexpr int32_t kRateStickKeeper = 40 << 16;
// Curl runs from -171 to 171. SETPLAY_aimKick scales it to the range -8192 to 8192, and half of
// it, at most 85, is the angle between the aimed heading and the line the ball starts on.
constexpr int32_t kCurlLimit = 171;

// SETPLAY_targetRow picks rows by their place in the table, and each row's first value repeats
// that place, so the order matters. Headings count 1024 to a turn, with 0 along +z and 256 along
// +x.
const SetPieceTarget kRows[10] = {
    {0, 1, 0, 0, -255, -511, 0, "TT_THROW_IN_POSX"},
    {1, -1, 0, 0, 256, 0, 512, "TT_THROW_IN_NEGX"},
    {2, 0, 1, 0, 0, -255, 256, "TT_GK_DROPKICK_NEAR"},
    {3, 0, -1, 0, 512, 256, 768, "TT_GK_DROPKICK_FAR"},
    {4, 0, 1, 0, 0, 0, 1024, "TT_FREE_KICK_NEAR"},
    {5, 0, -1, 0, 512, 0, 1024, "TT_FREE_KICK_FAR"},
    {6, 1, 1, 0, -298, -511, -255, "TT_CORNER_KICK_POSX_POSZ"},
    {7, -1, 1, 0, 299, 256, 512, "TT_CORNER_KICK_NEGX_POSZ"},
    {8, 1, -1, 0, 213, 0, 256, "TT_CORNER_KICK_POSX_NEGZ"},
    {9, -1, -1, 0, -212, -255, 0, "TT_CORNER_KICK_NEGX_NEGZ"},
};

struct AimState {
    SetPieceAimWords words;
    SetPieceAim aim;
    // Borrowed, not copied: AIM_meterCharged reads through it on each call, so the counter must
    // stay alive until the pointer is replaced or cleared.
    const uint32_t *meterReference; // the gesture's held ticks the meter charges from
};

AimState g_aim;

uint32_t phase()
{
    return AI_getState()->phase;
}

// The corner's heading limits by the signs of the corner's x and z.
void cornerLimits(const GamePoint &c, int32_t *low, int32_t *high)
{
    // Each range is the quarter turn that opens onto the pitch, drawn in by 5 to 7 units at its
    // ends. A corner at negative x and z may aim between +z (0) and +x (256), which becomes 6 to
    // 250.
    if (c.x <= 0 && c.z <= 0)
        *low = 6, *high = 250;
    else if (c.x <= 0)
        *low = 262, *high = 506;
    else if (c.z <= 0)
        *low = -249, *high = -5;
    else
        *low = -505, *high = -261;
}

int32_t clampValue(int32_t v, int32_t low, int32_t high)
{
    return std::min(std::max(v, low), high);
}

void faceHeading(MatchPlayer *p, int32_t heading)
{
    // Without an actor only the visible turn is skipped; the stored aim still holds.
    if (p->actor)
        ANIM_setTargetHeading(p->actor, FX_wrapHeading(heading));
}

} // namespace

SetPieceAimWords *SETPLAY_getAimWords()
{
    return &g_aim.words;
}

SetPieceAim *SETPLAY_getAim()
{
    return &g_aim.aim;
}

MatchPlayer *SETPLAY_getReceiver()
{
    return g_aim.words.receiver;
}

void SETPLAY_clearAim()
{
    // Unlike SETPLAY_endAim, this also drops the enabled switch, the kick code, the receiver and
    // the meter reference.
    g_aim = {};
}

void AIM_tick()
{
    SETPLAY_moveCursor();
}

MatchPlayer *AIM_aimingPlayer()
{
    return g_aim.aim.aiming;
}

// Returns 0 and leaves *heading untouched when there is no controller or nothing is held. A pad's
// heading comes from its steps, x first, so right (1, 0) gives 256 and up (0, 1) gives 0.
int32_t SETPLAY_getStickHeading(const ControllerRecord *c, int32_t *heading)
{
    if (!c || (c->analog ? c->stickMagnitude == 0 : c->direction == 0))
        return 0;
    *heading = c->analog ? c->stickHeading : FIX_atan2(c->stepX, c->stepZ);
    return 1;
}

// No controller keeps a fixed manual aim yet: the stick's heading.
int32_t SETPLAY_getAimHeading(const ControllerRecord *c, int32_t *heading)
{
    return SETPLAY_getStickHeading(c, heading);
}

// The cursor moves while cursor aiming (mode 2) is on: that is the mode the
// user's throw-in and the switch to the cursor set.
void SETPLAY_moveCursor()
{
    SetPieceAimWords &w = g_aim.words;
    const ControllerRecord *c = w.cursorController;
    if (w.mode != AIM_CURSOR || !w.cursorActive || !c)
        return;
    const PitchGeometry *pitch = PITCH_get();
    int32_t ticks = (int32_t)AI_getFrameTicks();
    GamePoint next = w.cursor;
    // A stick moves by its vector, a pad 16 a tick along the held direction
    // (up is +z). The pad is read through the record's steps of its held
    // direction (1 up, 2 down, 4 right, 8 left), not by bit numbers: right
    // +x, left -x, up +z, down -z.
    int32_t vx = c->analog ? FX_mul(c->stickMagnitude, FIX_sin(c->stickHeading)) * 80 >> 16 : 0;
    // With a stick magnitude of 1.0 (0x10000) pointing along +z, vz is 80 and the cursor moves 80
    // / 8 = 10 units a tick. The division comes before the ticks, so a component smaller than 8
    // gives no movement at all.
    int32_t vz = c->analog ? FX_mul(c->stickMagnitude, FIX_cos(c->stickHeading)) * 80 >> 16 : 0;
    if (c->analog) {
        next.x += vx / 8 * ticks;
        next.z += vz / 8 * ticks;
    } else {
        next.x += 16 * ticks * c->stepX;
        next.z += 16 * ticks * c->stepZ;
    }
    next.y = 0;
    if (phase() == 1) {
        next.x = clampValue(next.x, -(pitch->halfWidth - 48), pitch->halfWidth - 48);
        next.z = clampValue(next.z, -(pitch->halfLength - 32), pitch->halfLength - 32);
        // A second limit keeps the cursor within 2160 of the ball along the pitch. It only pulls
        // toward the ball, so with the ball on the pitch it cannot undo the touchline and
        // goal-line limits above.
        int32_t bz = MATCH_getBall()->pos.z;
        next.z = clampValue(next.z, bz - 2160, bz + 2160);
    } else {
        next.x = clampValue(next.x, -(pitch->halfWidth - 32), pitch->halfWidth - 32);
        next.z = clampValue(next.z, -(pitch->halfLength - 32), pitch->halfLength - 32);
        if (phase() == 3) {
            uint32_t end = MATCH_getBall()->pos.z < 0 ? 0 : 1;
            // At a goal kick the cursor may not enter the penalty area at the ball's end. Each
            // trial point takes one axis of the move and keeps the old value of the other, so a
            // diagonal push slides along the area's edge. If both trials are still inside, the
            // cursor stays put.
            GamePoint tryX = {next.x, 0, w.cursor.z}, tryZ = {w.cursor.x, 0, next.z};
            if (PITCH_inOwnPenaltyArea(end, &next)) {
                if (!PITCH_inOwnPenaltyArea(end, &tryX))
                    next = tryX;
                else if (!PITCH_inOwnPenaltyArea(end, &tryZ))
                    next = tryZ;
                else
                    next = w.cursor;
            }
        }
    }
    w.cursor = next;
}

void SETPLAY_beginAim(MatchPlayer *t, int32_t heading, int32_t announce)
{
    MatchStateBlock *b = AI_getState();
    SetPieceAimWords &w = g_aim.words;
    t->stateTicks = 0;
    BALL_take(t, 0);
    b->restartTaker = t;
    // Control has to be settled before the controller test below, because whether the taker has a
    // user decides between cursor and receiver aiming. The second call is tried only when the
    // first finds nobody to take control from.
    if (!TEAM_takeControlFromMate(t, nullptr, 1))
        TEAM_takeControlFromMate(t, nullptr, 0);
    if (t->controller && b->phase == 1) {
        const PitchGeometry *pitch = PITCH_get();
        const GamePoint &ball = MATCH_getBall()->pos;
        w.mode = AIM_CURSOR;
        // The cursor starts level with the ball, 240 units inside the touchline on the ball's
        // side.
        w.cursor = {ball.x < 0 ? -(pitch->halfWidth - 240) : pitch->halfWidth - 240, 0, ball.z};
        w.receiver = nullptr;
        w.cursorActive = 1;
        w.cursorController = t->controller;
        if (announce)
            EVENT_raise(23, nullptr);
    } else {
        w.mode = AIM_RECEIVER;
        w.receiver = TEAM_nearestAvailable(&MATCH_getBall()->placedPos, t->team, t->id, 0);
        KICK_setSetPieceReceiver(w.receiver);
        w.cursorActive = 0;
        w.cursorController = nullptr;
        if (announce)
            EVENT_raise(22, nullptr);
    }
    SetPieceAim &a = g_aim.aim;
    // The whole aim is replaced, so no curl, lift or aiming player carries over from the last set
    // piece. A goal kick charges at 0.5, the rest at 0.2.
    bool goalKick = b->phase == 3;
    a = {nullptr, FX_wrapHeading(heading), 0, goalKick ? 43 : 28, goalKick ? kRateGoalKick : kRateDefault,
         PLAYER_getAimSkill(t), 0};
    // Better aim skill asks for a longer hold: a skill of 10 needs 50 held ticks before
    // AIM_meterCharged says yes. It has to follow the reset, which fills in the skill.
    a.minCharge = 5 * a.aimSkill;
    g_aim.meterReference = nullptr;
    // For a user's taker the heading passed in is replaced by the one from his target row.
    if (t->controller) {
        SETPLAY_faceTarget(t);
        if (t->state == PS_KEEPER_HOLD && t->controller->analog)
            a.powerRate = kRateStickKeeper;
    }
}

void SETPLAY_switchToCursor(MatchPlayer *t)
{
    if (!t->controller && !(g_aim.words.receiver && g_aim.words.receiver->controller))
        return;
    SetPieceAimWords &w = g_aim.words;
    w.mode = AIM_CURSOR;
    // The swap must come before the receiver is cleared and before t->controller is read: it
    // brings the receiver's user over to the taker, who then steers the cursor.
    if (w.receiver && w.receiver->controller)
        TEAM_swapControl(w.receiver, t);
    w.receiver = nullptr;
    KICK_setSetPieceReceiver(nullptr);
    w.cursorActive = 1;
    w.cursorController = t->controller;
    EVENT_raise(23, nullptr);
}

void SETPLAY_endAim()
{
    SetPieceAimWords &w = g_aim.words;
    // Mode off stops SETPLAY_moveCursor. The receiver, the cursor position, the kick code and the
    // enabled switch are kept for later readers.
    w.mode = AIM_OFF;
    w.cursorActive = 0;
    w.cursorController = nullptr;
    g_aim.aim.aiming = nullptr;
}

void SETPLAY_aimKick(MatchPlayer *taker, int32_t power, GameDeltaHeading *launch, int32_t *peak, int32_t *curl,
                     int32_t flag)
{
    (void)taker;
    (void)flag;
    SetPieceAim &a = g_aim.aim;
    uint32_t ph = phase();
    *curl = a.curl * 8192 / kCurlLimit;
    // Local copies, so the full-power changes below affect this launch only and the stored aim
    // stays as the user left it.
    int32_t lift = a.lift, heading = a.heading;
    // At full power in phase 5 the lift is fixed at 34 and the heading strays by up to 13 units to
    // either side. The random draws are made only here, so the match's random sequence depends on
    // this branch.
    if (ph == 5 && power >= 0x10000) {
        lift = 34;
        int32_t wobble = (int32_t)(RNG_next() % 14);
        heading += RNG_coinFlip() ? wobble : -wobble;
    }
    // Speed is 16.16, worked in 64 bits because the products outgrow 32. In phase 1 it is (25 -
    // lift / 17) times power, at least 15: lift 34 at full power gives 25 - 2 = 23. Phases 3 and 5
    // grow with the square of power, from 30 to 55 and from 10 to 50 at full power. The rest use
    // (48 - lift / 17) times power, at least 10.
    int64_t speed;
    if (ph == 1)
        speed = std::max<int64_t>(((int64_t)(25 * 85 - lift * 5) << 16) / 85 * power >> 16, 15 << 16);
    else if (ph == 3)
        speed = std::max<int64_t>((int64_t)25 * FX_mul(power, power) + (30 << 16), 30 << 16);
    else if (ph == 5)
        speed = std::max<int64_t>((int64_t)40 * FX_mul(power, power) + (10 << 16), 10 << 16);
    else
        speed = std::max<int64_t>(((int64_t)(48 * 85 - lift * 5) << 16) / 85 * power >> 16, 10 << 16);
    // The upward speed is never below 0.5, so even a weak, flat kick leaves the ground.
    int32_t vy = std::max(FX_mul((int32_t)speed, FIX_sin(lift)), 0x8000);
    int32_t horizontal = FX_mul((int32_t)speed, FIX_cos(lift));
    GamePoint velocity;
    KICK_solveLaunch(FX_wrapHeading(heading), horizontal, vy, *curl, launch, peak, &velocity);
}

const SetPieceTarget *SETPLAY_targetRow(MatchPlayer *t)
{
    const GamePoint *at = MATCH_getPlayerIntPosition(t);
    switch (t->state) {
    case PS_SETPIECE + 2: // throw-in
        return &kRows[at->x > 0 ? 0 : 1];
    case PS_SETPIECE + 6: // goal kick
    case PS_KEEPER_HOLD:
        return &kRows[(t->team->side & 1) ? 3 : 2];
    case PS_SETPIECE + 3: // corner
        if (at->z > 0)
            return &kRows[at->x > 0 ? 6 : 7];
        // Below the halfway line row 8 goes with x at or below 0, although its label says POSX:
        // its 213 lies within the 6 to 250 that cornerLimits gives that corner.
        return &kRows[at->x <= 0 ? 8 : 9];
    default:
        return &kRows[(t->team->side & 1) ? 5 : 4];
    }
}

void SETPLAY_faceTarget(MatchPlayer *t)
{
    const SetPieceTarget *row = SETPLAY_targetRow(t);
    int32_t heading = row->heading;
    // Rows 4 and 5 have no useful fixed heading, since the kick can be anywhere, so the heading is
    // worked out from the taker to the centre of the goal he attacks.
    if (row->row == 4 || row->row == 5) {
        GamePoint goal = {0, 0, row->row == 4 ? PITCH_get()->halfLength : -PITCH_get()->halfLength};
        GameDeltaHeading d;
        heading = FX_deltaHeading(MATCH_getPlayerIntPosition(t), &goal, &d);
    }
    g_aim.aim.heading = FX_wrapHeading(heading);
    faceHeading(t, g_aim.aim.heading);
}

namespace {

// The curl buttons bend the aim either way; a corner's ball must still
// start inside the corner's limits, so there the heading gives way.
void userCurl(const MatchPlayer *t, SetPieceAim &a, const GamePoint &spot, int32_t ticks)
{
    // The caller must have checked that the player has a controller. Holding both curl buttons
    // cancels out.
    const ControllerRecord *c = t->controller;
    if (c->held & CTRLBIT_CURL_DOWN)
        a.curl -= 2 * ticks;
    if (c->held & CTRLBIT_CURL_UP)
        a.curl += 2 * ticks;
    a.curl = clampValue(a.curl, -kCurlLimit, kCurlLimit);
    if (t->state != PS_SETPIECE + 3)
        return;
    int32_t low, high;
    cornerLimits(spot, &low, &high);
    // With low 6, heading 20 and curl 60 the ball would start at 20 - 30 = -10, so the heading
    // moves to 6 + 30 = 36 and the start lies exactly on the limit.
    int32_t d = a.heading - a.curl / 2;
    if (d < low)
        a.heading = low + a.curl / 2;
    else if (d > high)
        a.heading = high + a.curl / 2;
}

} // namespace

void SETPLAY_userAim(MatchPlayer *t)
{
    // Runs each tick for the taker, user or not: without a controller the lift and turn are
    // skipped but the limits and the run-up still apply.
    SetPieceAim &a = g_aim.aim;
    const ControllerRecord *c = t->controller;
    int32_t ticks = (int32_t)AI_getFrameTicks();
    // The meter shows while he aims; the tick's reset empties it, and a
    // charge under way keeps what it has.
    if (CTRL_getPowerBar(t->team->index) < 1)
        CTRL_startPowerBar(t->team->index, 1);
    // A keeper still walking out with the ball in his hands is not ready to
    // aim: his walk, not the pad, holds his heading.
    if (t->state == PS_KEEPER_HOLD && KEEPER_isWalking(t))
        return;
    bool goalKick = t->state == PS_SETPIECE + 6;
    if (c) {
        // The pad's up and down lift the aim unless left or right is held
        // (read through the held direction's steps, as the cursor is).
        if (c->stepX == 0)
            a.lift += ticks * c->stepZ;
        a.lift = clampValue(a.lift, goalKick ? 26 : 9, 57);
        int32_t turn = 0;
        if (t->state == PS_SETPIECE + 2 || t->state == PS_KEEPER_HOLD) {
            // From either touchline, right on the pad must turn the throw toward -z. That raises
            // the heading for a thrower at negative x, who faces +x, and lowers it for one at
            // positive x.
            int32_t side = MATCH_getPlayerIntPosition(t)->x > 0 ? -1 : 1;
            turn = ticks * c->stepX * side;
        } else {
            turn = 2 * ticks * c->stepX;
        }
        a.heading = FX_wrapHeading(a.heading + turn);
    }
    const GamePoint *at = MATCH_getPlayerIntPosition(t);
    const GamePoint &spot = MATCH_getBall()->restartSpot;
    if (t->state == PS_SETPIECE + 2) {
        // The limits lie 213 units, about 75 degrees, to each side of straight infield: 256 - 213
        // = 43 and 256 + 213 = 469.
        a.heading = at->x <= 0 ? clampValue(a.heading, 43, 469) : clampValue(a.heading, -469, -43);
    } else if (t->state == PS_SETPIECE + 4) {
        GamePoint goal = {0, 0, (t->team->side & 1) ? -PITCH_get()->halfLength : PITCH_get()->halfLength};
        GameDeltaHeading d;
        int32_t toGoal = FX_deltaHeading(&spot, &goal, &d);
        // The difference is wrapped before it is limited, or an aim across the half turn would
        // look far off: heading -500 against 500 differs by -1000, which wraps to 24. The limit of
        // 228 is about 80 degrees.
        int32_t off = clampValue(FX_wrapHeading(a.heading - toGoal), -228, 228);
        a.heading = FX_wrapHeading(toGoal + off);
    } else if (goalKick) {
        // From the +z end the kick must stay within 171 of straight toward -z, and 512 - 171 =
        // 341. That range spans the wrap between 512 and -512, so a plain clamp cannot express it.
        if (MATCH_getBall()->pos.z >= 0) {
            if (a.heading >= 1 && a.heading <= 340)
                a.heading = 341;
            else if (a.heading <= -1 && a.heading >= -340)
                a.heading = -341;
        } else {
            a.heading = clampValue(a.heading, -171, 171);
        }
    } else if (t->state == PS_SETPIECE + 3) {
        int32_t low, high;
        cornerLimits(spot, &low, &high);
        a.heading = clampValue(a.heading, low, high);
        // After a turn the curl gives way, while in userCurl the heading does. With low 6, heading
        // 10 and curl 60 the start would be -20, so curl drops to 2 * (10 - 6) = 8 and the start
        // is 6.
        int32_t d = a.heading - a.curl / 2;
        if (d < low)
            a.curl = 2 * (a.heading - low);
        else if (d > high)
            a.curl = 2 * (a.heading - high);
        a.curl = clampValue(a.curl, -kCurlLimit, kCurlLimit);
    }
    if (c)
        userCurl(t, a, spot, ticks);
    // The run-up spot behind the ball, by the curl.
    int32_t d = a.heading - a.curl / 2;
    int32_t angle, distance;
    if (t->state == PS_SETPIECE + 3) {
        // Adding 512 turns the line round to behind the ball, and 71 (about 25 degrees) sets the
        // run-up to one side. For a corner the side depends on which corner it is, not on the
        // curl.
        angle = d + 512 + (((spot.x < 0) == (spot.z < 0)) ? 71 : -71);
        distance = 160;
    } else if (goalKick) {
        // These are 512 + 114 and 512 - 114, a wider approach of about 40 degrees.
        angle = a.heading + (a.curl < 1 ? 626 : 398);
        distance = 176;
    } else {
        angle = d + 512 + (a.curl < 1 ? 71 : -71);
        distance = 144;
    }
    // A thrower and a keeper holding the ball have it in hand, so they take no run-up.
    if (t->state != PS_SETPIECE + 2 && t->state != PS_KEEPER_HOLD) {
        GamePoint runUp;
        FX_offsetPolar(&spot, distance, FX_wrapHeading(angle), &runUp);
        runUp.y = 0;
        PLAYER_moveTo(t, &runUp);
    }
    // Set only once an aim tick runs through, so AIM_aimingPlayer does not report a keeper who is
    // still walking.
    a.aiming = t;
    faceHeading(t, a.heading);
}

int32_t AIM_isEnabled()
{
    return g_aim.words.enabled ? 1 : 0;
}

void AIM_setEnabled(int32_t enabled)
{
    g_aim.words.enabled = enabled ? 1 : 0;
}

int32_t AIM_mode()
{
    return (int32_t)g_aim.words.mode;
}

void AIM_setRestartKickCode(int32_t code)
{
    g_aim.words.kickCode = (uint32_t)code;
}

int32_t AIM_restartKickCode()
{
    return (int32_t)g_aim.words.kickCode;
}

GamePoint AIM_cursor()
{
    return g_aim.words.cursor;
}

void AIM_setMeterReference(const uint32_t *ticks)
{
    // Call this after SETPLAY_beginAim, which clears the reference.
    g_aim.meterReference = ticks;
}

int32_t AIM_meterCharged()
{
    // With no reference set the meter counts as not charged.
    const uint32_t *ticks = g_aim.meterReference;
    return ticks && (int32_t)*ticks >= g_aim.aim.minCharge ? 1 : 0;
}

void AIM_setPowerRate(int32_t rate)
{
    // Replaces the rate SETPLAY_beginAim chose and lasts until the next one begins.
    g_aim.aim.powerRate = rate;
}

int32_t AIM_penaltyAimEnabled()
{
    uint32_t ph = phase();
    // Phases 4 and 6 are the ones PLAYER_handlePenalty waits in, and it raises penaltyReady once
    // the goalkeeper is no longer held.
    return (ph == 4 || ph == 6) && SETPIECE_getTaker()->penaltyReady ? 1 : 0;
}

void AIM_beginReceiverAim(MatchPlayer *taker)
{
    int32_t heading = taker->actor ? ANIM_getTargetHeading(taker->actor) : 0;
    SETPLAY_beginAim(taker, heading, 0);
    SetPieceAimWords &w = g_aim.words;
    // A user's throw-in comes out of SETPLAY_beginAim in cursor mode, so it is turned back here to
    // aiming at the nearest mate. The announce argument of 0 above keeps the cursor event from
    // being raised first.
    if (w.mode != AIM_RECEIVER) {
        w.mode = AIM_RECEIVER;
        w.cursorActive = 0;
        w.cursorController = nullptr;
        w.receiver = TEAM_nearestAvailable(&MATCH_getBall()->placedPos, taker->team, taker->id, 0);
        KICK_setSetPieceReceiver(w.receiver);
    }
    w.enabled = 1;
}
