// The referee's words the players read around a stoppage: whether they walk
// off or gather, the decision they react to, the side that scored last and
// the player the stoppage concerns.
#include "game/match/referee/refshare.h"

#include "game/match/stoppage.h"

namespace {

constexpr uint32_t kNoTeam = 2;

RefereeStoppage &S()
{
    return REF_module().stoppage;
}

} // namespace

void REF_clearStoppage()
{
    S() = {REFDECISION_KICKOFF, kNoTeam, kNoTeam};
}

void REF_noteDecision(uint32_t decision, uint32_t team)
{
    RefereeStoppage &s = S();
    s.decision = decision;
    s.decisionTeam = team;
    if (decision == REFDECISION_GOAL)
        s.scoringTeam = team & 1;
}

// The low byte of the period flags: bit 3 the period or match decided (its
// end whistled, a deciding goal), bit 4 the final result.
uint32_t REF_stoppageFlags()
{
    return REF_block().periodFlags & 0xFF;
}

uint32_t REF_lastDecision(uint32_t *team)
{
    *team = S().decisionTeam;
    return S().decision;
}

uint32_t REF_scoringTeam()
{
    return S().scoringTeam;
}

MatchPlayer *REF_concernedPlayer()
{
    const MatchStateBlock &b = REF_block();
    return b.phase == PHASE_GOAL ? b.scorer : b.incidentPlayer;
}
