// Interim resumption of a competition and the cup record the screens read,
// replaced by the tournament front end: a new cup block is made and the
// resumption is counted; no competition exists to record the match in, to
// route to or to clear a working block of.
#include "game/data/fetm.h"

namespace {

int32_t g_resumed = 0;

} // namespace

void FETM_createCup()
{
    if (!FETM_hasCup())
        FETM_initCup(0);
}

void FETM_resumeCup(int32_t returning)
{
    (void)returning;
    g_resumed++;
}

int32_t FETM_interimResumeCount()
{
    return g_resumed;
}

TournamentRecord *FETM_getTournament()
{
    return nullptr;
}

void FETM_rememberCurrentComp() {}

void TOURN_clearWork() {}
