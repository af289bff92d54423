// What the formation's files share among themselves: the loaded file's
// blocks, a block's grid target and the marking pass.
#pragma once

#include "game/match/team/formation.h"

// The file's block of a unit member, null without the file or outside it.
const uint8_t *FORM_fileBlock(uint32_t unit, uint32_t member);
// The target (whole units) that grid g (0 with the ball) of a block gives for
// a reference point, blended inside its cell.
GamePoint FORM_gridTarget(const uint8_t *block, int32_t grid, const GamePoint *reference);
// The defending team's marking pass of FORM_update, for the phase.
void FORM_markPass(uint32_t defending, uint32_t phase);
