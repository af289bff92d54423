// Interim speech and jingle entries the cues call: no speech is loaded (no
// phrase has recordings, every name call is refused) and the jingle level
// goes nowhere, until the speech and jingle layers take their place.
#include "game/audio/maud/interim_maudneeds.h"

bool SPEECH_playSample(int32_t, uint8_t)
{
    return false;
}

int32_t SPEECH_phraseVariants(uint16_t)
{
    return 0;
}

void MUSIC_setvolume(int32_t) {}
