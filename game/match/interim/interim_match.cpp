// Interim match: nothing to load or play yet, so a match ends at once
// without quitting the program.
#include "game/match/match.h"

#include "game/match/settings.h"

namespace {

struct MatchState {
    int loaded = 0;
    uint32_t played = 0;
};
MatchState g_match;

} // namespace

void MATCH_prepare()
{
    SETTINGS_prepareMatchCopy();
    SETTINGS_selectMatchCopy(1);
    g_match.loaded = 1;
}

int32_t MATCH_play()
{
    g_match.played++;
    return 0;
}

void MATCH_unload()
{
    g_match.loaded = 0;
}

uint32_t MATCH_playCount()
{
    return g_match.played;
}
