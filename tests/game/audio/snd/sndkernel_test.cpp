/*
 * Checks the routines that mix and convert samples, how they are chosen for the processor, and the
 * PCM sources that feed the mixer. A fake CPUID drives the choice, and the plain and SSE mixing
 * forms are compared bit by bit. The sources run from memory, around a loop or from a queue of
 * stream buffers, and are pulled through the same process call. Its result tells them apart: 1 or
 * a sample count while they play, 0 while a stream waits, and a negative value once a memory
 * source has ended.
 */
#include "game/audio/snd/sndkernel.h"

#include "tests/game/audio/snd/sndstreamqueue.h"
#include "game/audio/snd/sndcpu.h"
#include "game/audio/snd/sndpcm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A processor as CPUID describes it.
struct FakeCpu {
    // Static because the probe takes plain function pointers, which cannot carry an object. Each
    // case has to set these before it probes.
    static uint32_t edx1, edx80;
    static int cpuid;
    static int hascpuid() { return cpuid; }
    static void read(uint32_t leaf, uint32_t out[4])
    {
        // For leaf 0x80000000 this is the highest extended leaf, which tells the caller that
        // 0x80000001 may be asked for.
        out[0] = 0x80000001u;
        out[1] = out[3] = 0;
        // The feature bits go into element 2, where the probe's reader takes EDX from. Bit 25 of
        // leaf 1 is SSE, and bit 31 of leaf 0x80000001 is 3DNow!.
        out[2] = leaf == 1 ? edx1 : leaf == 0x80000001u ? edx80 : 0;
    }
};
uint32_t FakeCpu::edx1, FakeCpu::edx80;
int FakeCpu::cpuid;

TEST(SoundKernels, TheProcessorChoosesTheMixAddAndThe3DNowSlotsTakeThePlainForms)
{
    struct Case {
        int cpuid;
        uint32_t edx1, edx80;
        int32_t oldsystem;
        SndMixAdd mixadd;
    } cases[] = {
        {0, 1u << 25, 0, 0, SND_mixaddplain},           // no CPUID
        {1, 0, 0, 0, SND_mixaddplain},
        {1, 1u << 25, 0, 0, SND_mixaddsse},
        {1, 1u << 25, 0, 1, SND_mixaddplain},          // a system that does not keep SSE's state
        {1, 0, 1u << 31, 0, SND_mixaddplain},           // 3DNow!
        {1, 1u << 25, 1u << 31, 0, SND_mixaddplain},    // 3DNow! takes precedence
    };
    for (const Case &c : cases) {
        FakeCpu::cpuid = c.cpuid;
        FakeCpu::edx1 = c.edx1;
        FakeCpu::edx80 = c.edx80;
        SndCpuProbe probe = {FakeCpu::hascpuid, FakeCpu::read, c.oldsystem};
        // The flags go through the real detection, so a row covers both the reading of the bits
        // and the choice made from them.
        SND_selectkernels(SND_cpuflagsfrom(&probe), 2, 1);
        EXPECT_EQ(SND_kernels()->mixadd, c.mixadd) << "edx " << c.edx1 << " / " << c.edx80;
        EXPECT_EQ(SND_kernels()->convert, SND_convertplain);
        EXPECT_EQ(SND_kernels()->blockstep, 1024) << "two speakers interleaved";
    }
    SND_selectkernels(SND_CPU_BASE, 2, 0);
    // Without interleaving each speaker has its own buffer, so a step is half as long: 256 samples
    // of two bytes give 512, and two speakers in one buffer 1024.
    EXPECT_EQ(SND_kernels()->blockstep, 512);
}

// The mix must not depend on the processor, so the forms have to round alike. Both outputs start
// equal and pile up the same 28 calls. Comparing the full buffers also shows a write outside the
// requested range.
TEST(SoundKernels, EveryMixAddFormGivesTheSameBits)
{
    std::vector<float> source(300), plain(300), sse(300);
    uint32_t seed = 12345;
    for (size_t i = 0; i < source.size(); i++) {
        // A fixed seed repeats the same values on every run, and the odd divisors give fractions
        // that make rounding differences visible.
        seed = seed * 1103515245u + 12345u;
        source[i] = (float)(int32_t)(seed >> 8) / 257.3f;
        plain[i] = sse[i] = (float)(int32_t)(seed >> 12) / 3.7f;
    }
    // Odd counts from unaligned starts, as the mixer's offsets after a ramp give.
    for (int32_t count : {1, 15, 16, 17, 33, 255, 256}) {
        // The largest start and count reach 7 + 256 = 263, inside the 300 floats.
        for (int32_t at : {0, 1, 3, 7}) {
            SND_mixaddplain(count, 0.7321f, source.data() + at, plain.data() + at);
            SND_mixaddsse(count, 0.7321f, source.data() + at, sse.data() + at);
        }
    }
    EXPECT_EQ(std::memcmp(plain.data(), sse.data(), plain.size() * sizeof(float)), 0);
}

// Eight-bit samples are signed and scaled by 256, so 0x7F becomes 127 * 256 = 32512. The 16-bit
// words are little-endian: 01 7F is 0x7F01, or 32513.
TEST(SoundKernels, SamplesReachTheSixteenBitScale)
{
    const uint8_t bytes[3] = {0x80, 0x7F, 0x00};
    float out[3];
    SND_convert8(3, bytes, out);
    EXPECT_EQ(out[0], -32768.0f);
    EXPECT_EQ(out[1], 32512.0f);
    EXPECT_EQ(out[2], 0.0f);
    const uint8_t words[7] = {0xFF, 0x00, 0x80, 0x01, 0x7F, 0xFF, 0xFF}; // read from an odd address
    SND_convertplain(3, words + 1, out);
    EXPECT_EQ(out[0], -32768.0f);
    EXPECT_EQ(out[1], 32513.0f);
    EXPECT_EQ(out[2], -1.0f);
}

// Samples 0, 1, 2, ... as 16-bit data.
std::vector<int16_t> ramp(int32_t n)
{
    std::vector<int16_t> v((size_t)n);
    for (int32_t i = 0; i < n; i++)
        v[(size_t)i] = (int16_t)i;
    return v;
}

// The second call holds the last 36 samples, 64 to 99, and fills up with zeros but still reports
// that it plays. The end comes one call later, so the mixer does not lose that tail.
TEST(PcmSources, AMemorySourceEndsOnTheCallAfterItsLastSamples)
{
    std::vector<int16_t> data = ramp(100);
    PcmMemory unit;
    SndSourceArgs args = {data.data(), -1, -1, 100, 1, 0, 1, nullptr, -1};
    ASSERT_EQ(SND_pcmmemory(&unit.unit, &args), 1);
    float out[64];
    EXPECT_EQ(unit.unit.process(&unit.unit, 64, nullptr, out, 0), 1);
    EXPECT_EQ(out[63], 63.0f);
    EXPECT_EQ(args.positionof(&unit.unit), 64);
    EXPECT_EQ(unit.unit.process(&unit.unit, 64, nullptr, out, 0), 1);
    EXPECT_EQ(out[35], 99.0f);
    for (int i = 36; i < 64; i++)
        ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_EQ(unit.unit.process(&unit.unit, 64, nullptr, out, 0), -1);
}

// The loop end is inclusive. Samples 0 to 19 play first, then output 20 is sample 10 again, and
// samples 20 to 29 are never reached. For the same reason an end of 30 is past the data of 30
// samples.
TEST(PcmSources, ALoopingSourcePlaysToItsEndThenRepeatsItsLoop)
{
    std::vector<int16_t> data = ramp(30);
    PcmLooping unit;
    SndSourceArgs args = {data.data(), 10, 19, 30, 1, 0, 1, nullptr, -1};
    ASSERT_EQ(SND_pcmlooping(&unit.unit, &args), 1);
    float out[25];
    EXPECT_EQ(unit.unit.process(&unit.unit, 25, nullptr, out, 0), 1);
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(out[i], (float)i);
    for (int i = 20; i < 25; i++)
        EXPECT_EQ(out[i], (float)(i - 10));
    SndSourceArgs bad = {data.data(), 20, 19, 30, 1, 0, 1, nullptr, -1};
    EXPECT_EQ(SND_pcmlooping(&unit.unit, &bad), 0) << "a loop that would never advance";
    bad = {data.data(), 0, 30, 30, 1, 0, 1, nullptr, -1};
    EXPECT_EQ(SND_pcmlooping(&unit.unit, &bad), 0) << "a loop past the data";
}

// A stream without data returns 0 and not a negative value, since more may be queued later. What a
// call read is released at the start of the next one, so the consumed count runs one call behind:
// 0, then 40, then 50.
TEST(PcmSources, AStreamedSourceWaitsForBuffersAndReleasesWhatItPlayed)
{
    SND_teststreamreset();
    const int32_t voice = 7;
    PcmStream unit;
    SndSourceArgs args = {nullptr, -1, -1, 0, 1, voice, 1, nullptr, -1};
    ASSERT_EQ(SND_pcmstream(&unit.unit, &args), 1);
    float out[40];
    EXPECT_EQ(unit.unit.process(&unit.unit, 40, nullptr, out, 0), 0) << "no slot plays this voice yet";
    SND_teststreambind(3, voice);
    EXPECT_EQ(unit.unit.process(&unit.unit, 40, nullptr, out, 0), 0) << "no buffer yet";
    std::vector<int16_t> a = ramp(30), b = ramp(50);
    ASSERT_EQ(SND_teststreamqueue(3, 0, a.data(), 30), 0);
    // Starts at value 30, so the two buffers form one ramp from 0 to 49 and a gap or repeat at the
    // seam would show.
    ASSERT_EQ(SND_teststreamqueue(3, 0, b.data() + 30, 20), 0);
    EXPECT_EQ(unit.unit.process(&unit.unit, 40, nullptr, out, 0), 40);
    EXPECT_EQ(out[29], 29.0f);
    EXPECT_EQ(out[30], 30.0f) << "the second buffer follows";
    EXPECT_EQ(SND_teststreamconsumed(3, 0), 0) << "released on the next call";
    // Fills the output with a value that is not in the data, so the zeros found later must have
    // been written by the call.
    for (float &f : out)
        f = 99.0f;
    EXPECT_EQ(unit.unit.process(&unit.unit, 40, nullptr, out, 0), 10) << "what was left";
    EXPECT_EQ(SND_teststreamconsumed(3, 0), 40);
    EXPECT_EQ(out[9], 49.0f);
    EXPECT_EQ(out[10], 0.0f) << "the rest of a short call is silence";
    EXPECT_EQ(unit.unit.process(&unit.unit, 40, nullptr, out, 0), 0);
    EXPECT_EQ(SND_teststreamconsumed(3, 0), 50);
    SND_teststreamreset();
}

} // namespace
