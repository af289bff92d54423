// zant-match's user-control scenario commands and the trace of the joypad
// commands users run.
#include "tools/zant-match/usercommands.h"

#include "game/match/ai.h"
#include "game/match/aiming.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/event.h"
#include "game/match/control/joypad.h"
#include "game/match/controllers.h"
#include "game/match/pitch.h"
#include "game/match/player/kicktarget.h"
#include "game/match/player/keeper.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/match/referee.h"
#include "game/match/team.h"
#include "game/match/teamai.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr UserCommand kCommands[] = {
    {"control", "control T S"},
    {"corner", "corner T S"},
    {"hands", "hands T S"},
    {"throwin", "throwin T S"},
};

constexpr uint32_t PHASE_CORNER = 2;

// The slot of the team's first user-controlled player, -1 for none.
int32_t userSlot(const MatchTeam *t)
{
    for (uint32_t i = 0; i < t->onPitch; i++)
        if (t->players[i]->controller)
            return (int32_t)i;
    return -1;
}

// A user's kick: how fast the ball leaves (16.16 a tick, along the ground).
int32_t onKick(uint32_t id, void *payload)
{
    (void)id;
    int32_t number = 0;
    std::memcpy(&number, payload, sizeof number);
    MatchPlayer *p = MATCH_getPlayer((uint32_t)number);
    GamePoint v{};
    if (!p || !p->controller || !BALL_velocityIn(1, 1, &v))
        return 0;
    std::printf("tick %u: kick by team %u slot %u leaves at %d\n", AI_getTickCount(), p->team->index, p->slot,
                FX_octDistance(v.x, v.z));
    return 0;
}

bool g_listening = false;

void printCommand(int32_t command, MatchPlayer *p)
{
    if (!g_listening)
        g_listening = EVENT_register(72, EVENT_findIdInfo(72)->size, onKick) != 0;
    bool request = PLAYER_hasKickRequest(p);
    std::printf("tick %u: command %d by team %u slot %u: state %u, request %d, kick kind %d, meter %d, trap %u, "
                "speed %d, user at slot %d\n",
                AI_getTickCount(), command, p->team->index, p->slot, p->state, request ? 1 : 0,
                request ? CMD_lastKickKind() : -1, CTRL_getPowerBar(p->team->index), TEAMAI_trapState(p->team),
                PLAYER_getSpeed(p), userSlot(p->team));
}

constexpr uint32_t kCornerTaker = 387;

void corner(MatchPlayer *p)
{
    const PitchGeometry *g = PITCH_get();
    GamePoint attacked{1, 0, p->team->side == 0 ? g->halfLength : -g->halfLength};
    GamePoint spot{};
    PITCH_cornerSpot(&attacked, &spot);
    MatchBall *ball = MATCH_getBall();
    if (ball->owner)
        BALL_release(ball->owner);
    GamePoint stand{spot.x + 24, 0, spot.z};
    PLAYER_place(p, &stand, 0);
    BALL_setPosition(&spot, 0, 0);
    AI_setPhase(PHASE_CORNER, p->team->index);
    // The scenario's player takes it: the taker team AI named stands down.
    for (uint32_t i = 0; i < p->team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *mate = p->team->players[i];
        if (mate != p && mate->state == kCornerTaker)
            PLAYER_setDefaultState(mate);
    }
    CTRL_assignNth(0, p);
    AIM_beginReceiverAim(p);
    const MatchPlayer *r = KICK_getSetPieceReceiver();
    std::printf("  corner at (%d, %d), receiver slot %d\n", spot.x, spot.z, r ? (int32_t)r->slot : -1);
}

// The player takes the ball in his hands where he stands, as after a catch,
// and the user takes him: a goalkeeper holding the ball waits for his user.
void hands(MatchPlayer *p)
{
    PLAYER_clearHook(p); // the scenario's placing lets go of him
    MatchBall *ball = MATCH_getBall();
    if (ball->owner)
        BALL_release(ball->owner);
    GamePoint at = *MATCH_getPlayerIntPosition(p);
    at.y = 0;
    BALL_setPosition(&at, 0, 0);
    BALL_take(p, 1);
    ball->handHolder = p;
    CTRL_assignNth(0, p);
    PLAYER_setState(p, PS_KEEPER_HOLD, 1, 1, 0, 0);
    std::printf("  in his hands at (%d, %d)%s\n", at.x, at.z, p->controller ? ", under the user's control" : "");
}


// The ball goes out over the touchline beside the player, off the other
// team: the throw-in is his team's, taken as the match takes every throw-in.
void throwIn(MatchPlayer *p)
{
    MatchBall *ball = MATCH_getBall();
    if (ball->owner)
        BALL_release(ball->owner);
    const GamePoint *at = MATCH_getPlayerIntPosition(p);
    int32_t w = PITCH_get()->halfWidth;
    ball->outPoint = {at->x < 0 ? -w : w, 0, at->z};
    REF_decide(REFDECISION_THROW_IN, p->team->index);
    std::printf("  out of play at (%d, %d)\n", ball->outPoint.x, ball->outPoint.z);
}

} // namespace

const UserCommand *UCMD_find(const std::string &name)
{
    for (const UserCommand &c : kCommands)
        if (name == c.name)
            return &c;
    return nullptr;
}

const char *UCMD_check(const std::string &name, const std::vector<int32_t> &a)
{
    (void)name;
    if (a[0] != 0 && a[0] != 1)
        return "a team is 0 or 1";
    if (a[1] < 0 || a[1] >= MATCH_TEAM_PLAYERS)
        return "a slot is from 0 to 10";
    return nullptr;
}

void UCMD_run(const std::string &name, const std::vector<int32_t> &a)
{
    MatchPlayer *p = MATCH_getTeam((uint32_t)a[0])->players[a[1]];
    std::printf("tick %u: %s %d %d\n", AI_getTickCount(), name.c_str(), a[0], a[1]);
    if (name == "control") {
        CTRL_assignNth(0, p);
        std::printf("  %s\n", p->controller ? "under the user's control" : "no user controls his team");
    } else if (name == "hands") {
        hands(p);
    } else if (name == "throwin") {
        throwIn(p);
    } else {
        corner(p);
    }
}

void UCMD_trace(bool on)
{
    g_listening = false;
    JOYPAD_setTap(on ? printCommand : nullptr);
}

void UCMD_print(uint32_t id, const void *payload)
{
    int32_t number = -1;
    if (payload)
        std::memcpy(&number, payload, sizeof number);
    MatchPlayer *p = number >= 0 ? MATCH_getPlayer((uint32_t)number) : nullptr;
    if (!p)
        return;
    if (id == 79 && p->controller) {
        // A user's throw-in as it goes: where it is aimed, where his cursor was.
        const GamePoint &ball = MATCH_getBall()->pos;
        const GameDeltaHeading &v = p->kickRequest.vector;
        GamePoint c = AIM_cursor();
        std::printf("tick %u: throw-in by team %u slot %u toward (%d, %d), %d long, cursor at (%d, %d)\n",
                    AI_getTickCount(), p->team->index, p->slot, ball.x + v.dx, ball.z + v.dz, v.distance, c.x, c.z);
    } else if (id == 72 && p->team) {
        // A penalty kicked at a user's goalkeeper: the zone he chose to dive to.
        MatchPlayer *k = p->team->opponent->goalkeeper;
        if (k && k->controller && k->state == PS_KEEPER_PENALTY)
            std::printf("tick %u: penalty kicked, the user's goalkeeper (team %u) dives to zone %d\n",
                        AI_getTickCount(), k->team->index, KEEPER_getReadState(k->team->index)->chosenZone);
    }
}
