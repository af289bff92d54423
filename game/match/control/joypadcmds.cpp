// The joypad command table: each row a small rule for the controller's
// bound player, with the flags that let a caller wait while his actor starts
// an animation. Rows no context binds and nobody calls do nothing.
#include "game/match/control/joypad.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/aiming.h"
#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/player/decide.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/kicktarget.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/practice.h"
#include "game/match/settings.h"
#include "game/match/setplay.h"
#include "game/match/tackle.h"
#include "game/match/team.h"
#include "game/match/team/lineup.h"
#include "game/match/teamai.h"
#include "game/match/trap.h"
#include "game/motion/anim.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kCrossFactor = 58982;
constexpr int32_t kTacticTicks = 120;
// Possession shorter than this, just won from the opponents, holds back cmd2 away from the penalty
// areas.
constexpr int32_t kSlowPossession = 30;
constexpr int32_t kRecentKick = 10;
constexpr int32_t kScoopHeight = 16;
// cmd37 wraps round at this number, so set 2 is followed by set 0.
constexpr uint32_t kTacticSets = 3;

uint32_t phase()
{
    return AI_getState()->phase;
}

bool shootout()
{
    return AI_getState()->periodKind == PERIODKIND_SHOOTOUT;
}

uint32_t matchType()
{
    return (uint32_t)SETTINGS_getMatchType(SETTINGS_get());
}

bool owns(const MatchPlayer *p)
{
    return MATCH_getBall()->owner == p;
}

// False while the ball is in play, whoever KICK_getSetPieceReceiver names.
bool setPieceReceiver(const MatchPlayer *p)
{
    return phase() != PHASE_IN_PLAY && KICK_getSetPieceReceiver() == p;
}

// A ball his team kicked in the last few ticks is left to run.
bool ownRecentKick(const MatchPlayer *p)
{
    const MatchBall *ball = MATCH_getBall();
    // lastKicker is tested before its team is read, since a loose ball may have none.
    return !ball->owner && ball->lastKicker && ball->lastKicker->team == p->team && ball->ticksPlayed < kRecentKick;
}

// Stores the number of the user who gave the order; a player without a controller stores 0.
void orderedBy(MatchPlayer *p)
{
    p->team->orderingController = p->controller ? p->controller->number : 0;
}

// Fills the table's idle numbers. JOYPAD_commandOf leaves it out because one handler shared by
// many rows cannot name a single command.
void none(MatchPlayer *, int32_t) {}

// Kick kind 20 in the shooting area and 4 elsewhere. The cross factor is set first, and stays set
// even if CMD_kick then refuses.
void cmd0(MatchPlayer *p, int32_t)
{
    p->crossFactor = kCrossFactor;
    CMD_kick(p, CTRL_inShootingArea(p) ? 20 : 4);
}

void cmd1(MatchPlayer *p, int32_t)
{
    CMD_kick(p, 5);
}

// Kind 6 in the forward half, 19 in the player's own.
void cmd2(MatchPlayer *p, int32_t)
{
    const MatchBall *ball = MATCH_getBall();
    const MatchStateBlock *b = AI_getState();
    bool theirs = ball->prevOwner && ball->prevOwner->team != p->team;
    // The absolute z makes both ends alike: once the ball is within 320 of either penalty line, or
    // beyond it, the kick goes through however recently it was won.
    if (theirs && std::abs(ball->pos.z) < PITCH_get()->penaltyLine - 320 && b->possessionTicks < kSlowPossession)
        return;
    CMD_kick(p, CMD_inForwardHalf(p) ? 6 : 19);
}

// Reads the sprint tap, calls off the team's run and applies the speed. The pass receiver is
// dropped together with a runner, but is kept if no run was noted.
void cmd3(MatchPlayer *p, int32_t)
{
    if (!(p->flags & PFLAG_INTERRUPTIBLE))
        return;
    int32_t speed = CTRL_sprintTap(p);
    MatchTeam *t = p->team;
    t->runCountdown = 0;
    if (t->runner) {
        t->runner = nullptr;
        t->passReceiver = nullptr;
    }
    PLAYER_setRunSpeed(p, speed);
}

void cmd7(MatchPlayer *p, int32_t)
{
    const MatchBall *ball = MATCH_getBall();
    MatchTeam *t = p->team;
    // A goalkeeper in his own area, with the ball below 16 and in nobody's hands, enters state 519
    // instead of kicking. If one condition fails, the press is an ordinary kick of kind 8.
    if (p->position == 0 && PITCH_inOwnPenaltyArea(t->side, MATCH_getPlayerIntPosition(p)) && t->flags == 0 &&
        !KEEPER_getFlag1(t) && ball->pos.y < kScoopHeight && !ball->handHolder) {
        PLAYER_setState(p, 519, 0, 0, 0, 0);
        return;
    }
    CMD_kick(p, 8);
}

// cmd9, cmd10 and cmd11 are the same ball call with kick kinds 13, 14 and 15 and run kinds 4, 5
// and 6; the run is used when the ball is out of reach.
void cmd9(MatchPlayer *p, int32_t)
{
    CMD_ballCall(p, 13, 4, true);
}

void cmd10(MatchPlayer *p, int32_t)
{
    // While a goalkeeper holds the ball this button switches player, and the ball call is made
    // only if the switch did not apply.
    if (!CMD_keeperSwitch(p))
        CMD_ballCall(p, 14, 5, true);
}

void cmd11(MatchPlayer *p, int32_t)
{
    CMD_ballCall(p, 15, 6, true);
}

// The ball owner and the set-piece receiver keep their user; for others control moves on.
void cmd12(MatchPlayer *p, int32_t)
{
    if (owns(p) || setPieceReceiver(p))
        return;
    PLAYER_switchControl(p, 1);
}

// The call for a ball in the air changes both kinds in the shooting area: kick 11 with run 20,
// against kick 10 with run 4.
void cmd14(MatchPlayer *p, int32_t)
{
    if (CTRL_inShootingArea(p))
        CMD_meetCall(p, 11, 20);
    else
        CMD_meetCall(p, 10, 4);
}

void cmd15(MatchPlayer *p, int32_t)
{
    if (!CMD_keeperSwitch(p))
        CMD_meetCall(p, 9, 5);
}

void cmd16(MatchPlayer *p, int32_t)
{
    MatchPlayer *chaser = p->team->opponent->chaser;
    // If the opposing chaser is about to play first time in the forward third, the call is for the
    // ball itself. Its note argument is false, so the run kind 0 goes unused and an unreachable
    // ball causes no run.
    if (CMD_inForwardThird(p) && chaser && chaser->state == PS_FIRST_TIME)
        CMD_ballCall(p, 18, 0, false);
    else
        CMD_meetCall(p, 12, 6);
}

// This row and the next two differ just in the kind handed to TACKLE_try: 1, 0 and 2.
void cmd17(MatchPlayer *p, int32_t)
{
    TACKLE_try(p, 1);
}

void cmd18(MatchPlayer *p, int32_t)
{
    TACKLE_try(p, 0);
}

void cmd19(MatchPlayer *p, int32_t)
{
    TACKLE_try(p, 2);
}

// Makes the same choice between 20 and 4 as cmd0, but as a run call, and sets the cross factor for
// it.
void cmd21(MatchPlayer *p, int32_t)
{
    p->crossFactor = kCrossFactor;
    CMD_callRun(p, CTRL_inShootingArea(p) ? 20 : 4);
}

// Either a run call or a change of player. Unless p is the restart taker, a loose ball or one he
// owns asks for a run of kind 5; a ball owned by another player switches control. A restart taker
// who owns the ball does nothing.
void cmd22(MatchPlayer *p, int32_t)
{
    const MatchBall *ball = MATCH_getBall();
    bool taker = AI_getState()->restartTaker == p;
    if (!taker) {
        if (!ball->owner) {
            // Straight after his own team's kick the press is swallowed: no run is called and
            // control does not move.
            if (!ownRecentKick(p))
                CMD_callRun(p, 5);
            return;
        }
        if (owns(p)) {
            CMD_callRun(p, 5);
            return;
        }
    } else if (owns(p)) {
        return;
    }
    if (setPieceReceiver(p))
        return;
    PLAYER_switchControl(p, 1);
}

void cmd23(MatchPlayer *p, int32_t)
{
    CMD_callRun(p, 6);
}

// A run of kind 8, held back just after his team's kick so that the ball is left to travel.
void cmd26(MatchPlayer *p, int32_t)
{
    if (!ownRecentKick(p))
        CMD_callRun(p, 8);
}

// CMD_specialMove takes the first number for side 1 and the second for side 0. The next two rows
// follow the same pattern; cmd36 lists its higher number first.
void cmd32(MatchPlayer *p, int32_t)
{
    CMD_specialMove(p, 85, 86);
}

void cmd33(MatchPlayer *p, int32_t)
{
    CMD_specialMove(p, 87, 88);
}

void cmd34(MatchPlayer *p, int32_t)
{
    CMD_specialMove(p, 89, 90);
}

// Applies the same refusals as CMD_specialMove, for a starting animation or an injury, but needs
// no choice of side.
void cmd35(MatchPlayer *p, int32_t)
{
    if (!(p->actor && ANIM_isStarting(p->actor)) && !PLAYER_isInjured(p))
        DECIDE_flick(p);
}

void cmd36(MatchPlayer *p, int32_t)
{
    CMD_specialMove(p, 511, 510);
}

// Steps to the next tactic set and starts the countdown of 120 ticks. Match types 1 and 3 and a
// shootout ignore the button.
void cmd37(MatchPlayer *p, int32_t)
{
    uint32_t type = matchType();
    if (type == 1 || type == 3 || shootout())
        return;
    MatchTeam *t = p->team;
    t->tacticCountdown = kTacticTicks;
    LINEUP_selectTacticSet(t, (t->sheet[SHEET_ACTIVE_SET] + 1) % kTacticSets);
}

// A toggle: trap state 1 is cancelled, and other states start the trap. The ordering controller is
// recorded in both cases.
void cmd38(MatchPlayer *p, int32_t)
{
    if (phase() != PHASE_IN_PLAY || shootout())
        return;
    MatchTeam *t = p->team;
    if (TEAMAI_trapState(t) == 1)
        TEAMAI_cancelOffsideTrap(t);
    else
        TRAP_start(t);
    orderedBy(p);
}

void cmd39(MatchPlayer *p, int32_t)
{
    if (phase() != PHASE_IN_PLAY || shootout() || MATCH_getBall()->handHolder)
        return;
    MatchTeam *t = p->team;
    // State 4 is cancelled only when no opponent is singled out. With one set, the press is
    // started again with target 0, so it takes a further press to call it off.
    if (TEAMAI_trapState(t) == 4 && !t->pressedOpponent)
        TEAMAI_cancelOffsideTrap(t);
    else
        TRAP_startPress(t, 0);
    orderedBy(p);
}

// The goalkeeper's buttons while he holds the ball: the code is both the
// restart's kick code the aim reads and the command his hold acts on
// (13 throw, 4 kick, 11 drop the ball and dribble).
void keeperCommand(uint32_t code)
{
    AIM_setRestartKickCode((int32_t)code);
    AI_getState()->keeperCommand = code;
}

void cmd40(MatchPlayer *, int32_t)
{
    keeperCommand(13);
}

void cmd42(MatchPlayer *, int32_t)
{
    keeperCommand(4);
}

void cmd46(MatchPlayer *, int32_t)
{
    keeperCommand(11);
}

// Fires the aimed kick for the ball owner. Receiver mode builds the launch from the team's power
// bar; cursor mode kicks towards the cursor, as CMD_passToRunner does in phase 1 but without the
// added 160.
void cmd47(MatchPlayer *p, int32_t)
{
    if (!owns(p) || !AIM_isEnabled())
        return;
    const MatchBall *ball = MATCH_getBall();
    if (AIM_mode() == AIM_MODE_RECEIVER) {
        GameDeltaHeading launch{};
        int32_t peak = 0, curl = 0;
        SETPLAY_aimKick(p, CTRL_getPowerBar(p->team->index), &launch, &peak, &curl, 0);
        PLAYER_planKick(p, &launch, KICKOP_TOWARD, 0, nullptr, peak, 0, curl, KICKCLASS_LOFTED, KICKSTYLE_LOFTED);
    } else if (AIM_mode() == AIM_MODE_CURSOR) {
        GamePoint cursor = AIM_cursor();
        GameDelta d{};
        FX_deltaOct(&ball->pos, &cursor, &d);
        GameDeltaHeading v{d.distance, d.dx, d.dz, FIX_atan2(d.dx, d.dz)};
        // A cursor 3000 away is cut to 1600, which gives a height of 200 + 25 + 76 = 301; a very
        // near one is raised to 192.
        int32_t length = std::clamp(v.distance, 192, 1600);
        CMD_setLength(&v, length);
        PLAYER_requestKick(&p->kickRequest, &v, nullptr, length / 8 + length / 64 + 76, -1, 1, KICKCLASS_KICKOFF,
                           KICKSTYLE_FIXED_161);
    } else {
        // In other aim modes nothing is kicked, and the aim stays on because the line that ends it
        // is skipped.
        return;
    }
    AIM_setEnabled(0);
}

// Clears the restart kick code along with the aim, so the code set by keeperCommand does not
// linger.
void cmd49(MatchPlayer *, int32_t)
{
    AIM_setRestartKickCode(0);
    AIM_setEnabled(0);
}

// Hands p's role to the next outfield player: p returns to his default state, event 78 names both
// players, new one first, and the successor enters state 389. At least three players must be on
// the pitch.
void cmd50(MatchPlayer *p, int32_t)
{
    if (matchType() == 1 && PRACT_getState() == 3)
        return;
    MatchTeam *t = p->team;
    const MatchStateBlock *b = AI_getState();
    if (b->savedPhase != 4 || t->onPitch < 3 || b->phase == 6)
        return;
    MatchPlayer *next = TEAMAI_nextOutfield(p);
    if (!next)
        return;
    // Read before p's state is reset, so that the successor receives the argument p was holding.
    uint32_t arg = p->stateArg;
    PLAYER_setDefaultState(p);
    int32_t payload[6] = {MATCH_playerIndex(next), MATCH_playerIndex(p)};
    EVENT_raise(78, payload);
    PLAYER_setState(next, 389, 0, 0, arg, 0);
}

void cmd51(MatchPlayer *p, int32_t)
{
    if (AIM_isEnabled())
        SETPLAY_postRunUp(p);
}

void cmd52(MatchPlayer *p, int32_t)
{
    uint32_t type = matchType();
    // Match type 1 is allowed when practice has its set-play option on; type 3 and shootouts are
    // refused outright.
    if ((type == 1 && !PRACT_setPlayOption()) || type == 3 || shootout())
        return;
    const MatchStateBlock *b = AI_getState();
    uint32_t ph = b->phase;
    // Only the attacking team's chaser may change the choice, and only in phases 5, 2 and 1.
    if (b->attackingTeam == p->team->index && (ph == 5 || ph == 2 || ph == 1) && p->team->chaser == p)
        SETPLAY_cycleChoice(p->team);
}

// cmd53 to cmd55 pass to the runners in set-play slots 0, 1 and 2; an empty slot does nothing.
void cmd53(MatchPlayer *p, int32_t)
{
    CMD_passToRunner(p, 0);
}

void cmd54(MatchPlayer *p, int32_t)
{
    CMD_passToRunner(p, 1);
}

void cmd55(MatchPlayer *p, int32_t)
{
    CMD_passToRunner(p, 2);
}

// Shared by cmd56 to cmd58 with targets 1 to 3, while cmd39 uses target 0. Unlike cmd39 it does
// not toggle: pressing again starts the press again.
void press(MatchPlayer *p, uint32_t target)
{
    uint32_t ph = phase();
    if (ph != 5 && ph != 3 && ph != 1 && ph != 2)
        return;
    TRAP_startPress(p->team, target);
    orderedBy(p);
}

void cmd56(MatchPlayer *p, int32_t)
{
    press(p, 1);
}

void cmd57(MatchPlayer *p, int32_t)
{
    press(p, 2);
}

void cmd58(MatchPlayer *p, int32_t)
{
    press(p, 3);
}

// A row's position is its command number, so rows must not be moved or removed; an idle number
// keeps its place with none. The second value is the flag word that JOYPAD_runDirect tests against
// JOYFLAG_WAIT.
constexpr JoypadRow kRows[JOYPAD_COMMANDS] = {
    {cmd0, 3},  {cmd1, 3},  {cmd2, 3},  {cmd3, 1},  {none, 1},  {none, 1},  {none, 1},  {cmd7, 3},
    {none, 1},  {cmd9, 1},  {cmd10, 1}, {cmd11, 1}, {cmd12, 1}, {none, 1},  {cmd14, 1}, {cmd15, 1},
    {cmd16, 1}, {cmd17, 3}, {cmd18, 3}, {cmd19, 3}, {none, 1},  {cmd21, 1}, {cmd22, 1}, {cmd23, 1},
    {none, 1},  {none, 1},  {cmd26, 1}, {none, 1},  {none, 1},  {none, 1},  {none, 1},  {none, 1},
    {cmd32, 2}, {cmd33, 2}, {cmd34, 2}, {cmd35, 2}, {cmd36, 2}, {cmd37, 1}, {cmd38, 1}, {cmd39, 1},
    {cmd40, 3}, {none, 1},  {cmd42, 3}, {none, 1},  {none, 1},  {none, 1},  {cmd46, 3}, {cmd47, 3},
    {none, 1},  {cmd49, 3}, {cmd50, 1}, {cmd51, 3}, {cmd52, 1}, {cmd53, 1}, {cmd54, 1}, {cmd55, 1},
    {cmd56, 1}, {cmd57, 1}, {cmd58, 1},
};

JoypadTap g_tap = nullptr;

} // namespace

// Searches the table for the handler and returns the first match. The result is -1 for none and
// for a handler that is not in the table.
int32_t JOYPAD_commandOf(JoypadCommand handler)
{
    for (int32_t n = 0; n < JOYPAD_COMMANDS; n++)
        if (kRows[n].handler == handler && handler != none)
            return n;
    return -1;
}

// The tap is told after the handler has run, so it sees the player already changed, and it
// receives -1 for a handler without a number. The player is not checked for null here.
void JOYPAD_run(JoypadCommand handler, MatchPlayer *player)
{
    if (!handler)
        return;
    handler(player, 0);
    if (g_tap)
        g_tap(JOYPAD_commandOf(handler), player);
}

void JOYPAD_setTap(JoypadTap tap)
{
    g_tap = tap;
}

// Null outside 0 to JOYPAD_COMMANDS - 1, which JOYPAD_runDirect relies on as its range check.
const JoypadRow *JOYPAD_row(int32_t command)
{
    return command >= 0 && command < JOYPAD_COMMANDS ? &kRows[command] : nullptr;
}

void JOYPAD_runDirect(int32_t command, MatchPlayer *player)
{
    const JoypadRow *row = JOYPAD_row(command);
    if (!row || !player)
        return;
    // The comparison asks for the complete wait mask, not just an overlap. Such a command is
    // dropped during a starting animation and is not queued, so the caller has to try again.
    if ((row->flags & JOYFLAG_WAIT) == JOYFLAG_WAIT && player->actor && ANIM_isStarting(player->actor))
        return;
    JOYPAD_run(row->handler, player);
}
