// The scenario commands on players: placing and sending them, sprints,
// falls and knock-downs, impacts, interception, offside marks and the trace.
#include "tools/zant-match/playercommands.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/referee.h"
#include "game/match/player/impact.h"
#include "game/match/player/intercept.h"
#include "game/match/player/movement.h"
#include "game/match/player/offside.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/stats.h"
#include "game/match/tackle.h"
#include "game/match/team.h"
#include "game/motion/animactor.h"
#include "game/motion/animsteer.h"
#include "game/motion/animtable.h"

#include <cstdio>

namespace {

// Each entry gives a name, an argument count and a usage line. PCMD_check and PCMD_run index the
// argument vector without testing its length, so the count given here must be met before either is
// called. Both pick their work by comparing the name as text: a new command needs its entry here,
// its ranges in PCMD_check and its branch in PCMD_run.
const PlayerCommand kCommands[] = {
    {"place", 4, "place T S X Z"},   {"move", 4, "move T S X Z"},       {"goto", 4, "goto T S X Z"},
    {"sprint", 2, "sprint T S"},     {"fall", 3, "fall T S CODE"},      {"knock", 4, "knock T S ANIM HEADING"},
    {"down", 3, "down T S TICKS"},   {"impact", 5, "impact T S T2 S2 SEVERITY"},
    {"intercept", 2, "intercept T S"}, {"pass-from", 4, "pass-from T S X Z"}, {"trace", 2, "trace T S"},
    {"foul", 5, "foul T S T2 S2 KIND"}, {"tackle", 3, "tackle T S KIND"},
};

// Whole units, both ends included. The message in PCMD_check spells the number out, so the two
// change together.
constexpr int32_t kPitchReach = 4000;

struct Commands {
    // One flag for each player of both teams, team 0's slots first. Flags are only ever set one by
    // one; PCMD_reset clears them together.
    bool traced[MATCH_PLAYERS];
};
Commands g_cmd;

// Indexes straight into the team's players, so team and slot must have passed PCMD_check first.
MatchPlayer *playerOf(int32_t team, int32_t slot)
{
    return MATCH_getTeam((uint32_t)team)->players[slot];
}

// Turns a 16.16 fixed-point value into a decimal for printing: 98304 gives 1.5.
double units(int32_t v16)
{
    return v16 / 65536.0;
}

// The scenario's scripted run: no state handler runs for the player, so he
// stays where the scenario puts or sends him.
int32_t scripted(MatchPlayer *p, uint32_t argument, uint32_t state, PlayerHookOut *out)
{
    (void)p;
    (void)argument;
    (void)state;
    // Hands itself back as the hook on every call.
    out->hook = scripted;
    return 3;
}

// Any earlier hook is cleared first. Hook B is tried, and hook A is used only when B is refused.
void hold(MatchPlayer *p)
{
    PLAYER_clearHook(p);
    if (!PLAYER_setHookB(p, scripted, 0))
        PLAYER_setHookA(p, scripted, 0);
}

// The hold comes first for both kinds of run, so his state handler is already out of the way when
// the request is made.
void send(MatchPlayer *p, const GamePoint &to, bool asGoTo)
{
    hold(p);
    if (asGoTo)
        PLAYER_goTo(p, &to);
    else
        PLAYER_moveTo(p, &to);
}

void printPlayer(const char *what, MatchPlayer *p)
{
    const GamePoint *at = MATCH_getPlayerIntPosition(p);
    std::printf("  %s team %u slot %u at (%d, %d) state %u step %d\n", what, p->team->index, p->slot, at->x, at->z,
                p->state, (int32_t)p->stateStep);
}

// The one severity serves both players. The reactions start at 0, so they print as 0 if the call
// leaves them alone.
void impact(const std::vector<int32_t> &a)
{
    MatchPlayer *p = playerOf(a[0], a[1]), *q = playerOf(a[2], a[3]);
    int32_t ra = 0, rb = 0;
    int32_t played = PLAYER_resolveImpact(p, q, nullptr, nullptr, a[4], a[4], &ra, &rb);
    std::printf("  impact %s: %d and %d\n", played ? "played" : "none", ra, rb);
    printPlayer("first", p);
    printPlayer("second", q);
}

void intercept(MatchPlayer *p)
{
    const MatchBall *ball = MATCH_getBall();
    const PitchGeometry *pitch = PITCH_get();
    // A player without an actor has no sprint speed to read and is reckoned at speed 0.
    int32_t speed = p->actor ? ANIM_getSprintSpeed(p->actor) : 0;
    GamePoint meet;
    int32_t t = PLAYER_interceptTicks(MATCH_getPlayerIntPosition(p), speed, &ball->pos, ball->velocity.x,
                                      ball->velocity.z, pitch->halfWidth, pitch->halfLength, &meet);
    std::printf("  intercept at %.4f: %d ticks, point (%d, %d)\n", units(speed), t, meet.x, meet.z);
}

// No ball is kicked: the marks are set as for a pass to the point, then read back from the
// passer's own team. An amount of 0 means no mark.
void passFrom(MatchPlayer *p, const GamePoint &to)
{
    PLAYER_markOffsides(p, &to);
    MatchTeam *team = p->team;
    int32_t marked = 0;
    for (uint32_t i = 0; i < team->onPitch; i++) {
        MatchPlayer *q = team->players[i];
        if (!q->offsideAmount)
            continue;
        std::printf("  offside mark: slot %u, %d beyond, at (%d, %d)\n", q->slot, q->offsideAmount,
                    q->offsidePosition.x, q->offsidePosition.z);
        marked++;
    }
    if (!marked)
        std::printf("  no offside marks\n");
}

} // namespace

const PlayerCommand *PCMD_find(const std::string &name)
{
    for (const PlayerCommand &c : kCommands)
        if (name == c.name)
            return &c;
    return nullptr;
}

const char *PCMD_check(const std::string &name, const std::vector<int32_t> &a)
{
    // Tests the pair at i and i + 1, so one test serves both the acting player at 0 and the other
    // player at 2.
    auto player = [&](size_t i) { return (a[i] == 0 || a[i] == 1) && a[i + 1] >= 0 && a[i + 1] < MATCH_TEAM_PLAYERS; };
    auto point = [&](size_t i) {
        return a[i] >= -kPitchReach && a[i] <= kPitchReach && a[i + 1] >= -kPitchReach && a[i + 1] <= kPitchReach;
    };
    if (!player(0))
        return "a player is a team 0 or 1 and a slot from 0 to 10";
    // The name is compared before the values are read, here and below. A two-argument command such
    // as sprint has no a[2], and the short circuit keeps it from being touched.
    if ((name == "place" || name == "move" || name == "goto" || name == "pass-from") && !point(2))
        return "a point lies from -4000 to 4000 in x and z";
    if (name == "fall" && (a[2] < 1 || a[2] > 4))
        return "a fall code is from 1 to 4";
    if (name == "knock" && (a[2] < 0 || a[2] >= ANIM_TABLE_IDS || a[3] < -512 || a[3] > 511))
        return "an animation is from 0 to 524 and a heading from -512 to 511";
    if (name == "down" && (a[2] < 0 || a[2] > 3600))
        return "a player stays down from 0 to 3600 ticks";
    if (name == "impact" && (!player(2) || a[4] < 0 || a[4] > 3))
        return "an impact is between two players with a reaction from 0 to 3";
    if (name == "tackle" && (a[2] < 0 || a[2] > 3))
        return "a challenge is of kind 0 to 3";
    // Requiring different teams also rules out a player fouling himself. An impact has no such
    // rule and may be between team-mates.
    if (name == "foul" && (!player(2) || a[0] == a[2] || a[4] < 0 || a[4] > (int32_t)REFINCIDENT_CHARGE_BEHIND))
        return "a foul is on an opponent, of an incident kind from 0 to 6";
    return nullptr;
}

void PCMD_run(const std::string &name, const std::vector<int32_t> &a)
{
    MatchPlayer *p = playerOf(a[0], a[1]);
    std::printf("tick %u: %s", AI_getTickCount(), name.c_str());
    for (int32_t v : a)
        std::printf(" %d", v);
    std::printf("\n");
    // Filled for any command with four or more arguments, but a point only for place, move, goto
    // and pass-from. For knock it holds the animation and heading, and goes unused.
    GamePoint to = a.size() >= 4 ? GamePoint{a[2], 0, a[3]} : GamePoint{};
    if (name == "place") {
        PLAYER_place(p, &to, PLACE_HOLD);
        hold(p);
    } else if (name == "move" || name == "goto") {
        send(p, to, name == "goto");
    } else if (name == "sprint") {
        // Without an actor nothing is set, and only the closing line is printed.
        if (p->actor)
            PLAYER_setRunSpeed(p, ANIM_getSprintSpeed(p->actor));
    } else if (name == "fall") {
        PLAYER_fall((uint32_t)a[2], p, 0);
    } else if (name == "knock") {
        // A negative heading wraps in the cast but keeps its bits: -512 is passed as 0xFFFFFE00.
        PLAYER_setState(p, PS_KNOCKED_ANIM, 1, 0, (uint32_t)a[2], (uint32_t)a[3]);
    } else if (name == "down") {
        PLAYER_setState(p, PS_KNOCKED_DOWN, 0, 0, (uint32_t)a[2], 0);
    } else if (name == "impact") {
        impact(a);
        // Both players are already printed, so the closing line is skipped.
        return;
    } else if (name == "foul") {
        // As a challenge that caught its victim tells the referee.
        MatchPlayer *victim = playerOf(a[2], a[3]);
        // The incident is recorded at the victim's position before the decision is asked for, and
        // the decision names the victim's team.
        REF_recordIncident((uint32_t)a[4], p, victim, MATCH_getPlayerIntPosition(victim), 1, 0);
        REF_decide(REFDECISION_FOUL, victim->team->index);
    } else if (name == "tackle") {
        // The challenge the match itself would start: it may be refused. A
        // placed player is let go, so that the challenge state runs.
        PLAYER_clearHook(p);
        std::printf("  challenge %s\n", TACKLE_try(p, (uint32_t)a[2]) ? "started" : "refused");
    } else if (name == "intercept") {
        intercept(p);
        return;
    } else if (name == "pass-from") {
        passFrom(p, to);
        return;
    } else if (name == "trace") {
        g_cmd.traced[MATCH_playerIndex(p)] = true;
    }
    // Printed straight after the command with no tick played between, so a player just sent off on
    // a run has yet to cover the ground.
    printPlayer("now", p);
}

void PCMD_traceTick()
{
    for (int32_t n = 0; n < MATCH_PLAYERS; n++) {
        if (!g_cmd.traced[n])
            continue;
        MatchPlayer *p = MATCH_getPlayer((uint32_t)n);
        const GamePoint *at = MATCH_getPlayerIntPosition(p);
        // A player without an actor is traced with both speeds 0, and one without a profile with
        // stamina 0.
        int32_t wanted = p->actor ? ANIM_getSpeed(p->actor) : 0, moving = p->actor ? ANIM_getMoveSpeed(p->actor) : 0;
        std::printf("trace %u: team %u slot %u at (%d, %d) state %u step %d wanted %.4f moving %.4f fatigue %d "
                    "stamina %u flags %08x\n",
                    AI_getTickCount(), p->team->index, p->slot, at->x, at->z, p->state, (int32_t)p->stateStep,
                    units(wanted), units(moving), p->sprintFatigue, p->profile ? p->profile->stamina : 0u, p->flags);
    }
}

// Nothing is checked here: team must be 0 or 1 and slot below MATCH_TEAM_PLAYERS, or the write
// leaves the array.
void PCMD_trace(uint32_t team, uint32_t slot)
{
    // This index must agree with MATCH_playerIndex, which the trace command uses for the same
    // flags. With eleven to a team, team 1 slot 3 is 14.
    g_cmd.traced[team * MATCH_TEAM_PLAYERS + slot] = true;
}

// This also drops players marked through PCMD_trace, so a reset has to come before those calls.
void PCMD_reset()
{
    g_cmd = Commands{};
}
