// The audio layer's switches and the sound system's start and stop: the
// options the machine can carry, the audio heap, the library, the reverb and
// the sequence player, then the options from the settings.
#include "game/audio/audio.h"

#include "engine/mem/heap.h"
#include "engine/sys/sysinfo.h"
#include "engine/timer/timer.h"
#include "game/audio/audlayer.h"
#include "game/audio/maud.h"
#include "game/audio/music.h"
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndeffect.h"
#include "game/audio/snd/sndseq.h"

#include <cstring>

namespace {

// The sound library's working memory inside the audio heap.
constexpr int32_t SOUND_HEAP_BYTES = 204800;

// Clock thresholds in MHz by vendor row: at or below Ti the class is 4 - i.
constexpr int32_t THRESHOLDS[2][5] = {
    {999, 300, 200, 133, 100}, // any other, AMD
    {999, 350, 300, 200, 100}, // Cyrix or unidentified
};

struct AudioStart {
    AudioEnableFlags flags = {};
    uint32_t heapsize = 0;
    int started = 0;
    int startcount = 0;
    void *soundheap = nullptr;
};
AudioStart g_start;

// The options the machine can carry: a slower one resamples plainly, and
// the slowest mix less often at a lower rate.
bool setoptions()
{
    void *block = MEM_alloc("sndsysopts", (int32_t)sizeof(SoundOptions), MEM_HIGH);
    if (!block)
        return false;
    SoundOptions *options = static_cast<SoundOptions *>(block);
    bool ok = SND_getoptions(options) >= 0;
    if (ok) {
        int32_t cls = AUD_machineclass();
        options->quality = cls < 3 ? 0 : 100;
        if (cls < 2) {
            options->mixsleep = 100;
            options->rate = 16000;
        }
        if (cls < 1)
            options->rate = 11025;
        SND_setoptions(options);
    }
    MEM_free(block);
    return ok;
}

bool startlibrary()
{
    g_start.soundheap = MEM_alloc("sndheap", SOUND_HEAP_BYTES, AUD_heap());
    if (!g_start.soundheap)
        return false;
    SND_attachengine();
    if (SND_init(g_start.soundheap, SOUND_HEAP_BYTES) < 0)
        return false;
    SND_seteffect(0, 60, 30, -1, -1);
    return SND_seqinit() >= 0;
}

} // namespace

void AUD_defaults()
{
    for (int32_t &word : g_start.flags.enable)
        word = 1;
    for (int32_t &word : g_start.flags.reserved)
        word = 0;
}

AudioEnableFlags *AUD_getdefaults()
{
    return &g_start.flags;
}

int AUD_enabled(int part)
{
    return g_start.started && g_start.flags.enable[part] ? 1 : 0;
}

void AUD_setheapsize(uint32_t bytes)
{
    g_start.heapsize = bytes;
}

int32_t AUD_machineclass(int32_t mhz, int32_t vendor)
{
    const int32_t *row = THRESHOLDS[vendor == 2 ? 1 : 0];
    int32_t cls = 4;
    for (int32_t i = 0; i < 5; i++)
        if (mhz <= row[i])
            cls = 4 - i;
    return cls;
}

int32_t AUD_machineclass()
{
    int64_t hz = SYS_cpuinfo();
    const CpuDescription *cpu = SYS_cpudescription();
    int32_t vendor = cpu->amd ? 1 : (cpu->cyrix || !cpu->detected) ? 2 : 0;
    return AUD_machineclass((int32_t)(hz / 1000000), vendor);
}

void AUD_startsystem()
{
    g_start.startcount++;
    if (!g_start.flags.enable[AUD_ENABLE_SYSTEM] || g_start.started)
        return;
    if (!setoptions())
        return;
    AUD_createheap();
    if (startlibrary()) {
        g_start.started = 1;
    } else {
        if (SND_isinit())
            SND_shutdown();
        MEM_free(g_start.soundheap);
        g_start.soundheap = nullptr;
    }
    AUD_optionsfromsettings();
    MAUD_setSoundBank(AUD_settingssoundbank());
    AUD_clearpause();
    MUSIC_init();
}

void AUD_stopsystem()
{
    if (!g_start.started)
        return;
    MUSIC_shutdown();
    SND_seqshutdown();
    SND_shutdown();
    MEM_free(g_start.soundheap);
    g_start.soundheap = nullptr;
    AUD_destroyheap();
    g_start.started = 0;
}

int AUD_isstarted()
{
    return g_start.started;
}

int AUD_startcount()
{
    return g_start.startcount;
}

uint32_t AUD_heapsize()
{
    return g_start.heapsize;
}

int32_t AUD_tickrate()
{
    int32_t rate = TIMER_rate();
    return rate > 0 ? rate : 100;
}
