// Interim match audio: the match's sound start and stop, jingles, speech
// and chants make no sound yet; the game audio layer replaces these entries
// with its own.
#include "game/audio/audio.h"
#include "game/audio/music.h"
#include "game/audio/speech.h"

void AUD_update() {}
void AUD_pause() {}
void AUD_resume() {}
void AUD_matchstart() {}
void AUD_matchstop() {}

void MUSIC_loadoops() {}
void MUSIC_oopsupdate() {}
void MUSIC_stopoops() {}
void MUSIC_freeoops() {}

void SPEECH_load() {}
void SPEECH_stop() {}
void SPEECH_reset() {}

void CHANT_stop(int32_t fade)
{
    (void)fade;
}
