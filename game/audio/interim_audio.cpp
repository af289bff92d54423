// Interim audio layer: the audio defaults are a real record (so the "AUDIO"
// parameter's clearing can be seen), the sound system only records that it
// was started; no sound is made yet.
#include "game/audio/audio.h"
#include "game/audio/music.h"
#include "game/audio/srm.h"

namespace {

struct AudioState {
    AudioDefaults defaults = {};
    int32_t heapsize = 0;
    int started = 0;
    int startcount = 0;
    int muted = 0;
    int srmstarted = 0;
};
AudioState g_audio;

} // namespace

void AUD_defaults()
{
    for (int32_t &flag : g_audio.defaults.enable)
        flag = 1;
    for (int32_t &word : g_audio.defaults.option)
        word = 0;
}

AudioDefaults *AUD_getdefaults()
{
    return &g_audio.defaults;
}

void AUD_setheapsize(int32_t bytes)
{
    g_audio.heapsize = bytes;
}

void AUD_startsystem(int32_t parameter)
{
    (void)parameter;
    g_audio.started = 1;
    g_audio.startcount++;
}

void AUD_stopsystem()
{
    g_audio.started = 0;
}

int AUD_isstarted()
{
    return g_audio.started;
}

int AUD_startcount()
{
    return g_audio.startcount;
}

void AUD_setvolume(int32_t control, int32_t level)
{
    (void)control;
    (void)level;
}

int32_t AUD_loadfesfx()
{
    return 0;
}

int32_t AUD_playfesfx(int32_t effect)
{
    (void)effect;
    return 0;
}

int32_t AUD_freefesfx()
{
    return 0;
}

void SRM_init()
{
    g_audio.srmstarted = 1;
}

void SRM_update() {}

void SRM_shutdown()
{
    g_audio.srmstarted = 0;
}

void MUSIC_update() {}

void MUSIC_play() {}

void MUSIC_fadeoutfast() {}

void AUD_mute()
{
    g_audio.muted = 1;
}

void AUD_unmute()
{
    g_audio.muted = 0;
}

int AUD_ismuted()
{
    return g_audio.muted;
}
