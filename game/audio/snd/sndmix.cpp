// The software mixer core: the mix channel table, the scratch blocks and the
// per-speaker accumulators in the sound heap, the source-type table, unit
// lists, gain ramps, the block mix and the output chain (an optional master
// low-pass, then the float-to-16-bit unit), and the interleaved render.
#include "game/audio/snd/sndmix.h"

#include "game/audio/snd/sndfilter.h"
#include "game/audio/snd/sndkernel.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndcodecs.h"
#include "game/audio/snd/sndpcm.h"
#include "game/audio/snd/sndresample.h"

#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

// Mixes the playing channels into one float accumulator per speaker and turns those into 16-bit
// output. Each channel owns a list of units sorted by priority, and calling process on the head
// yields the channel's samples in scratch B, which mixchannel adds to the accumulators at each
// speaker's gain. SND_mixsetupchannel builds the list, SND_mixstartchannel lets it be heard, the
// setters change it, and SND_mixstopchannel fades it out and frees it. SND_mixrender cuts a
// request into blocks for SND_mixblock. All of them share g_mix, take no lock themselves and need
// a successful SND_mixinit first.
constexpr int32_t SCRATCH_BYTES = 9248;
// 256 floats are 1024 bytes; the other 64 let aligned64 move the start up by as much as 63.
constexpr int32_t ACCUMULATOR_BYTES = 1088;
constexpr int32_t INTERLEAVE_BYTES = 1024;
// Five format groups of three variants each, so SND_sourceindex stays within 0 to 14.
constexpr int32_t SOURCE_TYPES = 15;
constexpr int32_t RAMP_MOST = 32;
constexpr int32_t STEP_MOST = 0x40000;
constexpr float GAIN_FLOOR = 0.005f;
constexpr float WET_SCALE = 1.5f;

// The block pointers are the ones SND_alloc gave and SND_free needs; scratch and accumulator point
// to aligned places inside them and are not freed themselves. channels is null while the mixer is
// down, which the entry points test.
struct Mixer {
    MixConfig config;
    int32_t speakers;
    int32_t interleave;
    MixChannel *channels;
    uint8_t *scratchblock[2];
    float *scratch[2]; // A, B
    uint8_t *accumulatorblock;
    float *accumulator[SND_MOSTSPEAKERS];
    int16_t *interleavebuffer;
    MixUnit tosixteen[SND_MOSTSPEAKERS]; // the head of each speaker's output list
    MixUnit *insert[SND_MOSTSPEAKERS];   // the master low-pass, when there is one
    SndSourceType sources[SOURCE_TYPES];
    SndMixHooks hooks;
};
Mixer g_mix;

template <typename T>
T *aligned64(uint8_t *p)
{
    return reinterpret_cast<T *>(((uintptr_t)p + 63) & ~(uintptr_t)63);
}

void freeall()
{
    SND_free(g_mix.channels);
    SND_free(g_mix.scratchblock[0]);
    SND_free(g_mix.scratchblock[1]);
    SND_free(g_mix.accumulatorblock);
    SND_free(g_mix.interleavebuffer);
    g_mix.channels = nullptr;
    g_mix.scratchblock[0] = g_mix.scratchblock[1] = nullptr;
    g_mix.accumulatorblock = nullptr;
    g_mix.interleavebuffer = nullptr;
}

void freelist(MixChannel *c)
{
    MixUnit *u = c->units;
    while (u) {
        MixUnit *next = u->next;
        SND_freeunit(u);
        u = next;
    }
    c->units = c->source = c->stretch = c->resampler = c->lowpass = c->highpass = nullptr;
    c->positionof = nullptr;
}

MixUnit *makeunit(int32_t format, int32_t variant, const void *data, int32_t length, int32_t loopstart,
                  int32_t loopend, int32_t channel, MixPositionQuery *positionof, int32_t bytes)
{
    const SndSourceType &type = g_mix.sources[SND_sourceindex(format, variant)];
    if (!type.make)
        return nullptr;
    MixUnit *unit = static_cast<MixUnit *>(SND_alloc(type.bytes));
    if (!unit)
        return nullptr;
    std::memset(unit, 0, (size_t)type.bytes);
    SndSourceArgs args = {data,    loopstart, loopend, length, (uint8_t)(format != 9),
                          channel, SND_library()->cpuflags, nullptr, bytes};
    // A constructor that returns 0 gets its memory freed here. The priority is set after it, so
    // what it chose itself does not count.
    if (!type.make(unit, &args)) {
        SND_freeunit(unit);
        return nullptr;
    }
    unit->priority = SND_PRIO_SOURCE;
    *positionof = args.positionof;
    return unit;
}

// Takes unit out of the channel's list and frees it.
void dropunit(MixChannel *c, MixUnit **slot)
{
    if (!*slot)
        return;
    SND_unitremove(&c->units, *slot);
    SND_freeunit(*slot);
    *slot = nullptr;
}

void addunit(MixChannel *c, MixUnit **slot, MixUnit *unit, int16_t priority)
{
    // A unit that could not be made is passed over: the channel plays on without it.
    if (!unit)
        return;
    unit->priority = priority;
    SND_unitinsert(&c->units, unit);
    *slot = unit;
}

inline int16_t tosample(float f)
{
    // NaN is the one value unequal to itself; both range tests would let it through to the
    // conversion.
    if (!(f == f))
        return 0;
    if (f >= 32767.0f)
        return 32767;
    if (f <= -32768.0f)
        return -32768;
#if defined(__SSE__)
    return (int16_t)_mm_cvtss_si32(_mm_set_ss(f)); // nearest, ties to even
#else
    return (int16_t)std::lrint(f);
#endif
}

// A waiting gain change is ramped over the first samples and the rest goes out at the settled
// gain: with count 256, SND_mixramp takes 32 and the other 224 land at offset 32. When the ramp
// got no samples it returns 0 and the whole count is tried here.
void mixchannel(int32_t index, MixChannel *c, int32_t count)
{
    const SndKernels *k = SND_kernels();
    int32_t done = 0;
    if (c->ramppending) {
        done = SND_mixramp(index, count);
        c->ramppending = 0;
    }
    int32_t rest = count - done;
    if (rest == 0 || !c->units)
        return;
    float *b = g_mix.scratch[1];
    int32_t r = c->units->process(c->units, rest, g_mix.scratch[0], b, 0);
    // Below 0 the source has ended and the channel is closed; 0 means nothing for this block and
    // it stays open. A positive result adds all rest samples, so a unit that runs short must fill
    // up the buffer itself.
    if (r < 0) {
        SND_mixendchannel(index);
        return;
    }
    if (r == 0)
        return;
    for (int32_t s = 0; s < g_mix.speakers; s++)
        if (c->speakergain[s] != 0.0f)
            k->mixadd(rest, c->speakergain[s], b, g_mix.accumulator[s] + done);
    if (g_mix.hooks.post)
        g_mix.hooks.post(c, rest, b, done);
}

} // namespace

// Format 4 with variant 1 gives 3 x 3 + 1 = 10. A variant outside 0 to 2 is pulled to the nearer
// end.
int32_t SND_sourceindex(int32_t format, int32_t variant)
{
    int32_t group;
    switch (format) {
    case 9: group = 0; break;
    case 7:
    case 8: group = 1; break;
    case 10: group = 2; break;
    case 4: group = 3; break;
    case 64: group = 4; break;
    default: group = 0; break; // read as 16-bit samples
    }
    return group * 3 + (variant < 0 ? 0 : variant > 2 ? 2 : variant);
}

void SND_registersource(int32_t index, SndSourceMaker make, int32_t bytes)
{
    if (index >= 0 && index < SOURCE_TYPES)
        g_mix.sources[index] = {make, bytes};
}

int32_t SND_mixinit(const MixConfig *config)
{
    // Runs before the new config is copied in, since it frees the old table's lists by the old
    // channel count. It also clears the hooks, so SND_mixsethooks has to follow SND_mixinit.
    SND_mixshutdown();
    g_mix.config = *config;
    int32_t speakers = config->speakers < 1 ? 1 : config->speakers > 4 ? 4 : config->speakers;
    g_mix.speakers = speakers;
    g_mix.interleave = config->interleave && speakers == 2;
    int32_t channels = config->channels > 0 ? config->channels : 1;
    int32_t tablebytes = channels * (int32_t)sizeof(MixChannel);
    g_mix.channels = static_cast<MixChannel *>(SND_alloc(tablebytes));
    g_mix.scratchblock[0] = static_cast<uint8_t *>(SND_alloc(SCRATCH_BYTES));
    g_mix.scratchblock[1] = static_cast<uint8_t *>(SND_alloc(SCRATCH_BYTES));
    g_mix.accumulatorblock = static_cast<uint8_t *>(SND_alloc(speakers * ACCUMULATOR_BYTES));
    if (g_mix.interleave)
        g_mix.interleavebuffer = static_cast<int16_t *>(SND_alloc(INTERLEAVE_BYTES));
    if (!g_mix.channels || !g_mix.scratchblock[0] || !g_mix.scratchblock[1] || !g_mix.accumulatorblock ||
        (g_mix.interleave && !g_mix.interleavebuffer)) {
        freeall();
        return SND_ERR_NOROOM;
    }
    std::memset(g_mix.channels, 0, (size_t)tablebytes);
    for (int32_t i = 0; i < 2; i++)
        g_mix.scratch[i] = aligned64<float>(g_mix.scratchblock[i] + 8);
    std::memset(g_mix.accumulatorblock, 0, (size_t)(speakers * ACCUMULATOR_BYTES));
    for (int32_t s = 0; s < speakers; s++)
        g_mix.accumulator[s] = aligned64<float>(g_mix.accumulatorblock + s * ACCUMULATOR_BYTES);
    // Cleared first, so a format nobody registers has no constructor and makeunit returns null for
    // it.
    std::memset(g_mix.sources, 0, sizeof g_mix.sources);
    SND_registerpcm();
    SND_registercodecs();
    SND_buildbytetable();
    SND_selectkernels(SND_library()->cpuflags, speakers, g_mix.interleave);
    for (int32_t s = 0; s < SND_MOSTSPEAKERS; s++) {
        g_mix.tosixteen[s] = {nullptr, SND_tosixteen, 0, 0};
        g_mix.insert[s] = nullptr;
    }
    return 0;
}

void SND_mixshutdown()
{
    if (g_mix.channels) {
        for (int32_t i = 0; i < g_mix.config.channels; i++)
            freelist(&g_mix.channels[i]);
    }
    SND_mixmasterlowpass(2.0f);
    freeall();
    g_mix.hooks = {};
}

MixChannel *SND_mixchannel(int32_t channel)
{
    if (!g_mix.channels || channel < 0 || channel >= g_mix.config.channels)
        return nullptr;
    return &g_mix.channels[channel];
}

void SND_mixsethooks(const SndMixHooks *hooks)
{
    g_mix.hooks = hooks ? *hooks : SndMixHooks{};
}

float *SND_mixaccumulator(int32_t speaker)
{
    if (!g_mix.channels || speaker < 0 || speaker >= g_mix.speakers)
        return nullptr;
    return g_mix.accumulator[speaker];
}

int32_t SND_mixrate()
{
    return g_mix.config.rate;
}

void SND_unitinsert(MixUnit **list, MixUnit *unit)
{
    MixUnit **at = list;
    // A new unit goes in front of those with equal priority: 3 put into 1, 3, 5 lands before the
    // old 3.
    while (*at && (*at)->priority < unit->priority)
        at = &(*at)->next;
    unit->next = *at;
    *at = unit;
}

void SND_unitremove(MixUnit **list, MixUnit *unit)
{
    for (MixUnit **at = list; *at; at = &(*at)->next) {
        if (*at == unit) {
            *at = unit->next;
            unit->next = nullptr;
            return;
        }
    }
}

void SND_freeunit(MixUnit *unit)
{
    SND_free(unit);
}

int32_t SND_mixsetupchannel(int32_t channel, int32_t format, int32_t haslength, const void *data, const void *periods,
                            int32_t length, int32_t loopstart, int32_t loopend, int32_t bytes)
{
    MixChannel *c = SND_mixchannel(channel);
    if (!c)
        return 0;
    // A channel taken over from a sound whose chain is still here frees it.
    freelist(c);
    // Gains and send go back to 0 here, so the gains must be set between this call and
    // SND_mixstartchannel for the sound to start at them.
    std::memset(c, 0, sizeof *c);
    // Without a length the source is streamed whatever the loop points say; with one, a loopend
    // above 0 makes it loop.
    int32_t variant = !haslength ? SND_SOURCE_STREAMED : loopend > 0 ? SND_SOURCE_LOOPING : SND_SOURCE_MEMORY;
    MixPositionQuery positionof = nullptr;
    MixUnit *source = makeunit(format, variant, data, length, loopstart, loopend, channel, &positionof, bytes);
    if (!source)
        return 0;
    addunit(c, &c->source, source, SND_PRIO_SOURCE);
    c->positionof = positionof;
    if (periods)
        addunit(c, &c->stretch, SND_stretchmake(periods, haslength ? -1 : channel), SND_PRIO_STRETCH);
    c->state = SND_MIX_SETUP;
    return 1;
}

// The unit belongs to the caller and is in no channel's list, so SND_mixshutdown does not free it.
MixUnit *SND_makesource(int32_t format, const void *data, int32_t length, int32_t loopstart, int32_t loopend,
                        int32_t channel, MixPositionQuery *positionof, int32_t bytes)
{
    int32_t variant = !data ? SND_SOURCE_STREAMED : loopend > 0 ? SND_SOURCE_LOOPING : SND_SOURCE_MEMORY;
    MixPositionQuery query = nullptr;
    MixUnit *unit = makeunit(format, variant, data, length, loopstart, loopend, channel, &query, bytes);
    if (positionof)
        *positionof = query;
    return unit;
}

void SND_mixstartchannel(int32_t channel)
{
    MixChannel *c = SND_mixchannel(channel);
    if (!c || c->state == SND_MIX_FREE)
        return;
    // The gains jump to their targets and the pending ramp is dropped, so the first sample already
    // sounds at its full level.
    c->gain = c->targetgain;
    std::memcpy(c->speakergain, c->targetspeakergain, sizeof c->speakergain);
    c->wetgain = c->gain * c->send * WET_SCALE;
    c->ramppending = 0;
    c->state = SND_MIX_PLAYING;
}

// Sets targets only; on a playing channel the audible gains move in the next block's ramp. pan
// needs an entry for each speaker in use.
void SND_mixsetgains(int32_t channel, float volume, const float *pan)
{
    MixChannel *c = SND_mixchannel(channel);
    if (!c)
        return;
    c->targetgain = volume;
    for (int32_t s = 0; s < SND_MOSTSPEAKERS; s++) {
        float g = s < g_mix.speakers ? volume * pan[s] : 0.0f;
        // Volume 0.01 with pan 0.3 gives 0.003, below the floor, so the target becomes 0 and
        // mixchannel skips that speaker after the ramp.
        c->targetspeakergain[s] = g < GAIN_FLOOR ? 0.0f : g;
    }
    c->ramppending = 1;
}

// Moves the gains to their targets over at most 32 samples, pulled from the units in one call and
// added one by one from the start of the accumulators, so it has to come first in a block. Returns
// how many samples it used, for mixchannel to go on from there.
int32_t SND_mixramp(int32_t channel, int32_t n)
{
    MixChannel *c = SND_mixchannel(channel);
    if (!c || !c->units)
        return 0;
    n = n < RAMP_MOST ? n : RAMP_MOST;
    float *b = g_mix.scratch[1];
    int32_t r = n > 0 ? c->units->process(c->units, n, g_mix.scratch[0], b, 0) : 0;
    if (r >= 1) {
        const SndKernels *k = SND_kernels();
        int32_t last = g_mix.speakers - 1;
        for (int32_t s = 0; s <= last; s++) {
            float step = (c->targetspeakergain[s] - c->speakergain[s]) / (float)n;
            float gainstep = (c->targetgain - c->gain) / (float)n;
            for (int32_t i = 0; i < n; i++) {
                // The step comes before the add, so the last sample has the full target: from 0 to
                // 1 over 32 samples the first gets 0.03125 and the last 1.
                c->speakergain[s] += step;
                k->mixadd(1, c->speakergain[s], b + i, g_mix.accumulator[s] + i);
                // The channel gain and the hook move on once per sample, not once per speaker, so
                // only the last speaker's pass does it.
                if (s == last) {
                    c->gain += gainstep;
                    c->wetgain = c->gain * c->send * WET_SCALE;
                    if (g_mix.hooks.post)
                        g_mix.hooks.post(c, 1, b + i, i);
                }
            }
        }
    }
    // Copying the targets removes the rounding left by the steps. It also happens when no samples
    // came, and the gains then jump.
    std::memcpy(c->speakergain, c->targetspeakergain, sizeof c->speakergain);
    c->gain = c->targetgain;
    c->wetgain = c->gain * c->send * WET_SCALE;
    return r >= 1 ? n : 0;
}

void SND_mixstopchannel(int32_t channel)
{
    MixChannel *c = SND_mixchannel(channel);
    if (!c)
        return;
    // A playing channel fades to 0 over up to 32 samples before its units are freed, which avoids
    // a click. The fade lies in the accumulators and goes out with the next conversion.
    if (c->state == SND_MIX_PLAYING) {
        c->targetgain = 0.0f;
        std::memset(c->targetspeakergain, 0, sizeof c->targetspeakergain);
        SND_mixramp(channel, SND_MIXBLOCK);
    }
    freelist(c);
    c->ramppending = 0;
    c->state = SND_MIX_FREE;
}

void SND_mixendchannel(int32_t channel)
{
    // The channel is already free when the callback runs, so the callback may set it up again.
    SND_mixstopchannel(channel);
    if (g_mix.config.endofchannel)
        g_mix.config.endofchannel(channel);
}

void SND_mixsetsend(int32_t channel, float send)
{
    MixChannel *c = SND_mixchannel(channel);
    if (!c)
        return;
    c->send = send;
    c->wetgain = c->gain * send * WET_SCALE;
}

void SND_mixsetpitch(int32_t channel, int32_t step)
{
    MixChannel *c = SND_mixchannel(channel);
    if (!c || !c->source)
        return;
    // Made at the first pitch change and then kept; the quality option is read only at that
    // moment. Without room for the unit the pitch stays as it was.
    if (!c->resampler) {
        ResamplerUnit *r = static_cast<ResamplerUnit *>(SND_alloc(sizeof(ResamplerUnit)));
        if (!r)
            return;
        SND_resamplerinit(r, SND_library()->cpuflags, SND_options()->quality >= 50);
        addunit(c, &c->resampler, &r->unit, SND_PRIO_RESAMPLER);
    }
    SND_resamplerstep(reinterpret_cast<ResamplerUnit *>(c->resampler), step > STEP_MOST ? STEP_MOST : step);
}

void SND_mixsetspeed(int32_t channel, int32_t speed)
{
    MixChannel *c = SND_mixchannel(channel);
    if (c && c->stretch)
        SND_stretchset(c->stretch, speed);
}

void SND_mixsetlowpass(int32_t channel, float coefficient)
{
    MixChannel *c = SND_mixchannel(channel);
    if (!c || !c->source)
        return;
    // 1.0 and above means no filtering, so the unit is taken out rather than left to run. Below
    // that an existing unit is kept and only gets the new coefficient.
    if (coefficient >= 1.0f) {
        dropunit(c, &c->lowpass);
        return;
    }
    if (!c->lowpass)
        addunit(c, &c->lowpass, SND_onepolemake(), SND_PRIO_LOWPASS);
    if (c->lowpass)
        SND_onepoleset(c->lowpass, coefficient);
}

void SND_mixsethighpass(int32_t channel, int32_t cutoff)
{
    MixChannel *c = SND_mixchannel(channel);
    if (!c || !c->source)
        return;
    if (cutoff < 1) {
        dropunit(c, &c->highpass);
        return;
    }
    if (!c->highpass)
        addunit(c, &c->highpass, SND_highpassmake(), SND_PRIO_HIGHPASS);
    if (c->highpass)
        SND_highpassset(c->highpass, (float)cutoff, (float)g_mix.config.rate);
}

int32_t SND_mixposition(int32_t channel)
{
    MixChannel *c = SND_mixchannel(channel);
    if (!c || !c->positionof || !c->source)
        return -1;
    return c->positionof(c->source);
}

void SND_mixmasterlowpass(float coefficient)
{
    for (int32_t s = 0; s < SND_MOSTSPEAKERS; s++) {
        if (coefficient >= 1.0f) {
            if (g_mix.insert[s])
                SND_freeunit(g_mix.insert[s]);
            g_mix.insert[s] = nullptr;
            continue;
        }
        if (s >= g_mix.speakers)
            continue;
        if (!g_mix.insert[s])
            g_mix.insert[s] = SND_onepolemake();
        if (g_mix.insert[s])
            SND_onepoleset(g_mix.insert[s], coefficient);
    }
}

int32_t SND_tosixteen(MixUnit *unit, int32_t count, void *scratch, void *destination, int32_t extra)
{
    if (unit->next) {
        // The two buffers change places: the next unit writes its floats into scratch, where the
        // loop below reads them, and has destination as its work space.
        int32_t r = unit->next->process(unit->next, count, destination, scratch, extra);
        if (r < 1)
            return r;
    }
    const float *in = static_cast<const float *>(scratch);
    int16_t *out = static_cast<int16_t *>(destination);
    for (int32_t i = 0; i < count; i++)
        out[i] = tosample(in[i]);
    return count;
}

MixUnit *SND_maketosixteen(int16_t priority)
{
    MixUnit *unit = static_cast<MixUnit *>(SND_alloc(sizeof(MixUnit)));
    if (unit)
        *unit = {nullptr, SND_tosixteen, priority, 0};
    return unit;
}

void SND_mixblock(int32_t count, void *const *outputs)
{
    if (!g_mix.channels)
        return;
    for (int32_t i = 0; i < g_mix.config.channels; i++) {
        MixChannel *c = &g_mix.channels[i];
        if (c->state == SND_MIX_PLAYING)
            mixchannel(i, c, count);
    }
    // After the channels and before the conversion, so what the hook adds to the accumulators is
    // heard in this block.
    if (g_mix.hooks.block)
        g_mix.hooks.block(count);
    for (int32_t s = 0; s < g_mix.speakers; s++) {
        MixUnit *head = &g_mix.tosixteen[s];
        float *acc = g_mix.accumulator[s];
        if (g_mix.insert[s]) {
            g_mix.insert[s]->process(g_mix.insert[s], count, acc, g_mix.scratch[0], 0);
            head->process(head, count, g_mix.scratch[0], outputs[s], 0);
        } else {
            head->process(head, count, acc, outputs[s], 0);
        }
        // Cleared after use, not before, so a fade that SND_mixstopchannel added between blocks is
        // kept.
        std::memset(acc, 0, (size_t)count * sizeof(float));
    }
}

void SND_interleave(int32_t n, const int16_t *left, const int16_t *right, void *destination)
{
    uint8_t *d = static_cast<uint8_t *>(destination);
    for (int32_t i = n - 1; i >= 0; i--) {
        // Left 0x1234 and right 0xFFFF make 0xFFFF1234. The uint16_t casts keep a negative left
        // sample from filling the right half with ones.
        uint32_t frame = (uint16_t)left[i] | (uint32_t)(uint16_t)right[i] << 16;
        std::memcpy(d + (size_t)i * 4, &frame, 4);
    }
}

void SND_mixrender(void *const *outputs, int32_t count)
{
    if (!g_mix.channels)
        return;
    if (g_mix.interleave) {
        uint8_t *destination = static_cast<uint8_t *>(outputs[0]);
        while (count > 0) {
            int32_t n = count < SND_MIXBLOCK ? count : SND_MIXBLOCK;
            int16_t *right = g_mix.interleavebuffer, *left = g_mix.interleavebuffer + n;
            void *speakers[2] = {right, left};
            SND_mixblock(n, speakers);
            // Speaker 1 sits at the left (angle 49152): the low half of a frame.
            SND_interleave(n, left, right, destination);
            destination += (size_t)n * 4;
            count -= n;
        }
        return;
    }
    uint8_t *out[SND_MOSTSPEAKERS];
    for (int32_t s = 0; s < g_mix.speakers; s++)
        out[s] = static_cast<uint8_t *>(outputs[s]);
    // Interleaved output has returned above, so the step is 512 bytes, or 256 samples. A short
    // last block moves the pointers too far, but the loop then ends.
    int32_t step = SND_kernels()->blockstep;
    while (count > 0) {
        int32_t n = count < SND_MIXBLOCK ? count : SND_MIXBLOCK;
        SND_mixblock(n, reinterpret_cast<void *const *>(out));
        for (int32_t s = 0; s < g_mix.speakers; s++)
            out[s] += step;
        count -= n;
    }
}

int32_t SND_mixdecode(int32_t format, const void *data, int32_t length, int32_t, float *out, int32_t frames,
                      int32_t bytes)
{
    const SndSourceType &type = g_mix.sources[SND_sourceindex(format, SND_SOURCE_MEMORY)];
    if (!type.make || !data || frames <= 0)
        return 0;
    // A decoder's state can be kilobytes: it lives in the sound heap while
    // it works.
    MixUnit *unit = static_cast<MixUnit *>(SND_alloc(type.bytes));
    if (!unit)
        return 0;
    std::memset(unit, 0, (size_t)type.bytes);
    // Decodes outside the channel table: channel -1, no loop points and no scratch. A negative
    // result ends the loop early, so fewer frames than asked can come back.
    SndSourceArgs args = {data, -1, -1, length, (uint8_t)(format != 9), -1, SND_library()->cpuflags, nullptr, bytes};
    int32_t made = 0;
    if (type.make(unit, &args)) {
        while (made < frames) {
            int32_t n = frames - made < SND_MIXBLOCK ? frames - made : SND_MIXBLOCK;
            if (unit->process(unit, n, nullptr, out + made, 0) < 0)
                break;
            made += n;
        }
    }
    SND_free(unit);
    return made;
}
