// The save commentary's own entry beside the event routines of
// commentary.h: a saved penalty, also reached from a block in the
// shoot-out.
#pragma once

#include <cstdint>

struct MatchPlayer;

void COMM_onPenaltySave(MatchPlayer *keeper, int32_t handling, uint32_t woodwork);
