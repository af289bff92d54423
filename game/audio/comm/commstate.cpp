// The commentary's shared facts and their rest values at a match reset.
#include "game/audio/comm/commstate.h"

namespace {
CommState g_comm = {};
} // namespace

CommState *COMM_state()
{
    return &g_comm;
}

void COMM_resetFacts()
{
    CommFacts &f = g_comm.facts;
    f = CommFacts{};
    f.situationCode = 1;
    f.kickDirection = 2;
    f.challengeKind = 4;
    f.lastSaveTeam = 2;
    f.scoredSide = 2;
    f.lastScorerSide = 2;
    f.routedSide = 2;
    f.firstGoalSide = 2;
    f.lateLeadSide = 2;
    f.shortHandedLeadSide = 2;
    f.outnumberingLeadSide = 2;
    f.penaltyLeadSide = 2;
    f.incidentConcedingSide = 2;
    f.replayPhrase = 1218;
    f.scoreLinePhrase = COMM_NOPHRASE;
    f.situationPhrase = COMM_NOPHRASE;
}
