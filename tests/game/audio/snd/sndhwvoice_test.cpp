// Hardware voices on the memory device's fake hardware buffers: a static
// voice plays a duplicate of its sample's buffer, a fed voice a ring the
// library fills; the volume table, the frequency clamps, the 3D position and
// the end one fill-ahead after the source.
#include "game/audio/snd/sndhwvoice.h"

#include "tests/game/audio/snd/sndbankfixture.h"

#include <gtest/gtest.h>

namespace {

class HardwareVoice : public SoundPlayTest {
protected:
    // The library with two hardware voices of the kind (0x91 static, 0x92
    // fed) after the software ones.
    void begin(uint8_t kind, int32_t minrate = 0, int32_t maxrate = 0)
    {
        SNDDEV_memswitches()->hw3dbuffers = 4;
        SNDDEV_memswitches()->minrate = minrate;
        SNDDEV_memswitches()->maxrate = maxrate;
        ASSERT_EQ(start([kind](SoundOptions &o) {
                      o.hwvoices = 2;
                      o.kindcount = 1;
                      o.kinds[0] = kind;
                  }),
                  0);
    }

    // The newest 3D or static buffer that is not a bank's own.
    bool voicebuffer(SndMemBufferInfo *out)
    {
        for (int32_t i = SNDDEV_memcount() - 1; i >= 0; i--) {
            SNDDEV_meminfo(i, out);
            if ((out->kind == SNDDEV_STATIC || out->kind == SNDDEV_MONO3D) && out->playing)
                return true;
        }
        return false;
    }

    int32_t playwith(int32_t bank, uint8_t volume, uint16_t pitch)
    {
        SoundPlayParams p;
        SND_defaultparams(&p);
        p.volume = volume;
        p.pitchmultiplier = pitch;
        return SND_playsample(bank, 0, &p);
    }
};

TEST(HardwareVolumes, TheTableRunsFromSilentToFull)
{
    struct Case {
        int32_t volume, millibels;
    } cases[] = {{0, -10000}, {1, -4200}, {64, -601}, {126, -7}, {127, 0}, {200, 0}, {-5, -10000}};
    for (const Case &c : cases)
        EXPECT_EQ(SND_hwvolumetable(c.volume), c.millibels) << c.volume;
}

TEST_F(HardwareVoice, AStaticVoicePlaysADuplicateAtItsFrequencyAndVolume)
{
    begin(0x91);
    int32_t bank = registerbank(bankof({{pcmlayer({sine(300, 22050, 3000, 22050)})}}));
    int32_t before = SNDDEV_memcount();
    int32_t handle = playwith(bank, 127, 4096);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(SNDDEV_memcount(), before + 1) << "the voice's own duplicate";
    SndMemBufferInfo info;
    ASSERT_TRUE(voicebuffer(&info));
    EXPECT_EQ(info.kind, SNDDEV_STATIC);
    EXPECT_EQ(info.format.rate, 22050);
    EXPECT_NEAR(info.position[2], 1.0f, 1e-4f) << "straight ahead (the quarter sine peaks at 65535)";
    EXPECT_EQ(info.position[0], 0.0f);
    SND_voicestop(handle);
    EXPECT_EQ(SNDDEV_memcount(), before) << "released at the stop";
}

TEST_F(HardwareVoice, WithTheDevicesReverbTheSendIsTheBuffersReverbMix)
{
    SNDDEV_memswitches()->propertyset = 1;
    begin(0x91);
    int32_t bank = registerbank(bankof({{pcmlayer({sine(300, 22050, 3000, 22050)})}}));
    int32_t before = SNDDEV_memproperty(SNDDEV_PROP_BUFFER, 1, nullptr);
    ASSERT_GE(playwith(bank, 127, 4096), 0);
    EXPECT_GT(SNDDEV_memproperty(SNDDEV_PROP_BUFFER, 1, nullptr), before);
}

TEST_F(HardwareVoice, FrequenciesAreClampedToTheDevicesRates)
{
    struct Case {
        uint16_t pitch;
        int32_t hz;
    } cases[] = {{4096, 22050}, {1024, 8000}, {16383, 44100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pitch);
        SND_shutdown();
        SND_forgetoptions();
        SNDDEV_memreset();
        begin(0x91, 8000, 44100);
        int32_t bank = registerbank(bankof({{pcmlayer({sine(300, 22050, 3000, 2205)})}}));
        ASSERT_GE(playwith(bank, 127, c.pitch), 0);
        SndMemBufferInfo info;
        ASSERT_TRUE(voicebuffer(&info));
        EXPECT_EQ(info.format.rate, c.hz);
    }
}

TEST_F(HardwareVoice, AVolumeChangeSetsTheTablesMillibels)
{
    begin(0x91);
    int32_t bank = registerbank(bankof({{pcmlayer({sine(300, 22050, 3000, 22050)})}}));
    int32_t handle = playwith(bank, 127, 4096);
    ASSERT_GE(handle, 0);
    SndMemBufferInfo info;
    ASSERT_TRUE(voicebuffer(&info));
    EXPECT_EQ(info.volume, 0);
    SND_voicevolume(handle, 0);
    ASSERT_TRUE(voicebuffer(&info));
    EXPECT_EQ(info.volume, -10000);
}

TEST_F(HardwareVoice, AFedVoiceEndsOneFillAheadAfterItsSource)
{
    begin(0x92);
    const int32_t length = 4410;
    int32_t bank = registerbank(bankof({{pcmlayer({sine(300, 22050, 3000, length)})}}));
    int32_t handle = playwith(bank, 127, 4096);
    ASSERT_GE(handle, 0);
    SndMemBufferInfo info;
    ASSERT_TRUE(voicebuffer(&info));
    EXPECT_EQ(info.kind, SNDDEV_MONO3D);
    EXPECT_EQ(info.format.bytes, 32768) << "a ring of 16384 samples";
    // Played on the device's clock: the source starts one fill-ahead (2192
    // samples at 22050 Hz) into the ring and is fed ahead of the play
    // cursor; once it ends, one more fill-ahead of silence is fed, so the
    // voice stops as its last sample plays.
    int32_t step = 220, played = 0;
    while (SND_voiceindex(handle) >= 0 && played < 22050) {
        turn(step);
        played += step;
    }
    EXPECT_GE(played, length + 2192 - step) << "not before the last sample has played";
    EXPECT_LE(played, length + 2192 + 3 * step) << "and not much after";
    EXPECT_LT(SND_voiceindex(handle), 0) << played;
}

} // namespace
