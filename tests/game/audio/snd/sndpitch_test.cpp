/*
 * Checks the sound library's pitch conversion, random sequence and effect sends on their own. The
 * pitch and send tests build a zeroed SoundVoice by hand, set the few fields under test, run one
 * update and read the result back from the voice. Pitch inputs pass through a cache in the voice,
 * so a changed input needs that cache cleared first. The random state and the return levels live
 * outside the voice.
 */
#include "game/audio/snd/sndpitch.h"

#include "game/audio/snd/sndvoice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A factor of 4096 is 1.0 and 1200 cents double it. The results are coarser than the exact power:
// 1199 cents would be about 8187 but gives 8176, which is 511 x 16. Both ends are held, at 1 and
// at 65535.
TEST(SoundPitch, CentsBecomeFourTwelveFactorsInsideSixteenBits)
{
    struct Case {
        int32_t cents;
        uint16_t pitch;
    } cases[] = {
        {0, 4096},     {100, 4336},   {600, 5792},  {1200, 8192}, {-600, 2904},      {-1200, 2048},
        {2400, 16384}, {-2400, 1024}, {1199, 8176}, {1, 4096},    {-1, 4088},        {3600, 32768},
        {4799, 65408}, {4800, 65535}, {9000, 65535}, {-30000, 1}, {INT32_MIN + 1, 1}, {INT32_MAX, 65535},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SND_centstopitch(c.cents), c.pitch) << c.cents << " cents";
}

SoundVoice voicewith(int16_t pitch)
{
    SoundVoice v;
    std::memset(&v, 0, sizeof v);
    v.pitch = pitch;
    v.bend = 64;
    v.pitchmultiplier = 4096;
    return v;
}

TEST(SoundPitch, BendAndModulationMoveThePitchFromTheirCentres)
{
    SoundVoice v = voicewith(0);
    v.bend = 100;
    SND_updatepitch(&v);
    EXPECT_EQ(v.finalpitch, 4096) << "no bend range";
    v.bendrange = 200;
    v.bend = 64;
    // Clearing the cache makes the next update work from the changed bend; the later steps that
    // change only the multiplier leave it alone.
    v.pitchcache = 0;
    SND_updatepitch(&v);
    EXPECT_EQ(v.finalpitch, 4096) << "the centre of the wheel";
    static const int8_t table[2] = {64, 127};
    v.pitchmodtable = table;
    v.pitchmodlength = 2;
    v.pitchmoddepth = 64;
    v.pitchcache = 0;
    SND_updatepitch(&v);
    EXPECT_EQ(v.finalpitch, 4096) << "a modulation byte of 64";
    v.pitchmodindex = 1;
    v.pitchmoddepth = 1220; // 63 steps up: (63 x 1220) >> 6 = 1200 cents
    v.pitchcache = 0;
    SND_updatepitch(&v);
    EXPECT_EQ(v.finalpitch, 8192);
    v.pitchmultiplier = 8192;
    SND_updatepitch(&v);
    EXPECT_EQ(v.finalpitch, 16384) << "the cache is kept; the multiplier applies";
    // 8192 x 40000 / 4096 would be 80000, which does not fit in sixteen bits.
    v.pitchmultiplier = 40000;
    SND_updatepitch(&v);
    EXPECT_EQ(v.finalpitch, 65535) << "held below 16.0";
    static int8_t curve[128];
    for (int i = 0; i < 128; i++)
        curve[i] = (int8_t)(127 - i);
    SoundVoice w = voicewith(0);
    w.bendrange = 1200;
    w.bendcurve = curve;
    w.bend = 0; // the curve turns it into 127: 63 steps up
    SND_updatepitch(&w);
    EXPECT_EQ(w.finalpitch, SND_centstopitch((63 * 1200) >> 6));
    // 200 & 127 is 72, and curve[72] is 55: 9 steps below the centre.
    w.bend = 200; // a client's byte past the wheel reads inside the curve
    w.pitchcache = 0;
    SND_updatepitch(&w);
    EXPECT_EQ(w.finalpitch, SND_centstopitch(((127 - 72 - 64) * 1200) >> 6));
}

TEST(SoundRandom, TheSequenceIsTheSameOnEveryRun)
{
    SND_randomreset();
    const uint32_t first[10] = {0x559A51ED, 0x274EA7F5, 0xE827F7E0, 0x76B65632, 0x7F1B3FEB,
                                0xEAE8D5EE, 0x5101186F, 0x6575225A, 0x696464C0, 0x9ADBE245};
    for (uint32_t v : first)
        EXPECT_EQ(SND_random(), v);
    EXPECT_EQ(SND_randomrange(0), 0);
    int32_t low = 0, high = 0;
    for (int i = 0; i < 20000; i++) {
        int32_t r = SND_randomrange(100000);
        low = r < low ? r : low;
        high = r > high ? r : high;
    }
    EXPECT_GE(low, -65536) << "a range above 65536 acts as 65536";
    EXPECT_LT(high, 65536);
    // Without these two bounds a generator stuck at 0 would pass.
    EXPECT_LT(low, -60000);
    EXPECT_GT(high, 60000);
}

TEST(SoundSends, TheRegionAndPlaySendsScaleTheReturnLevels)
{
    SoundVoice v = voicewith(0);
    v.regionsend = 127;
    v.playsend = 127;
    SND_setreturnlevels(0, 127, 64);
    SND_updatesends(0, &v);
    EXPECT_EQ(v.softwaresend, 127);
    EXPECT_EQ(v.hardwaresend, 64);
    v.playsend = 64;
    SND_updatesends(0, &v);
    EXPECT_EQ(v.softwaresend, 64) << "127 x 127 x 64 / 16129";
    EXPECT_EQ(v.hardwaresend, 32);
    SND_updatesends(1, &v);
    EXPECT_EQ(v.softwaresend, 64) << "only effect 0 exists";
    // The levels belong to no voice, so they would outlast this test.
    SND_setreturnlevels(0, 0, 0);
}

} // namespace
