// Interim competition screen records, replaced by the team select screen,
// the competition screens and the team-management screens, which fill and read them; until then they hold
// what a fresh front end holds.
#include "game/fe/screens/cupdef.h"

namespace {

struct CupDefState {
    int32_t marked;
    int32_t refresh;
    int32_t teamManagement;
    char shared[256];
};
CupDefState g_cupdef;

} // namespace

int32_t FE_getTeamSelectCount()
{
    return g_cupdef.marked;
}

void FE_setTeamSelectCount(int32_t count)
{
    g_cupdef.marked = count;
}

void FE_setCompetitionRefresh(int32_t value)
{
    g_cupdef.refresh = value;
}

int32_t FE_getCompetitionRefresh()
{
    return g_cupdef.refresh;
}

void FE_setTeamManagementState(int32_t value)
{
    g_cupdef.teamManagement = value;
}

int32_t FE_getTeamManagementState()
{
    return g_cupdef.teamManagement;
}

char *FE_sharedText()
{
    return g_cupdef.shared;
}
