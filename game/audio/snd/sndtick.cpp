// The library tick: a hundredth of a second of output. Runs the tick hooks,
// then moves every playing head's modulation, fade and envelope and pushes
// what changed to its handlers.
#include "game/audio/snd/sndvoice.h"

#include "engine/mem/byteorder.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndpitch.h"

namespace {

constexpr int32_t FIXED_ONE = 65536;

// Steps the volume once and clamps it on arrival, which absorbs the truncated step. From 127 to 0
// over 100 ticks the step is -83230, so 72 of 8323072 remain after tick 100 and tick 101 lands on
// 0.
bool fade(SoundVoice &v)
{
    v.volume += v.fadestep;
    bool arrived = v.fadestep < 0 ? v.volume <= v.fadetarget : v.volume >= v.fadetarget;
    if (arrived) {
        v.volume = v.fadetarget;
        v.fadestep = 0;
    }
    // Silence at 0 keeps the voice playing; only a fade aimed below zero ends it.
    return v.volume >= 0;
}

// False when the envelope has run out of segments.
bool envelope(SoundVoice &v, bool &changed)
{
    if (v.envticks <= 0 || v.envticks == SND_HOLD)
        return true;
    v.envticks--;
    if (v.envstep) {
        v.envlevel += v.envstep;
        changed = true;
    }
    if (v.envticks > 0)
        return true;
    if (v.envsegment + 1 >= v.envsegments)
        return false;
    // The level is not snapped to its target here: the next segment computes its step from
    // wherever this one stopped.
    SND_entersegment(&v, v.envsegment + 1);
    return true;
}

void tickvoice(int32_t i, SoundVoice &v)
{
    bool changed = false;
    if (v.pitchmodtable && v.pitchmodlength) {
        v.pitchmodindex = (uint8_t)((v.pitchmodindex + 1) % v.pitchmodlength);
        v.pitchcache = 0;
        SND_updatepitch(&v);
        SND_pushpitch(i);
    }
    if (v.volmodtable && v.volmodlength) {
        v.volmodindex = (uint8_t)((v.volmodindex + 1) % v.volmodlength);
        changed = true;
    }
    if (v.fadestep) {
        changed = true;
        if (!fade(v)) {
            // Stopping by handle also stops the other playing heads of a layered sound, so nothing
            // may be pushed to this voice afterwards.
            SND_stopsound(v.handle);
            return;
        }
    }
    if (!envelope(v, changed)) {
        SND_stopsound(v.handle);
        return;
    }
    if (changed) {
        SND_calcvolume(i);
        SND_pushvolume(i);
    }
}

} // namespace

void SND_entersegment(SoundVoice *voice, int32_t segment)
{
    voice->envsegment = (uint8_t)segment;
    if (!voice->envtable) {
        voice->envticks = SND_HOLD;
        voice->envstep = 0;
        return;
    }
    const uint8_t *entry = voice->envtable + segment * 8;
    int32_t ticks = (int32_t)MEM_getle(entry, 4);
    // Levels are 0..127; a bank's larger word would overflow the level's
    // 16.16 steps.
    int32_t stored = (int32_t)MEM_getle(entry + 4, 4);
    int64_t level = (int64_t)(stored < 0 ? 0 : stored > 127 ? 127 : stored) * FIXED_ONE;
    if (ticks < 0) {
        voice->envticks = SND_HOLD;
        voice->envstep = 0;
        return;
    }
    // A zero-length segment becomes one tick, which avoids dividing by zero and reaches its level
    // on the next tick.
    if (ticks == 0)
        ticks = 1;
    voice->envticks = ticks;
    voice->envstep = (int32_t)((level - voice->envlevel) / ticks);
}

void SND_tick()
{
    SoundLibrary *lib = SND_library();
    lib->tickcount++;
    SND_runtickhooks();
    for (int32_t i = 0; i < lib->voicetotal; i++) {
        SoundVoice &v = lib->voices[i];
        // Channel voices carry handle -1 and follow their head. Testing at each turn also skips
        // voices that an earlier voice's stop has just freed.
        if (v.state == SND_VOICE_PLAYING && v.handle != -1 && (v.handle & 255) == i)
            tickvoice(i, v);
    }
}
