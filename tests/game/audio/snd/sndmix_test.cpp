// The mixer core and the software voice handlers, block by block: channels
// set up on 16-bit data and mixed straight into speaker buffers.
#include "game/audio/snd/sndmix.h"

#include "game/audio/snd/sndpitch.h"
#include "game/audio/snd/sndresample.h"
#include "game/audio/snd/sndvoice.h"
#include "tests/game/audio/snd/sndbankfixture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Starts the library and gives the tests a constant signal of 1000, so an output sample shows the
// gain directly: 500 means a gain of one half.
class Mixer : public SoundPlayTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before the library starts, and the library before a
        // channel is set up.
        SoundPlayTest::SetUp();
        ASSERT_EQ(start(), 0);
        data.assign(4000, 1000);
    }
    // Channel 0 on the constant data, playing at gains (1, 1) per speaker.
    void playing(int32_t channel = 0)
    {
        ASSERT_EQ(SND_mixsetupchannel(channel, 8, 1, data.data(), nullptr, (int32_t)data.size(), -1, -1), 1);
        const float both[4] = {1.0f, 1.0f, 0, 0};
        // Gains set before the start apply at once. They are also where the next ramp begins, even
        // if no block was mixed in between.
        SND_mixsetgains(channel, 1.0f, both);
        SND_mixstartchannel(channel);
    }
    // One block straight into speaker buffers.
    std::array<std::vector<int16_t>, 2> block(int32_t count)
    {
        // The buffers hold 256 samples whatever the count, so count must not exceed that; they are
        // cut to the mixed part afterwards.
        std::array<std::vector<int16_t>, 2> out = {std::vector<int16_t>(256), std::vector<int16_t>(256)};
        void *speakers[2] = {out[0].data(), out[1].data()};
        SND_mixblock(count, speakers);
        out[0].resize((size_t)count);
        out[1].resize((size_t)count);
        return out;
    }
    // Channels are given pointers into this vector, so it must not grow while one plays.
    std::vector<int16_t> data;
};

// Output i carries (i + 1) / 32 of the way to the new gain. The left buffer begins at 1000 * 31 /
// 32 = 968.75, rounded to 969, and reaches 0 at sample 31. At sample 29 the value is 62.5, a tie
// that goes to 62.
TEST_F(Mixer, NewGainsRampOverTheFirst32SamplesThenHold)
{
    playing();
    const float target[4] = {0.0f, 0.5f, 0, 0};
    SND_mixsetgains(0, 1.0f, target);
    std::array<std::vector<int16_t>, 2> out = block(64);
    for (int32_t i = 0; i < 64; i++) {
        float w = i < 32 ? (i + 1) / 32.0f : 1.0f;
        // Ties go to even, as the output conversion rounds them.
        EXPECT_EQ(out[0][(size_t)i], (int16_t)std::nearbyint(1000 * (1 - w))) << i;
        EXPECT_EQ(out[1][(size_t)i], (int16_t)std::nearbyint(1000 * (1 - 0.5f * w))) << i;
    }
    out = block(10);
    EXPECT_EQ(out[1][0], 500) << "no ramp waits";
}

// The channel is free and without units as soon as the stop returns, yet the next block still
// fades. The tail therefore cannot come from the channel's units at that point, and a new sound
// may take the channel meanwhile.
TEST_F(Mixer, AStoppedChannelFadesIntoTheNextBlockThenLetsGoOfItsUnits)
{
    playing();
    // Lets the channel play at its full gain first, so the fade starts from 1000.
    block(64);
    SND_mixstopchannel(0);
    EXPECT_EQ(SND_mixchannel(0)->state, SND_MIX_FREE);
    EXPECT_EQ(SND_mixchannel(0)->units, nullptr);
    std::array<std::vector<int16_t>, 2> out = block(64);
    EXPECT_EQ(out[0][0], 969) << "31 of 32";
    for (int32_t i = 1; i < 32; i++)
        EXPECT_LT(out[0][(size_t)i], out[0][(size_t)(i - 1)]) << i;
    for (int32_t i = 31; i < 64; i++)
        EXPECT_EQ(out[0][(size_t)i], 0) << i;
}

TEST_F(Mixer, FloatsBecomeTheNearestSaturatedSixteenBitValue)
{
    float in[] = {40000.0f, -40000.0f, -30000.0f, 1.5f, 2.5f, -0.5f, 1000000.0f, -1.5f, 32767.4f, -32768.6f};
    int16_t expect[] = {32767, -32768, -30000, 2, 2, 0, 32767, -2, 32767, -32768};
    int16_t out[10];
    MixUnit unit = {nullptr, SND_tosixteen, 0, 0};
    EXPECT_EQ(SND_tosixteen(&unit, 10, in, out, 0), 10);
    for (int32_t i = 0; i < 10; i++)
        EXPECT_EQ(out[i], expect[i]) << in[i];
}

// The list starts at the output, and lower priorities come first. A new unit goes in front of
// those with its own priority, so b lands before a. Removing the first unit has to move the list
// pointer itself, which is why it is passed by address.
TEST_F(Mixer, UnitsOfEqualPriorityPutTheNewestNearestTheOutput)
{
    MixUnit a = {nullptr, nullptr, 2, 0}, b = {nullptr, nullptr, 2, 0}, low = {nullptr, nullptr, 0, 0},
            high = {nullptr, nullptr, 4, 0};
    MixUnit *list = nullptr;
    for (MixUnit *u : {&a, &high, &low, &b})
        SND_unitinsert(&list, u);
    std::vector<MixUnit *> order;
    for (MixUnit *u = list; u; u = u->next)
        order.push_back(u);
    EXPECT_EQ(order, (std::vector<MixUnit *>{&low, &b, &a, &high}));
    SND_unitremove(&list, &b);
    SND_unitremove(&list, &low);
    EXPECT_EQ(list, &a);
    EXPECT_EQ(a.next, &high);
}

// Picks the kind of source from haslength and the loop end. Without a length the data are streamed
// and the loop is ignored; with one, a loop end of 0 still plays once from memory, and 5 loops.
TEST_F(Mixer, ALoopNeedsALengthAndALoopEnd)
{
    struct Case {
        int32_t haslength, loopend;
        bool position; // a memory source answers where it is
        int32_t pulled; // what 20 samples of 10 give
    } cases[] = {
        {1, 0, true, 1},   // memory
        {1, 5, false, 1},  // looping
        {0, 5, false, 0},  // streamed, whatever the loop says; no stream yet
        {0, -1, false, 0},
    };
    for (const Case &c : cases) {
        // The channel is set up again for each row, so it has to be stopped at the end of the row.
        ASSERT_EQ(SND_mixsetupchannel(1, 8, c.haslength, data.data(), nullptr, 10, 0, c.loopend), 1);
        EXPECT_EQ(SND_mixposition(1) >= 0, c.position) << c.haslength << " " << c.loopend;
        float out[20];
        MixUnit *source = SND_mixchannel(1)->source;
        EXPECT_EQ(source->process(source, 20, nullptr, out, 0), c.pulled);
        SND_mixstopchannel(1);
    }
    // The refused setup must leave the channel free, or it would be lost to later sounds.
    EXPECT_EQ(SND_mixsetupchannel(1, 64, 1, data.data(), nullptr, 10, -1, -1), 0) << "the LPC vocoder only streams";
    EXPECT_EQ(SND_mixchannel(1)->state, SND_MIX_FREE);
}

// A sound of the channels on software voices, started through the voice
// layer with the real handlers.
int32_t startsound(int32_t channels, const std::vector<int16_t> &data, uint16_t rate, uint8_t pan = 64)
{
    // Held from the allocation to the start, so nothing that takes the lock sees a voice with half
    // its fields set.
    SND_lock();
    int32_t handle = -1;
    int32_t head = SND_allocvoices(channels, 50, &handle, 0, SND_options()->voices);
    SoundVoice *v = SND_voice(head);
    v->rate = rate;
    // Volume and envelope level keep their whole part in the upper 16 bits, so 127 << 16 is full
    // level.
    v->volume = v->envlevel = 127 << 16;
    v->envticks = SND_HOLD;
    v->gain = 127;
    v->bend = 64;
    v->pitchmultiplier = 4096;
    v->pitchcache = 0;
    v->stretch = 4096;
    v->panspread = 1;
    v->basepan = 64;
    v->pan = pan;
    // Pan 64 is straight ahead. Pan 0 gives -64 * 256 = -16384, which wraps to 49152 in the
    // unsigned field, and pan 127 gives 16128.
    v->azimuth = (uint16_t)((pan - 64) * 256);
    // This and SND_calcvolume derive the voice's step and mix volume from the fields above, so
    // they come after them and before the start.
    SND_updatepitch(v);
    SND_calcvolume(head);
    SndVoiceStart s = {};
    s.kind = 0x24;
    s.channels = channels;
    s.format = 8;
    s.length = (int32_t)data.size();
    s.loopstart = s.loopend = -1;
    s.lowpass = 0xFFFF;
    // The channels share the same samples, so a difference between them can come just from their
    // gains.
    for (int32_t c = 0; c < channels; c++)
        s.data[c] = data.data();
    EXPECT_EQ(SND_startvoice(head, &s), 0);
    SND_unlock();
    return handle;
}

// SetUp has already started the library at its default rate, so it is shut down and its options
// forgotten first. The step is 16.16 fixed point: 22050 / 44100 * 65536 = 32768, half a source
// sample per output sample.
TEST_F(Mixer, ThePitchBecomesAStepAtTheOutputRate)
{
    SND_shutdown();
    SND_forgetoptions();
    ASSERT_EQ(start([](SoundOptions &o) { o.rate = 44100; }), 0);
    int32_t h = startsound(1, data, 22050);
    const MixChannel *c = SND_mixchannel(h & 255);
    ASSERT_NE(c->resampler, nullptr);
    EXPECT_EQ(reinterpret_cast<const ResamplerUnit *>(c->resampler)->step, 32768);
    EXPECT_EQ(reinterpret_cast<const ResamplerUnit *>(c->resampler)->historysize, 2) << "quality 0: linear";
}

// Volume and position arrive through separate calls but end in the same speaker gains, so each
// call has to keep what the other set. Index 1 is the left speaker and index 0 the right.
TEST_F(Mixer, VolumeKeepsThePositionsGainsAndAPositionTakesTheVolume)
{
    int32_t h = startsound(1, data, 22050, 0);
    const MixChannel *c = SND_mixchannel(h & 255);
    EXPECT_FLOAT_EQ(c->targetspeakergain[1], 1.0f) << "pan 0: the left speaker";
    EXPECT_EQ(c->targetspeakergain[0], 0.0f);
    SND_voicevolume(h, 64);
    // The mixed volume is read back from the voice, so the test depends on how it reaches the
    // gains and not on the volume curve.
    int32_t mix = SND_voice(h & 255)->mixvolume;
    EXPECT_FLOAT_EQ(c->targetspeakergain[1], mix / 127.0f) << "still on the left";
    EXPECT_EQ(c->targetspeakergain[0], 0.0f);
    SND_voicepan(h, 127);
    EXPECT_FLOAT_EQ(c->targetgain, mix / 127.0f) << "the volume stays";
    EXPECT_GT(c->targetspeakergain[0], 0.9f * mix / 127.0f);
    EXPECT_EQ(c->targetspeakergain[1], 0.0f);
}

// The sound starts at pan 0 and is moved to 127, and neither may shift a channel: both stay at
// full gain on their own side.
TEST_F(Mixer, AStereoSoundKeepsItsChannelsOnTheirOwnSpeakers)
{
    int32_t h = startsound(2, data, 22050, 0);
    SND_voicepan(h, 127);
    const SoundVoice *head = SND_voice(h & 255);
    const MixChannel *first = SND_mixchannel(head->channelvoice[0]);
    const MixChannel *second = SND_mixchannel(head->channelvoice[1]);
    EXPECT_FLOAT_EQ(first->targetspeakergain[1], 1.0f) << "channel 0 on the left whatever the pan";
    EXPECT_EQ(first->targetspeakergain[0], 0.0f);
    EXPECT_FLOAT_EQ(second->targetspeakergain[0], 1.0f);
    EXPECT_EQ(second->targetspeakergain[1], 0.0f);
}

TEST_F(Mixer, AChannelVoiceTakenByAnotherSoundIsLeftToIt)
{
    // A stereo sound whose second channel ended early and went to a new sound.
    int32_t h = startsound(2, data, 22050);
    // The head voice keeps this number after the channel has ended, so the number alone does not
    // prove that the voice still belongs to the sound.
    int32_t second = SND_voice(h & 255)->channelvoice[1];
    SND_lock();
    SND_mixendchannel(second);
    SND_unlock();
    ASSERT_EQ(SND_voice(second)->state, SND_VOICE_FREE);
    int32_t other = -1;
    // The allocator need not hand out the freed voice first, so sounds are started until one lands
    // on it, at most 30 times.
    for (int32_t tries = 0; tries < 30 && other != second; tries++)
        other = startsound(1, data, 22050) & 255;
    ASSERT_EQ(other, second);
    // Stopping the stereo sound has to check who owns its second voice now; going by the stored
    // number would cut off the new sound.
    EXPECT_EQ(SND_voicestop(h), h & 255);
    EXPECT_EQ(SND_mixchannel(second)->state, SND_MIX_PLAYING) << "the new sound plays on";
    EXPECT_NE(SND_voice(second)->state, SND_VOICE_FREE);
}

} // namespace
