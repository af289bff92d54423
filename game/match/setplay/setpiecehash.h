// The set pieces' words for the match's state hash: the set-play selection
// and runner, the aiming, the takers' record, the goalkeepers' reading and
// words and the wall members' idles, each word handed to the hash in turn
// (players as their numbers, -1 none).
#pragma once

#include <cstdint>

using SetPieceHashWord = void (*)(void *context, uint32_t word);

void SETPIECE_hashState(SetPieceHashWord word, void *context);
