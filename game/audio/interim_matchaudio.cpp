// Interim match audio: the match's cues and commentary make no sound yet;
// the match audio cue and commentary modules replace these entries with
// their own.
#include "game/audio/commentary.h"
#include "game/audio/maud.h"

void MAUD_registerListeners() {}
void MAUD_tick() {}
void MAUD_reset() {}
void MAUD_periodEndCrowd() {}

void COMM_sayPeriodEnd() {}

void COMM_saySceneLine(int32_t n)
{
    (void)n;
}

void COMM_saySceneLine2(int32_t n)
{
    (void)n;
}

void COMM_sceneStep() {}
void MAUD_sceneCue() {}
