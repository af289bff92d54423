// What the formation's files share among themselves: the loaded file's
// blocks, a block's grid target, the marking pass and its assignment search.
#pragma once

#include "game/match/team/formation.h"

// The file's block of a unit member, null without the file or outside it.
const uint8_t *FORM_fileBlock(uint32_t unit, uint32_t member);
// The target (whole units) that grid g (0 with the ball) of a block gives for
// a reference point, blended inside its cell.
GamePoint FORM_gridTarget(const uint8_t *block, int32_t grid, const GamePoint *reference);
// The defending team's marking pass of FORM_update, for the phase.
void FORM_markPass(uint32_t defending, uint32_t phase);
// The assignment of one defender to each threat (at most 5 and 11) with the
// best total value and no defender twice: 1 with each threat's defender in
// chosen, 0 when none was reached; whether the heap filled on the way.
int32_t FORM_bestAssignment(int32_t threats, int32_t defenders, const int32_t values[FORM_MAX_THREATS][11],
                            uint8_t *chosen, int32_t *heapFilled);
