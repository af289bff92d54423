// Interim match words: plain module storage until the match keeps its own.
#include "game/match/interim/interim_matchwords.h"

namespace {
MatchFlagWord g_flagWord;
MatchHonours g_honours;
} // namespace

MatchFlagWord *MATCH_getFlagWord()
{
    return &g_flagWord;
}

MatchHonours *MATCH_getHonours()
{
    return &g_honours;
}
