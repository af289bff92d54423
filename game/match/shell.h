// The in-match shell's mode, as far as the rest of the match reads it:
// whether a replay runs (under a menu or on its own) and its speed.
#pragma once

#include <cstdint>

// Shell modes: 0 live play, 1 a pause menu is open, 2 replay under a menu, 3 replay.
uint32_t MATCH_getShellMode();
void MATCH_setShellMode(uint32_t mode);
// Mode 2 or 3.
int MATCH_isReplayRunning();
// 16.16 replay speed.
int32_t MATCH_getReplaySpeed();
void MATCH_setReplaySpeed(int32_t speed);
