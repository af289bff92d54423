// The match sound-bank choice as the audio start-up and the front end's
// control hand it over, and what the interim cues keep of the match audio
// start: the hook routines and whether the cue data is loaded.
#pragma once

#include <cstdint>

struct MatchAudioHooks;

void MAUD_setSoundBank(int32_t bank);
void MAUD_switchSoundBank(int32_t bank);
// The bank last handed over, and how many times it was switched.
int32_t MAUD_soundBank();
int32_t MAUD_switchCount();
// The routines last handed to MAUD_setHooks.
const MatchAudioHooks *MAUD_hooks();
// 1 between MAUD_loadMatchAudio and MAUD_freeMatchAudio.
int32_t MAUD_matchAudioLoaded();
