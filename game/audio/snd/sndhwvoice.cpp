// Hardware voices: one device buffer per voice, either a duplicate of a
// static buffer holding the whole sample or a 16384-sample ring that the
// library keeps filled from the voice's software unit chain. The handlers
// turn the voice layer's controls into the device's frequency, volume, 3D
// position and reverb-mix calls.
#include "game/audio/snd/sndhwvoice.h"

#include "game/audio/snd/sndhwfed.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndvector.h"

#include <cstring>

namespace {

// Counted in 16-bit samples, while the device takes bytes, hence the doubling at every lock and
// create call.
constexpr int32_t RINGSAMPLES = 16384;
constexpr int32_t RINGRATE = 22050;
constexpr int32_t AHEADMS = 100;

// The voice's buffer state, also the head unit of a fed voice's chain.
struct HardwareVoice {
    // Must stay the first member: SND_hwfill casts the unit pointer it is given back to the whole
    // HardwareVoice.
    MixUnit unit;
    float rateScale; // sample rate / 4096: times a 4.12 pitch gives Hz
    uint32_t streaming;
    uint32_t looping;
    uint32_t frequency;
    uint32_t aheadMs;
    // How far in front of the device's write cursor the ring is kept filled.
    uint32_t aheadSamples;
    // In samples, 0..16383: where the next fill starts.
    uint32_t writePos;
    int32_t remaining; // samples to feed after the source ended; -1 while it runs
    SndDevBuffer *buffer;
    int32_t properties; // the buffer answers the reverb mix
};

// Laid over the mixing record's handler state. The slots and the unit chain keep pointers into it,
// so the record must not move while the voice lives.
struct HwVoiceState {
    HardwareVoice voice;
    HwFedState fed;
};
static_assert(sizeof(HwVoiceState) <= SND_HANDLERSTATE_BYTES, "the hardware voice fits its mixing record");

HwVoiceState *stateof(VoiceMixState *mix)
{
    return reinterpret_cast<HwVoiceState *>(mix->handlerstate);
}

const SndDevice *device()
{
    return SND_driver()->device;
}

const int16_t VOLUMES[128] = {
    -10000, -4200, -3700, -3300, -3000, -2800, -2615, -2458, -2353, -2260, -2175, -2098, -2027, -1962, -1901, -1843,
    -1790,  -1739, -1691, -1646, -1602, -1561, -1522, -1484, -1448, -1413, -1380, -1347, -1316, -1286, -1257, -1229,
    -1202,  -1175, -1150, -1125, -1100, -1077, -1054, -1031, -1009, -988,  -967,  -947,  -927,  -907,  -888,  -870,
    -851,   -834,  -816,  -799,  -782,  -765,  -749,  -733,  -717,  -702,  -687,  -672,  -657,  -643,  -629,  -615,
    -601,   -588,  -574,  -561,  -548,  -535,  -523,  -510,  -498,  -486,  -474,  -462,  -451,  -439,  -428,  -417,
    -406,   -395,  -384,  -374,  -363,  -353,  -343,  -333,  -323,  -313,  -303,  -293,  -284,  -274,  -265,  -255,
    -246,   -237,  -228,  -219,  -210,  -202,  -193,  -185,  -176,  -168,  -159,  -151,  -143,  -135,  -127,  -119,
    -111,   -103,  -95,   -88,   -80,   -73,   -65,   -58,   -50,   -43,   -36,   -29,   -22,   -14,   -7,    0,
};

// The pointer is cleared even without a device; the handlers that reach the device test it for
// null.
void releasebuffer(HardwareVoice *v)
{
    if (v->buffer && device())
        device()->releasebuffer(v->buffer);
    v->buffer = nullptr;
}

} // namespace

// Levels outside 0..127 are clamped: 200 gives 0 and -5 gives -10000. The steps are uneven, as 64
// already gives -601.
int32_t SND_hwvolumetable(int32_t volume)
{
    return VOLUMES[volume < 0 ? 0 : volume > 127 ? 127 : volume];
}

// The device layer's buffers stop as they are released.
int32_t SND_hwrelease(void *state, int32_t, int32_t)
{
    releasebuffer(static_cast<HardwareVoice *>(state));
    return 0;
}

int32_t SND_hwpitch(void *state, int32_t pitch, int32_t)
{
    auto *v = static_cast<HardwareVoice *>(state);
    const SndDevCaps &caps = SND_driver()->caps;
    // At a sample rate of 22050, pitch 4096 gives 22050 Hz and 8192 gives 44100. The device's
    // limits apply only where they are above 0.
    int64_t f = (int64_t)((float)pitch * v->rateScale);
    if (caps.minrate > 0 && f < caps.minrate)
        f = caps.minrate;
    if (caps.maxrate > 0 && f > caps.maxrate)
        f = caps.maxrate;
    // On failure the old frequency and fill-ahead stay in force.
    if (!v->buffer || device()->setfrequency(v->buffer, (int32_t)f) != 0)
        return -1;
    v->frequency = (uint32_t)f;
    // The fill-ahead is a time, so its sample count follows the frequency: 100 ms is 2205 samples
    // at 22050 Hz and 4410 at 44100. The product is taken in 64 bits so that it cannot overflow.
    v->aheadSamples = (uint32_t)((uint64_t)v->aheadMs * v->frequency / 1000);
    return 0;
}

int32_t SND_hwvolume(void *state, int32_t volume, int32_t)
{
    auto *v = static_cast<HardwareVoice *>(state);
    return v->buffer ? device()->setvolume(v->buffer, SND_hwvolumetable(volume)) : -1;
}

int32_t SND_hwsend(void *state, int32_t send, int32_t)
{
    auto *v = static_cast<HardwareVoice *>(state);
    // A buffer without the reverb mix takes the call as a success that does nothing.
    if (!v->buffer || !v->properties)
        return 0;
    float mix = (float)send / 127.0f;
    return device()->propertyset(v->buffer, SNDDEV_PROP_BUFFER, 1, &mix, 4);
}

int32_t SND_hwposition(void *state, int32_t azimuth, int32_t elevation)
{
    auto *v = static_cast<HardwareVoice *>(state);
    if (!v->buffer)
        return -1;
    int32_t xyz[3];
    SND_anglestovector((uint16_t)azimuth, (int16_t)elevation, xyz);
    // The vector is 16.16 fixed point, so 65536 becomes 1.0.
    return device()->set3dposition(v->buffer, (float)xyz[0] / 65536.0f, (float)xyz[1] / 65536.0f,
                                   (float)xyz[2] / 65536.0f);
}

int32_t SND_hwtimebase(void *state, int32_t ms, int32_t)
{
    auto *v = static_cast<HardwareVoice *>(state);
    v->aheadMs = (uint32_t)ms;
    // Rounded down to a multiple of 16: 200 ms at 22050 Hz is 4410, kept as 4400. The time is
    // stored too, since SND_hwpitch derives the count from it again.
    v->aheadSamples = (uint32_t)((uint64_t)v->frequency * (uint32_t)ms / 1000) & 0xFFFFF0u;
    return 0;
}

int32_t SND_hwneed(void *state, int32_t, int32_t)
{
    auto *v = static_cast<HardwareVoice *>(state);
    int32_t play = 0, write = 0;
    if (!v->buffer || device()->position(v->buffer, &play, &write) != 0)
        return 0;
    // Bytes to samples, then down to a multiple of 16.
    int32_t w = (write / 2) & ~15;
    // The distance from the write position to the point aheadSamples past the device's write
    // cursor. When the write position has wrapped and the cursor has not, the sum is one ring too
    // large: ahead 2192, write position 304 and cursor 14592 give 16480, which becomes 96. A
    // negative result means that the ring is already filled past the target, so nothing is wanted.
    int32_t n = (int32_t)v->aheadSamples - (int32_t)v->writePos + w;
    if (n >= RINGSAMPLES)
        n -= RINGSAMPLES;
    return n < 0 ? 0 : n;
}

int32_t SND_hwposquery(void *state, int32_t, int32_t)
{
    auto *v = static_cast<HardwareVoice *>(state);
    int32_t play = 0;
    if (!v->buffer || device()->position(v->buffer, &play, nullptr) != 0)
        return 0;
    // Samples from the start of the device buffer, which for a looped sample is the loop's first
    // frame and not the sample's.
    return play / 2;
}

int32_t SND_hwstopped(void *state, int32_t, int32_t)
{
    auto *v = static_cast<HardwareVoice *>(state);
    // A voice without a buffer also counts as stopped, so the end poll frees it.
    return !v->buffer || !(device()->status(v->buffer) & SNDDEV_PLAYING) ? 1 : 0;
}

// The ring fill, the head unit's process: count samples pulled through the
// chain (16-bit at its end) into the ring from the write position.
int32_t SND_hwfill(MixUnit *unit, int32_t count, void *scratch, void *destination, int32_t extra)
{
    auto *v = reinterpret_cast<HardwareVoice *>(unit);
    // An empty request succeeds, because the caller takes a negative result as the end.
    if (count < 1)
        return 1;
    // Each fill after the source's end uses up part of the silent tail. A tail of 2192 in fills of
    // 256 lasts eight fills, and the ninth returns -1, which makes SND_hwstreamservice stop the
    // voice.
    if (v->remaining >= 0) {
        v->remaining -= count;
        // The ring has played out the fill-ahead of silence behind the end.
        if (v->remaining <= 0)
            return -1;
    }
    SndDevLock locked = {};
    if (!v->buffer || device()->lock(v->buffer, (int32_t)v->writePos * 2, count * 2, &locked) != 0)
        return -1;
    // A range that crosses the ring's end comes back in two parts: 256 samples from position 16300
    // are 84 at the end and 172 at the start. Each part pulls its own samples from the chain.
    void *parts[2] = {locked.part1, locked.part2};
    int32_t bytes[2] = {locked.bytes1, locked.bytes2};
    for (int32_t p = 0; p < 2; p++) {
        if (!parts[p] || bytes[p] <= 0)
            continue;
        int32_t n = bytes[p] / 2;
        // A result of 0 writes silence and the voice goes on; a negative one, or a missing chain,
        // writes silence and starts the tail. The tail is set only once, as remaining is then no
        // longer negative.
        int32_t made = unit->next ? unit->next->process(unit->next, n, scratch, destination, extra) : -1;
        if (made > 0)
            std::memcpy(parts[p], destination, (size_t)n * 2);
        else
            std::memset(parts[p], 0, (size_t)bytes[p]);
        if (made < 0 && v->remaining < 0)
            v->remaining = (int32_t)v->aheadSamples;
    }
    device()->unlock(v->buffer, &locked);
    v->writePos = (v->writePos + (uint32_t)count) % RINGSAMPLES;
    return count;
}

int32_t SND_hwvoicesetup(VoiceMixState *mix, const SndVoiceStart *start, uint16_t rate, const SndHwBuffer *buffer)
{
    HwVoiceState *s = stateof(mix);
    HardwareVoice &v = s->voice;
    const SndDevice *dev = device();
    // A device that lacks one of these calls cannot carry hardware voices.
    if (!dev || !dev->setfrequency || !dev->setvolume || !dev->duplicatebuffer)
        return 0;
    // SND_hwstreamsetup must have run first for a ring voice. Its chain already lives in this
    // state, so clearing it here would lose the units.
    bool streaming = mix->stream == &v.unit;
    if (!streaming)
        std::memset(s, 0, sizeof *s);
    if (buffer) {
        v.buffer = dev->duplicatebuffer(buffer->buffer);
        v.looping = buffer->loopend > 0 ? 1 : 0;
        v.streaming = 0;
    } else {
        SndDevFormat ring = {RINGRATE, 1, 16, RINGSAMPLES * 2};
        v.buffer = dev->createbuffer(SNDDEV_MONO3D, &ring);
        v.streaming = 1;
        // Zero would mean a tail that has run out, and the first fill would end the voice.
        v.remaining = -1;
    }
    if (!v.buffer)
        return 0;
    // The environmental reverb needs the buffer's reverb mix.
    uint32_t support = 0;
    v.properties = dev->propertyquery(v.buffer, SNDDEV_PROP_BUFFER, 1, &support) >= 0 &&
                   (support & SNDDEV_SUPPORT_SET);
    // Refusing the voice releases the new buffer first, since the caller gets only a 0.
    if (SND_driver()->eaxavailable && !v.properties) {
        releasebuffer(&v);
        return 0;
    }
    (void)start;
    v.rateScale = (float)rate * (1.0f / 4096.0f);
    v.frequency = RINGRATE;
    v.aheadMs = AHEADMS;
    // 2205 samples, rounded down to 2192.
    v.aheadSamples = (uint32_t)(RINGRATE * AHEADMS / 1000) & 0xFFFFF0u;
    // Only one of the last two handlers is set, which splits the voices between
    // SND_hwstreamservice and SND_hwendpoll. The null is stored as well, so no handler from the
    // record's earlier use remains.
    const struct {
        int32_t slot;
        SndHandler handler;
    } slots[] = {
        {SND_SLOT_STOP, SND_hwrelease},     {SND_SLOT_PITCH, SND_hwpitch},       {SND_SLOT_VOLUME, SND_hwvolume},
        {SND_SLOT_SEND, SND_hwsend},        {SND_SLOT_POSITION, SND_hwposition}, {SND_SLOT_LATENCY, SND_hwtimebase},
        {SND_SLOT_WANTED, v.streaming ? SND_hwneed : nullptr},
        {SND_SLOT_ENDPOLL, v.streaming ? nullptr : SND_hwstopped},
    };
    for (const auto &e : slots) {
        mix->slot[e.slot] = e.handler;
        mix->slotstate[e.slot] = &v;
    }
    // A static buffer has no unit chain to stretch or filter. For a ring these slots hold what
    // SND_hwstreamsetup put there and are left as they are.
    if (!v.streaming) {
        mix->slot[SND_SLOT_STRETCH] = mix->slot[SND_SLOT_LOWPASS] = mix->slot[SND_SLOT_HIGHPASS] = nullptr;
        mix->slot[SND_SLOT_PLAYPOS] = SND_hwposquery;
        mix->slotstate[SND_SLOT_PLAYPOS] = &v;
    }
    return 1;
}

int32_t SND_hwstreamsetup(VoiceMixState *mix, int32_t voice, const SndVoiceStart *start)
{
    HwVoiceState *s = stateof(mix);
    std::memset(s, 0, sizeof *s);
    if (!SND_hwfedbuild(&s->fed, voice, start))
        return 0;
    // The fill unit goes in front of the built chain and becomes its head. The old head is copied
    // into the unit before fed.units is changed, or the unit would link to itself. Filters added
    // later are inserted into the list that starts here.
    s->voice.unit = {s->fed.units, SND_hwfill, 0, 0};
    s->fed.units = &s->voice.unit;
    mix->stream = &s->voice.unit;
    const struct {
        int32_t slot;
        SndHandler handler;
    } slots[] = {{SND_SLOT_STRETCH, SND_hwfedspeed},
                 {SND_SLOT_LOWPASS, SND_hwfedlowpass},
                 {SND_SLOT_HIGHPASS, SND_hwfedhighpass},
                 {SND_SLOT_PLAYPOS, SND_hwfedposquery}};
    for (const auto &e : slots) {
        mix->slot[e.slot] = e.handler;
        // These handlers cast their state to HwFedState, unlike those set in SND_hwvoicesetup,
        // which take the HardwareVoice.
        mix->slotstate[e.slot] = &s->fed;
    }
    return 1;
}

void SND_hwstreamrelease(VoiceMixState *mix)
{
    HwVoiceState *s = stateof(mix);
    // The chain is freed only if this voice's own unit heads the stream. The device buffer is not
    // touched here; the stop handler releases it.
    if (mix->stream == &s->voice.unit)
        SND_hwfedfree(&s->fed, mix);
    mix->stream = nullptr;
}

int32_t SND_hwvoicestart(VoiceMixState *mix)
{
    HardwareVoice &v = stateof(mix)->voice;
    const SndDevice *dev = device();
    int32_t code;
    if (v.streaming) {
        // The first fill-ahead plays as the ring holds it; filling starts behind it.
        SndDevLock locked = {};
        if (dev->lock(v.buffer, 0, (int32_t)v.aheadSamples * 2, &locked) == 0)
            dev->unlock(v.buffer, &locked);
        // This matches SND_hwneed: with the write cursor still at 0 the need comes out as 0, and
        // it grows as the cursor moves.
        v.writePos = v.aheadSamples;
        // The ring always plays looped, whatever the sample does; a static buffer loops only when
        // its sample has a loop.
        code = dev->play(v.buffer, 1);
    } else {
        code = dev->play(v.buffer, (int32_t)v.looping);
    }
    if (code != 0) {
        releasebuffer(&v);
        return -1;
    }
    return 0;
}
