// The play log: a pass is a kick with a receiver, settled by the next player
// to take the ball (his team-mate completes it, an opponent wins it) or by
// the ball leaving play; a shot is a kick of the shot or volley class. Goals
// show in the score, outs in the ball's out point, both read between frames;
// a corner is counted when its restart begins. Shots on target are the match
// statistics' own count (goals and saves), not counted here.
#include "tools/zant-match/playlog.h"

#include "engine/mem/byteorder.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/playerstate.h"
#include "game/match/referee.h"
#include "game/match/stats.h"
#include "game/match/team.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint32_t kEventTake = 51;
constexpr uint32_t kEventKick = 72;
constexpr uint32_t kEventKeeperHolds = 136, kEventKeeperReleases = 75;
constexpr int32_t kVolleyClass = 15;
constexpr uint32_t kNobody = 2;
constexpr uint32_t kWalkOnFrames = 600;
constexpr uint32_t kRestartWaitStep = 4; // the restart step's wait for the held players

struct PlayLog {
    bool print;
    PlayCounts counts[2];
    uint32_t possession; // the team last on the ball (through stoppages), 2 none yet
    const MatchPlayer *passer;
    const MatchPlayer *receiver;
    uint32_t goals;
    GamePoint outPoint;
    uint32_t period, periodFrames;
    int32_t farthestOutside;
    uint32_t phase;
    uint32_t restartsTimedOut;
    bool timingOut; // the restart under way is counted
};
PlayLog g_log;

int32_t word(const void *payload, int32_t index)
{
    return (int32_t)MEM_getle(static_cast<const uint8_t *>(payload) + 4 * index, 4);
}

void line(const char *text, const MatchPlayer *p)
{
    if (!g_log.print)
        return;
    std::printf("tick %u: %s", AI_getTickCount(), text);
    if (p)
        std::printf(" team %u slot %u", p->team->index, p->slot);
}

void settlePass(const MatchPlayer *taker, const char *why)
{
    const MatchPlayer *passer = g_log.passer;
    if (!passer)
        return;
    g_log.passer = nullptr;
    bool completed = taker && taker != passer && taker->team == passer->team;
    if (completed) {
        g_log.counts[passer->team->index].passesCompleted++;
        if (taker == g_log.receiver)
            g_log.counts[passer->team->index].passesReceived++;
    }
    line("pass from", passer);
    if (g_log.print) {
        if (g_log.receiver)
            std::printf(" for slot %u", g_log.receiver->slot);
        if (completed)
            std::printf(": completed, slot %u has it\n", taker->slot);
        else if (taker)
            std::printf(": lost, team %u slot %u has it\n", taker->team->index, taker->slot);
        else
            std::printf(": lost, %s\n", why);
    }
}

void taken(const MatchPlayer *p)
{
    settlePass(p, nullptr);
    uint32_t team = p->team->index;
    if (team == g_log.possession)
        return;
    if (g_log.possession != kNobody)
        g_log.counts[team].possessionChanges++;
    g_log.possession = team;
    line("possession to", p);
    if (g_log.print)
        std::printf("\n");
}

void kicked(const MatchPlayer *p, int32_t kickClass)
{
    settlePass(nullptr, "kicked on before anyone took it");
    PlayCounts &c = g_log.counts[p->team->index];
    if (kickClass == KICKCLASS_SHOT || kickClass == kVolleyClass) {
        c.shots++;
        line("shot by", p);
        if (g_log.print)
            std::printf("\n");
        return;
    }
    const MatchPlayer *receiver = p->kickRequest.receiver;
    if (!receiver || receiver == p)
        return;
    c.passesTried++;
    g_log.passer = p;
    g_log.receiver = receiver;
}

bool samePoint(const GamePoint &a, const GamePoint &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

void measureOutside()
{
    uint32_t period = AI_getState()->periodIndex;
    if (period != g_log.period) {
        g_log.period = period;
        g_log.periodFrames = 0;
    }
    if (++g_log.periodFrames <= kWalkOnFrames)
        return;
    const PitchGeometry *pitch = PITCH_get();
    // The records straight, once linked: this runs every frame of a match.
    MATCH_getTeam(0);
    for (uint32_t n = 0; n < (uint32_t)MATCH_PLAYERS; n++) {
        const GamePoint *at = MATCH_getPlayerIntPosition(&MATCH_playerRecords[n]);
        int32_t x = std::abs(at->x) - pitch->halfWidth, z = std::abs(at->z) - pitch->halfLength;
        int32_t outside = x > z ? x : z;
        if (outside > g_log.farthestOutside)
            g_log.farthestOutside = outside;
    }
}

// A restart still holding players at the last tick of the referee's wait.
void watchRestartWait()
{
    const RefereeState *r = REF_getState();
    bool waiting = r->stepSlot == REFSTEP_RESTART && r->stepNumber == kRestartWaitStep;
    if (!waiting) {
        g_log.timingOut = false;
        return;
    }
    bool held = TEAM_anyPlayFlag(MATCH_getTeam(0)) || TEAM_anyPlayFlag(MATCH_getTeam(1));
    if (held && !g_log.timingOut && r->stepTimer + AI_getState()->frameTicks >= REF_RESTART_WAIT_TICKS) {
        g_log.timingOut = true;
        g_log.restartsTimedOut++;
    }
}

} // namespace

void PLAYLOG_reset(bool print)
{
    g_log = {};
    g_log.print = print;
    g_log.possession = kNobody;
    g_log.outPoint = MATCH_getBall()->outPoint;
    g_log.period = AI_getState()->periodIndex;
}

void PLAYLOG_onEvent(uint32_t id, const void *payload)
{
    if (!payload || (id != kEventTake && id != kEventKick && id != kEventKeeperHolds && id != kEventKeeperReleases))
        return;
    const MatchPlayer *p = MATCH_getPlayer((uint32_t)word(payload, 0));
    if (!p)
        return;
    if (id == kEventKeeperHolds)
        g_log.counts[p->team->index & 1].keeperHolds++;
    else if (id == kEventKeeperReleases)
        g_log.counts[p->team->index & 1].keeperReleases++;
    else if (id == kEventTake)
        taken(p);
    else {
        if (p->state == PS_KICK && p->prevState == PS_KEEPER_HOLD)
            g_log.counts[p->team->index & 1].keeperKicks++;
        kicked(p, word(payload, 2));
    }
}

void PLAYLOG_frame()
{
    measureOutside();
    watchRestartWait();
    const MatchStateBlock *b = AI_getState();
    if (b->phase == 2 && g_log.phase != 2 && b->attackingTeam < 2)
        g_log.counts[b->attackingTeam].corners++;
    g_log.phase = b->phase;
    const MatchStats *stats = STATS_get();
    const MatchBall *ball = MATCH_getBall();
    uint32_t goals = stats->goals[0] + stats->goals[1];
    bool out = !samePoint(ball->outPoint, g_log.outPoint);
    g_log.outPoint = ball->outPoint;
    if (goals != g_log.goals) {
        g_log.goals = goals;
        settlePass(nullptr, "a goal");
        line("goal", nullptr);
        if (g_log.print)
            std::printf(", %u-%u\n", stats->goals[0], stats->goals[1]);
    } else if (out) {
        settlePass(nullptr, "out of play");
        line("out of play", nullptr);
        if (g_log.print)
            std::printf(" at (%d, %d)\n", ball->outPoint.x, ball->outPoint.z);
    }
}

const PlayCounts *PLAYLOG_counts(uint32_t team)
{
    return &g_log.counts[team & 1];
}

uint32_t PLAYLOG_restartsTimedOut()
{
    return g_log.restartsTimedOut;
}

int32_t PLAYLOG_farthestOutside()
{
    return g_log.farthestOutside;
}
