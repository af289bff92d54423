// The match's state hash: the match-state block, both teams, the 22 players
// with their actors, the ball and the gameplay generator's words, field by
// field in record order, every pointer as an index. Two runs that agree on
// it agree on the match; a network game's machines must.
#pragma once

#include <cstdint>

uint64_t MATCH_stateHash();
