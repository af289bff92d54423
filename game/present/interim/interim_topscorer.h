// Interim top scorer block: the record the match presentation reads to show
// the competition's leading scorer. The presentation's own caption work
// replaces this file with its block.
#pragma once

#include <cstdint>

struct TopScorerInfo {
    uint32_t goals;       // 0: no top scorer
    char16_t name[34];    // at most 33 characters and a terminator
    char16_t caption[32]; // written by the presentation, not the competitions
    uint32_t second;      // the first field of the second-ranked entry
};

TopScorerInfo *PRES_getTopScorer();
