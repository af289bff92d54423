// The match audio cues: the listeners on the match's events, the per-tick
// step, the kick-off reset and the crowd at a period's end.
#pragma once

void MAUD_registerListeners();
void MAUD_tick();
void MAUD_reset();
void MAUD_periodEndCrowd();
// The match-audio cue of scripted scenes.
void MAUD_sceneCue();
