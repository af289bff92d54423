// The match's honours block. The competitions own its life: they clear it
// at a season's end and, before each of their matches, write the tracked
// team count and the top scorer's goals into its last words. It outlives
// the match's own set-up, which never touches it.
#pragma once

#include <cstdint>

constexpr int32_t MATCH_HONOURS_BYTES = 144;

struct MatchHonours {
    uint32_t words[MATCH_HONOURS_BYTES / 4 - 2];
    uint32_t topScorerGoals;
    uint32_t trackedTeams;
};
static_assert(sizeof(MatchHonours) == MATCH_HONOURS_BYTES);

MatchHonours *MATCH_getHonours();
