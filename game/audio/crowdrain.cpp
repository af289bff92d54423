// The rain ambience: up to eight looped layers of "rain.bnk" whose volumes
// follow the curves of "rain.crd" at the rain's intensity, times its level.
#include "game/audio/crowd.h"

#include "engine/mem/heap.h"
#include "game/audio/audio.h"
#include "game/audio/crowdrain.h"
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndcrowd.h"

namespace {

// Keeps one voice per rain layer and moves its volume along a curve indexed by the rain's
// intensity, scaled by a level. CROWD_loadrain has to find valid curves and a bank before
// CROWD_react can start voices; the other setters store their value and fade voices already
// playing. Everything shares g_rain, where -1 marks a missing voice or bank.
struct Rain {
    const uint8_t *data = nullptr; // "rain.crd" inside the resource archive
    void *bankblock = nullptr;
    int32_t bank = -1;
    int32_t voice[CRD_LAYERS] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int32_t rainLevel = 0;
    int32_t rainIntensity = 0;
};
Rain g_rain;

bool used(int32_t i)
{
    return (int8_t)g_rain.data[32 + i] >= 0;
}

} // namespace

void CROWD_clearrain()
{
    g_rain.data = nullptr;
    g_rain.bankblock = nullptr;
    g_rain.bank = -1;
    // The level is left as it was, so CROWD_resumerain and CROWD_refresh still have the last one
    // given.
    g_rain.rainIntensity = 0;
    for (int32_t &v : g_rain.voice)
        v = -1;
}

void CROWD_loadrain()
{
    if (!AUD_enabled(AUD_ENABLE_CROWDLAYER) || g_rain.bankblock)
        return;
    int32_t size = 0;
    const void *file = AUD_findresource(0, "rain.crd", &size);
    // The offsets stay offsets, resolved at each use; a file whose curves
    // leave it is not used.
    if (!file || CRD_check(file, size) < 0)
        return;
    g_rain.data = static_cast<const uint8_t *>(file);
    g_rain.bankblock = AUD_loadresbank("rain.bnk", &g_rain.bank);
}

void CROWD_freerain()
{
    for (int32_t &v : g_rain.voice)
        v = -1;
    // The bank is unloaded while its block is still allocated. The curve data is not freed here,
    // since it points into the resource archive.
    if (g_rain.bank >= 0)
        SND_bankunload(g_rain.bank);
    MEM_free(g_rain.bankblock);
    CROWD_clearrain();
}

void CROWD_fadeambience(int32_t v, int32_t t)
{
    if (!g_rain.data)
        return;
    for (int32_t i = 0; i < CRD_LAYERS; i++) {
        if (g_rain.voice[i] < 0)
            continue;
        if (v == -1) {
            SND_voicefade(g_rain.voice[i], t, -1);
            g_rain.voice[i] = -1;
        } else {
            // A negative curve entry counts as silence. Otherwise v is a percentage: a curve value
            // of 80 at v = 50 fades to 40.
            int32_t curve = CRD_curve(g_rain.data, 0, i)[g_rain.rainIntensity];
            SND_voicefade(g_rain.voice[i], t, (curve < 0 ? 0 : curve) * v / 100);
        }
    }
}

void CROWD_react(int32_t level)
{
    g_rain.rainLevel = level;
    if (!g_rain.data)
        return;
    for (int32_t i = 0; i < CRD_LAYERS; i++) {
        // A layer that already has a voice keeps it, so repeated calls do not stack voices.
        if (!used(i) || g_rain.voice[i] >= 0 || g_rain.bank < 0)
            continue;
        SoundPlayParams p;
        SND_defaultparams(&p);
        // Starts silent; the fade after the loop brings old and new voices to their volume
        // together.
        p.volume = 0;
        int32_t voice = SND_playsample(g_rain.bank, i, &p);
        g_rain.voice[i] = voice >= 0 ? voice : -1;
    }
    CROWD_fadeambience(AUD_scalevolume(AUD_OPT_RAIN, level), 100);
}

void CROWD_setvolume(uint16_t intensity, int32_t time)
{
    // Maps 0 to 100 onto curve entries 0 to 511, the cap keeping the index in range: 50 gives 50 *
    // 511 / 100 = 255.
    g_rain.rainIntensity = (intensity > 100 ? 100 : intensity) * 511 / 100;
    CROWD_fadeambience(AUD_scalevolume(AUD_OPT_RAIN, g_rain.rainLevel), time);
}

void CROWD_setmood(int32_t level)
{
    g_rain.rainLevel = level;
    CROWD_fadeambience(AUD_scalevolume(AUD_OPT_RAIN, level), 1);
}

void CROWD_refresh()
{
    CROWD_setmood(g_rain.rainLevel);
}

void CROWD_resumerain()
{
    CROWD_react(g_rain.rainLevel);
}

int32_t CROWD_rainvoice(int32_t i)
{
    return i >= 0 && i < CRD_LAYERS ? g_rain.voice[i] : -1;
}
