// Interim match words the competitions write before a match: the match's
// flag word and its honours block. The match's own records replace this file.
#pragma once

#include <cstdint>

using MatchFlagWord = uint32_t;
MatchFlagWord *MATCH_getFlagWord();

constexpr int32_t MATCH_HONOURS_BYTES = 144;

// The honours block: the competitions clear it at a season end and keep the
// tracked team count and the top scorer's goals in its last words.
struct MatchHonours {
    uint32_t words[MATCH_HONOURS_BYTES / 4 - 2];
    uint32_t topScorerGoals;
    uint32_t trackedTeams;
};
static_assert(sizeof(MatchHonours) == MATCH_HONOURS_BYTES);
MatchHonours *MATCH_getHonours();
