// Interim competition set-up records, replaced by the club cup and league
// set-up screens and the team select screen, which fill them from the
// player's choices; until then they hold what a fresh front end holds.
#include "game/fe/screens/cupdef.h"

namespace {

struct CupDefState {
    CupDefinition definition;
    char16_t name[CUPDEF_NAMECHARS];
    int32_t marked;
};
CupDefState g_cupdef;

} // namespace

CupDefinition *FE_getCupDefinition()
{
    return &g_cupdef.definition;
}

char16_t *FE_getCupNameBuffer()
{
    return g_cupdef.name;
}

int32_t FE_getTeamSelectCount()
{
    return g_cupdef.marked;
}

void FE_setTeamSelectCount(int32_t count)
{
    g_cupdef.marked = count;
}
