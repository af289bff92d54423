/*
 * Hands every caller the same static block, zeroed at program start.
 */
#include "game/match/honours.h"

namespace {
MatchHonours g_honours;
} // namespace

MatchHonours *MATCH_getHonours()
{
    return &g_honours;
}
