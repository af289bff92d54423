// The commentary's speech banks and the crowd's chants, as the match loads,
// stops and resets them.
#pragma once

#include <cstdint>

void SPEECH_load();
void SPEECH_stop();
void SPEECH_reset();
void CHANT_stop(int32_t fade);
