// The software reverb: all-pass filters whose rings come from the sound
// heap, in up to three groups; group 0 works on the send block itself, and
// groups 1 and 2 branch off it to feed the even and the odd speakers, so a
// stereo output hears two different tails of the same room.
#include "game/audio/snd/sndreverb.h"

#include "game/audio/snd/sndkernel.h"
#include "game/audio/snd/sndlib.h"

#include <cstring>

namespace {

// "FX", then groups 4, 0, 0 and a feedback of 250 (a damping scale of 1.0);
// (delay ms big-endian, coefficient, damping) per filter.
const uint8_t BUILTIN[] = {
    'F', 'X', 0, 0, 4, 0, 0, 250,
    0, 100, 64, 0,
    0, 70, 64, 95,
    0, 49, 76, 0,
    0, 34, 76, 95,
};

// The one reverb of the program; the setup, the mixer's hooks and the state query all work on it.
ReverbState g_reverb;

// Bytes 4 to 6 hold the filter count of each group.
int32_t total(const uint8_t *block)
{
    return block[4] + block[5] + block[6];
}

void run(ReverbFilter &f, const float *x, float *y, int32_t n)
{
    float *ring = f.ring;
    int32_t p = f.writeIndex, q = f.readIndex;
    float state = f.state;
    for (int32_t i = 0; i < n; i++) {
        float in = x[i];
        // The old sample is read before the new one is written. Both indices are equal, so the
        // slot read is the one written a full ring ago; writing first would remove the delay.
        float out = f.minusA * in + ring[--q];
        // With a = 0.5 and no damping, an input of 1 gives -0.5 at once and stores 0.75, which
        // comes out after the ring's length.
        float w = in + f.a * out;
        state = f.b * state + f.c * w;
        ring[--p] = state;
        // The input was read before this store, so x and y may be the same block.
        y[i] = out;
    }
    f.state = state;
}

// A block in runs that never cross the ring's start.
void filter(ReverbFilter &f, const float *x, float *y, int32_t count)
{
    int32_t done = 0;
    while (done < count) {
        // The indices count down, and 0 means the ring's start was reached. With a length of 5 and
        // a count of 8 the runs are 5 and 3, and the index ends at 2.
        if (f.writeIndex < 1)
            f.writeIndex = f.length;
        if (f.readIndex < 1)
            f.readIndex = f.length;
        int32_t n = count - done;
        n = n < f.writeIndex ? n : f.writeIndex;
        n = n < f.readIndex ? n : f.readIndex;
        run(f, x + done, y + done, n);
        f.writeIndex -= n;
        f.readIndex -= n;
        done += n;
    }
}

// A group's filters in order: the first from its input, the rest in place.
void group(int32_t first, int32_t count, const float *input, float *output, int32_t n)
{
    // A group without filters writes nothing, so its output block must not be used then.
    for (int32_t i = 0; i < count; i++)
        filter(g_reverb.filter[first + i], i == 0 ? input : output, output, n);
}

} // namespace

const uint8_t *SND_reverbpreset()
{
    return BUILTIN;
}

bool SND_reverbfits(const uint8_t *block)
{
    return block && total(block) <= SND_REVERBFILTERS;
}

int32_t SND_nextprime(int32_t n)
{
    if (n < 2)
        return 2;
    // Trial division from n upwards; a prime n is returned itself.
    for (int32_t p = n;; p++) {
        bool prime = true;
        for (int32_t d = 2; d * d <= p && prime; d++)
            prime = p % d != 0;
        if (prime)
            return p;
    }
}

int32_t SND_reverbsetup(int32_t rate, const uint8_t *block)
{
    // Checked before anything is freed, so a block that does not fit leaves the present filters in
    // place.
    if (!SND_reverbfits(block))
        return SND_ERR_BADHANDLE;
    SND_reverbfree();
    std::memcpy(g_reverb.groups, block + 4, 3);
    // 250 gives 1.0, 0 gives about 0.29 and 255 about 1.01.
    float scale = (float)(block[7] + 100) / 350.0f;
    int32_t n = total(block);
    for (int32_t i = 0; i < n; i++) {
        const uint8_t *r = block + 8 + 4 * i;
        int32_t ms = r[0] << 8 | r[1];
        float damping = (float)(int8_t)r[3] / 127.0f;
        ReverbFilter &f = g_reverb.filter[i];
        // A prime number of samples keeps the filters' echoes from falling together often. At
        // 48000 Hz, 100 ms is 4800 samples and becomes 4801. The result is at least 2, so no ring
        // is empty.
        f.length = SND_nextprime((int32_t)((double)rate * ms * 0.001));
        f.ring = static_cast<float *>(SND_alloc(f.length * (int32_t)sizeof(float)));
        if (!f.ring) {
            // Also drops the rings already made and zeroes the group counts, so no filter can run
            // without a ring.
            SND_reverbfree();
            return SND_ERR_NOROOM;
        }
        std::memset(f.ring, 0, (size_t)f.length * sizeof(float));
        f.writeIndex = f.readIndex = f.length;
        f.a = (float)(int8_t)r[2] / 127.0f;
        f.minusA = -f.a;
        f.state = 0.0f;
        // The two weights add up to the scale; damping of 95 / 127 at scale 1.0 gives about 0.75
        // of the old state and 0.25 of the new sample.
        f.b = damping * scale;
        f.c = (1.0f - damping) * scale;
    }
    SND_reverbreset();
    return 0;
}

void SND_reverbfree()
{
    for (ReverbFilter &f : g_reverb.filter) {
        SND_free(f.ring);
        f = {};
    }
    g_reverb.groups[0] = g_reverb.groups[1] = g_reverb.groups[2] = 0;
}

void SND_reverbreset()
{
    // Marks the reverb as already silent until the next send. Only the waiting input is cleared;
    // the rings keep what they hold.
    g_reverb.idle = SND_REVERBIDLE;
    std::memset(g_reverb.input, 0, sizeof g_reverb.input);
}

void SND_reverbsend(const MixChannel *channel, int32_t count, const float *data, int32_t offset)
{
    // A dry channel must not reset the idle count, or the reverb would never stop.
    if (channel->wetgain == 0.0f)
        return;
    // Sends of several channels add up here until SND_reverbprocess takes the block.
    SND_kernels()->mixadd(count, channel->wetgain, data, g_reverb.input + offset);
    g_reverb.idle = 0;
}

void SND_reverbprocess(int32_t count)
{
    // Each block adds one to the count and each send sets it back to 0. The block with the last
    // send and the 1998 after it still run, and the next one stops.
    if (g_reverb.idle >= SND_REVERBIDLE || ++g_reverb.idle >= SND_REVERBIDLE)
        return;
    const uint8_t *g = g_reverb.groups;
    // Group 0 works in place and must run first, since both other groups read its output.
    group(0, g[0], g_reverb.input, g_reverb.input, count);
    group(g[0], g[1], g_reverb.input, g_reverb.group1, count);
    group(g[0] + g[1], g[2], g_reverb.input, g_reverb.group2, count);
    const SndKernels *k = SND_kernels();
    for (int32_t s = 0;; s++) {
        float *accumulator = SND_mixaccumulator(s);
        if (!accumulator)
            break;
        // Speakers fall back to group 0's output when their own group has no filters. The built-in
        // block has groups 4, 0, 0, so every speaker gets that.
        const float *source = g_reverb.input;
        if (s % 2 == 1 && g[2])
            source = g_reverb.group2;
        else if (s % 2 == 0 && g[1])
            source = g_reverb.group1;
        k->mixadd(count, 1.0f, source, accumulator);
    }
    // Cleared so that the next block's sends start from zero.
    std::memset(g_reverb.input, 0, (size_t)count * sizeof(float));
}

int32_t SND_reverbon(int32_t rate, const uint8_t *block)
{
    block = block ? block : BUILTIN;
    if (!SND_reverbfits(block))
        return SND_ERR_BADHANDLE;
    int32_t code = SND_reverbsetup(rate, block);
    if (code < 0) {
        // A failed setup has no filters left, so the mixer must stop calling in.
        SND_mixsethooks(nullptr);
        return code;
    }
    SndMixHooks hooks = {SND_reverbreset, SND_reverbsend, SND_reverbprocess};
    SND_mixsethooks(&hooks);
    return 0;
}

void SND_reverboff()
{
    // The hooks go first, before the rings they work on are freed.
    SND_mixsethooks(nullptr);
    SND_reverbfree();
}

const ReverbState *SND_reverbstate()
{
    return &g_reverb;
}
