// The match sound-bank choice as the audio start-up and the front end's
// control hand it over.
#pragma once

#include <cstdint>

void MAUD_setSoundBank(int32_t bank);
void MAUD_switchSoundBank(int32_t bank);
// The bank last handed over, and how many times it was switched.
int32_t MAUD_soundBank();
int32_t MAUD_switchCount();
