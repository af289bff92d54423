// The reverb effect control on the memory device: the preset table, the
// device's listener writes and their return after a close and open, the
// kinds of the effect argument, and the sends following a level change.
#include "game/audio/snd/sndeffect.h"

#include "game/audio/snd/snddriver.h"
#include "game/audio/snd/sndreverb.h"
#include "game/audio/snd/sndvoice.h"
#include "tests/game/audio/snd/sndfixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads back what the library wrote to the device's listener properties. The effect outlives a
// close of the library, so each test has to end by switching it off.
class Effect : public SoundLibraryTest {
protected:
    // A card with hardware voices and the reverb property set.
    int32_t startwithreverbdevice()
    {
        SNDDEV_memswitches()->hw3dbuffers = 8;
        SNDDEV_memswitches()->propertyset = 1;
        return start([](SoundOptions &o) {
            o.hwvoices = 4;
            o.kindcount = 2;
            o.kinds[1] = 0x91;
        });
    }
    // Gives the last value written to a listener property and, if asked, how many writes there
    // were. The count tells an untouched property from one written as 0, since both return 0.
    static uint32_t written(uint32_t property, int32_t *count = nullptr)
    {
        uint32_t value = 0;
        int32_t n = SNDDEV_memproperty(SNDDEV_PROP_LISTENER, property, &value);
        if (count)
            *count = n;
        return value;
    }
    // The device records raw 32-bit values; copying the bytes recovers the float without breaking
    // the aliasing rules.
    static float writtenfloat(uint32_t property)
    {
        uint32_t bits = written(property);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    void TearDown() override
    {
        // Must come before the base TearDown, which closes the library and detaches the device.
        // Without it the next open would bring this test's preset back.
        SND_seteffect(0, 0, 0, -1, -1);
        SoundLibraryTest::TearDown();
    }
};

TEST(EffectPresets, PresetsMapOntoTheDevicesEnvironments)
{
    // 120 and 121 are neighbours with different answers, 10 and 9, so they pin the edge of a
    // range.
    struct Case {
        int32_t preset, environment;
    } cases[] = {{2, 1}, {30, 0}, {55, 10}, {100, 10}, {120, 10}, {121, 9}, {7, 9}, {76, 25}, {60, 22}};
    for (const Case &c : cases)
        EXPECT_EQ(SND_eaxpresetenvironment(c.preset), c.environment) << "preset " << c.preset;
}

TEST_F(Effect, TheGamesCallWritesTheListenerAndItReturnsAfterACloseAndOpen)
{
    ASSERT_EQ(startwithreverbdevice(), 0);
    // The last two arguments are fractions of 2^24: 16777216 is 1.0 and becomes a decay of 100,
    // 8388608 is 0.5. Preset 55 maps to environment 10.
    ASSERT_EQ(SND_seteffect(0, 60, 55, 16777216, 8388608), 0);
    EXPECT_EQ(written(1), 10u);
    EXPECT_EQ(writtenfloat(2), 1.0f);
    EXPECT_EQ(writtenfloat(3), 100.0f) << "decay x 100 / 2^24 seconds";
    EXPECT_EQ(writtenfloat(4), 0.5f);
    EXPECT_EQ(SND_effect()->softwarelevel, 60);
    EXPECT_EQ(SND_effect()->hardwarelevel, 60);
    EXPECT_NE(SND_reverbstate()->filter[0].ring, nullptr);
    // The close switches both off; the next open brings preset 55 back.
    ASSERT_GE(SND_shutdown(), 0);
    EXPECT_EQ(SND_reverbstate()->filter[0].ring, nullptr);
    EXPECT_EQ(writtenfloat(2), 0.0f) << "the device's reverb silent while closed";
    // SND_init is called directly, so the options from the first start stay as they were and
    // nothing but the library itself can restore the effect.
    ASSERT_EQ(SND_init(block, sizeof block), 0);
    EXPECT_EQ(written(1), 10u);
    EXPECT_EQ(writtenfloat(2), 1.0f);
    EXPECT_NE(SND_reverbstate()->filter[0].ring, nullptr);
}

TEST_F(Effect, PresetZeroSilencesBothAndSetsLevelZero)
{
    ASSERT_EQ(startwithreverbdevice(), 0);
    ASSERT_EQ(SND_seteffect(0, 60, 30, -1, -1), 0);
    int32_t decays = 0;
    written(3, &decays);
    EXPECT_EQ(decays, 0) << "decay -1 keeps the device's own";
    // Preset 0 overrides the level passed with it: 90 is given, yet both levels end at 0.
    ASSERT_EQ(SND_seteffect(0, 90, 0, -1, -1), 0);
    EXPECT_EQ(SND_effect()->softwarelevel, 0);
    EXPECT_EQ(SND_effect()->hardwarelevel, 0);
    EXPECT_EQ(SND_reverbstate()->filter[0].ring, nullptr);
    EXPECT_EQ(written(1), 1u) << "a padded cell";
    EXPECT_EQ(writtenfloat(2), 0.0f);
}

TEST_F(Effect, ASoftwareOnlyCallLeavesTheHardwareSideAlone)
{
    ASSERT_EQ(startwithreverbdevice(), 0);
    ASSERT_EQ(SND_seteffect(0, 40, 55, -1, -1), 0);
    int32_t before = 0;
    written(1, &before);
    // Preset 30 would write environment 0 to the device. The value staying 10 and the write count
    // staying equal show that the hardware side was not touched, not even rewritten.
    ASSERT_EQ(SND_seteffect(SND_EFFECT_SOFTWARE, 100, 30, -1, -1), 0);
    int32_t after = 0;
    EXPECT_EQ(written(1, &after), 10u);
    EXPECT_EQ(after, before);
    EXPECT_EQ(SND_effect()->hardwarelevel, 40);
    EXPECT_EQ(SND_effect()->softwarelevel, 100);
    EXPECT_EQ(SND_seteffect(1, 40, 30, -1, -1), SND_ERR_BADHANDLE) << "only effect 0 exists";
}

TEST_F(Effect, WithoutTheDevicesReverbOnlyTheSoftwareOnePlays)
{
    ASSERT_EQ(start(), 0);
    // -1 reports that the device has no reverb, yet SND_seteffect still succeeds through the
    // software one.
    EXPECT_EQ(SND_eaxenvironment(30, -1, -1), -1);
    ASSERT_EQ(SND_seteffect(0, 60, 30, -1, -1), 0);
    EXPECT_EQ(SND_reverbstate()->filter[3].length, 751);
}

TEST_F(Effect, ALevelChangeReappliesThePlayingVoicesSends)
{
    ASSERT_EQ(start(), 0);
    int32_t handle = play();
    ASSERT_GE(handle, 0);
    SoundVoice *v = SND_voice(SND_voiceindex(handle));
    // Both sends are put at full scale, 127, so the resulting send equals the effect level itself.
    // They are set straight on the voice, so only the level change can carry them through.
    v->regionsend = 127;
    v->playsend = 127;
    ASSERT_EQ(SND_seteffectlevel(0, 60), 0);
    EXPECT_EQ(v->softwaresend, 60);
    EXPECT_EQ(v->hardwaresend, 60);
    // Naming one side changes that side alone: the software send keeps the 60 that effect 0 gave
    // to both.
    ASSERT_EQ(SND_seteffectlevel(SND_EFFECT_HARDWARE, 127), 0);
    EXPECT_EQ(v->softwaresend, 60);
    EXPECT_EQ(v->hardwaresend, 127);
    SND_seteffectlevel(0, 0);
}

} // namespace
