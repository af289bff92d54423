// Bank samples played through the whole library on the memory device: what
// the output holds, and what playing and unloading do to the voices.
#include "game/audio/snd/sndbank.h"

#include "tests/game/audio/snd/sndstreamqueue.h"
#include "game/audio/snd/sndmix.h"
#include "game/audio/snd/sndpitch.h"
#include "game/audio/snd/sndstream.h"
#include "game/audio/snd/sndvoice.h"
#include "tests/game/audio/snd/sndbankfixture.h"
#include "tests/support/printcapture.h"
#include "tools/sndrender/measure.h"

#include <gtest/gtest.h>

namespace {

using BankPlay = SoundPlayTest;

// The frames after the sound started, once it has settled.
SoundMeasure settled(const Samples &side, int32_t rate, double seconds)
{
    // The EXPECT records a missing onset but does not return, so a negative one is replaced by 0
    // before the cast to size_t could wrap it. The skip of rate / 20 frames is 50 ms.
    int64_t onset = SNDR_onset(side, 100);
    EXPECT_GE(onset, 0);
    size_t from = (size_t)(onset < 0 ? 0 : onset) + (size_t)(rate / 20);
    return SNDR_measure(side, rate, from, from + (size_t)(seconds * rate));
}

// The tone lasts a second and 0.8 seconds are run, which leaves room for the 50 ms skipped and the
// half second measured before the sample runs out.
TEST_F(BankPlay, AKilohertzToneKeepsItsPitchAndLevelAtEitherOutputRate)
{
    const double amplitude = 20000;
    for (int32_t rate : {22050, 44100}) {
        ASSERT_EQ(start([rate](SoundOptions &o) { o.rate = (uint16_t)rate; }), 0);
        int32_t bank = registerbank(bankof({{pcmlayer({sine(1000, 22050, amplitude, 22050)})}}));
        ASSERT_GE(play(bank, 0), 0);
        run(rate * 8 / 10);
        std::vector<Samples> out = played();
        for (int32_t side = 0; side < 2; side++) {
            SoundMeasure m = settled(out[(size_t)side], rate, 0.5);
            EXPECT_NEAR(m.crossings, 1000.0, 1.0) << rate << " Hz output, side " << side;
            // The centre of a stereo pair: 95 of 127 on each side.
            double level = amplitude * 95 / 127;
            // A sine's RMS is its peak over the square root of 2: 20000 x 95 / 127 is about 14961,
            // so about 10579 is expected, within 75.
            EXPECT_NEAR(m.rms, level / std::sqrt(2.0), level * 0.005) << rate;
            EXPECT_LE(m.peak, (int32_t)std::lround(level) + 1) << rate;
            EXPECT_GE(m.peak, (int32_t)(level * 0.99)) << rate;
        }
        // start() runs once for each rate inside a single test, so the library, its options and
        // the memory device are all put back before the next round.
        SND_shutdown();
        SND_forgetoptions();
        SNDDEV_memreset();
    }
}

TEST_F(BankPlay, PanZeroIsHeardOnlyOnTheLeft)
{
    ASSERT_EQ(start(), 0);
    int32_t bank = registerbank(bankof({{pcmlayer({sine(440, 22050, 10000, 11025)})}}));
    // The third argument is the pan. At the centre this tone would peak near 10000 x 95 / 127 =
    // 7480, so a peak above 9000 shows that the left side gets more than its centre share.
    ASSERT_GE(play(bank, 0, 0), 0);
    run(11025);
    std::vector<Samples> out = played();
    EXPECT_GT(SNDR_measure(out[0], 22050, 0, out[0].size()).peak, 9000) << "left: the frames' low halves";
    EXPECT_EQ(SNDR_measure(out[1], 22050, 0, out[1].size()).peak, 0);
}

TEST_F(BankPlay, AStoppedVoiceFadesOutWithin32Samples)
{
    ASSERT_EQ(start(), 0);
    // A constant level makes every change in the output the library's own doing. Tags 134 and 135
    // name the first and last of the 4000 samples as a loop, so the sound cannot end by itself
    // before the stop.
    Samples level(4000, 10000);
    int32_t bank = registerbank(bankof({{pcmlayer({level}, {BANKW_value(134, 0), BANKW_value(135, 3999)})}}));
    int32_t h = play(bank, 0);
    ASSERT_GE(h, 0);
    run(2205);
    EXPECT_GE(SND_voicestop(h), 0);
    run(2205);
    std::vector<Samples> out = played();
    const Samples &left = out[0];
    // 950000 / 127 is 7480 in whole numbers. One less is accepted as full level, which allows for
    // rounding in the mixer.
    int32_t full = 10000 * 95 / 127;
    int64_t onset = SNDR_onset(left, full - 1);
    ASSERT_GE(onset, 0);
    // The scan starts at the first full-level sample, past any rise at the start, and walks to the
    // first sample below it. That is where the fade begins; the next loop finds its first zero.
    size_t fading = (size_t)onset;
    while (fading < left.size() && left[fading] >= full - 1)
        fading++;
    ASSERT_LT(fading, left.size()) << "it stopped";
    size_t silent = fading;
    while (silent < left.size() && left[silent] != 0)
        silent++;
    EXPECT_LE(silent - fading, 32u) << "a fade of at most 32 samples";
    EXPECT_GT(silent - fading, 16u) << "a fade, not a click";
    for (size_t i = silent; i < left.size(); i++)
        ASSERT_EQ(left[i], 0) << i;
}

TEST_F(BankPlay, LayersSoundTogetherAndStopTogether)
{
    ASSERT_EQ(start(), 0);
    Samples tone = sine(300, 22050, 3000, 22050);
    // Tags 3 and 4 bound the notes a layer answers to. The default note, 60, lies outside 0 to 59
    // and inside 60 to 127, so sample 0 sounds with its second layer alone, while all three layers
    // of sample 1 match.
    BankLayer low = pcmlayer({tone}, {BANKW_value(3, 0), BANKW_value(4, 59)});
    BankLayer high = pcmlayer({tone}, {BANKW_value(3, 60), BANKW_value(4, 127)});
    BankLayer all = pcmlayer({tone});
    int32_t bank = registerbank(bankof({{low, high}, {all, all, all}}));
    int32_t one = play(bank, 0);
    ASSERT_GE(one, 0);
    // The low eight bits of a handle are the index of its voice. A layerid of 0 marks a sound that
    // belongs to no group.
    EXPECT_EQ(SND_voice(one & 255)->layerid, 0) << "one layer matched note 60: a single sound";
    EXPECT_EQ(SND_voice(one & 255)->layerhead, 0);
    int32_t three = play(bank, 1);
    ASSERT_GE(three, 0);
    int32_t heads = 0, layerheads = 0;
    uint8_t id = SND_voice(three & 255)->layerid;
    EXPECT_NE(id, 0);
    // The layers of one play share a nonzero layerid, each with a voice and handle of its own, and
    // just one of them carries layerhead. Stopping that one's handle has to reach the other two
    // through the shared id.
    for (int32_t i = 0; i < SND_options()->voices; i++) {
        const SoundVoice *v = SND_voice(i);
        if (v->state == SND_VOICE_PLAYING && v->handle != -1 && v->layerid == id) {
            heads++;
            layerheads += v->layerhead;
        }
    }
    EXPECT_EQ(heads, 3);
    EXPECT_EQ(layerheads, 1);
    EXPECT_EQ(SND_voice(three & 255)->layerhead, 1) << "the handle is the last layer's";
    run(441);
    EXPECT_GE(SND_voicestop(three), 0);
    // Nothing is run between the stop and these counts, so the stop itself must have freed the
    // voices and their mix channels, not a later mix.
    int32_t playing = 0;
    for (int32_t i = 0; i < SND_options()->voices; i++)
        playing += SND_voice(i)->state != SND_VOICE_FREE;
    EXPECT_EQ(playing, 1) << "only the first sound plays on";
    for (int32_t i = 0; i < SND_options()->voices; i++) {
        if (i != (one & 255)) {
            EXPECT_EQ(SND_mixchannel(i)->state, SND_MIX_FREE) << i;
        }
    }
}

// The channels of one sound can run out one by one (each follows its own
// time-stretch table and data); the mixer ending one is scripted here.
// Whichever ends first, the sound answers to its handle until its last
// channel ends, so a stop or the bank's unload leaves nothing mixing from
// the bank's bytes, and the voices come free.
TEST_F(BankPlay, AChannelRunningOutFirstLeavesTheRestOfTheSoundInReach)
{
    // UNLOAD has no branch of its own below: the unload that follows every ending is then the only
    // thing that stops the sound.
    enum Ending { STOP_ALL, STOP_HANDLE, UNLOAD, RUN_OUT };
    struct Case {
        const char *what;
        int32_t first; // the channel that runs out first: 0 the head's
        Ending ending;
    };
    const Case cases[] = {
        {"the head's channel first, then stop all and unload", 0, STOP_ALL},
        {"the head's channel first, then a stop of the handle", 0, STOP_HANDLE},
        {"the head's channel first, then the unload alone", 0, UNLOAD},
        {"the head's channel first, then the other runs out too", 0, RUN_OUT},
        {"the other channel first, then the unload alone", 1, UNLOAD},
        {"the other channel first, then the head runs out too", 1, RUN_OUT},
    };
    ASSERT_EQ(start(), 0);
    // Both channels loop, so neither runs out unless SND_mixendchannel ends it.
    Samples level(4000, 8000);
    std::vector<uint8_t> image =
        bankof({{pcmlayer({level, level}, {BANKW_value(134, 0), BANKW_value(135, 3999)})}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round ends with the bank unloaded and all voices free, so the same image is
        // registered afresh for the next.
        int32_t bank = registerbank(image);
        int32_t handle = play(bank, 0);
        ASSERT_GE(handle, 0);
        run(441);
        // The channel numbers are read while both still play, because the voice's own record of
        // them may change once one has ended.
        int32_t channel[2] = {SND_voice(handle & 255)->channelvoice[0], SND_voice(handle & 255)->channelvoice[1]};
        SND_mixendchannel(channel[c.first]);
        run(441);
        EXPECT_EQ(SND_voiceindex(handle), handle & 255) << "the sound plays on in its other channel";
        EXPECT_EQ(SND_mixchannel(channel[1 - c.first])->state, SND_MIX_PLAYING);
        if (c.ending == STOP_ALL)
            SND_stopall();
        else if (c.ending == STOP_HANDLE)
            EXPECT_GE(SND_voicestop(handle), 0);
        else if (c.ending == RUN_OUT)
            SND_mixendchannel(channel[1 - c.first]);
        // The unload must succeed whether the sound is still playing, was stopped or has run out.
        // The checks after it cover the whole voice table, not just the two channels of this
        // sound.
        EXPECT_EQ(SND_bankunload(bank), 0);
        run(441);
        for (int32_t i = 0; i < SND_options()->voices; i++) {
            EXPECT_EQ(SND_mixchannel(i)->state, SND_MIX_FREE) << "mix channel " << i;
            EXPECT_EQ(SND_voice(i)->state, SND_VOICE_FREE) << "voice " << i;
        }
    }
}

// A new sound that steals the held head of a layered sound and then a
// voice of one of its playing layers: stopping that layer's sound must not
// reach the voice already taken, or the new sound's head would be free
// while its channels mix, beyond any stop or unload.
TEST_F(BankPlay, StealingAHeldLayerHeadAndItsGroupLeavesTheNewSoundInReach)
{
    // Three voices are exactly enough for sample 0: two for the looping stereo layer and one for
    // the brief mono layer. The stereo sample 1 needs two, so it must take the held head and one
    // voice of the looping pair.
    ASSERT_EQ(start([](SoundOptions &o) { o.voices = 3; }), 0);
    Samples level(4000, 8000);
    BankLayer looping = pcmlayer({level, level}, {BANKW_value(6, 50), BANKW_value(134, 0), BANKW_value(135, 3999)});
    // Tag 6 is the priority, here 10 against 50. The 64 samples are over well within the first run
    // of 441 frames, but as the last layer this one is the head of the group, so its voice is held
    // while the looping layer plays.
    BankLayer brief = pcmlayer({Samples(64, 8000)}, {BANKW_value(6, 10)});
    BankLayer stereo = pcmlayer({level, level}, {BANKW_value(6, 50)});
    int32_t bank = registerbank(bankof({{looping, brief}, {stereo}}));
    int32_t layered = play(bank, 0);
    ASSERT_GE(layered, 0);
    run(441);
    ASSERT_EQ(SND_voice(layered & 255)->state, SND_VOICE_HELD) << "the brief last layer ended, its head held";
    int32_t stealer = play(bank, 1);
    ASSERT_GE(stealer, 0);
    EXPECT_EQ(stealer & 255, layered & 255) << "the held head, of the lowest priority, is taken first";
    EXPECT_EQ(SND_voice(stealer & 255)->state, SND_VOICE_PLAYING);
    run(441);
    // The stop now meets a broken-up group: the remaining voice of the looping layer still belongs
    // to the old sound, while the old head's voice and the other one carry the new sound.
    SND_stopall();
    EXPECT_EQ(SND_bankunload(bank), 0);
    for (int32_t i = 0; i < SND_options()->voices; i++) {
        EXPECT_EQ(SND_mixchannel(i)->state, SND_MIX_FREE) << "mix channel " << i;
        EXPECT_EQ(SND_voice(i)->state, SND_VOICE_FREE) << "voice " << i;
    }
}

TEST_F(BankPlay, RequestsAreCheckedAgainstTheBankAndTheLayers)
{
    ASSERT_EQ(start(), 0);
    Samples tone = sine(300, 22050, 3000, 2205);
    // Tag 1 sets the lowest velocity the layer answers to, 10. The second sample has no layers,
    // which makes it an empty slot.
    int32_t bank = registerbank(bankof({{pcmlayer({tone}, {BANKW_value(1, 10)})}, {}}));
    EXPECT_EQ(play(bank, 2), SND_ERR_BADHANDLE) << "sample n of n";
    EXPECT_EQ(play(bank, 1), SND_ERR_BADHANDLE) << "an empty slot";
    EXPECT_EQ(play(bank + 1, 0), SND_ERR_BADHANDLE) << "a free bank";
    EXPECT_EQ(play(bank, 0, 64, 60, 5), SND_ERR_NOROOM) << "no layer for velocity 5";
    int32_t h = play(bank, 0, 64, 60, 64);
    ASSERT_GE(h, 0);
    EXPECT_EQ(SND_voice(h & 255)->gain, 64) << "velocity 64 of a layer at 127";

    // An LPC header with a length has no memory source: every kind refuses
    // it and no voice stays taken. A first segment of 0 ticks takes 1.
    BankLayer xa = pcmlayer({tone});
    // This replaces the last tag that pcmlayer wrote instead of adding one after it.
    xa.tags.back() = BANKW_value(160, 64);
    const std::vector<uint8_t> segment = {0, 0, 0, 0, 100, 0, 0, 0};
    BankLayer quick = pcmlayer({tone}, {BANKW_offset(25, segment), BANKW_value(28, 0)});
    int32_t other = registerbank(bankof({{xa}, {quick}}));
    // The sound played above still holds its voice, so the refusal is checked by comparing the
    // number of voices in use before and after, not against zero.
    int32_t taken = 0;
    for (int32_t i = 0; i < SND_options()->voices; i++)
        taken += SND_voice(i)->state != SND_VOICE_FREE;
    EXPECT_EQ(play(other, 0), SND_ERR_NOROOM);
    int32_t after = 0;
    for (int32_t i = 0; i < SND_options()->voices; i++)
        after += SND_voice(i)->state != SND_VOICE_FREE;
    EXPECT_EQ(after, taken);
    int32_t q = play(other, 1);
    ASSERT_GE(q, 0);
    // The segment rises from 0 to 100. With its 0 ticks counted as 1, the whole rise is one tick's
    // step, kept with sixteen fraction bits: 100 << 16.
    EXPECT_EQ(SND_voice(q & 255)->envticks, 1);
    EXPECT_EQ(SND_voice(q & 255)->envstep, 100 << 16);
    SND_shutdown();
    EXPECT_EQ(play(bank, 0), SND_ERR_NOTINIT);
    int32_t index;
    EXPECT_EQ(SND_bankregister(&index, images[0].data(), (int32_t)images[0].size()), SND_ERR_NOTINIT);
}

// One image registered three times gives three separate banks, each with a sound of its own, so
// stopping by bank can be told from stopping by data.
TEST_F(BankPlay, UnloadingStopsOnlyItsOwnBanksSoundsAndLeavesBanksInUse)
{
    ASSERT_EQ(start(), 0);
    Samples tone = sine(300, 22050, 3000, 22050);
    std::vector<uint8_t> image = bankof({{pcmlayer({tone})}});
    int32_t banks[3];
    int32_t handles[3];
    for (int32_t b = 0; b < 3; b++) {
        banks[b] = registerbank(image);
        handles[b] = play(banks[b], 0);
        ASSERT_GE(handles[b], 0);
    }
    EXPECT_EQ(SND_bankunload(banks[2]), 0);
    EXPECT_EQ(SND_voiceindex(handles[2]), SND_ERR_BADHANDLE);
    EXPECT_GE(SND_voiceindex(handles[0]), 0);
    EXPECT_GE(SND_voiceindex(handles[1]), 0);
    EXPECT_EQ(SND_bankunload(banks[2]), SND_ERR_BADHANDLE) << "no longer registered";
    // The count is set by hand to stand for a user of the bank. Unloading it by number is refused,
    // while unloading with -1 passes over it, frees the rest and still returns 0.
    SND_library()->banks[banks[1]].usecount = 1;
    EXPECT_EQ(SND_bankunload(banks[1]), SND_ERR_BADHANDLE) << "in use";
    EXPECT_EQ(SND_bankunload(-1), 0);
    EXPECT_NE(SND_library()->banks[banks[1]].data, nullptr) << "the bank in use stays";
    EXPECT_EQ(SND_library()->banks[banks[0]].data, nullptr);
    EXPECT_GE(SND_voiceindex(handles[1]), 0);
    // The count goes back to 0 so that the bank is not left marked as in use.
    SND_library()->banks[banks[1]].usecount = 0;
}

TEST_F(BankPlay, ABrokenSampleIsReportedAndPlaysAsAbsentWhileTheRestPlay)
{
    ASSERT_EQ(start(), 0);
    Samples tone = sine(300, 22050, 3000, 220);
    std::vector<uint8_t> image = bankof({{pcmlayer({tone})}, {pcmlayer({tone})}});
    // Sample 1's length now claims more frames than its data hold.
    std::vector<SampleHeader> headers;
    // The headers of sample 1 are collected through the library's own walk, which gives the reader
    // below the place where that header's tags start.
    SND_eachheader(image.data(), (int32_t)image.size(), 1, [&](const SampleHeader &h) { headers.push_back(h); });
    ASSERT_EQ(headers.size(), 1u);
    const uint8_t *length = nullptr;
    // The reader runs over the image itself, so r.data points into it and the difference from
    // image.data() is an offset. The assertion on length must come before that subtraction, since
    // a header without tag 133 would leave it null.
    SndTagReader r = {image.data(), image.data() + image.size(), headers[0].headerstart, 0, 0, nullptr, 0};
    while (SND_nexttag(&r) == 1)
        if (r.tag == 133)
            length = r.data;
    ASSERT_NE(length, nullptr);
    image[(size_t)(length - image.data()) + 1] = 0x10;
    // Capturing starts before the registration, because that is when the alert is printed.
    // Registering still succeeds: one bad sample does not cost the bank its others.
    startprintcapture(PRINT_ALERT);
    int32_t bank = registerbank(image);
    EXPECT_TRUE(printedline("sample 1 plays as absent: its channel data leave the image"));
    PRINT_shutdown();
    EXPECT_GE(play(bank, 0), 0);
    EXPECT_EQ(play(bank, 1), SND_ERR_BADHANDLE);

    // The first 21 bytes are too few to hold the directory. The error is both returned and stored
    // in index, so a caller who looks only at the index sees a negative number.
    std::vector<uint8_t> cut(image.begin(), image.begin() + 21);
    int32_t index = 0;
    EXPECT_EQ(SND_bankregister(&index, cut.data(), (int32_t)cut.size()), SND_ERR_BADHANDLE)
        << "a directory outside the image";
    EXPECT_EQ(index, SND_ERR_BADHANDLE);
}

// The same image takes a new slot on each registration, so two registrations fill a table of 2 and
// the third finds no room.
TEST_F(BankPlay, TheBankTableHoldsWhatTheOptionsSay)
{
    ASSERT_EQ(start([](SoundOptions &o) { o.banks = 2; }), 0);
    std::vector<uint8_t> image = bankof({{pcmlayer({sine(300, 22050, 3000, 220)})}});
    registerbank(image);
    registerbank(image);
    int32_t index = 0;
    EXPECT_EQ(SND_bankregister(&index, image.data(), (int32_t)image.size()), SND_ERR_NOROOM);
    EXPECT_EQ(index, SND_ERR_NOROOM);
}

TEST_F(BankPlay, MonoHeadersGetAStaticBufferForHardwareKindsUntilUnloaded)
{
    // The memory device is given its buffers before the library starts on it.
    SNDDEV_memswitches()->hw3dbuffers = 4;
    ASSERT_EQ(start([](SoundOptions &o) {
                  o.hwvoices = 2;
                  o.kindcount = 2;
                  o.kinds[1] = 0x91;
              }),
              0);
    Samples tone = sine(300, 22050, 3000, 2205);
    BankLayer mono = pcmlayer({tone});
    BankLayer stereo = pcmlayer({tone, tone});
    BankLayer software = pcmlayer({tone}, {BANKW_value(140, 0x04)});
    // Of the four headers two qualify: the stereo one has two channels, and tag 140 keeps this one
    // from the static kinds.
    int32_t before = SNDDEV_memcount();
    int32_t bank = registerbank(bankof({{mono, stereo}, {software}, {mono}}));
    EXPECT_EQ(SNDDEV_memcount(), before + 2) << "one buffer per mono header a static kind may play";
    int32_t statics = 0;
    for (int32_t i = 0; i < SNDDEV_memcount(); i++) {
        SndMemBufferInfo info;
        SNDDEV_meminfo(i, &info);
        // 2205 samples of two bytes make 4410 bytes, which tells a sample's buffer from any other
        // static one.
        statics += info.kind == SNDDEV_STATIC && info.format.bytes == 2205 * 2;
    }
    EXPECT_EQ(statics, 2);
    EXPECT_EQ(SND_bankunload(bank), 0);
    EXPECT_EQ(SNDDEV_memcount(), before);
}

} // namespace

namespace {

using StreamPlay = SoundPlayTest;

TEST_F(StreamPlay, AStreamVoicePlaysTheBuffersQueuedForEachChannel)
{
    ASSERT_EQ(start(), 0);
    SND_teststreamreset();
    // The lock is held from the allocation until the stream has started, so that nothing mixes the
    // voice while its fields are half filled.
    SND_lock();
    int32_t handle = -1;
    int32_t head = SND_allocvoices(2, 101, &handle, 0, SND_options()->voices);
    ASSERT_GE(head, 0);
    SoundVoice *v = SND_voice(head);
    // The voice is filled by hand, since no bank header supplies its values: levels of 127 with
    // sixteen fraction bits, the bend at its centre, and 4096, a factor of 1.0, for both
    // multiplier and stretch. Pitch and volume are worked out from these before the stream starts.
    v->volume = v->envlevel = 127 << 16;
    v->envticks = SND_HOLD;
    v->gain = 127;
    v->bend = 64;
    v->pitchmultiplier = 4096;
    v->stretch = 4096;
    v->panspread = 1;
    v->bank = 0xFF;
    SND_updatepitch(v);
    SND_calcvolume(head);
    SndStreamWord word = {22050, 2, 0};
    SndStreamParams params;
    SND_streamparamsinit(&params);
    EXPECT_EQ(params.gain, 127);
    EXPECT_EQ(params.basepan, 64);
    params.angle[0] = 1000;
    params.angle[1] = 2000;
    EXPECT_EQ(SND_startstreamvoice(0, head, 0x24, 0xFFFF, 0, &word, &params), 0);
    SND_unlock();
    EXPECT_EQ(params.angle[0], 1000) << "a stereo stream on stereo output keeps its angles";
    SND_teststreambind(0, head);
    // Opposite signs make a swap or a mix of the two channels show at once.
    Samples left(2205, 4000), right(2205, -4000);
    ASSERT_EQ(SND_teststreamqueue(0, 0, left.data(), 2205), 0);
    ASSERT_EQ(SND_teststreamqueue(0, 1, right.data(), 2205), 0);
    // Twice as many frames are run as were queued, so the second half finds the queues empty.
    run(4410);
    std::vector<Samples> out = played();
    int64_t at = SNDR_onset(out[0], 1000);
    ASSERT_GE(at, 0);
    // A hundred frames past the onset any rise is over. The level is the full 4000; the centre pan
    // of a bank sound would leave 4000 x 95 / 127 = 2992.
    EXPECT_EQ(out[0][(size_t)at + 100], 4000) << "channel 0 alone on the left";
    EXPECT_EQ(out[1][(size_t)at + 100], -4000);
    EXPECT_EQ(SND_teststreamconsumed(0, 0), 2205);
    EXPECT_EQ(SND_teststreamconsumed(0, 1), 2205);
    EXPECT_GE(SND_voiceindex(handle), 0) << "a starving stream voice lives on";
    EXPECT_EQ(out[0].back(), 0);
    SND_teststreamreset();
}

} // namespace
