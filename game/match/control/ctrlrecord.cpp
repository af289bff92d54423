// The twenty controller records: cleared at match initialisation, bound to
// players, and polled every tick while bound; the pad reader and feedback
// hooks; the moves of control between team-mates.
#include "game/match/controllers.h"

#include "game/match/control/context.h"
#include "game/match/control/gesture.h"
#include "game/match/control/joypad.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/team.h"
#include "game/present/cam.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t PHASE_GOAL = 13;
constexpr uint32_t AIFLAG_PAUSE = 0x1000;
// Against a full tilt of 65536 this is reached at an offset of 16 from centre: 16 * 65536 / 127 =
// 8256 passes, while 15 gives 7740 and counts as no push.
constexpr int32_t kDeadZone = 0x2000;
constexpr int32_t kStickCentre = 127;
constexpr int32_t kStickReach = 80;
constexpr int32_t kStickEdge = 5;

// Direction index of four direction bits (up with down or left with right is none).
constexpr uint8_t kDirectionOf[16] = {0, 1, 5, 0, 3, 2, 4, 0, 7, 8, 6, 0, 0, 0, 0, 0};
// Indexed by direction 1..8, clockwise from up. Up is +x and right is -z, so direction 2 (up with
// right) steps (1, -1); index 0 is no direction. readStick keeps the same axes when it turns
// stickX and stickZ into direction bits.
constexpr int8_t kStepX[9] = {0, 1, 1, 0, -1, -1, -1, 0, 1};
constexpr int8_t kStepZ[9] = {0, 0, -1, -1, -1, 0, 1, 1, 1};
// The command bit of each button byte, in the order of the triggers.
constexpr uint32_t kByteBits[CTRL_BUTTONS] = {0x100, 0x40, 0x20, 0x10, 0x80, 0x200, 0x400, 0x800};

int32_t noPad(int32_t, void *)
{
    return 0;
}

void noFeedback(int32_t, int32_t, int32_t, int32_t) {}

// The hooks lie outside the records, so the memset in CTRL_initAll leaves an installed reader or
// feedback in place. Both start as stubs and the setters never store null, so callers use them
// unchecked.
struct ControllersState {
    ControllerRecord records[CTRL_RECORDS];
    CtrlPadReader reader = noPad;
    CtrlFeedbackFn feedback = noFeedback;
};
ControllersState g_controllers;

// Each direction bit turned by the camera quadrant; quadrant 3 leaves them.
uint32_t rotate(uint32_t bits, uint32_t quadrant)
{
    // The column is the bit number of the direction. In quadrant 0 up becomes left and right
    // becomes up, a quarter turn; quadrant 1 is a half turn, and quadrant 2 the quarter turn the
    // other way.
    static constexpr uint8_t kTurn[3][4] = {
        {CTRLBIT_LEFT, CTRLBIT_RIGHT, CTRLBIT_UP, CTRLBIT_DOWN},   // up, down, right, left turn to these
        {CTRLBIT_DOWN, CTRLBIT_UP, CTRLBIT_LEFT, CTRLBIT_RIGHT},
        {CTRLBIT_RIGHT, CTRLBIT_LEFT, CTRLBIT_DOWN, CTRLBIT_UP},
    };
    if (quadrant >= 3)
        return bits & CTRLBIT_DIRECTIONS;
    uint32_t out = 0;
    for (int32_t i = 0; i < 4; i++)
        if (bits & (1u << i))
            out |= kTurn[quadrant][i];
    return out;
}

// x * y / 65536 rounded to nearest.
int32_t mulRound(int32_t x, int32_t y)
{
    return (int32_t)(((int64_t)x * y + 0x8000) >> 16);
}

// Headings run 1024 to a turn. The result lies in -511..512: 768 becomes -256, and 512 stays 512.
int32_t wrapHalf(int32_t h)
{
    h &= 1023;
    return h > 512 ? h - 1024 : h;
}

// An own goal takes precedence over the scorer and counts for the side its player is not on. With
// neither recorded the answer is false for both teams.
bool goalCountsFor(const MatchTeam *team)
{
    const MatchStateBlock *b = AI_getState();
    if (b->ownGoalPlayer)
        return b->ownGoalPlayer->team != team;
    return b->scorer && b->scorer->team == team;
}

// The stick in place of the digital directions.
void readStick(ControllerRecord *r, uint32_t *held)
{
    int32_t dx = kStickCentre - r->pad.stickX;
    int32_t dy = kStickCentre - r->pad.stickY;
    int32_t magnitude = 0, h = 0;
    if (dx || dy) {
        // The larger axis offset is the tilt, so a diagonal push is not stronger than a straight
        // one. A reading of 255 is 128 from centre and would give 66052, hence the clamp.
        int32_t m = std::abs(dx) > std::abs(dy) ? std::abs(dx) : std::abs(dy);
        magnitude = (int32_t)((int64_t)m * 65536 / 127);
        magnitude = magnitude > 65536 ? 65536 : magnitude;
        h = FIX_atan2(dx, dy);
    }
    r->stickX = r->stickZ = 0;
    r->stickMagnitude = 0;
    // Only the vector and magnitude are cleared inside the dead zone; both headings keep their
    // last values, so a reader must test stickMagnitude first, as CTRL_getStickVector does.
    if (magnitude <= kDeadZone)
        return;
    r->stickMagnitude = magnitude;
    r->stickHeading = (int16_t)(h - 256);
    // The shift brings the camera heading to 1024 units a turn. The held directions come from this
    // relative heading, while the raw ones below use the stick's own, with no camera in them.
    int32_t rel = wrapHalf(h - (CAM_getHeading() >> 6));
    r->stickRelHeading = (int16_t)rel;
    int32_t s = (int32_t)(((int64_t)magnitude * kStickReach) >> 16);
    int32_t sine = 0, cosine = 0;
    FIX_sincos(rel, &sine, &cosine);
    r->stickX = mulRound(sine, s);
    r->stickZ = mulRound(cosine, s);
    // Each axis is tested by itself against a reach of 80, so at full tilt a push about 4 degrees
    // off an axis already sets a second direction bit and reads as a diagonal.
    if (r->stickX > kStickEdge)
        *held |= CTRLBIT_UP;
    if (r->stickX < -kStickEdge)
        *held |= CTRLBIT_DOWN;
    if (r->stickZ > kStickEdge)
        *held |= CTRLBIT_LEFT;
    if (r->stickZ < -kStickEdge)
        *held |= CTRLBIT_RIGHT;
    // Raw directions go by angle. Up covers about 60 degrees to either side and left about 30 to
    // 150, so they overlap between 30 and 60: a straight direction gets a 60 degree sector, a
    // diagonal 30.
    int32_t w = wrapHalf(h);
    if (w > -171 && w < 171)
        r->raw |= CTRLBIT_UP;
    if (w < -341 || w > 341)
        r->raw |= CTRLBIT_DOWN;
    if (w > 85 && w < 427)
        r->raw |= CTRLBIT_LEFT;
    if (w > -427 && w < -85)
        r->raw |= CTRLBIT_RIGHT;
}

} // namespace

ControllerRecord *CTRL_getRecord(int32_t index)
{
    return &g_controllers.records[index < 0 || index >= CTRL_RECORDS ? 0 : index];
}

void CTRL_initAll()
{
    // This also clears the player pointers, so CTRL_pollAll passes over the records until they are
    // bound again. The number must be set afterwards: it picks both the pad and the gesture block.
    std::memset(g_controllers.records, 0, sizeof g_controllers.records);
    for (int32_t i = 0; i < CTRL_RECORDS; i++) {
        g_controllers.records[i].number = (uint32_t)i;
        CTRL_setButtonMap(&g_controllers.records[i], CTX_ON_BALL, 0);
    }
}

namespace {

// A user's run note and tactic change last their ticks.
void countDownOrders(MatchTeam *t, uint32_t ticks)
{
    // The counters are unsigned, so the comparison stops them at zero when a frame has more ticks
    // than are left. A runner whose countdown is zero is dropped on the next poll.
    t->runCountdown = t->runCountdown > ticks ? t->runCountdown - ticks : 0;
    if (t->runCountdown == 0)
        t->runner = nullptr;
    t->tacticCountdown = t->tacticCountdown > ticks ? t->tacticCountdown - ticks : 0;
}

} // namespace

void CTRL_pollAll()
{
    MatchStateBlock *b = AI_getState();
    // Cleared before the records are polled and set again by a poll that finds the button held, so
    // the request lasts no longer than the press.
    b->aiFlags &= ~AIFLAG_PAUSE;
    uint32_t ticks = AI_getFrameTicks();
    countDownOrders(MATCH_getTeam(0), ticks);
    countDownOrders(MATCH_getTeam(1), ticks);
    for (ControllerRecord &r : g_controllers.records)
        if (r.player)
            CTRL_pollRecord(&r, ticks);
}

void CTRL_pollRecord(ControllerRecord *r, uint32_t frameTicks)
{
    (void)frameTicks;
    g_controllers.reader((int32_t)r->number, &r->pad);
    r->analog = r->pad.analog != 0;
    // Packed as directions in bits 0..3, buttons from bit 4 and the camera quadrant from bit 16.
    // Only bits 4..13 go through the scheme's table.
    uint32_t raw = ((uint32_t)r->pad.quadrant << 16) | ((uint32_t)(r->pad.buttons & 0xFFF) << 4) |
                   (r->pad.directions & CTRLBIT_DIRECTIONS);
    const uint32_t *table = r->buttonTable ? r->buttonTable : CTRL_buttonTable(r->scheme);
    uint32_t cmd = CTRL_mapButtons(table, raw & 0x3FF0);
    uint32_t held;
    if (r->analog) {
        r->raw = cmd;
        held = cmd;
        readStick(r, &held);
    } else {
        // The digital path keeps the quadrant and the unturned directions in raw, and turns the
        // directions only for held.
        r->raw = cmd | (raw & ~0x3FF0u);
        held = rotate(r->raw & CTRLBIT_DIRECTIONS, (r->raw >> 16) & 3) | cmd;
        r->stickX = r->stickZ = 0;
        r->stickMagnitude = 0;
    }
    // held still has the previous poll's value here, so the gestures see a button one poll after
    // pressed reports it. Moving this below the assignment of held would change their timing. With
    // holdButtons set the bytes stay frozen.
    if (!r->pad.holdButtons)
        for (int32_t k = 0; k < CTRL_BUTTONS; k++)
            r->buttons[k] = (r->held & kByteBits[k]) != 0;
    MatchStateBlock *b = AI_getState();
    if ((held & CTRLBIT_PAUSE) && r->player) {
        const MatchTeam *t = r->player->team;
        // After a goal, if the other side has a user too, only a user of the team the goal counts
        // for may pause. Against a side without users either outcome allows it.
        bool contested = b->phase == PHASE_GOAL && t->opponent->userControllers > 0;
        if (!contested || goalCountsFor(t))
            b->aiFlags |= AIFLAG_PAUSE;
    }
    uint32_t before = r->held & CTRLBIT_COMMANDS;
    uint32_t now = held & CTRLBIT_COMMANDS;
    // Edges of the command bits alone; directions give none. From 0x140 to 0x60, pressed is 0x20
    // and released is 0x100.
    r->pressed = now & ~before;
    r->released = before & ~now;
    r->held = held;
    r->direction = kDirectionOf[r->held & CTRLBIT_DIRECTIONS];
    r->stepX = kStepX[r->direction];
    r->stepZ = kStepZ[r->direction];
    r->rawDirection = kDirectionOf[r->raw & CTRLBIT_DIRECTIONS];
    r->rawStepX = kStepX[r->rawDirection];
    r->rawStepZ = kStepZ[r->rawDirection];
    if (MatchPlayer *p = r->player) {
        CTRL_updateContext(p);
        // Tested again because the context update comes first: the gestures run only if the player
        // still belongs to this record.
        if (p->controller == r)
            CTRL_runGestures(CTRL_getContext(r), p);
    }
}

void CTRL_getStickVector(const ControllerRecord *r, int32_t length, int32_t *x, int32_t *z)
{
    *x = *z = 0;
    if (r->stickMagnitude == 0)
        return;
    int32_t m = (int32_t)(((int64_t)length * r->stickMagnitude) >> 16);
    int32_t s = 0, c = 0;
    FIX_sincos(r->stickHeading, &s, &c);
    *x = mulRound(m, s);
    *z = mulRound(m, c);
}

void CTRL_feedback(ControllerRecord *r, int32_t kind, int32_t heading, int32_t strength)
{
    // Adds back the quarter turn that readStick takes off stickHeading.
    if (r)
        g_controllers.feedback((int32_t)r->number, kind, wrapHalf(heading + 256), strength);
}

void CTRL_setPadReader(CtrlPadReader reader)
{
    if (reader)
        g_controllers.reader = reader;
}

void CTRL_setFeedback(CtrlFeedbackFn feedback)
{
    g_controllers.feedback = feedback ? feedback : noFeedback;
}

void CTRL_assignNth(int32_t n, MatchPlayer *player)
{
    MatchTeam *t = player->team;
    int32_t count = (int32_t)t->userControllers;
    if (count < 1)
        return;
    // Picks among the records bound to this team, in record order. With 2 users and n = 5, k is 1:
    // the first is passed over and the second gets the player. If that record already controls him
    // nothing changes.
    int32_t k = n % count;
    if (k < 0)
        k = 0;
    for (ControllerRecord &r : g_controllers.records) {
        if (!r.player || r.player->team != t)
            continue;
        if (k-- > 0)
            continue;
        if (r.player != player)
            TEAM_swapControl(r.player, player);
        return;
    }
}

void CTRL_assignNext(MatchPlayer *player)
{
    MatchTeam *t = player->team;
    if (t->userControllers < 1)
        return;
    // The turn moves on with each call, even when the chosen user already has the player, so
    // successive calls go round the team's users.
    CTRL_assignNth((int32_t)t->controllerTurn++, player);
}

void CTRL_autoSwitchAll()
{
    for (ControllerRecord &r : g_controllers.records) {
        MatchPlayer *p = r.player;
        if (!p)
            continue;
        MatchPlayer *nearest = TEAM_nearestToPoint(&MATCH_getBall()->pos, p->team, p->id, 1);
        if (nearest && nearest != p)
            TEAM_swapControl(p, nearest);
    }
}

void CTRL_resetTriggers(ControllerRecord *r)
{
    GESTURE_cancelAll(GESTURE_blockOf(r->number));
}

// held is left alone, so a button kept down through the reset is not reported as a new press on
// the next poll.
void CTRL_resetRecord(ControllerRecord *r)
{
    if (!r)
        return;
    CTRL_resetTriggers(r);
    r->pressed = r->released = 0;
}

// Drops the button's gesture without running its command. An unknown button gives trigger -1,
// which GESTURE_cancel ignores.
void CTRL_releaseButton(ControllerRecord *r, int32_t button)
{
    GESTURE_cancel(GESTURE_blockOf(r->number), GESTURE_triggerOf((uint32_t)button));
}

void CTRL_runGestures(int32_t context, MatchPlayer *player)
{
    ControllerRecord *r = player ? player->controller : nullptr;
    if (!r)
        return;
    ButtonGestureBlock *block = GESTURE_blockOf(r->number);
    // A negative context, such as CTX_NONE, drops the pending gestures instead of stepping them.
    if (context < 0) {
        GESTURE_cancelAll(block);
        return;
    }
    GESTURE_step(block, JOYPAD_bind, context, r->buttons, player, AI_getFrameTicks());
}
