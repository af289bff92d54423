// Interim referee: the period clock without stoppage time (and a practice's
// clock), the period's end
// (bit 5, and bit 4 from period index 1 on: a friendly without extra time),
// the kick-off decision as a dropped ball at the centre spot, goals and outs
// of a ball in play (the ball dropped where it went out, and whoever was
// playing for its flight back to his default state, as after a stoppage),
// and the release list of five. An offside is printed
// with its place; other decisions (and a shoot-out's kick-off) are printed,
// not taken. The referee work (clock and periods, decisions and
// restarts) replaces this file.
#include "game/match/referee.h"

#include "engine/debug/print.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/player/playerstate.h"
#include "game/match/race.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"

#include <cstring>

namespace {

constexpr uint32_t kFramesPerSecond = 60;
constexpr int32_t kOutMargin = 48;
constexpr uint32_t kStoppedPhase = 8;
constexpr uint32_t kMatchStoppedPhase = 15;
constexpr uint32_t kNoTeam = 2;

struct RefereeModule {
    RefereeState state;
    RefereeIncident incident;
};
RefereeModule g_ref;

int32_t clampInside(int32_t v, int32_t half)
{
    int32_t edge = half - kOutMargin;
    return v > edge ? edge : v < -edge ? -edge : v;
}

// The team that attacks the goal at the ball's end of the pitch.
uint32_t attackerOfGoalAt(int32_t z)
{
    uint32_t defendingSide = z >= 0 ? 1 : 0;
    return MATCH_getTeam(0)->side == defendingSide ? 1 : 0;
}

void ballOut()
{
    MatchBall *ball = MATCH_getBall();
    if (ball->flags & BALL_GOAL) {
        uint32_t team = attackerOfGoalAt(ball->pos.z);
        MatchPlayer *kicker = ball->lastKicker;
        int32_t own = 0;
        if (kicker) {
            own = kicker->team->index != team;
            team = kicker->team->index;
        }
        STATS_recordGoal(team, kicker, own, 0, (uint16_t)MATCH_getDisplayClock(nullptr), 1);
        BALL_setPosition(&PITCH_get()->centreSpot, 0, 0);
    } else {
        const PitchGeometry *pitch = PITCH_get();
        GamePoint rest = {clampInside(ball->outPoint.x, pitch->halfWidth), 0,
                          clampInside(ball->outPoint.z, pitch->halfLength)};
        BALL_setPosition(&rest, 0, 0);
    }
    ball->flags &= ~(BALL_OUT | BALL_GOAL);
    // The ball was stopped and put down: no chase, race or reception planned
    // on its flight goes on.
    RACE_clear();
    for (uint32_t n = 0; n < (uint32_t)MATCH_PLAYERS; n++) {
        MatchPlayer *p = MATCH_getPlayer(n);
        if (p->state >= PS_KICK && p->state <= PS_RACE)
            PLAYER_setDefaultState(p);
    }
}

// The clock's frames, at most one second carried a call; true when a second
// passed. The period ends once its seconds reach the duration.
bool advanceClock(MatchStateBlock *b, uint32_t frames)
{
    b->periodFrames += frames;
    bool second = b->periodFrames >= kFramesPerSecond;
    if (second) {
        b->periodFrames -= kFramesPerSecond;
        b->matchSeconds++;
        b->periodSeconds++;
    }
    if (b->periodSeconds >= b->periodDuration + b->addedTime)
        REF_decide(REFDECISION_PERIOD_END, 0);
    return second;
}

// A practice's clock: no stoppage rule, the same end.
void practiceClock(uint32_t frames)
{
    MatchStateBlock *b = AI_getState();
    if (!(b->periodFlags & (PERIOD_STOPPED | PERIOD_CLOCK_HELD | PERIOD_DECIDED)))
        advanceClock(b, frames);
}

} // namespace

RefereeState *REF_getState()
{
    return &g_ref.state;
}

uint32_t REF_create()
{
    std::memset(&g_ref, 0, sizeof g_ref);
    return 1;
}

void REF_destroy() {}

void REF_reset()
{
    RefereeState &r = g_ref.state;
    r.flags = 0;
    r.stepRunning = r.stepSlot = r.stepFlags = r.stepNumber = r.stepTimer = 0;
    r.releaseCount = 0;
}

void REF_resetForKickoff()
{
    g_ref.incident = {};
    REF_reset();
}

void REF_startPeriod(uint32_t kind)
{
    REF_reset();
    if (SETTINGS_getMatchType(SETTINGS_get()) == 1)
        g_ref.state.mode = 1;
    else
        g_ref.state.mode = kind == PERIODKIND_SHOOTOUT ? 2 : 0;
}

void REF_tick()
{
    MatchStateBlock *block = AI_getState();
    block->currentPlayer = nullptr;
    RefereeState &r = g_ref.state;
    if (block->aiFlags & AIFLAG_PLAYERS_HELD) {
        if (r.mode == 0)
            REF_runClock(block->clockFrames);
        return;
    }
    if (r.mode != 1 && block->phase == PHASE_IN_PLAY && (MATCH_getBall()->flags & BALL_OUT))
        ballOut();
    if (r.mode == 0)
        REF_runClock(block->clockFrames);
    else if (r.mode == 1)
        practiceClock(block->clockFrames);
    if (!r.stepRunning)
        r.releaseCount = 0;
}

void REF_runClock(uint32_t frames)
{
    MatchStateBlock *b = AI_getState();
    if (b->periodFlags & (PERIOD_CLOCK_HELD | PERIOD_DECIDED))
        return;
    if ((b->periodFlags & PERIOD_STOPPED) && SETTINGS_getClockRule(SETTINGS_get()) == 1)
        return;
    bool second = advanceClock(b, frames);
    if (second && SETTINGS_getRandomStoppage(SETTINGS_get()) && b->phase == PHASE_IN_PLAY && b->randomCountdown)
        b->randomCountdown--;
}

int32_t REF_queueRequest(uint32_t frames)
{
    RefereeState &r = g_ref.state;
    if (r.releaseCount >= (uint32_t)REF_RELEASES)
        return 0;
    r.releaseValues[r.releaseCount++] = frames;
    return 1;
}

void REF_decide(uint32_t decision, uint32_t team)
{
    MatchStateBlock *b = AI_getState();
    switch (decision) {
    case REFDECISION_KICKOFF:
        if (g_ref.state.mode == 2)
            break; // a shoot-out's kicks are not taken yet
        b->periodFlags &= ~(PERIOD_STOPPED | PERIOD_CLOCK_HELD);
        BALL_setPosition(&PITCH_get()->centreSpot, 0, 0);
        AI_setPhase(PHASE_IN_PLAY, team);
        return;
    case REFDECISION_INFRINGEMENT:
        if (g_ref.incident.kind == REFINCIDENT_OFFSIDE && g_ref.incident.offender) {
            const GamePoint &at = g_ref.incident.place;
            PRINT_printf(PRINT_GENERAL, "REF_decide - offside: player %d, free kick to team %u at (%d, %d)\n",
                         MATCH_playerIndex(g_ref.incident.offender), team, at.x, at.z);
            return;
        }
        break;
    case REFDECISION_PERIOD_END:
        b->periodFlags |= PERIOD_OVER;
        if (b->periodIndex >= 1)
            b->periodFlags |= PERIOD_FINAL;
        return;
    default:
        break;
    }
    PRINT_printf(PRINT_GENERAL, "REF_decide - decision %u for team %u is not taken yet\n", decision, team);
}

void REF_stopMatch()
{
    MatchStateBlock *b = AI_getState();
    b->savedPhase = kStoppedPhase;
    b->aiFlags |= 0x20;
    b->resultKind = 2;
    b->nextPhase = kMatchStoppedPhase;
    b->resultTeam = b->attackingTeam = kNoTeam;
    b->periodFlags |= PERIOD_STOPPED | PERIOD_DECIDED | PERIOD_FINAL;
    AI_setPhase(kMatchStoppedPhase, kNoTeam);
    b->periodFlags |= PERIOD_OVER;
}

void REF_recordIncident(uint32_t kind, MatchPlayer *first, MatchPlayer *second, const GamePoint *place,
                        uint32_t outcome, uint32_t force)
{
    RefereeIncident &i = g_ref.incident;
    i = RefereeIncident{};
    i.kind = kind;
    i.offender = first;
    i.victim = second;
    i.outcome = outcome;
    i.force = force;
    if (place && kind == REFINCIDENT_OFFSIDE && first)
        i.place = first->offsidePosition;
    else if (place)
        i.place = *place;
    else if (MatchPlayer *at = second ? second : first)
        i.place = *MATCH_getPlayerIntPosition(at);
    i.place.y = 0;
    PITCH_clampToPitch(&i.place);
}

MatchPlayer *REF_incidentPlayer(int32_t which)
{
    return which == 0 ? g_ref.incident.offender : which == 1 ? g_ref.incident.victim : nullptr;
}

RefereeIncident *REF_getIncident()
{
    return &g_ref.incident;
}

// A shoot-out kick is taken from where the ball was placed.
void REF_setRestartSpot(uint32_t kind)
{
    (void)kind;
}

// No shoot-out order is kept yet.
MatchPlayer *REF_shootoutKicker(MatchTeam *team)
{
    (void)team;
    return nullptr;
}
