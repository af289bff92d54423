// Interim offside trap and press: the trap command puts the team in trap
// state 1 and a cancel takes it out; no player steps up and no press runs.
// The team AI work (offside trap and pressing) replaces this file.
#include "game/match/trap.h"

#include "game/match/team.h"
#include "game/match/teamai.h"

namespace {

constexpr uint32_t TRAP_ON = 1;
constexpr uint32_t TRAP_PLAYERS = 5;
constexpr uint32_t TRAP_OPPONENTS = 2;

struct TrapState {
    uint32_t state[2];
};
TrapState g_trap;

} // namespace

void TRAP_start(MatchTeam *team)
{
    if (team->onPitch >= TRAP_PLAYERS && team->opponent->onPitch >= TRAP_OPPONENTS)
        g_trap.state[team->index & 1] = TRAP_ON;
}

void TRAP_startPress(MatchTeam *team, uint32_t slot)
{
    (void)team;
    (void)slot;
}

MatchPlayer *TRAP_pressTarget(const MatchTeam *team)
{
    (void)team;
    return nullptr;
}

uint32_t TEAMAI_trapState(const MatchTeam *team)
{
    return g_trap.state[team->index & 1];
}

void TEAMAI_cancelOffsideTrap(MatchTeam *team)
{
    g_trap.state[team->index & 1] = 0;
}
