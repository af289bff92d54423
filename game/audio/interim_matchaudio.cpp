// Interim match audio: the match's effects, jingles, cues, speech and
// commentary make no sound yet; the audio and commentary modules replace
// these entries with their own.
#include "game/audio/audio.h"
#include "game/audio/commentary.h"
#include "game/audio/maud.h"
#include "game/audio/music.h"
#include "game/audio/speech.h"

void AUD_playeffect(int32_t effect, int32_t volume)
{
    (void)effect;
    (void)volume;
}

void AUD_update() {}
void AUD_pause() {}
void AUD_resume() {}
void AUD_matchstart() {}
void AUD_matchstop() {}

void MUSIC_loadoops() {}
void MUSIC_oopsupdate() {}
void MUSIC_stopoops() {}
void MUSIC_freeoops() {}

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

void SPEECH_load() {}
void SPEECH_stop() {}
void SPEECH_reset() {}

void CHANT_stop(int32_t fade)
{
    (void)fade;
}
