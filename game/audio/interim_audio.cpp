// Interim audio layer: the audio defaults are a real record (so the "AUDIO"
// parameter's clearing can be seen), and the sound system's start and stop
// run the sound library on its block; the volume categories, banks and the
// rest of the layer are not there yet.
#include "game/audio/audio.h"

#include "engine/mem/heap.h"
#include "game/audio/music.h"
#include "game/audio/snd/snd.h"

namespace {

// The sound library's working memory.
constexpr int32_t SOUND_HEAP_BYTES = 204800;

struct AudioState {
    AudioDefaults defaults = {};
    int32_t heapsize = 0;
    int started = 0;
    int startcount = 0;
    int muted = 0;
    void *soundheap = nullptr;
};
AudioState g_audio;

// The options the library's probe offers, taken as they are.
bool setoptions()
{
    void *block = MEM_alloc("sndsysopts", (int32_t)sizeof(SoundOptions), MEM_HIGH);
    if (!block)
        return false;
    SoundOptions *options = static_cast<SoundOptions *>(block);
    bool ok = SND_getoptions(options) >= 0;
    if (ok)
        SND_setoptions(options);
    MEM_free(block);
    return ok;
}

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
    g_audio.startcount++;
    if (!g_audio.defaults.enable[0] || g_audio.started || !setoptions())
        return;
    g_audio.soundheap = MEM_alloc("sndheap", SOUND_HEAP_BYTES, MEM_defaultflags);
    if (!g_audio.soundheap)
        return;
    SND_attachengine();
    if (SND_init(g_audio.soundheap, SOUND_HEAP_BYTES) >= 0) {
        g_audio.started = 1;
        return;
    }
    MEM_free(g_audio.soundheap);
    g_audio.soundheap = nullptr;
}

void AUD_stopsystem()
{
    if (!g_audio.started)
        return;
    SND_shutdown();
    MEM_free(g_audio.soundheap);
    g_audio.soundheap = nullptr;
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
