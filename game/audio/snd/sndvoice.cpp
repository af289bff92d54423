// Voices: handles, allocation and stealing, the start on a handler set, the
// stop and free (with the hold of a multi-layer sound's head), and the
// controls of a playing sound.
#include "game/audio/snd/sndvoice.h"

#include "game/audio/snd/sndhwvoice.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndmix.h"
#include "game/audio/snd/sndpitch.h"

#include <cstring>

namespace {

constexpr int32_t MOST_CHANNELS = 4;
constexpr int32_t FIXED_ONE = 65536;

struct VoiceLayer {
    uint32_t generation; // multiples of 256, advanced at every allocation
    uint8_t layerid;
    const SndHandlerSet *softwareset;
};
VoiceLayer g_voices;

SoundLibrary *lib()
{
    return SND_library();
}

int32_t total()
{
    return lib()->voicetotal;
}

int32_t call(VoiceMixState *mix, int32_t slot, int32_t a, int32_t b)
{
    SndHandler handler = mix->slot[slot];
    return handler ? handler(mix->slotstate[slot], a, b) : 0;
}

// Heads of a sound after cursor: the head alone for a single sound, else
// every playing head that carries the layer id.
int32_t nexthead(int32_t head, uint8_t layerid, int32_t cursor)
{
    if (layerid == 0)
        return cursor < 0 ? head : -1;
    for (int32_t i = cursor + 1; i < total(); i++) {
        const SoundVoice &v = lib()->voices[i];
        if (v.layerid == layerid && v.state == SND_VOICE_PLAYING && v.handle != -1)
            return i;
    }
    return -1;
}

void release(int32_t index)
{
    SoundVoice &v = lib()->voices[index];
    v.state = SND_VOICE_FREE;
    v.layerid = 0;
    v.stamp = lib()->tickcount;
}

// A voice that never got its handlers has nothing to release: its group
// is freed directly.
void freegroup(int32_t index)
{
    const SoundVoice &v = lib()->voices[index];
    int32_t channels = lib()->mixstates[index].channels;
    if (v.handle == -1 || channels < 2) {
        SND_freevoice(index);
        return;
    }
    for (int32_t c = 0; c < channels && c < MOST_CHANNELS; c++)
        SND_freevoice(v.channelvoice[c]);
}

void stophead(int32_t head)
{
    SND_stopvoice(head);
}

// Stops every head of the sound the handle stands for; the head or -8.
int32_t stopsound(int32_t handle)
{
    int32_t head = SND_voiceindex(handle);
    if (head < 0)
        return head;
    uint8_t layerid = lib()->voices[head].layerid;
    for (int32_t v = nexthead(head, layerid, -1); v >= 0; v = nexthead(head, layerid, v))
        stophead(v);
    return head;
}

bool chosen(const int32_t *list, int32_t count, int32_t index)
{
    for (int32_t k = 0; k < count; k++)
        if (list[k] == index)
            return true;
    return false;
}

// The free voice stamped earliest, lowest index first; -1 when none.
int32_t pickfree(const int32_t *list, int32_t count, int32_t first, int32_t end)
{
    int32_t best = -1;
    for (int32_t i = first; i < end; i++) {
        const SoundVoice &v = lib()->voices[i];
        if (v.state != SND_VOICE_FREE || chosen(list, count, i))
            continue;
        if (best < 0 || v.stamp < lib()->voices[best].stamp)
            best = i;
    }
    return best;
}

// The stealable voice of lowest priority, then earliest stamp, then index.
int32_t picksteal(const int32_t *list, int32_t count, int32_t first, int32_t end)
{
    int32_t best = -1;
    for (int32_t i = first; i < end; i++) {
        const SoundVoice &v = lib()->voices[i];
        if (v.priority >= SND_UNSTEALABLE || chosen(list, count, i))
            continue;
        if (best < 0)
            best = i;
        const SoundVoice &b = lib()->voices[best];
        if (v.priority < b.priority || (v.priority == b.priority && v.stamp < b.stamp))
            best = i;
    }
    return best;
}

void pushposition(int32_t index)
{
    const SoundVoice &v = lib()->voices[index];
    call(&lib()->mixstates[index], SND_SLOT_POSITION, v.azimuth, v.elevation);
}

void pushsend(int32_t index)
{
    const SoundVoice &v = lib()->voices[index];
    VoiceMixState *mix = &lib()->mixstates[index];
    call(mix, SND_SLOT_SEND, (mix->kind & SND_KIND_HARDWARE) ? v.hardwaresend : v.softwaresend, 0);
}

void resetmix(VoiceMixState *mix, const SndVoiceStart *start)
{
    mix->kind = start->kind;
    mix->channels = (uint8_t)start->channels;
    mix->stream = nullptr;
    for (int32_t s = 0; s < SND_SLOTS; s++) {
        mix->slot[s] = nullptr;
        mix->slotstate[s] = mix->handlerstate;
    }
}

// Every control's first push, in the order the handlers expect them.
void pushall(int32_t index, const SndVoiceStart *start)
{
    const SoundVoice &v = lib()->voices[index];
    VoiceMixState *mix = &lib()->mixstates[index];
    SND_pushpitch(index);
    SND_pushvolume(index);
    call(mix, SND_SLOT_POSITION, v.azimuth, 0);
    call(mix, SND_SLOT_LOWPASS, start->lowpass, 0);
    call(mix, SND_SLOT_HIGHPASS, start->highpass, 0);
    call(mix, SND_SLOT_STRETCH, v.stretch, 0);
    call(mix, SND_SLOT_LATENCY, 100, 0);
}

int32_t startsoftware(int32_t index, const SndVoiceStart *start)
{
    VoiceMixState *mix = &lib()->mixstates[index];
    const SndHandlerSet *set = g_voices.softwareset ? g_voices.softwareset : SND_swhandlers();
    std::memcpy(mix->slot, set->slot, sizeof mix->slot);
    mix->slot[SND_SLOT_LATENCY] = mix->slot[SND_SLOT_WANTED] = mix->slot[SND_SLOT_ENDPOLL] = nullptr;
    if (!set->setup(mix, index, start))
        return SND_ERR_NOROOM;
    pushall(index, start);
    int32_t code = set->start(mix);
    if (code < 0)
        return code;
    pushsend(index);
    return 0;
}

int32_t starthardware(int32_t index, const SndVoiceStart *start)
{
    VoiceMixState *mix = &lib()->mixstates[index];
    const SndHwBuffer *buffer = nullptr;
    if (start->channels > 1)
        return SND_ERR_MULTICHANNEL;
    if (start->kind & SND_KIND_HWSTATIC) {
        if (!start->hwkey)
            return SND_ERR_UNSUPPORTED;
        int32_t entry = SND_keylookup(start->hwkey);
        if (!entry)
            return SND_ERR_NOROOM;
        buffer = &SND_driver()->hwbuffer[entry];
    } else if ((start->kind & SND_KIND_HWSTREAM) && !SND_hwstreamsetup(mix, index, start)) {
        return SND_ERR_NOROOM;
    }
    bool streaming = !(start->kind & SND_KIND_HWSTATIC) && (start->kind & SND_KIND_HWSTREAM);
    if (!SND_hwvoicesetup(mix, start, lib()->voices[index].rate, buffer)) {
        if (streaming)
            SND_hwstreamrelease(mix);
        return SND_ERR_NOROOM;
    }
    // The end poll goes in only once the buffer plays.
    SndHandler endpoll = mix->slot[SND_SLOT_ENDPOLL];
    mix->slot[SND_SLOT_ENDPOLL] = nullptr;
    pushall(index, start);
    int32_t code = SND_hwvoicestart(mix);
    if (code < 0) {
        if (streaming)
            SND_hwstreamrelease(mix);
        return code;
    }
    pushsend(index);
    if (start->kind & SND_KIND_HWSTATIC)
        mix->slot[SND_SLOT_ENDPOLL] = endpoll;
    return 0;
}

// Runs f on every head of the handle's sound until f returns false; -10,
// -8, or 0.
template <typename F>
int32_t eachhead(int32_t handle, F f)
{
    if (!lib()->initialised)
        return SND_ERR_NOTINIT;
    LockHold hold(lib()->lock);
    int32_t head = SND_voiceindex(handle);
    if (head < 0)
        return head;
    uint8_t layerid = lib()->voices[head].layerid;
    for (int32_t v = nexthead(head, layerid, -1); v >= 0; v = nexthead(head, layerid, v))
        if (!f(v, lib()->voices[v]))
            break;
    return 0;
}

} // namespace

SoundVoice *SND_voice(int32_t index)
{
    return &lib()->voices[index];
}

VoiceMixState *SND_mixstate(int32_t index)
{
    return &lib()->mixstates[index];
}

void SND_usesoftwareset(const SndHandlerSet *set)
{
    g_voices.softwareset = set;
}

int32_t SND_voiceindex(int32_t handle)
{
    if (handle < 0 || !lib()->voices)
        return SND_ERR_BADHANDLE;
    int32_t index = handle & 255;
    if (index >= total())
        return SND_ERR_BADHANDLE;
    const SoundVoice &v = lib()->voices[index];
    if (v.state == SND_VOICE_FREE || v.handle != handle)
        return SND_ERR_BADHANDLE;
    return index;
}

void SND_voicerange(int32_t kind, int32_t *first, int32_t *end)
{
    int32_t software = SND_options()->voices;
    int32_t a = 0, b = 0;
    if (kind & SND_KIND_SOFTWARE) {
        a = 0;
        b = software;
    } else if (kind & SND_KIND_HARDWARE) {
        a = software;
        b = total();
    }
    if (first)
        *first = a;
    if (end)
        *end = b;
}

int32_t SND_allocvoices(int32_t count, int32_t priority, int32_t *handle, int32_t first, int32_t end)
{
    // Unsigned, so the step past the largest generation wraps to 0 cleanly.
    g_voices.generation += 256;
    if ((int32_t)g_voices.generation < 0)
        g_voices.generation = 0;
    if (count < 1 || count > MOST_CHANNELS)
        return SND_ERR_NOROOM;
    first = first < 0 ? 0 : first;
    end = end > total() ? total() : end;
    int32_t list[MOST_CHANNELS];
    int32_t n = 0;
    for (int32_t t = 0; t < count; t++) {
        int32_t v = pickfree(list, n, first, end);
        if (v >= 0)
            list[n++] = v;
    }
    while (n < count) {
        int32_t v = picksteal(list, n, first, end);
        if (v < 0)
            break;
        list[n++] = v;
    }
    if (n < count)
        return SND_ERR_NOROOM;
    int32_t head = list[0];
    int32_t newhandle = head + (int32_t)g_voices.generation;
    // Every stop first: a voice marked taken while it still carries its old
    // handle and layer id (a held layer head does) would be stopped and
    // freed again by the stop of a later chosen voice's sound.
    for (int32_t k = 0; k < n; k++) {
        const SoundVoice &v = lib()->voices[list[k]];
        if (v.state == SND_VOICE_PLAYING)
            stopsound(v.handle != -1 ? v.handle : lib()->voices[v.owner].handle);
    }
    for (int32_t k = 0; k < n; k++) {
        SoundVoice &v = lib()->voices[list[k]];
        v.state = SND_VOICE_PLAYING;
        v.priority = (uint8_t)priority;
        v.stamp = lib()->tickcount;
    }
    for (int32_t k = 0; k < n; k++) {
        SoundVoice &v = lib()->voices[list[k]];
        v.handle = k == 0 ? newhandle : -1;
        v.owner = k == 0 ? 0xFFFF : (uint16_t)head;
    }
    SoundVoice &h = lib()->voices[head];
    for (int32_t k = 0; k < n; k++)
        h.channelvoice[k] = (uint16_t)list[k];
    if (handle)
        *handle = newhandle;
    return head;
}

int32_t SND_startvoice(int32_t index, const SndVoiceStart *start)
{
    if (!start || index < 0 || index >= total() || start->channels < 1 || start->channels > MOST_CHANNELS)
        return SND_ERR_BADHANDLE;
    resetmix(&lib()->mixstates[index], start);
    if (start->kind & SND_KIND_HARDWARE)
        return starthardware(index, start);
    return startsoftware(index, start);
}

void SND_stopvoice(int32_t index)
{
    VoiceMixState *mix = &lib()->mixstates[index];
    SndHandler stop = mix->slot[SND_SLOT_STOP];
    if (stop)
        stop(mix->slotstate[SND_SLOT_STOP], 0, 0);
    if (mix->kind & SND_KIND_HARDWARE) {
        if (mix->kind & SND_KIND_HWSTATIC)
            mix->slot[SND_SLOT_ENDPOLL] = nullptr;
        else if (mix->kind & SND_KIND_HWSTREAM)
            SND_hwstreamrelease(mix);
    }
    // Once stopped its handlers have nothing left to act on.
    std::memset(mix->slot, 0, sizeof mix->slot);
    if (mix->kind & SND_KIND_HARDWARE)
        SND_freevoice(index);
    else if (!stop)
        freegroup(index);
}

void SND_freevoice(int32_t index)
{
    if (index < 0 || index >= total())
        return;
    SoundVoice &v = lib()->voices[index];
    if (v.layerid == 0) {
        release(index);
        return;
    }
    int32_t count = 0, layerhead = -1;
    for (int32_t i = 0; i < total(); i++) {
        const SoundVoice &w = lib()->voices[i];
        if (w.state == SND_VOICE_FREE || w.handle == -1 || w.layerid != v.layerid)
            continue;
        count++;
        if (w.layerhead)
            layerhead = i;
    }
    // A group whose layer head is gone frees its voices as they end.
    if (count != 1 && layerhead >= 0) {
        SoundVoice &head = lib()->voices[layerhead];
        if (head.state == SND_VOICE_HELD && layerhead != index && count == 2) {
            release(layerhead);
            release(index);
            return;
        }
        if (layerhead == index && v.state == SND_VOICE_PLAYING) {
            v.state = SND_VOICE_HELD;
            return;
        }
    }
    release(index);
}

namespace {

// Whether a channel voice of the head's group other than its own still
// mixes; a voice since taken by another sound is not the head's.
bool channelsplaying(int32_t head)
{
    const SoundVoice &h = lib()->voices[head];
    int32_t channels = lib()->mixstates[head].channels;
    for (int32_t c = 1; c < channels && c < MOST_CHANNELS; c++) {
        int32_t index = h.channelvoice[c];
        const SoundVoice &v = lib()->voices[index];
        const MixChannel *mix = SND_mixchannel(index);
        if (v.state != SND_VOICE_FREE && v.handle == -1 && v.owner == (uint16_t)head && mix &&
            mix->state != SND_MIX_FREE)
            return true;
    }
    return false;
}

// A head still in use whose own channel has ended and that lists index
// among its channels.
bool waitinghead(int32_t head, int32_t index)
{
    if (head < 0 || head >= total())
        return false;
    const SoundVoice &h = lib()->voices[head];
    const MixChannel *mix = SND_mixchannel(head);
    if (h.state != SND_VOICE_PLAYING || h.handle == -1 || !mix || mix->state != SND_MIX_FREE)
        return false;
    int32_t channels = lib()->mixstates[head].channels;
    for (int32_t c = 1; c < channels && c < MOST_CHANNELS; c++)
        if (h.channelvoice[c] == index)
            return true;
    return false;
}

} // namespace

// Channels of one sound can run out at different times (each has its own
// time-stretch table and data). Were the head freed while another channel
// played on, that channel would answer to no handle: no stop and no bank
// unload could reach it, and it would go on reading the bank's bytes.
void SND_endchannel(int32_t index)
{
    if (index < 0 || index >= total())
        return;
    const SoundVoice &v = lib()->voices[index];
    if (v.handle != -1) {
        if (!channelsplaying(index))
            SND_freevoice(index);
        return;
    }
    int32_t head = v.owner;
    SND_freevoice(index);
    if (waitinghead(head, index) && !channelsplaying(head))
        SND_freevoice(head);
}

int32_t SND_nextvoice(int32_t head, int32_t cursor)
{
    if (head < 0 || head >= total())
        return -1;
    return nexthead(head, lib()->voices[head].layerid, cursor);
}

uint8_t SND_newlayerid()
{
    for (int32_t tries = 0; tries < 255; tries++) {
        if (++g_voices.layerid == 0)
            g_voices.layerid = 1;
        bool used = false;
        for (int32_t i = 0; i < total() && !used; i++)
            used = lib()->voices[i].state != SND_VOICE_FREE && lib()->voices[i].layerid == g_voices.layerid;
        if (!used)
            break;
    }
    return g_voices.layerid;
}

void SND_calcvolume(int32_t index)
{
    SoundVoice &v = lib()->voices[index];
    int64_t mix = (int64_t)(v.volume / FIXED_ONE) * (v.envlevel / FIXED_ONE) * v.gain * lib()->mastervolume /
                  (127 * 127 * 127);
    if (v.volmodtable && v.volmodlength)
        mix = mix * v.volmodtable[v.volmodindex] / 127;
    // A negative modulation byte or a bank's level above 127 would index
    // outside the 128-byte curve.
    mix = mix < 0 ? 0 : mix > 127 ? 127 : mix;
    if (v.volumecurve)
        mix = v.volumecurve[mix];
    v.mixvolume = (uint8_t)mix;
}

void SND_pushvolume(int32_t index)
{
    call(&lib()->mixstates[index], SND_SLOT_VOLUME, lib()->voices[index].mixvolume, 0);
}

void SND_pushpitch(int32_t index)
{
    VoiceMixState *mix = &lib()->mixstates[index];
    int32_t pitch = lib()->voices[index].finalpitch;
    bool streaming = (mix->kind & SND_KIND_HARDWARE) && (mix->kind & SND_KIND_HWSTREAM) &&
                     !(mix->kind & SND_KIND_HWSTATIC);
    if (streaming && pitch > 8192)
        pitch = 8192;
    call(mix, SND_SLOT_PITCH, pitch, 0);
}

int32_t SND_stopsound(int32_t handle)
{
    return stopsound(handle);
}

// --- the controls of a playing sound ---

int32_t SND_voicevolume(int32_t handle, int32_t volume)
{
    return eachhead(handle, [&](int32_t i, SoundVoice &v) {
        if (v.volume == volume * FIXED_ONE)
            return false;
        v.volume = volume * FIXED_ONE;
        v.fadestep = 0;
        SND_calcvolume(i);
        SND_pushvolume(i);
        return true;
    });
}

int32_t SND_voicefade(int32_t handle, int32_t ticks, int32_t target)
{
    return eachhead(handle, [&](int32_t, SoundVoice &v) {
        v.fadetarget = target * FIXED_ONE;
        v.fadestep = (v.fadetarget - v.volume) / (ticks > 1 ? ticks : 1);
        return true;
    });
}

int32_t SND_voicebend(int32_t handle, int32_t bend)
{
    return eachhead(handle, [&](int32_t i, SoundVoice &v) {
        if (v.bend == bend || v.bendrange == 0)
            return false;
        v.bend = (uint8_t)bend;
        v.pitchcache = 0;
        SND_updatepitch(&v);
        SND_pushpitch(i);
        return true;
    });
}

int32_t SND_voicepan(int32_t handle, int32_t pan)
{
    return eachhead(handle, [&](int32_t i, SoundVoice &v) {
        if (v.pan == pan)
            return false;
        v.pan = (uint8_t)pan;
        int32_t p = v.panspread == 1 ? pan : (pan - 64) * v.panspread + 64;
        p = p + v.basepan - 64;
        p = p < 0 ? 0 : p > 127 ? 127 : p;
        v.elevation = 0;
        v.azimuth = (uint16_t)(((p + 192) * 256) & 0xFFFF);
        pushposition(i);
        return true;
    });
}

int32_t SND_voiceposition(int32_t handle, int32_t azimuth, int32_t elevation)
{
    int32_t e = elevation < -16384 ? -16384 : elevation > 16383 ? 16383 : elevation;
    return eachhead(handle, [&](int32_t i, SoundVoice &v) {
        v.azimuth = (uint16_t)azimuth;
        v.elevation = (int16_t)e;
        pushposition(i);
        return true;
    });
}

int32_t SND_voicesend(int32_t handle, int32_t effect, int32_t level)
{
    return eachhead(handle, [&](int32_t i, SoundVoice &v) {
        v.playsend = (uint8_t)level;
        SND_updatesends(effect, &v);
        pushsend(i);
        return true;
    });
}

int32_t SND_voicerelease(int32_t handle)
{
    return eachhead(handle, [&](int32_t i, SoundVoice &v) {
        if (v.releasesegment < 0)
            stophead(i);
        else if (v.envsegment < v.releasesegment && v.releasesegment >= v.envsegments)
            stophead(i); // a release segment past the table ends the envelope as its end does
        else if (v.envsegment < v.releasesegment)
            SND_entersegment(&v, v.releasesegment);
        return true;
    });
}

int32_t SND_voicestop(int32_t handle)
{
    if (!lib()->initialised)
        return SND_ERR_NOTINIT;
    LockHold hold(lib()->lock);
    return stopsound(handle);
}

int32_t SND_stopall()
{
    if (!lib()->initialised)
        return SND_ERR_NOTINIT;
    LockHold hold(lib()->lock);
    for (int32_t i = 0; i < total(); i++)
        if (lib()->voices[i].handle >= 0)
            stopsound(lib()->voices[i].handle);
    return 0;
}
